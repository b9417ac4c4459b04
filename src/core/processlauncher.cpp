#include "core/processlauncher.h"

#include "core/picturejob.h"

#include <QThread>

#include <optional>
#include <variant>

#ifdef Q_OS_WIN
#include "core/processtree.h"
#include "core/programinfo.h"
#include "core/toolconsole.h"
#include "core/windowsprocess.h"

#include <QCoreApplication>
#include <QDir>

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>
#else
#include "core/launchplan.h"
#include "core/toolrun.h"

#include <QDir>
#include <QProcessEnvironment>

#include <cerrno>
#include <cstring>
#endif

namespace tintwell {

#ifdef Q_OS_WIN

namespace {

// One helper console Tintwell started, with the job object that holds the
// helper, its tool and whatever the tool starts.
struct HelperConsole {
    QString commandText;
    DWORD helperId = 0;
    HANDLE helper = nullptr;
    std::shared_ptr<ProcessJob> job;
    HANDLE ended = nullptr;  // set by the helper when its tool has ended
    HANDLE raise = nullptr;  // set to bring the console forward

    // Whether the tool still runs: the helper has not said it ended, and
    // the helper itself (the console) is still there.
    bool toolRunning() const
    {
        return WaitForSingleObject(ended, 0) == WAIT_TIMEOUT && WaitForSingleObject(helper, 0) == WAIT_TIMEOUT;
    }
    void close()
    {
        for (HANDLE handle : {helper, ended, raise}) {
            if (handle)
                CloseHandle(handle);
        }
        job.reset();
    }
};

}  // namespace

struct SystemProcessLauncher::Consoles {
    std::vector<HelperConsole> open;

