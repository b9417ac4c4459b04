#include "core/processlauncher.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;
#endif

namespace tintwell {

QStringList splitCommandLine(const QString& commandLine)
{
    return commandLine.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

SystemProcessLauncher::SystemProcessLauncher(Terminal terminal) : terminal_(terminal) {}

#ifdef Q_OS_WIN

LaunchResult SystemProcessLauncher::start(const QString& commandLine)
{
    // CreateProcessW may write into the command buffer, so it gets a copy.
    std::wstring buffer = commandLine.toStdWString();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process{};
    if (CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr, nullptr,
                       &startup, &process)) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return LaunchResult::started();
    }
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return {LaunchResult::Status::NotFound, int(error), QString()};
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    const QString description = text ? QString::fromWCharArray(text).trimmed() : QString();
    LocalFree(text);
    return {LaunchResult::Status::Failed, int(error), description};
}

#else

namespace {

// ENOTDIR is a part of the program's folder that is a file, not a folder:
// the program is just as missing as with ENOENT, and Windows reports the
// same case as a path that was not found.
LaunchResult failure(int error)
{
    if (error == ENOENT || error == ENOTDIR)
        return {LaunchResult::Status::NotFound, error, QString::fromLocal8Bit(std::strerror(error))};
    return {LaunchResult::Status::Failed, error, QString::fromLocal8Bit(std::strerror(error))};
}

}  // namespace

LaunchResult SystemProcessLauncher::start(const QString& commandLine)
{
    QStringList arguments = splitCommandLine(commandLine);
    if (arguments.isEmpty())
        return failure(ENOENT);

    // Tell a missing program apart from one that cannot run before handing
    // it to a terminal, which would start fine either way.
    const QByteArray program = QFile::encodeName(arguments.first());
    struct stat info {};
    if (::stat(program.constData(), &info) != 0)
        return failure(errno);
    if (S_ISDIR(info.st_mode))
        return failure(EISDIR);
    if (::access(program.constData(), X_OK) != 0)
        return failure(errno);

    if (terminal_ == Terminal::WhenInstalled) {
        const QString terminal = QStandardPaths::findExecutable(QStringLiteral("x-terminal-emulator"));
        if (!terminal.isEmpty())
            arguments = QStringList{terminal, QStringLiteral("-e")} + arguments;
    }

    std::vector<QByteArray> encoded;
    encoded.reserve(size_t(arguments.size()));
    for (const QString& argument : arguments)
        encoded.push_back(QFile::encodeName(argument));
    std::vector<char*> argv;
    for (QByteArray& argument : encoded)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, argv.front(), nullptr, nullptr, argv.data(), environ);
    if (error != 0)
        return failure(error);

    // The launcher never waits for the tool, but someone must collect its
    // exit status so that it does not linger as a zombie.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return LaunchResult::started();
}

#endif

}  // namespace tintwell
