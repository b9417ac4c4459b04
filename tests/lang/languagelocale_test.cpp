#include "lang/languagelocale.h"

#include "testsupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace tintwell {
namespace {

// A language is known by its English name or by its own, in any letter case;
// a file's name says more than its own name, so a copy of English.txt named
// Swedish.txt whose line 70 still says English is taken for Swedish.
TEST(LanguageLocale, KnowsALanguageByEitherName)
{
    struct Case {
        const char* name;
        const char* ownName;
        QLocale::Language language;
    };
    const Case cases[] = {
        {"German", "Deutsch", QLocale::German},
        {"Hochdeutsch", "Deutsch", QLocale::German},
        {"Finnish", "", QLocale::Finnish},
        {"FINNISH", "", QLocale::Finnish},
        {"Kieli", "suomi", QLocale::Finnish},
        {"Svenska", "", QLocale::Swedish},
        {"Swedish", "English", QLocale::Swedish},
        {"Klingon", "tlhIngan Hol", QLocale::AnyLanguage},
        {"", "", QLocale::AnyLanguage},
        {"  ", " Deutsch ", QLocale::German},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.ownName);
        EXPECT_EQ(languageOf({QString::fromUtf8(c.name), QString::fromUtf8(c.ownName)}), c.language);
    }
}

// Reading its own name never leaves the folder, and a file without one
// gives the languages.txt line.
TEST(LanguageLocale, OwnNamesComeFromTheFilesInTheFolderOnly)
{
    test::TestEnvironment env;
    QByteArray file;
    for (int k = 1; k < 70; ++k)
        file += "label,\"text\"\r\n";
    env.writeFile(QStringLiteral("Deutsch.txt"), file + "Language,\" Deutsch \"\r\n");
    env.writeFile(QStringLiteral("Short.txt"), "label,\"text\"\r\n");
    env.writeFile(QStringLiteral("sub/Inner.txt"), file + "Language,\"Inner\"\r\n");
    env.writeFile(QStringLiteral("languages.txt"), "Deutsch\r\nShort\r\nMissing\r\nsub/Inner\r\n");
    const QList<InstalledLanguage> languages = installedLanguages(env.folder());
    ASSERT_EQ(languages.size(), 4);
    EXPECT_EQ(languages[0].ownName, QStringLiteral("Deutsch"));
    EXPECT_EQ(languages[1].ownName, QStringLiteral("Short"));
    EXPECT_EQ(languages[2].ownName, QStringLiteral("Missing"));
    EXPECT_EQ(languages[3].ownName, QStringLiteral("sub/Inner"));
}

// Qt's translation is installed for a language Qt has one for, taken away
// for English, and nothing is installed from a folder without one.
TEST(LanguageLocale, QtTranslationComesAndGoes)
{
    const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    {
        QtTranslation translation;
#ifdef Q_OS_WIN
        // The Qt built for the zip has none of its own: the program folder
        // carries them.
        translation.setProgramFolder(QStringLiteral(TINTWELL_PROGRAM_DIR));
#endif
        ASSERT_TRUE(translation.use(QLocale::German)) << "is qt6-translations-l10n installed?";
        EXPECT_EQ(cancel(), QStringLiteral("Abbrechen"));
        EXPECT_FALSE(translation.use(QLocale::English));
        EXPECT_EQ(cancel(), QStringLiteral("Cancel"));
        EXPECT_TRUE(translation.use(QLocale::Finnish));
        test::TestEnvironment empty;
        translation.setFolder(empty.folder());
        translation.setProgramFolder(empty.folder());
        EXPECT_FALSE(translation.use(QLocale::German));
        EXPECT_EQ(cancel(), QStringLiteral("Cancel")) << "the earlier translation is gone";
        translation.setFolder(QString());
    }
    EXPECT_EQ(cancel(), QStringLiteral("Cancel"));
}

}  // namespace
}  // namespace tintwell