    // Forgets the consoles whose helper has gone.
    void forgetClosed()
    {
        std::erase_if(open, [](HelperConsole& console) {
            if (WaitForSingleObject(console.helper, 0) == WAIT_TIMEOUT)
                return false;
            console.close();
            return true;
        });
    }
    ~Consoles()
    {
        // Closing the handles leaves the tools running: the job objects end
        // nothing when their last handle goes.
        for (HelperConsole& console : open)
            console.close();
    }
};

#else

struct SystemProcessLauncher::Consoles {};

#endif

void ToolRunSink::adoptJob(PictureJob* job)
{
    // Nobody shows it: it goes once it has ended.
    QObject::connect(job, &PictureJob::ended, job, &QObject::deleteLater);
    job->start();
}

SystemProcessLauncher::SystemProcessLauncher(ToolRunSink* runs, QString consoleHelper)
    : runs_(runs), consoleHelper_(std::move(consoleHelper)), consoles_(std::make_unique<Consoles>())
{
}

SystemProcessLauncher::~SystemProcessLauncher() = default;

#ifdef Q_OS_WIN

namespace {

LaunchResult failure(DWORD error, const ToolJob& job)
{
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return {LaunchResult::Status::NotFound, int(error), QString(), job.commandProgram()};
    return {LaunchResult::Status::Failed, int(error), windowsErrorText(error), {}};
}

HANDLE makeEvent(const QString& name, bool manualReset)
{
    return CreateEventW(nullptr, manualReset, FALSE, name.toStdWString().c_str());
}

// The tool through the console helper; nullopt when the helper itself
// could not be started. A started helper is added to `consoles`.
std::optional<LaunchResult> startInHelperConsole(const QString& helper, const ToolJob& job, const ConsoleLook& look,
                                                 std::vector<HelperConsole>& consoles)
{
    static int starts = 0;
    ToolConsoleRequest request;
    request.name = QStringLiteral("Local\\TintwellTool-%1-%2").arg(QCoreApplication::applicationPid()).arg(++starts);
    request.beside = look.beside;
    request.endLine = look.endLine;
    request.stillRunningNote = look.stillRunning;
    request.commandText = job.commandText();
    HelperConsole console;
    console.commandText = request.commandText;
    HANDLE started = makeEvent(request.name + QStringLiteral("-started"), true);
    console.ended = makeEvent(request.name + QStringLiteral("-ended"), true);
    console.raise = makeEvent(request.name + QStringLiteral("-raise"), false);
    // Without a kill-on-close limit: Tintwell ending leaves the tools
    // running unless the user chose to end them.
    console.job = std::make_shared<ProcessJob>(ProcessJob::WhenClosed::LeaveRunning);
    if (!console.job->isValid())
        console.job.reset();
    if (!started || !console.ended || !console.raise) {
        if (started)
            CloseHandle(started);
        console.close();
        return std::nullopt;
    }
    const QString program = QDir::toNativeSeparators(helper);
    std::wstring buffer = toolConsoleCommandLine(program, request).toStdWString();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // Detached: the helper makes the tool's console itself. Suspended
    // until it is in the job, so that the tool it starts is in it too.
    if (!CreateProcessW(program.toStdWString().c_str(), buffer.data(), nullptr, nullptr, FALSE,
                        DETACHED_PROCESS | CREATE_SUSPENDED, nullptr, nullptr, &startup, &process)) {
        CloseHandle(started);
        console.close();
        return std::nullopt;
    }
    if (console.job && !console.job->add(process.hProcess))
        console.job.reset();
    ResumeThread(process.hThread);
    CloseHandle(process.hThread);
    console.helper = process.hProcess;
    console.helperId = process.dwProcessId;
    // The helper says within moments whether the tool runs: the event, or
    // its exit with the system's error number. A helper that says nothing
    // in time is left to it.
    const HANDLE either[] = {started, process.hProcess};
    const DWORD which = WaitForMultipleObjects(2, either, FALSE, 30000);
    LaunchResult result = LaunchResult::started();
    DWORD exitCode = 0;
    if (which == WAIT_OBJECT_0 + 1 && GetExitCodeProcess(process.hProcess, &exitCode) && exitCode != 0)
        result = failure(exitCode, job);
    CloseHandle(started);
    if (result.status == LaunchResult::Status::Started)
        consoles.push_back(console);
    else
        console.close();
    return result;
}

// What a picture's run shows when it could not start.
QString pictureStartProblem(const LaunchResult& result)
{
    if (result.status == LaunchResult::Status::NotFound)
        return windowsErrorText(DWORD(result.errorNumber)) + QStringLiteral(": ") + result.lookedFor;
    return QStringLiteral("Error #") + QString::number(result.errorNumber) + QStringLiteral(": ") + result.description;
}

// Whether CreateProcessW would find the program of a command text: a path
// as it is, a bare name where Windows looks for programs, ".exe" added to
// a name without an extension.
bool programFound(const QString& program)
{
    wchar_t found[MAX_PATH];
    const std::wstring name = program.toStdWString();
    const DWORD length = SearchPathW(nullptr, name.c_str(), L".exe", MAX_PATH, found, nullptr);
    if (length == 0 || length >= MAX_PATH)
        return false;
    const DWORD attributes = GetFileAttributesW(found);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The words of a command text as the tool reads them: it has no quotes.
QStringList commandWords(const QString& commandText) { return commandText.split(QLatin1Char(' '), Qt::SkipEmptyParts); }

}  // namespace

StartedRun startToolRun(const ToolJob& job, ToolRunSink* runs)
{
    auto run = std::make_unique<ToolRun>(ToolRun::CommandText{job.commandText()}, job.outputFolder);
    if (runs && runs->showRunOfSameJob(run->program(), run->arguments()))
        return {nullptr, {LaunchResult::Status::AlreadyRunning, 0, {}, {}}};
    if (const auto batch = job.fileBatch())
        run->setFileBatch(*batch);
    // As on other systems: a single file's run, also each picture's of a
    // job and a preview's, can be compared with its input once it ended.
    if (!job.fileBatch() && !job.outputName.isEmpty())
        run->setPictures({job.inputPath(), job.outputPath()});
    run->setPreview(job.preview);
    if (const auto failed = run->start())
        return {nullptr, failure(DWORD(failed->number), job)};
    return {std::move(run), LaunchResult::started()};
}

LaunchResult SystemProcessLauncher::start(const ToolJob& job) { return start(job, JobQuestions{}); }

LaunchResult SystemProcessLauncher::start(const ToolJob& job, const JobQuestions& questions)
{
    // A multiple-file job shows in Tintwell's own window, as on other
    // systems, its runs read through pipes with no console each; a single
    // file keeps the tool's own console, where it asks and answers as it
    // always has.
    if (std::optional<FileBatch> batch = job.fileBatch(); batch && runs_) {
        const QStringList words = commandWords(job.commandText());
        if (runs_->showRunOfSameJob(words.value(0), words.mid(1)))
            return {LaunchResult::Status::AlreadyRunning, 0, {}, {}};
        const std::optional<QString> tied = switchTyingPictures(job.switches);
        if (!tied) {
            // A missing tool is Go!'s box, not a failure on every picture.
            if (!programFound(words.value(0)))
                return failure(ERROR_FILE_NOT_FOUND, job);
            auto* pictures = new PictureJob(
                job,
                [](const ToolJob& picture) -> std::variant<std::unique_ptr<ToolRun>, QString> {
                    StartedRun started = startToolRun(picture);
                    if (started.run)
                        return std::move(started.run);
                    return pictureStartProblem(started.result);
                },
                words.value(0), words.mid(1));
            // A Windows tool finds names in any letter case.
            pictures->setIgnoreCase(true);
            // Under Wine each run brings a Wine process of its own along.
            pictures->setMaxRuns(parallelRuns(job.parallelRuns, QThread::idealThreadCount(), machineMemoryBytes(),
                                              runningUnderWine() ? wineRunBytes : nativeRunBytes));
            pictures->setQuestion(questions.existingOutputs);
            pictures->setCommandForm([](const ToolJob& picture) { return commandWords(picture.commandText()); });
            runs_->adoptJob(pictures);
            return LaunchResult::started();
        }
        StartedRun started = startToolRun(job);
        if (started.run) {
            batch->tiedBy = *tied;
            started.run->setFileBatch(*batch);
        }
        handOver(std::move(started.run));
        return started.result;
    }
    // A preview's tool writes into a private folder and asks nothing, and
    // its result is shown once it ends: its run goes through pipes to the
    // output window like a picture's, with no console of its own.
    if (job.preview && runs_) {
        StartedRun started = startToolRun(job, runs_);
        handOver(std::move(started.run));
        return started.result;
    }
    if (!consoleHelper_.isEmpty()) {
        // One run at a time of the same command: a second would write the
        // same files. Its console comes forward and says so instead.
        consoles_->forgetClosed();
        const QString command = job.commandText();
        for (const HelperConsole& console : consoles_->open) {
            if (console.commandText != command || !console.toolRunning())
                continue;
            AllowSetForegroundWindow(console.helperId);
            SetEvent(console.raise);
            return {LaunchResult::Status::AlreadyRunning, 0, {}, {}};
        }
        const ConsoleLook look = runs_ ? runs_->consoleLook() : ConsoleLook();
        if (const auto result = startInHelperConsole(consoleHelper_, job, look, consoles_->open))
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

int SystemProcessLauncher::runningToolCount()
{
    consoles_->forgetClosed();
    return int(std::count_if(consoles_->open.begin(), consoles_->open.end(),
                             [](const HelperConsole& console) { return console.toolRunning(); }));
}

void SystemProcessLauncher::endRunningTools()
{
    for (HelperConsole& console : consoles_->open) {
        if (!console.toolRunning())
            continue;
        // The job holds the helper, the tool and all the tool started;
        // where it could not be made, the helper and its console at least.
        if (!console.job || !console.job->end(1))
            TerminateProcess(console.helper, 1);
        WaitForSingleObject(console.helper, 5000);
    }
    consoles_->forgetClosed();
}

#else

int SystemProcessLauncher::runningToolCount() { return 0; }

void SystemProcessLauncher::endRunningTools() {}

namespace {

// A run of the tool as the plan says, not started yet.
std::unique_ptr<ToolRun> plannedRun(const LaunchPlan& plan, const ToolJob& job)
{
    auto run = std::make_unique<ToolRun>(plan.program, plan.arguments, job.outputFolder);
    // A single file's run, also each picture's of a job, can be compared
    // with its input once it has ended.
    if (!job.fileBatch() && !job.outputName.isEmpty())
        run->setPictures({job.inputPath(), job.outputPath()});
    run->setPreview(job.preview);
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
    return run;
}

QString startFailureText(const Failure& failure)
{
    return QStringLiteral("Error #") + QString::number(failure.number) + QStringLiteral(": ") + failure.description;
}

// One picture's run, started, or why it could not be: each picture goes
// through the same checks as a job of its own (its names in the tool's
// code page, the tool file still there).
std::variant<std::unique_ptr<ToolRun>, QString> startPictureRun(const ToolJob& picture, const WineSetup& wine)
{
    const LaunchPlan plan = planPosixLaunch(picture, wine);
    switch (plan.outcome) {
    case LaunchPlan::Outcome::NotFound:
        return QString::fromLocal8Bit(std::strerror(ENOENT)) + QStringLiteral(": ") +
               QDir::toNativeSeparators(plan.toolFile);
    case LaunchPlan::Outcome::Refused:
        return plan.refusal;
    case LaunchPlan::Outcome::Run:
        break;
    }
    std::unique_ptr<ToolRun> run = plannedRun(plan, picture);
    if (const auto failure = run->start())
        return startFailureText(*failure);
    return run;
}

// What stops a planned start before anything runs; nullopt when it runs.
std::optional<LaunchResult> planRefusal(const LaunchPlan& plan)
{
    switch (plan.outcome) {
    case LaunchPlan::Outcome::NotFound:
        return LaunchResult{LaunchResult::Status::NotFound, ENOENT, QString::fromLocal8Bit(std::strerror(ENOENT)),
                            QDir::toNativeSeparators(plan.toolFile)};
    case LaunchPlan::Outcome::Refused:
        return LaunchResult{LaunchResult::Status::Refused, 0, plan.refusal, {}};
    case LaunchPlan::Outcome::Run:
        break;
    }
    return std::nullopt;
}

// The planned run with `batch`, started.
StartedRun startPlannedRun(const LaunchPlan& plan, const ToolJob& job, const std::optional<FileBatch>& batch)
{
    std::unique_ptr<ToolRun> run = plannedRun(plan, job);
    if (batch)
        run->setFileBatch(*batch);
    if (const auto failure = run->start()) {
        // The tool file is there, so what is missing now is something it
        // needs, such as a script's interpreter: no "not found" for that.
        return {nullptr, {LaunchResult::Status::Failed, failure->number, failure->description, {}}};
    }
    return {std::move(run), LaunchResult::started()};
}

}  // namespace

StartedRun startToolRun(const ToolJob& job, ToolRunSink* runs)
{
    const LaunchPlan plan = planPosixLaunch(job, WineSetup::find());
    if (const auto refusal = planRefusal(plan))
        return {nullptr, *refusal};
    if (runs && runs->showRunOfSameJob(plan.program, plan.arguments))
        return {nullptr, {LaunchResult::Status::AlreadyRunning, 0, {}, {}}};
    return startPlannedRun(plan, job, job.fileBatch());
}

LaunchResult SystemProcessLauncher::start(const ToolJob& job) { return start(job, JobQuestions{}); }

LaunchResult SystemProcessLauncher::start(const ToolJob& job, const JobQuestions& questions)
{
    const WineSetup wine = WineSetup::find();
    const LaunchPlan plan = planPosixLaunch(job, wine);
    if (const auto refusal = planRefusal(plan))
        return *refusal;

    if (runs_ && runs_->showRunOfSameJob(plan.program, plan.arguments))
        return {LaunchResult::Status::AlreadyRunning, 0, {}, {}};

    std::optional<FileBatch> batch = job.fileBatch();
    if (batch) {
        const std::optional<QString> tied = switchTyingPictures(job.switches);
        // Picture by picture where nothing ties them together and someone
        // shows the job; otherwise the tool's own loop, as one run.
        if (!tied && runs_) {
            auto* pictures = new PictureJob(
                job, [wine](const ToolJob& picture) { return startPictureRun(picture, wine); }, plan.program,
                plan.arguments);
            // Windows programs, also under Wine, find names in any case.
            pictures->setIgnoreCase(plan.throughWine);
            pictures->setMaxRuns(parallelRuns(job.parallelRuns, QThread::idealThreadCount(), machineMemoryBytes(),
                                              plan.throughWine ? wineRunBytes : nativeRunBytes));
            pictures->setQuestion(questions.existingOutputs);
            pictures->setCommandForm([wine](const ToolJob& picture) {
                const LaunchPlan form = planPosixLaunch(picture, wine);
                return QStringList{form.program} + form.arguments;
            });
            runs_->adoptJob(pictures);
            return LaunchResult::started();
        }
        batch->tiedBy = tied.value_or(QString());
    }

    StartedRun started = startPlannedRun(plan, job, batch);
    handOver(std::move(started.run));
    return started.result;
}

#endif

void SystemProcessLauncher::handOver(std::unique_ptr<ToolRun> run)
{
    if (!run)
        return;
    if (runs_) {
        runs_->adoptRun(run.release());
        return;
    }
    ToolRun* kept = run.release();
    kept->setParent(&unclaimedRuns_);
    QObject::connect(kept, &ToolRun::ended, kept, &QObject::deleteLater);
}

}  // namespace tintwell
