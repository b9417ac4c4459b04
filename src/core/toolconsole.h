#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

namespace tintwell {

// On Windows the tool runs in a console that Tintwell's own program holds
// open: tintwell.exe started as
//
//   "<tintwell.exe>" --tool-console <name> <beside> <end line> <note> <command text>
//
// makes a console, moves it beside the rectangle <beside>, starts the
// command text in it exactly as given (no shell: &, | and ^ reach the tool
// as they are), sets the event "<name>-started" once the tool runs, or exits
// with the system's error number when it could not start it. While the tool
// runs, each time the event "<name>-raise" is set the console comes to the
// front and shows the note; when the tool ends, the helper sets
// "<name>-ended" and the console shows the end line with the exit code until
// a key is pressed or the window is closed. The texts travel
// percent-encoded in UTF-8, so they hold no blank; "-" stands for an empty
// text or no rectangle.
struct ToolConsoleRequest {
    QString name;
    QRect beside;              // empty: where the system puts the console
    QString endLine;           // "%1" is the exit code; empty: the built-in English
    QString stillRunningNote;  // empty: the built-in English
    QString commandText;
};

// The helper's command line for `program` (tintwell.exe itself). The name
// holds no blank.
QString toolConsoleCommandLine(const QString& program, const ToolConsoleRequest& request);
// The request in a command line made by toolConsoleCommandLine; nullopt
// for any other command line.
std::optional<ToolConsoleRequest> parseToolConsoleCommandLine(const QString& commandLine);

// Where a console of `console`'s size goes beside the window `beside` in
// the screen's work area: to its right, else to its left, top edges level,
// moved up when it would reach below the work area. Where it fits on
// neither side it covers the window's left part, flush with the work area's
// left edge: Go! and Exit sit at the window's bottom right.
QPoint consolePlacement(const QRect& beside, const QSize& console, const QRect& workArea);

// The built-in English of the console's own texts.
QString builtInConsoleEndLine();
QString builtInConsoleStillRunning();

// Runs the helper (Windows only); returns its exit code.
int runToolConsole(const ToolConsoleRequest& request);

}  // namespace tintwell
