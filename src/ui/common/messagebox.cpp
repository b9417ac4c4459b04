#include "ui/common/messagebox.h"

#include <QApplication>
#include <QMessageBox>

namespace tintwell {

QString displayLineBreaks(const QString& text)
{
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

void QMessageBoxSink::show(MessageLevel level, const QString& title, const QString& text)
{
    QMessageBox box(level == MessageLevel::Warning ? QMessageBox::Warning : QMessageBox::Critical, title,
                    displayLineBreaks(text), QMessageBox::Ok, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

Answer QMessageBoxSink::ask(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Question, title, displayLineBreaks(text),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
    }
}

}  // namespace tintwell
