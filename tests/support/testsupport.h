#pragma once

#include "core/gocommand.h"
#include "core/launcherstate.h"
#include "core/picturejob.h"
#include "core/messagesink.h"
#include "core/processlauncher.h"
#include "core/toolrun.h"
#include "core/settingsstore.h"
#include "ui/common/filedialog.h"
#include "ui/common/services.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QRect>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

// Lets GoogleTest print a QString as text when an expectation fails.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
// And a rectangle as its corner and size, not as bytes.
inline void PrintTo(const QRect& rect, std::ostream* out)
{
    *out << rect.x() << ',' << rect.y() << ' ' << rect.width() << 'x' << rect.height();
}

namespace tintwell {
inline void PrintTo(const SwitchString& switches, std::ostream* out)
{
    *out << '"' << switches.text.toStdString() << "\" [";
    for (const ToolArgument& argument : switches.arguments)
        *out << (argument.isPath ? " path:" : " ") << '"' << argument.text.toStdString() << '"';
    *out << " ]";
}
}  // namespace tintwell

namespace tintwell::test {

// Runs the event loop until `ready` holds, at most `timeoutMs`; whether it
// holds. The bound only keeps a hang from stalling the suite.
bool waitUntil(const std::function<bool()>& ready, int timeoutMs = 10000);

// Runs `work` on a thread of its own and waits up to `timeoutMs` for it, so
// that a call that blocks fails its test instead of stalling the suite.
// Returns whether it finished in time. When it did not, `release` is called
// again and again until the work ends (it must be able to free what the work
// waits on, e.g. by opening a pipe's other end), so nothing is left running.
bool finishesWithin(int timeoutMs, const std::function<void()>& work, const std::function<void()>& release);

// Ends the whole test program with a message when it is still alive
// `seconds` after it was made and has not been destroyed: for a step on the
// GUI thread, which cannot be moved to another, so that a hang fails the
// suite instead of stalling it. Asserts nothing about speed.
class Watchdog {
public:
    Watchdog(int seconds, std::string what);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

// Frees a reader that waits at the open of the pipe `path` (by opening and
// closing its writing end, without waiting); does nothing when none waits.
void releasePipeReader(const QString& path);

// While it lives, file permissions hold for the calling thread even when the
// tests run as root: on Linux it drops the two capabilities that let root
// read and enter anything from the thread's effective set, and raises them
// again at its end. For other users it changes nothing.
class PermissionsEnforced {
public:
    PermissionsEnforced();
    ~PermissionsEnforced();
    PermissionsEnforced(const PermissionsEnforced&) = delete;
    PermissionsEnforced& operator=(const PermissionsEnforced&) = delete;

private:
    bool dropped_ = false;
};

// Whether process `pid` is alive, from /proc where there is one: a zombie
// is not (the orphans of a tool may stay zombies where nothing reaps them).
bool processAlive(long pid);

// Another process that holds the lock file `lockFile` (through QLockFile,
// as a second Tintwell would) for as long as this object lives.
class HeldLock {
public:
    explicit HeldLock(const QString& lockFile);
    ~HeldLock();
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    bool held() const { return held_; }

private:
    std::unique_ptr<QProcess> holder_;
    bool held_ = false;
};

// Records every box instead of showing it.
class RecordingMessageSink final : public MessageSink {
public:
    struct Message {
        MessageLevel level;
        QString title;
        QString text;
    };
    void show(MessageLevel level, const QString& title, const QString& text) override
    {
        messages.push_back({level, title, text});
    }
    // Each question is recorded and answered with the next scripted answer;
    // with none left, Cancel.
    Answer ask(const QString& title, const QString& text) override
    {
        questions.push_back({MessageLevel::Warning, title, text});
        if (answers.empty())
            return Answer::Cancel;
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // An offer is recorded as a question, with the command's caption, and
    // taken when the next scripted answer is Yes.
    bool offer(MessageLevel level, const QString& title, const QString& text, const QString& command) override
    {
        questions.push_back({level, title, text});
        offeredCommands.push_back(command);
        if (answers.empty())
            return false;
        const Answer answer = answers.front();
        answers.pop_front();
        return answer == Answer::Yes;
    }
    std::vector<Message> messages;
    std::vector<Message> questions;
    std::vector<QString> offeredCommands;
    std::deque<Answer> answers;
};

// Answers file dialogs from a script, in order, and records each request.
// With nothing scripted it cancels.
class ScriptedFilePicker final : public FilePicker {
public:
    struct Request {
        QString initialDir;
        QString title;
        QString filter;
    };
    void willPick(const QString& fileName) { answers.push_back({DialogResult::Picked, fileName, {}}); }
    void willCancel() { answers.push_back({DialogResult::Cancelled, {}, {}}); }
    void willFail(const QString& description) { answers.push_back({DialogResult::Failed, {}, description}); }

