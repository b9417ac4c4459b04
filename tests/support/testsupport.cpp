#include "testsupport.h"

#include "core/toolfile.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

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

QString TestEnvironment::installWindowsTool(const char* standIn) const
{
    const QString tool = path(QStringLiteral("Win Tools/bright.exe"));
    QDir().mkpath(path(QStringLiteral("Win Tools")));
    QFile::remove(tool);
    QFile::copy(QString::fromUtf8(standIn), tool);
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner);
    return tool;
}

void TestEnvironment::setPictureFoldersJob(LauncherState& state, JobChoices& choices, const QString& toolSetting) const
{
    writeFile(QStringLiteral("My Pictures/tree.bmp"), "BM");
    QDir().mkpath(path(QStringLiteral("Out Folder")));
    state.brightPath = toolSetting;
    state.loadPath = path(QStringLiteral("My Pictures")) + QDir::separator();
    state.savePath = path(QStringLiteral("Out Folder"));
    state.imageBaseName = QStringLiteral("tree");
    state.imageExtension = QStringLiteral(".bmp");
    state.fileMode = 1;
    state.switchString = QStringLiteral(" -colors 64");
    choices.outputType = OutputType::Pcx;
    choices.newName = QStringLiteral("small");
    choices.overwrite = true;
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

void usePrivateWinePrefix(WinePrefix prefix)
{
    qputenv("WINEPREFIX", prefix == WinePrefix::Running ? TINTWELL_WINE_PREFIX : TINTWELL_COLD_WINE_PREFIX);
}

std::optional<std::string> wineUnavailable(const char* standIn)
{
    if (WineSetup::find().wine.isEmpty())
        return "wine is not installed (apt-get install wine wine64)";
    if (!QFileInfo::exists(QString::fromUtf8(standIn)))
        return std::string("the mingw-w64 stand-in ") + standIn +
               " was not built (apt-get install gcc-mingw-w64-x86-64-posix gcc-mingw-w64-i686-posix)";
    return std::nullopt;
}

bool CollectingRunSink::waitForEnd(ToolRun& run, int timeoutMs)
{
    if (run.end())
        return true;
    QEventLoop loop;
    QObject::connect(&run, &ToolRun::ended, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return run.end().has_value();
}

Services TestEnvironment::services() { return services(*store_); }

Services TestEnvironment::services(SettingsStore& store)
{
    return Services{folder(), store, launcher, messages, picker, [this](const QUrl& folder) {
                        openedFolders.push_back(folder);
                        return folderOpens;
                    }};
}

}  // namespace tintwell::test
