/*
 * Checks that loading the start-up state gives each setting its stored text or its own fallback,
 * whatever the settings file holds. The fixture writes an INI file in a temporary folder through
 * one short-lived store object and loads it through another. Folders fall back to the program
 * folder, the language to English and useOriginalName to 0. Two tests put raw file text in place
 * instead, written by hand or copied from a corpus, so that the parser meets text the store did
 * not write. Tests that loop over several files swap in a new folder each round, so that nothing
 * from an earlier round is read.
 */
#include "core/launcherstate.h"

#include "casename.h"
#include "core/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace tintwell {
namespace {

// The fallback for the three folders. It differs from every folder the tests store, so a fallback
// cannot be mistaken for a loaded value.
const QString programFolderText = QStringLiteral("/opt/tintwell");

// A real INI store in a temporary folder, filled through one store object
// and read through another, as a later run of the program would.
class LoadStateTest : public ::testing::Test {
protected:
    // Built from dir at each call, so after a dir.swap it points into the new folder.
    QString iniFile() const { return dir.filePath(QStringLiteral("settings.ini")); }

    // The writer is destroyed on return, before load() opens the file. An ASSERT here leaves this
    // helper only and not the calling test, which goes on with the failure recorded.
    void store(SettingKey key, const QString& text)
    {
        QSettingsStore writer(iniFile());
        // write returns something that tests true when it failed, so false means the text was
        // taken.
        ASSERT_FALSE(writer.write(QString::fromLatin1(key.section), QString::fromLatin1(key.key), text));
    }

    // Starts from a new state, so whatever the tests see was either set by loadState or is a
    // default of LauncherState.
    LauncherState load()
    {
        LauncherState state;
        loadState(state, QSettingsStore(iniFile()), programFolderText);
        return state;
    }

    // Removes its folder and the settings file when the fixture is destroyed.
    QTemporaryDir dir;
};

// Nothing has been stored, so the INI file does not exist yet. That must not count as an error.
TEST_F(LoadStateTest, FirstRunWithEmptyStore)
{
    const LauncherState state = load();
    EXPECT_EQ(state.brightPath, programFolderText);
    EXPECT_EQ(state.loadPath, programFolderText);
    EXPECT_EQ(state.savePath, programFolderText);
    EXPECT_EQ(state.useOriginalName, 0);
    EXPECT_EQ(state.currentLanguage, QStringLiteral("English"));
}

// The texts come back exactly as stored: the program file name in brightPath and the closing
// backslash in loadPath are kept, not tidied away.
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
    state.fileMode = FileMode::Multiple;
    state.switchString = QStringLiteral(" -colors 64");
    state.languageTexts.setEntry(67, QStringLiteral("no name"));
    // Called directly, because load() would make a state of its own and the values set above would
    // not be the ones at risk.
    loadState(state, QSettingsStore(iniFile()), programFolderText);

    EXPECT_EQ(state.imageBaseName, QStringLiteral("tree"));
    EXPECT_EQ(state.imageExtension, QStringLiteral(".bmp"));
    EXPECT_EQ(state.inputExtension, QStringLiteral(".tga"));
    EXPECT_EQ(state.fileMode, FileMode::Multiple);
    EXPECT_EQ(state.switchString, QStringLiteral(" -colors 64"));
    EXPECT_EQ(state.languageTexts.entry(67), QStringLiteral("no name"));
}

struct StoredTextCase {
    const char* name;
    QString stored;
    qint16 expected;
};

void PrintTo(const StoredTextCase& c, std::ostream* out) { *out << c.name; }

// LoadStateTest already derives from testing::Test, so just the parameter interface is added.
// TestWithParam would bring in a second Test base.
class OrigNameTextTest : public LoadStateTest, public ::testing::WithParamInterface<StoredTextCase> {};

TEST_P(OrigNameTextTest, LoadsTheNumberOrZero)
{
    store(settingkeys::origName, GetParam().stored);
    EXPECT_EQ(load().useOriginalName, GetParam().expected);
}

// The whole text must be a number that fits 16 bits. "1x" gives 0 and not 1, and 32768, one above
// the largest qint16, gives 0 where a plain narrowing would give -32768. The empty case stores the
// key with no text, which is different from leaving the key out.
INSTANTIATE_TEST_SUITE_P(
    StoredTexts, OrigNameTextTest,
    ::testing::Values(StoredTextCase{"zero", QStringLiteral("0"), 0}, StoredTextCase{"one", QStringLiteral("1"), 1},
                      StoredTextCase{"empty", QString(), 0}, StoredTextCase{"word", QStringLiteral("yes"), 0},
                      StoredTextCase{"numberThenText", QStringLiteral("1x"), 0},
                      StoredTextCase{"justAbove16Bits", QStringLiteral("32768"), 0},
                      StoredTextCase{"farTooLarge", QStringLiteral("99999999999999999999999"), 0},
                      StoredTextCase{"veryLongDigits", QString(50000, QLatin1Char('1')), 0},
                      StoredTextCase{"veryLongText", QString(50000, QLatin1Char('z')), 0}),
    test::CaseName());

