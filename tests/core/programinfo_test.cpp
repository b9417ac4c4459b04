#include "core/programinfo.h"

#include <QSettings>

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

}  // namespace
}  // namespace tintwell
