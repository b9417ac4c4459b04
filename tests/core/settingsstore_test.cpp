#include "core/settingsstore.h"

#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tintwell {
namespace {

class QSettingsStoreTest : public ::testing::Test {
protected:
    QString iniFile() const { return dir.filePath(QStringLiteral("settings.ini")); }
    QTemporaryDir dir;
};

// Values that the INI format has to escape or quote; each must come back as
// it was written, read through a store object that never saw the write.
TEST_F(QSettingsStoreTest, WrittenTextReadsBackThroughAFreshStore)
{
    const QString longText(100000, QLatin1Char('x'));
    const QStringList texts = {
        QStringLiteral("C:\\Program Files\\Bright\\"),
        QStringLiteral("/home/me/My Pictures"),
        QStringLiteral("1"),
        QStringLiteral(""),
        QStringLiteral("a,b"),
        QStringLiteral("x;y=z"),
        QStringLiteral("\"quoted\" and 'single'"),
        QStringLiteral("@Invalid()"),
        QStringLiteral("#not a comment"),
        QStringLiteral(" leading and trailing "),
        QStringLiteral("two\nlines"),
        QStringLiteral("Bäume ñ \U0001F4F7"),
        longText,
    };
    {
        QSettingsStore writer(iniFile());
        for (int i = 0; i < texts.size(); ++i)
            EXPECT_FALSE(writer.write(QStringLiteral("Paths"), QStringLiteral("key%1").arg(i), texts[i]));
    }
    const QSettingsStore reader(iniFile());
    for (int i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(reader.read(QStringLiteral("Paths"), QStringLiteral("key%1").arg(i), QStringLiteral("absent")),
                  texts[i])
            << "key" << i;
    }
}

TEST_F(QSettingsStoreTest, SectionsAndKeysAreSeparateAddresses)
{
    QSettingsStore store(iniFile());
    ASSERT_FALSE(store.write(QStringLiteral("Paths"), QStringLiteral("savePath"), QStringLiteral("one")));
    ASSERT_FALSE(store.write(QStringLiteral("Lang"), QStringLiteral("savePath"), QStringLiteral("two")));
    ASSERT_FALSE(store.write(QStringLiteral("Paths"), QStringLiteral("loadPath"), QStringLiteral("three")));
    ASSERT_FALSE(store.write(QStringLiteral("Paths"), QStringLiteral("savePath"), QStringLiteral("four")));

    const QSettingsStore reader(iniFile());
    EXPECT_EQ(reader.read(QStringLiteral("Paths"), QStringLiteral("savePath"), {}), QStringLiteral("four"));
    EXPECT_EQ(reader.read(QStringLiteral("Lang"), QStringLiteral("savePath"), {}), QStringLiteral("two"));
    EXPECT_EQ(reader.read(QStringLiteral("Paths"), QStringLiteral("loadPath"), {}), QStringLiteral("three"));
}

TEST_F(QSettingsStoreTest, AbsentKeyGivesTheDefaultAndAStoredEmptyTextDoesNot)
{
    QSettingsStore store(iniFile());
    EXPECT_EQ(store.read(QStringLiteral("Paths"), QStringLiteral("loadPath"), QStringLiteral("fallback")),
              QStringLiteral("fallback"));

    ASSERT_FALSE(store.write(QStringLiteral("Paths"), QStringLiteral("loadPath"), QString()));
    EXPECT_EQ(store.read(QStringLiteral("Paths"), QStringLiteral("loadPath"), QStringLiteral("fallback")), QString());
    EXPECT_EQ(store.read(QStringLiteral("Paths"), QStringLiteral("savePath"), QStringLiteral("fallback")),
              QStringLiteral("fallback"));
    EXPECT_EQ(store.read(QStringLiteral("Lang"), QStringLiteral("loadPath"), QStringLiteral("fallback")),
              QStringLiteral("fallback"));
}

// A write of the text that is stored leaves the file and its folder exactly
// as they were; any other write, an empty text for an absent key included,
// is on disk when write() returns.
TEST_F(QSettingsStoreTest, OnlyAChangedValueTouchesTheFile)
{
    QSettingsStore store(iniFile());
    ASSERT_FALSE(store.write(QStringLiteral("Paths"), QStringLiteral("loadPath"), QStringLiteral("/pics/a,b")));
    ASSERT_FALSE(store.write(QStringLiteral("Lang"), QStringLiteral("Language"), QStringLiteral("English")));
    const struct {
        const char* section;
        const char* key;
        QString text;
        bool changes;
    } cases[] = {
        {"Paths", "loadPath", QStringLiteral("/pics/a,b"), false},
        {"Lang", "Language", QStringLiteral("English"), false},
        {"Lang", "Language", QStringLiteral("english"), true},
        {"Paths", "savePath", QString(), true},
        {"Paths", "savePath", QString(), false},
    };
    for (const auto& c : cases) {
        const test::FileSnapshot before = test::FileSnapshot::agedAndTaken(iniFile());
        EXPECT_FALSE(store.write(QString::fromLatin1(c.section), QString::fromLatin1(c.key), c.text));
        const test::FileSnapshot after = test::FileSnapshot::taken(iniFile());
        if (c.changes)
            EXPECT_NE(after, before) << c.key << "=" << c.text.toStdString();
        else
            EXPECT_EQ(after, before) << c.key << "=" << c.text.toStdString();
        EXPECT_EQ(QSettingsStore(iniFile()).read(QString::fromLatin1(c.section), QString::fromLatin1(c.key),
                                                 QStringLiteral("absent")),
                  c.text);
        EXPECT_EQ(store.read(QString::fromLatin1(c.section), QString::fromLatin1(c.key), QStringLiteral("absent")),
                  c.text);
    }
}

// Root may write anywhere chmod allows nothing, so the refused write is a
// file that cannot exist: its parent folder is a regular file.
TEST_F(QSettingsStoreTest, RefusedWriteIsReportedAndALaterGoodWriteIsNot)
{
    const QString blocker = dir.filePath(QStringLiteral("blocker"));
    {
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("a file, not a folder");
    }
    QSettingsStore store(blocker + QStringLiteral("/settings.ini"));

    const std::optional<Failure> failure =
        store.write(QStringLiteral("Paths"), QStringLiteral("savePath"), QStringLiteral("D:\\Out"));
    ASSERT_TRUE(failure.has_value());
    EXPECT_NE(failure->number, 0);
    EXPECT_FALSE(failure->description.isEmpty());
    EXPECT_EQ(store.read(QStringLiteral("Paths"), QStringLiteral("savePath"), QStringLiteral("absent")),
              QStringLiteral("absent"));

    // Once the folder can exist, the same store object writes again: one
    // refusal must not stick to it.
    ASSERT_TRUE(QFile::remove(blocker));
    ASSERT_TRUE(QDir().mkpath(blocker));
    EXPECT_FALSE(store.write(QStringLiteral("Paths"), QStringLiteral("savePath"), QStringLiteral("D:\\Out")));
    EXPECT_EQ(QSettingsStore(blocker + QStringLiteral("/settings.ini"))
                  .read(QStringLiteral("Paths"), QStringLiteral("savePath"), QStringLiteral("absent")),
              QStringLiteral("D:\\Out"));
}

}  // namespace
}  // namespace tintwell
