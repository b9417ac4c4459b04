#pragma once

#include <QString>

#include <optional>

namespace tintwell {

// On Windows the tool runs in a console that Tintwell's own program holds
// open: tintwell.exe started as
//
//   "<tintwell.exe>" --tool-console <event name> <command text>
//
// makes a console, starts the command text in it exactly as given (no
// shell: &, | and ^ reach the tool as they are), sets the named event once
// the tool runs, or exits with the system's error number when it could not
// start it; when the tool ends, the console shows its exit code until a key
// is pressed or the window is closed.
struct ToolConsoleRequest {
    QString eventName;
    QString commandText;
};

// The helper's command line for `program` (tintwell.exe itself).
QString toolConsoleCommandLine(const QString& program, const QString& eventName, const QString& commandText);
// The request in a command line made by toolConsoleCommandLine; nullopt
// for any other command line.
std::optional<ToolConsoleRequest> parseToolConsoleCommandLine(const QString& commandLine);

// Runs the helper (Windows only); returns its exit code.
int runToolConsole(const ToolConsoleRequest& request);

}  // namespace tintwell