    // A real dialog, `opensWith` or `savesTo`, shows in the language
    // the windows are given.
    void applyLanguage(const LangText& texts) override
    {
        for (FilePicker* real : {opensWith, savesTo}) {
            if (real)
                real->applyLanguage(texts);
        }
    }
    FilePickerAnswer pick(QWidget* parent, const QString& initialDir, const QString& title,
                          const QString& filter) override
    {
        requests.push_back({initialDir, title, filter});
        if (opensWith)
            return opensWith->pick(parent, initialDir, title, filter);
        if (answers.empty())
            return {DialogResult::Cancelled, {}, {}};
        FilePickerAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // A save dialog: the suggested path recorded, `saveAnswer` chosen (none:
    // cancelled), a file that is there only once `mayReplace` said Yes;
    // or a real dialog, `savesTo`, when set.
    FilePickerAnswer pickSave(QWidget* parent, const QString& suggested, const QString& title,
                              const ReplaceQuestion& mayReplace) override
    {
        saveSuggestions.push_back(suggested);
        if (savesTo)
            return savesTo->pickSave(parent, suggested, title, mayReplace);
        if (saveAnswer.isEmpty())
            return {DialogResult::Cancelled, {}, {}};
        if (QFileInfo::exists(saveAnswer) && mayReplace(saveAnswer) != Answer::Yes)
            return {DialogResult::Cancelled, {}, {}};
        return {DialogResult::Picked, saveAnswer, {}};
    }
    std::deque<FilePickerAnswer> answers;
    std::vector<Request> requests;
    std::vector<QString> saveSuggestions;
    QString saveAnswer;
    FilePicker* savesTo = nullptr;
    FilePicker* opensWith = nullptr;  // a real open dialog instead of the script
};

// Records command lines and answers with a chosen result; for tests that
// need no real process.
class RecordingLauncher final : public ProcessLauncher {
public:
    LaunchResult start(const ToolJob& job) override
    {
        commands << job.commandText();
        jobs.push_back(job);
        return result;
    }
    int runningToolCount() override { return running; }
    void endRunningTools() override
    {
        ++endCalls;
        running = 0;
    }
    QStringList commands;
    std::vector<ToolJob> jobs;
    LaunchResult result = LaunchResult::started();
    int running = 0;   // tools in consoles of their own
    int endCalls = 0;
};

// A store that refuses every write, and otherwise keeps values in memory.
class RefusingStore final : public SettingsStore {
public:
    QString read(const QString& section, const QString& key, const QString& defaultValue) const override
    {
        return values.value(section + QLatin1Char('/') + key, defaultValue);
    }
    std::optional<Failure> write(const QString&, const QString&, const QString&) override
    {
        return Failure{75, QStringLiteral("refused")};
    }
    QMap<QString, QString> values;
};

// Passes everything to another store and records each write as
// "section/key=text", so a test can tell "not written" from "written again
// with the same value".
class RecordingStore final : public SettingsStore {
public:
    explicit RecordingStore(SettingsStore& inner) : inner_(inner) {}
    QString read(const QString& section, const QString& key, const QString& defaultValue) const override
    {
        return inner_.read(section, key, defaultValue);
    }
    std::optional<Failure> write(const QString& section, const QString& key, const QString& text) override
    {
        writes << section + QLatin1Char('/') + key + QLatin1Char('=') + text;
        return inner_.write(section, key, text);
    }
    std::optional<Failure> unread() const override { return inner_.unread(); }
    QStringList writes;

private:
    SettingsStore& inner_;
};

// Everything a write to `file` would change, even one that put back the
// same bytes: its bytes, time and file number, and the names in its folder
// and the folder's own time, which a lock or temporary file created and
// removed again moves. Taking a snapshot first sets both times well into
// the past, so that a later write shows whatever the file system's clock
// granularity.
struct FileSnapshot {
    QByteArray bytes;
    qint64 modifiedNs = 0;
    quint64 fileNumber = 0;
    QStringList folderEntries;
    qint64 folderModifiedNs = 0;

