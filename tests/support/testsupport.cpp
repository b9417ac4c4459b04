#include "testsupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#ifdef Q_OS_WIN
#include <windows.h>

#include <dlgs.h>
#endif

namespace tintwell::test {

TestEnvironment::TestEnvironment() : store_(std::make_unique<QSettingsStore>(dir_.filePath("settings.ini"))) {}

QString TestEnvironment::folder() const { return QDir::toNativeSeparators(QDir::cleanPath(dir_.path())); }

QString TestEnvironment::path(const QString& relative) const
{
    return QDir::toNativeSeparators(QDir::cleanPath(dir_.filePath(relative)));
}

void TestEnvironment::writeFile(const QString& relative, const QByteArray& bytes) const
{
    const QString target = dir_.filePath(relative);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile file(target);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

QString TestEnvironment::installFixtureTool(const QString& relative) const
{
    const QString target = relative.isEmpty() ? dir_.path() : dir_.filePath(relative);
    QDir().mkpath(target);
    const QString tool = target + QStringLiteral("/bright.exe");
    QFile::remove(tool);
    QFile::copy(QStringLiteral(TINTWELL_FIXTURES_DIR "/bright.exe"), tool);
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                    QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    return QDir::toNativeSeparators(QDir::cleanPath(target));
}

void TestEnvironment::installShippedData() const
{
    const QDir data(QStringLiteral(TINTWELL_DATA_DIR));
    for (const QString& name : data.entryList({QStringLiteral("*.txt"), QStringLiteral("*.png")}, QDir::Files)) {
        if (name == QLatin1String("CMakeLists.txt"))
            continue;
        QFile::remove(dir_.filePath(name));
        QFile::copy(data.filePath(name), dir_.filePath(name));
    }
}

static QStringList readRecord(const QString& folder)
{
    QFile file(folder + QStringLiteral("/bright.record"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

std::optional<QStringList> TestEnvironment::waitForToolArguments(const QString& folder, int timeoutMs)
{
    const QString record = folder + QStringLiteral("/bright.record");
    QDeadlineTimer deadline(timeoutMs);
    while (!QFileInfo::exists(record)) {
        if (deadline.hasExpired())
            return std::nullopt;
        QThread::msleep(10);
    }
    QStringList arguments;
    for (const QString& line : readRecord(folder)) {
        if (line.startsWith(QLatin1String("arg=")))
            arguments << line.mid(4);
    }
    return arguments;
}

QString TestEnvironment::toolWorkingFolder(const QString& folder)
{
    for (const QString& line : readRecord(folder)) {
        if (line.startsWith(QLatin1String("cwd=")))
            return line.mid(4);
    }
    return {};
}

Services TestEnvironment::services() { return services(*store_); }

Services TestEnvironment::services(SettingsStore& store) { return Services{folder(), store, launcher, messages, picker}; }

#ifdef Q_OS_WIN
namespace {

// Waits up to ten seconds for `window` to go; true when it went.
bool waitUntilGone(HWND window)
{
    for (int i = 0; i < 1000 && IsWindow(window); ++i)
        Sleep(10);
    return !IsWindow(window);
}

// A box the dialog put up over itself, such as "file not found".
HWND boxOver(HWND dialog)
{
    struct Search {
        HWND owner;
        HWND found;
    } search{dialog, nullptr};
    EnumThreadWindows(
        GetWindowThreadProcessId(dialog, nullptr),
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            if (GetWindow(window, GW_OWNER) != s->owner || !IsWindowVisible(window))
                return TRUE;
            s->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace

std::thread answerSystemFileDialog(const std::wstring& title, const std::wstring& fileName,
                                   std::atomic<bool>& found)
{
    return std::thread([=, &found] {
        HWND dialog = nullptr;
        for (int i = 0; i < 1000 && dialog == nullptr; ++i) {
            dialog = FindWindowW(L"#32770", title.c_str());
            if (dialog == nullptr)
                Sleep(10);
        }
        if (dialog == nullptr)
            return;
        found = true;
        if (fileName.empty()) {
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return;
        }
        // The name box of the Explorer-style dialog, or of the older one.
        HWND name = GetDlgItem(dialog, cmb13);
        if (name == nullptr)
            name = GetDlgItem(dialog, edt1);
        SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(fileName.c_str()));
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        if (waitUntilGone(dialog))
            return;
        // The dialog refused the name and stays: its box and then the dialog
        // are dismissed, so that the test sees a cancel instead of waiting
        // for good.
        if (HWND box = boxOver(dialog)) {
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            waitUntilGone(box);
        }
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
}
#endif

}  // namespace tintwell::test
