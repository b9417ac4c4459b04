/*
 * Shows a message in a modal box over the active window, after turning its line breaks into "\n".
 */
#include "ui/common/messagebox.h"

#include <QApplication>
#include <QMessageBox>

namespace tintwell {

QString displayLineBreaks(const QString& text)
{
    QString shown = text;
    // Pairs go first: otherwise "a\r\nb" would become two breaks and show an empty line.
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

}  // namespace tintwell
