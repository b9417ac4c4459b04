#include "core/processlauncher.h"

#ifdef Q_OS_WIN
#include "core/toolconsole.h"

#include <QCoreApplication>
#include <QDir>

#include <windows.h>

#include <optional>
#include <string>
#else
#include "core/launchplan.h"
#include "core/toolrun.h"

#include <QDir>
#include <QProcessEnvironment>

#include <cerrno>
#include <cstring>
#endif

namespace tintwell {

SystemProcessLauncher::SystemProcessLauncher(ToolRunSink* runs, QString consoleHelper)
    : runs_(runs), consoleHelper_(std::move(consoleHelper))
{
}

SystemProcessLauncher::~SystemProcessLauncher() = default;

#ifdef Q_OS_WIN

namespace {

LaunchResult failure(DWORD error, const ToolJob& job)
{
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return {LaunchResult::Status::NotFound, int(error), QString(), job.commandProgram()};
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    const QString description = text ? QString::fromWCharArray(text).trimmed() : QString();
    LocalFree(text);
    return {LaunchResult::Status::Failed, int(error), description, {}};
}

// The tool through the console helper; nullopt when the helper itself
// could not be started.
std::optional<LaunchResult> startInHelperConsole(const QString& helper, const ToolJob& job)
{
    static int starts = 0;
    const QString eventName = QStringLiteral("Local\\TintwellToolStarted-%1-%2")
                                  .arg(QCoreApplication::applicationPid())
                                  .arg(++starts);
    HANDLE started = CreateEventW(nullptr, TRUE, FALSE, eventName.toStdWString().c_str());
    if (!started)
        return std::nullopt;
    const QString program = QDir::toNativeSeparators(helper);
    std::wstring buffer = toolConsoleCommandLine(program, eventName, job.commandText()).toStdWString();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // Detached: the helper makes the tool's console itself.
    if (!CreateProcessW(program.toStdWString().c_str(), buffer.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS,
                        nullptr, nullptr, &startup, &process)) {
        CloseHandle(started);
        return std::nullopt;
    }
    CloseHandle(process.hThread);
    // The helper says within moments whether the tool runs: the event, or
    // its exit with the system's error number. A helper that says nothing
    // in time is left to it.
    const HANDLE either[] = {started, process.hProcess};
    const DWORD which = WaitForMultipleObjects(2, either, FALSE, 30000);
    LaunchResult result = LaunchResult::started();
    DWORD exitCode = 0;
    if (which == WAIT_OBJECT_0 + 1 && GetExitCodeProcess(process.hProcess, &exitCode) && exitCode != 0)
        result = failure(exitCode, job);
    CloseHandle(process.hProcess);
    CloseHandle(started);
    return result;
}

}  // namespace

LaunchResult SystemProcessLauncher::start(const ToolJob& job)
{
    if (!consoleHelper_.isEmpty()) {
        if (const auto result = startInHelperConsole(consoleHelper_, job))
            return *result;
    }
    // CreateProcessW may write into the command buffer, so it gets a copy.
    std::wstring buffer = job.commandText().toStdWString();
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
    return failure(GetLastError(), job);
}

#else

LaunchResult SystemProcessLauncher::start(const ToolJob& job)
{
    const WineSetup wine = WineSetup::find();
    const LaunchPlan plan = planPosixLaunch(job, wine);
    switch (plan.outcome) {
    case LaunchPlan::Outcome::NotFound:
        return {LaunchResult::Status::NotFound, ENOENT, QString::fromLocal8Bit(std::strerror(ENOENT)),
                QDir::toNativeSeparators(plan.toolFile)};
    case LaunchPlan::Outcome::Refused:
        return {LaunchResult::Status::Refused, 0, plan.refusal, {}};
    case LaunchPlan::Outcome::Run:
        break;
    }

    if (runs_ && runs_->showRunOfSameJob(plan.program, plan.arguments))
        return {LaunchResult::Status::AlreadyRunning, 0, {}, {}};

    auto* run = new ToolRun(plan.program, plan.arguments, job.outputFolder, &unclaimedRuns_);
    if (const auto batch = job.fileBatch())
        run->setFileBatch(*batch);
    if (plan.throughWine) {
        // Wine's debug channels would bury the tool's own words; whoever
        // set WINEDEBUG keeps it.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!environment.contains(QStringLiteral("WINEDEBUG")))
            environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
        run->setEnvironment(environment);
        // A Windows tool writes its text in its ANSI code page: bytes it
        // prints go through the pipe as they are, and wide text is turned
        // into that code page, never into UTF-8.
        run->setTextEncoding(codePageEncoding(wineAnsiCodePage(environment)));
    }
    if (const auto failure = run->start()) {
        delete run;
        // The tool file is there, so what is missing now is something it
        // needs, such as a script's interpreter: no "not found" for that.
        return {LaunchResult::Status::Failed, failure->number, failure->description, {}};
    }
    if (runs_) {
        run->setParent(nullptr);
        runs_->adoptRun(run);
    } else {
        QObject::connect(run, &ToolRun::ended, run, &QObject::deleteLater);
    }
    return LaunchResult::started();
}

#endif

}  // namespace tintwell
