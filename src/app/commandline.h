#pragma once

#include <QString>
#include <QStringList>

namespace tintwell {

// What the command line asks for. It is read before the window system is
// touched, so that --help and --version work without a display.
struct CommandLine {
    enum class Request { Run, Help, Version, Error };
    Request request = Request::Run;
    // Run: the file or folder to open, absolute; empty when none was named.
    QString path;
    // Help and Version: what to print; Error: what was wrong.
    QString text;
};

// Reads `arguments` (the program's name first, as QCoreApplication gives
// them). Qt's own window system options (-platform, -style, ...) are
// accepted and left for the application object, which takes them itself.
// Needs a QCoreApplication for the program's name in the help text.
CommandLine readCommandLine(const QStringList& arguments);

// Prints `text` and a line end to standard output, or to standard error for
// an error. A Windows program started from Explorer or a console without
// redirection has neither: there the text goes into a message box.
void printForUser(const QString& text, bool error);

}  // namespace tintwell
