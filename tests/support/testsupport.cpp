#include "testsupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace tintwell::test {

namespace {

#ifdef Q_OS_UNIX
qint64 nanoseconds(const timespec& at) { return qint64(at.tv_sec) * 1000000000 + at.tv_nsec; }
#endif

}  // namespace

FileSnapshot FileSnapshot::agedAndTaken(const QString& file)
{
#ifdef Q_OS_UNIX
    const timespec longAgo[2] = {{1000000000, 0}, {1000000000, 0}};
    utimensat(AT_FDCWD, QFile::encodeName(file).constData(), longAgo, 0);
    utimensat(AT_FDCWD, QFile::encodeName(QFileInfo(file).absolutePath()).constData(), longAgo, 0);
#endif
    return taken(file);
}

FileSnapshot FileSnapshot::taken(const QString& file)
{
    FileSnapshot snapshot;
    QFile reading(file);
    if (reading.open(QIODevice::ReadOnly))
        snapshot.bytes = reading.readAll();
    const QFileInfo info(file);
    snapshot.folderEntries =
        QDir(info.absolutePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
#ifdef Q_OS_UNIX
    struct stat fileState {};
    if (::stat(QFile::encodeName(file).constData(), &fileState) == 0) {
        snapshot.modifiedNs = nanoseconds(fileState.st_mtim);
        snapshot.fileNumber = fileState.st_ino;
    }
    struct stat folderState {};
    if (::stat(QFile::encodeName(info.absolutePath()).constData(), &folderState) == 0)
        snapshot.folderModifiedNs = nanoseconds(folderState.st_mtim);
#else
    snapshot.modifiedNs = info.lastModified().toMSecsSinceEpoch() * 1000000;
#endif
    return snapshot;
}

void PrintTo(const FileSnapshot& snapshot, std::ostream* out)
{
    *out << snapshot.bytes.size() << " bytes, modified " << snapshot.modifiedNs << " ns, file " << snapshot.fileNumber
         << ", folder modified " << snapshot.folderModifiedNs << " ns holding "
         << snapshot.folderEntries.join(QStringLiteral(", ")).toStdString();
}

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

}  // namespace tintwell::test
