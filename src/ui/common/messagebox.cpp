/*
 * Shows the program's messages and questions as modal Qt message boxes over the active window.
 * Each call builds its own box, waits for it to close and turns the pressed button into the
 * caller's answer.
 */
#include "ui/common/messagebox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace tintwell {

QString displayLineBreaks(const QString& text)
{
    QString shown = text;
    // The pairs must go first: replacing single returns first would turn "a\r\nb" into "a\n\nb",
    // with an empty line between.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

void QMessageBoxSink::show(MessageLevel level, const QString& title, const QString& text)
{
    // A level other than Warning gets the critical icon.
    QMessageBox box(level == MessageLevel::Warning ? QMessageBox::Warning : QMessageBox::Critical, title,
                    displayLineBreaks(text), QMessageBox::Ok, QApplication::activeWindow());
    // Without this Qt guesses the format, and text that looks like HTML, such as a name with tags
    // in it, would lose characters.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

Answer QMessageBoxSink::ask(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Question, title, displayLineBreaks(text),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    // Enter and Escape both give Cancel, so a reflex key press does not agree to anything.
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
    }
}

bool QMessageBoxSink::offer(MessageLevel level, const QString& title, const QString& text, const QString& command)
{
    QMessageBox box(level == MessageLevel::Warning ? QMessageBox::Warning : QMessageBox::Critical, title,
                    displayLineBreaks(text), QMessageBox::Cancel, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    // The command is what the box is there for: Enter takes it, Escape
    // and the close button are Cancel.
    QPushButton* take = box.addButton(command, QMessageBox::AcceptRole);
    box.setDefaultButton(take);
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    // An added button has no standard button value to compare with `exec()`'s result, so the
    // button itself is compared.
    return box.clickedButton() == take;
}

}  // namespace tintwell