// Stored but empty: each folder and the language fall back on their own,
// and a bad useOriginalName costs nothing but itself.
TEST_F(LoadStateTest, EachValueFallsBackIndependently)
{
    struct Case {
        const char* emptied;
        SettingKey key;
        // A pointer to member lets one loop check all four fields. It also serves to find the
        // emptied row, by comparing targets.
        QString LauncherState::*target;
        QString fallback;
    };
    const Case cases[] = {
        {"brightPath", settingkeys::brightPath, &LauncherState::brightPath, programFolderText},
        {"loadPath", settingkeys::loadPath, &LauncherState::loadPath, programFolderText},
        {"savePath", settingkeys::savePath, &LauncherState::savePath, programFolderText},
        {"Language", settingkeys::language, &LauncherState::currentLanguage, QStringLiteral("English")},
    };
    // Looked up by the key's own spelling. A name that did not match would yield an empty text and
    // make the expectations fail.
    const QMap<QString, QString> good = {
        {QStringLiteral("brightPath"), QStringLiteral("/stored/bright")},
        {QStringLiteral("loadPath"), QStringLiteral("/stored/in/")},
        {QStringLiteral("savePath"), QStringLiteral("/stored/out")},
        {QStringLiteral("Language"), QStringLiteral("Deutsch")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.emptied);
        QTemporaryDir fresh;
        // The folder of the round before moves into fresh and is removed at the end of this round.
        dir.swap(fresh);
        // Stores all four settings, the one under test as an empty text. In the loadPath round,
        // loadPath is empty while brightPath is "/stored/bright", so only loadPath may come back
        // as the program folder.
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

// A settings file edited by hand, with commas left unquoted: the parser of
// the store reads such a value as a list, and each setting must still get
// the text that was written, then go through its own rule.
TEST_F(LoadStateTest, HandEditedCommasReadAsTheTextWritten)
{
    // Written as raw text and not through store(), so that the commas reach the parser unquoted.
    QFile ini(iniFile());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // Covers a comma in the middle and one at the end. "/out/x,y," ends in an empty list item,
    // which must not be lost when the items are joined again.
    ini.write("[Paths]\n"
              "brightPath=/tools/b,c/bright.exe\n"
              "loadPath=/pics/a,b\n"
              "savePath=/out/x,y,\n"
              "OrigName=1,1\n"
              "Overwrite=1,\n"
              "[Lang]\n"
              "Language=a,b\n");
    // Gets the text onto the disk before load() opens the file.
    ini.close();

    const LauncherState state = load();
    EXPECT_EQ(state.brightPath, QStringLiteral("/tools/b,c/bright.exe"));
    EXPECT_EQ(state.loadPath, QStringLiteral("/pics/a,b"));
    EXPECT_EQ(state.savePath, QStringLiteral("/out/x,y,"));
    EXPECT_EQ(state.currentLanguage, QStringLiteral("a,b"));
    // "1,1" is no number, so the check box's rule gives 0.
    EXPECT_EQ(state.useOriginalName, 0);
    // Read directly to show that "1,1" did arrive whole and was turned down by the number rule
    // alone. Overwrite is not among the values loadState fills, so this is the one place to check
    // it.
    const QSettingsStore store(iniFile());
    EXPECT_EQ(readSetting(store, settingkeys::origName, QString()), QStringLiteral("1,1"));
    EXPECT_EQ(readSetting(store, settingkeys::overwrite, QString()), QStringLiteral("1,"));
}

// Settings files that once found a fault or reach unusual corners of the
// parser: the start-up gets a text for every setting, never an empty folder
// or language, and each text it would write back reads back the same.
TEST_F(LoadStateTest, CorpusReplays)
{
    const QDir corpus(QStringLiteral(TINTWELL_SETTINGS_CORPUS_DIR));
    const QStringList names = corpus.entryList(QDir::Files, QDir::Name);
    // A wrong or empty corpus folder gives an empty list. The loop would then pass without testing
    // a single file.
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        QTemporaryDir fresh;
        // QFile::copy does not replace an existing file, so each corpus file needs an empty
        // folder.
        dir.swap(fresh);
        ASSERT_TRUE(QFile::copy(corpus.filePath(name), iniFile()));
        const LauncherState state = load();
        EXPECT_FALSE(state.brightPath.isEmpty());
        EXPECT_FALSE(state.loadPath.isEmpty());
        EXPECT_FALSE(state.savePath.isEmpty());
        EXPECT_FALSE(state.currentLanguage.isEmpty());
        for (const QString& value : {state.brightPath, state.loadPath, state.savePath, state.currentLanguage}) {
            if (QString::fromUtf8(value.toUtf8()) != value)
                continue;  // lone surrogates have no UTF-8 form to store
            // Declared before the store, so the store is closed before its folder is removed. A
            // new one per value keeps an earlier value from being read back.
            QTemporaryDir other;
            QSettingsStore store(other.filePath(QStringLiteral("back.ini")));
            // All four values, the language included, go through the loadPath key, since what
            // matters here is whether the text survives the round trip.
            ASSERT_FALSE(writeSetting(store, settingkeys::loadPath, value));
            EXPECT_EQ(readSetting(store, settingkeys::loadPath, QString()), value);
        }
    }
}

// The folders share 200001 characters and differ only in their endings. A value cut short or
// stored under the wrong key would therefore lose or change its ending and be noticed.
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
