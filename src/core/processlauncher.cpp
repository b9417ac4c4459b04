#include "core/processlauncher.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include "core/launchplan.h"
#include "core/toolrun.h"

#include <QDir>
#include <QProcessEnvironment>

#include <cerrno>
#include <cstring>
#endif

namespace tintwell {

SystemProcessLauncher::SystemProcessLauncher(ToolRunSink* runs) : runs_(runs) {}

SystemProcessLauncher::~SystemProcessLauncher() = default;

#ifdef Q_OS_WIN

LaunchResult SystemProcessLauncher::start(const ToolJob& job)
{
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
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return {LaunchResult::Status::NotFound, int(error), QString(), job.commandProgram()};
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    const QString description = text ? QString::fromWCharArray(text).trimmed() : QString();
    LocalFree(text);
    return {LaunchResult::Status::Failed, int(error), description, {}};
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
