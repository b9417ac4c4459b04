#pragma once

#include <QString>
#include <QStringList>

namespace tintwell {

struct LaunchResult {
    enum class Status { Started, NotFound, Failed };
    Status status = Status::Started;
    int errorNumber = 0;   // the system's error number when the start failed
    QString description;   // the system's description of that error

    static LaunchResult started() { return {}; }
};

// Starts the conversion tool from a command line and does not wait for it.
class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    virtual LaunchResult start(const QString& commandLine) = 0;
};

// The command line split on blanks into the program and its arguments, the
// way the tool reads an unquoted command line: runs of blanks separate,
// quotes and every other character are literal.
QStringList splitCommandLine(const QString& commandLine);

// The operating system's launcher. On Windows the command text reaches the
// tool unchanged through CreateProcessW, in a console window of its own. On
// POSIX the text is split on blanks and the program executed directly, never
// through a shell, in a terminal window when one is installed.
class SystemProcessLauncher final : public ProcessLauncher {
public:
    enum class Terminal { WhenInstalled, Never };
    explicit SystemProcessLauncher(Terminal terminal = Terminal::WhenInstalled);

    LaunchResult start(const QString& commandLine) override;

private:
    Terminal terminal_;
};

}  // namespace tintwell
