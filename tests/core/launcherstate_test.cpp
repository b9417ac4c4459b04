#include "core/launcherstate.h"
#include "core/settingsstore.h"

#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace tintwell {
namespace {

const QString programFolderText = QStringLiteral("/opt/tintwell");

// A real INI store in a temporary folder, filled through one store object
// and read through another, as a later run of the program would.
class LoadStateTest : public ::testing::Test {
protected:
    QString iniFile() const { return dir.filePath(QStringLiteral("settings.ini")); }

    void store(SettingKey key, const QString& text)
    {
        QSettingsStore writer(iniFile());
        ASSERT_FALSE(writer.write(QString::fromLatin1(key.section), QString::fromLatin1(key.key), text));
    }

    LauncherState load()
    {
        LauncherState state;
        loadState(state, QSettingsStore(iniFile()), programFolderText);
        return state;
    }

    QTemporaryDir dir;
};

TEST_F(LoadStateTest, FirstRunWithEmptyStore)
{
    const LauncherState state = load();
    EXPECT_EQ(state.brightPath, programFolderText);
    EXPECT_EQ(state.loadPath, programFolderText);
    EXPECT_EQ(state.savePath, programFolderText);
    EXPECT_EQ(state.useOriginalName, 0);
    EXPECT_EQ(state.currentLanguage, QStringLiteral("English"));
}

TEST_F(LoadStateTest, StoredValuesAreLoaded)
{
    store(settingkeys::brightPath, QStringLiteral("C:\\Tools\\bright.exe"));
    store(settingkeys::loadPath, QStringLiteral("C:\\My Pictures\\"));
    store(settingkeys::savePath, QStringLiteral("D:\\Out"));
    store(settingkeys::origName, QStringLiteral("1"));
    store(settingkeys::language, QStringLiteral("Suomi"));

    const LauncherState state = load();
    EXPECT_EQ(state.brightPath, QStringLiteral("C:\\Tools\\bright.exe"));
    EXPECT_EQ(state.loadPath, QStringLiteral("C:\\My Pictures\\"));
    EXPECT_EQ(state.savePath, QStringLiteral("D:\\Out"));
    EXPECT_EQ(state.useOriginalName, 1);
    EXPECT_EQ(state.currentLanguage, QStringLiteral("Suomi"));
}

// Loading fills only its five values; the rest of the state is left alone.
TEST_F(LoadStateTest, LeavesTheOtherVariablesAlone)
{
    LauncherState state;
    state.imageBaseName = QStringLiteral("tree");
    state.imageExtension = QStringLiteral(".bmp");
    state.inputExtension = QStringLiteral(".tga");
    state.fileMode = 2;
    state.switchString = QStringLiteral(" -colors 64");
    state.languageTexts.setEntry(67, QStringLiteral("no name"));
    loadState(state, QSettingsStore(iniFile()), programFolderText);

    EXPECT_EQ(state.imageBaseName, QStringLiteral("tree"));
    EXPECT_EQ(state.imageExtension, QStringLiteral(".bmp"));
    EXPECT_EQ(state.inputExtension, QStringLiteral(".tga"));
    EXPECT_EQ(state.fileMode, 2);
    EXPECT_EQ(state.switchString, QStringLiteral(" -colors 64"));
    EXPECT_EQ(state.languageTexts.entry(67), QStringLiteral("no name"));
}

struct StoredTextCase {
    const char* name;
    QString stored;
    qint16 expected;
};

void PrintTo(const StoredTextCase& c, std::ostream* out) { *out << c.name; }

class OrigNameTextTest : public LoadStateTest, public ::testing::WithParamInterface<StoredTextCase> {};

TEST_P(OrigNameTextTest, LoadsTheNumberOrZero)
{
    store(settingkeys::origName, GetParam().stored);
    EXPECT_EQ(load().useOriginalName, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    StoredTexts, OrigNameTextTest,
    ::testing::Values(StoredTextCase{"zero", QStringLiteral("0"), 0}, StoredTextCase{"one", QStringLiteral("1"), 1},
                      StoredTextCase{"empty", QString(), 0}, StoredTextCase{"word", QStringLiteral("yes"), 0},
                      StoredTextCase{"numberThenText", QStringLiteral("1x"), 0},
                      StoredTextCase{"justAbove16Bits", QStringLiteral("32768"), 0},
                      StoredTextCase{"farTooLarge", QStringLiteral("99999999999999999999999"), 0},
                      StoredTextCase{"veryLongDigits", QString(50000, QLatin1Char('1')), 0},
                      StoredTextCase{"veryLongText", QString(50000, QLatin1Char('z')), 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Stored but empty: each folder and the language fall back on their own,
// and a bad useOriginalName costs nothing but itself.
TEST_F(LoadStateTest, EachValueFallsBackIndependently)
{
    struct Case {
        const char* emptied;
        SettingKey key;
        QString LauncherState::*target;
        QString fallback;
    };
    const Case cases[] = {
        {"brightPath", settingkeys::brightPath, &LauncherState::brightPath, programFolderText},
        {"loadPath", settingkeys::loadPath, &LauncherState::loadPath, programFolderText},
        {"savePath", settingkeys::savePath, &LauncherState::savePath, programFolderText},
        {"Language", settingkeys::language, &LauncherState::currentLanguage, QStringLiteral("English")},
    };
    const QMap<QString, QString> good = {
        {QStringLiteral("brightPath"), QStringLiteral("/stored/bright")},
        {QStringLiteral("loadPath"), QStringLiteral("/stored/in/")},
        {QStringLiteral("savePath"), QStringLiteral("/stored/out")},
        {QStringLiteral("Language"), QStringLiteral("Deutsch")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.emptied);
        QTemporaryDir fresh;
        dir.swap(fresh);
        for (const Case& other : cases)
            store(other.key, other.target == c.target ? QString() : good.value(QString::fromLatin1(other.key.key)));
        store(settingkeys::origName, QStringLiteral("not a number"));

        const LauncherState state = load();
        for (const Case& other : cases) {
            const QString expected =
                other.target == c.target ? c.fallback : good.value(QString::fromLatin1(other.key.key));
            EXPECT_EQ(state.*other.target, expected) << other.emptied;
        }
        EXPECT_EQ(state.useOriginalName, 0);
    }
}

TEST_F(LoadStateTest, VeryLongValuesLoadWhole)
{
    const QString longFolder = QStringLiteral("/") + QString(200000, QLatin1Char('d'));
    const QString longLanguage(200000, QLatin1Char('L'));
    store(settingkeys::brightPath, longFolder + QStringLiteral("/b"));
    store(settingkeys::loadPath, longFolder + QStringLiteral("/in"));
    store(settingkeys::savePath, longFolder + QStringLiteral("/out"));
    store(settingkeys::language, longLanguage);
    store(settingkeys::origName, QStringLiteral("1"));

    const LauncherState state = load();
    EXPECT_EQ(state.brightPath, longFolder + QStringLiteral("/b"));
    EXPECT_EQ(state.loadPath, longFolder + QStringLiteral("/in"));
    EXPECT_EQ(state.savePath, longFolder + QStringLiteral("/out"));
    EXPECT_EQ(state.currentLanguage, longLanguage);
    EXPECT_EQ(state.useOriginalName, 1);
}

}  // namespace
}  // namespace tintwell
