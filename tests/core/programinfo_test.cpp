#include "core/programinfo.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tintwell {
namespace {

// Wine keeps its own settings under HKEY_CURRENT_USER\Software\Wine in every
// prefix; Windows has no such key.
bool registryHasWineKey()
{
#ifdef Q_OS_WIN
    return !QSettings(QStringLiteral("HKEY_CURRENT_USER\\Software\\Wine"), QSettings::NativeFormat)
                .childGroups()
                .isEmpty();
#else
    return false;
#endif
}

// The version is CMake's project(VERSION), handed to the tests on its own.
TEST(ProgramVersion, IsTheProjectVersion)
{
    const QString project = QStringLiteral(TINTWELL_VERSION);
    EXPECT_EQ(versionFull(), project);
    EXPECT_EQ(versionMajorMinor(), project.section(u'.', 0, 1));
}

TEST(RunningUnderWine, AgreesWithTheRegistry)
{
    EXPECT_EQ(runningUnderWine(), registryHasWineKey());
}

// Restores QT_QPA_PLATFORM as it was.
class PlatformVariable {
public:
    PlatformVariable() : wasSet_(qEnvironmentVariableIsSet("QT_QPA_PLATFORM")), value_(qgetenv("QT_QPA_PLATFORM")) {}
    ~PlatformVariable()
    {
        if (wasSet_)
            qputenv("QT_QPA_PLATFORM", value_);
        else
            qunsetenv("QT_QPA_PLATFORM");
    }

private:
    bool wasSet_;
    QByteArray value_;
};

TEST(ChooseFontEngineForWine, PicksFreeTypeUnderWineAndKeepsTheUsersChoice)
{
    PlatformVariable restore;
    qunsetenv("QT_QPA_PLATFORM");
    chooseFontEngineForWine();
    EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), runningUnderWine() ? QByteArray("windows:fontengine=freetype") : QByteArray());

    qputenv("QT_QPA_PLATFORM", "offscreen");
    chooseFontEngineForWine();
    EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray("offscreen"));
}

// Where the data files and the licence are found, for the layouts a program
// folder comes in: an installed Linux tree (lib/tintwell beside
// share/tintwell), a build's or a Windows program folder with everything
// beside the executable, and folders that only look like one of them.
TEST(ProgramFolderLayout, FindsTheDataAndTheLicenceWhereEachLayoutPutsThem)
{
    struct Case {
        const char* name;
        const char* programFolder;  // under the scratch folder
        QStringList folders;        // made under it
        QStringList files;          // made under it
        const char* dataFolder;     // expected, under it
        const char* licence;        // expected, under it; empty: none
    };
    const bool installedLayout =
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
        true;
#else
        false;
#endif
    const Case cases[] = {
        {"installed", "usr/lib/tintwell", {"usr/share/tintwell"}, {"usr/share/doc/tintwell/copyright"},
         installedLayout ? "usr/share/tintwell" : "usr/lib/tintwell",
         installedLayout ? "usr/share/doc/tintwell/copyright" : ""},
        {"installed without its data", "opt/lib/tintwell", {}, {}, "opt/lib/tintwell", ""},
        {"another program's lib folder", "usr/lib/tintwell-old", {"usr/share/tintwell"},
         {"usr/share/doc/tintwell/copyright"}, "usr/lib/tintwell-old", ""},
        {"a build", "build/program", {"share/tintwell"}, {"build/program/languages.txt"}, "build/program", ""},
        {"the Windows zip", "Tintwell 2.2.1", {}, {"Tintwell 2.2.1/LICENSE.txt"}, "Tintwell 2.2.1",
         "Tintwell 2.2.1/LICENSE.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir scratch;
        ASSERT_TRUE(scratch.isValid());
        const QDir root(scratch.path());
        ASSERT_TRUE(root.mkpath(QString::fromUtf8(c.programFolder)));
        for (const QString& folder : c.folders)
            ASSERT_TRUE(root.mkpath(folder));
        for (const QString& file : c.files) {
            ASSERT_TRUE(root.mkpath(QFileInfo(root.filePath(file)).path()));
            QFile made(root.filePath(file));
            ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        }
        const auto native = [&](const char* relative) {
            return QDir::toNativeSeparators(root.filePath(QString::fromUtf8(relative)));
        };
        const QString programFolder = native(c.programFolder);
        EXPECT_EQ(dataFolderFor(programFolder), native(c.dataFolder));
        EXPECT_EQ(licenceFileFor(programFolder), *c.licence ? native(c.licence) : QString());
    }
}

}  // namespace
}  // namespace tintwell
