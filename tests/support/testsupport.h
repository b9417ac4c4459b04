#pragma once

#include "core/messagesink.h"
#include "core/processlauncher.h"
#include "core/settingsstore.h"
#include "ui/common/filedialog.h"
#include "ui/common/services.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QRect>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Lets GoogleTest print a QString as text when an expectation fails.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
// And a rectangle as its corner and size, not as bytes.
inline void PrintTo(const QRect& rect, std::ostream* out)
{
    *out << rect.x() << ',' << rect.y() << ' ' << rect.width() << 'x' << rect.height();
}

namespace tintwell::test {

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
    std::vector<Message> messages;
};

// Answers file dialogs from a script, in order, and records each request.
// With nothing scripted it cancels.
class ScriptedFilePicker final : public FilePicker {
public:
    struct Request {
        QString initDir;
        QString title;
        QString filter;
    };
    void willPick(const QString& fileName) { answers.push_back({DialogResult::Picked, fileName, {}}); }
    void willCancel() { answers.push_back({DialogResult::Cancelled, {}, {}}); }
    void willFail(const QString& description) { answers.push_back({DialogResult::Failed, {}, description}); }

    FilePickerAnswer pick(QWidget*, const QString& initDir, const QString& title, const QString& filter) override
    {
        requests.push_back({initDir, title, filter});
        if (answers.empty())
            return {DialogResult::Cancelled, {}, {}};
        FilePickerAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::deque<FilePickerAnswer> answers;
    std::vector<Request> requests;
};

// Records command lines and answers with a chosen result; for tests that
// need no real process.
class RecordingLauncher final : public ProcessLauncher {
public:
    LaunchResult start(const QString& commandLine) override
    {
        commands << commandLine;
        return result;
    }
    QStringList commands;
    LaunchResult result = LaunchResult::started();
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

// A temporary program folder with a settings INI file, the real launcher
// (never through a terminal), a recording message sink and a scripted file
// picker: everything a window needs, nothing of the user's own.
class TestEnvironment {
public:
    TestEnvironment();

    QString folder() const;                      // the program folder, native separators
    QString path(const QString& relative) const;  // a path inside it
    void writeFile(const QString& relative, const QByteArray& bytes) const;
    // Copies the fixture tool into `relative` (a folder inside the program
    // folder, created when missing) and returns that folder.
    QString installFixtureTool(const QString& relative = QString()) const;
    // Copies the shipped data files (languages, help text, icon) into the
    // program folder, as the build lays them beside the executable.
    void installShippedData() const;
    // Waits up to `timeoutMs` for the fixture tool's record in `folder`;
    // returns its arguments, or nullopt when the tool never ran. A check
    // that the tool did not run can wait briefly: a started tool writes its
    // record within milliseconds.
    static std::optional<QStringList> waitForToolArguments(const QString& folder, int timeoutMs = 10000);
    static QString toolWorkingFolder(const QString& folder);

    QSettingsStore& store() { return *store_; }
    QString iniFile() const { return path(QStringLiteral("settings.ini")); }

    RecordingMessageSink messages;
    ScriptedFilePicker picker;
    SystemProcessLauncher launcher{SystemProcessLauncher::Terminal::Never};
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

}  // namespace tintwell::test