    static FileSnapshot agedAndTaken(const QString& file);
    static FileSnapshot taken(const QString& file);
    bool operator==(const FileSnapshot&) const = default;
};
void PrintTo(const FileSnapshot& snapshot, std::ostream* out);

// The application font as the platform and its desktop theme gave it, before
// any test set one of its own.
QFont fontAtStart();

// The private Wine prefixes the test set-up makes, never the user's own.
enum class WinePrefix {
    Running,  // its wineserver runs for the whole test run
    Cold,     // no wineserver runs in it until a tool starts one
    Without32BitHalf,  // made before wine32 was installed: syswow64 empty (only where wine32 is)
};

// Points Wine, and so every tool started from here on, at a private prefix.
void usePrivateWinePrefix(WinePrefix prefix = WinePrefix::Running);

// Why a test cannot run the stand-in Windows tool `standIn` through Wine
// here (what to install), or nullopt when it can.
std::optional<std::string> wineUnavailable(const char* standIn);

// Keeps every run the launcher starts, so that a test can wait for its end
// and read what it said. Runs still going when it goes are killed.
class CollectingRunSink final : public ToolRunSink {
public:
    void adoptRun(ToolRun* run) override { runs.emplace_back(run); }
    void adoptJob(PictureJob* job) override
    {
        jobs.emplace_back(job);
        job->start();
    }
    // Runs the event loop until the run has ended; false when it has not
    // within `timeoutMs`, so that a hang fails the test instead of stalling it.
    static bool waitForEnd(ToolRun& run, int timeoutMs = 30000);
    static bool waitForEnd(PictureJob& job, int timeoutMs = 30000);
    // Jobs first: a job's runs end with the same grace as single runs.
    std::vector<std::unique_ptr<ToolRun>> runs;
    std::vector<std::unique_ptr<PictureJob>> jobs;
};

// A temporary program folder with a settings INI file, the real launcher
// (its runs collected), a recording message sink and a scripted file
// picker: everything a window needs, nothing of the user's own.
class TestEnvironment {
public:
    TestEnvironment();

    QString folder() const;                      // the program folder, native separators
    QString path(const QString& relative) const;  // a path inside it
    void writeFile(const QString& relative, const QByteArray& bytes) const;
    // Copies the fixture tool (a script on POSIX, a small Windows program in
    // the Windows build) into `relative` (a folder inside the program
    // folder, created when missing) and returns that folder.
    QString installFixtureTool(const QString& relative = QString()) const;
    // Copies a stand-in Windows tool (TINTWELL_WINDOWS_TOOL64 or ..32) to
    // "Win Tools/bright.exe" without its execute bit, which Wine does not
    // need, and returns that file.
    QString installWindowsTool(const char* standIn) const;
    // The single-file job of the launcher tests, with the tool at
    // `toolSetting`: tree.bmp from "My Pictures" (which holds it) to
    // small.pcx in "Out Folder", 64 colours, overwrite on.
    void setPictureFoldersJob(LauncherState& state, JobChoices& choices, const QString& toolSetting) const;
    // Copies the shipped data files (languages, help text, icon) into the
    // program folder, as the build lays them beside the executable.
    void installShippedData() const;
    // Waits up to `timeoutMs` for the fixture tool's record in `folder`;
    // returns its arguments, or nullopt when the tool never ran. A check
    // that the tool did not run can wait briefly: a started tool writes its
    // record within milliseconds.
    static std::optional<QStringList> waitForToolArguments(const QString& folder, int timeoutMs = 10000);
    static QString toolWorkingFolder(const QString& folder);
    // One line of the record ("cwd", "cmdline", "console", ...); empty when
    // the record lacks it.
    static QString toolRecordValue(const QString& folder, const QString& key);

    QSettingsStore& store() { return *store_; }
    QString iniFile() const { return path(QStringLiteral("settings.ini")); }

    RecordingMessageSink messages;
    ScriptedFilePicker picker;
    CollectingRunSink runs;
    SystemProcessLauncher launcher{&runs};
    // Folders the windows asked the desktop to open, instead of opening them.
    std::vector<QUrl> openedFolders;
    bool folderOpens = true;
    Services services();
    // The same services with the store replaced, e.g. by a RecordingStore.
    Services services(SettingsStore& store);

private:
    QTemporaryDir dir_;
    std::unique_ptr<QSettingsStore> store_;
};

// Runs `act` on the modal `Dialog` once it is up, for a test that calls
// something that opens one and waits in exec(). If none comes up within
// `timeoutMs`, every such dialog is rejected so that exec() returns, and
// `found` stays false.
template <typename Dialog>
void whenModalDialogOpens(const std::function<void(Dialog&)>& act, bool& found, int timeoutMs = 10000)
{
    auto* poll = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(poll, &QTimer::timeout, poll, [=, &found] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog != nullptr && dialog->isVisible()) {
            found = true;
            act(*dialog);
        } else if (clock->elapsed() < timeoutMs) {
            return;
        } else {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* stray = qobject_cast<Dialog*>(widget))
                    stray->reject();
        }
        poll->stop();
        poll->deleteLater();
    });
    poll->start(10);
}

#ifdef Q_OS_WIN
// Answers the system's file dialog titled `title` from another thread, as a
// user would: types `fileName` into its name box and presses Open, or
// presses Cancel when `fileName` is empty. A dialog that refuses the name
// is cancelled after ten seconds. `found` tells whether the dialog came up
// within ten seconds.
std::thread answerSystemFileDialog(const std::wstring& title, const std::wstring& fileName,
                                   std::atomic<bool>& found);
#endif

}  // namespace tintwell::test
