#include "testsupport.h"

#include <QDeadlineTimer>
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
    QFile::copy(QStringLiteral(TINTWELL_FIXTURE_TOOL), tool);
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

QString TestEnvironment::toolWorkingFolder(const QString& folder) { return toolRecordValue(folder, QStringLiteral("cwd")); }

QString TestEnvironment::toolRecordValue(const QString& folder, const QString& key)
{
    const QString prefix = key + QLatin1Char('=');
    for (const QString& line : readRecord(folder)) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    }
    return {};
}

Services TestEnvironment::services() { return services(*store_); }

Services TestEnvironment::services(SettingsStore& store) { return Services{folder(), store, launcher, messages, picker}; }

}  // namespace tintwell::test
