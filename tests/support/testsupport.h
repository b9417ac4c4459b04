#pragma once

#include "core/messagesink.h"
#include "core/processlauncher.h"
#include "core/settingsstore.h"
#include "ui/common/filedialog.h"
#include "ui/common/services.h"

#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <memory>
#include <ostream>
#include <vector>

// Lets GoogleTest print a QString as text when an expectation fails.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace tintwell::test {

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

// A temporary program folder with a settings INI file, the real launcher
// (never through a terminal), a recording message sink and a scripted file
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
    SystemProcessLauncher launcher{SystemProcessLauncher::Terminal::Never};
    Services services();
    // The same services with the store replaced, e.g. by a RecordingStore.
    Services services(SettingsStore& store);

private:
    QTemporaryDir dir_;
    std::unique_ptr<QSettingsStore> store_;
};

}  // namespace tintwell::test
