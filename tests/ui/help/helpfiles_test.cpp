#include "ui/help/helpfiles.h"

#include "core/textfile.h"

#include "testsupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace tintwell {
namespace {

struct DecodeCase {
    const char* what;
    QByteArray bytes;
    bool cutShort;
    QString expected;
};

// Help files are decoded as every text file of the program folder is.
TEST(DecodeHelpText, TakesUtf8WhenValidAndWindows1252Otherwise)
{
    const DecodeCase cases[] = {
        {"plain ASCII", "abc\r\ndef", false, QStringLiteral("abc\r\ndef")},
        {"valid UTF-8", "caf\xC3\xA9 \xE2\x82\xAC", false, QStringLiteral(u"café €")},
        {"UTF-8 byte order mark dropped", "\xEF\xBB\xBFhi", false, QStringLiteral("hi")},
        {"Latin-1 range byte", "caf\xE9", false, QStringLiteral(u"café")},
        {"the 0x80-0x9F block", "\x80\x82\x85\x8A\x93quoted\x94\x96\x99\x9F", false,
         QStringLiteral(u"€‚…Š“quoted”–™Ÿ")},
        {"bytes Windows-1252 leaves undefined", "\x81\x8D\x8F\x90\x9D", false,
         QString::fromUtf16(u"\u0081\u008D\u008F\u0090\u009D")},
        {"one bad byte makes the whole file single-byte", "\xC3\xA9 and \xE9", false,
         QStringLiteral(u"Ã© and é")},
        {"overlong UTF-8 is not UTF-8", "\xC0\xAF", false, QStringLiteral(u"À¯")},
        {"unfinished sequence at the real end", "ab\xC3", false, QStringLiteral(u"abÃ")},
        {"unfinished sequence where the read was cut", "ab\xE2\x82", true, QStringLiteral("ab")},
        {"a cut does not excuse bad bytes before it", "\xE9" "ab\xE2\x82", true, QStringLiteral(u"éabâ‚")},
        {"empty", "", false, QString()},
    };
    for (const DecodeCase& c : cases)
        EXPECT_EQ(decodeText(c.bytes, c.cutShort), c.expected) << c.what;
}

TEST(ReadHelpFile, ReadsWholeFileAndTellsMissingFromUnreadable)
{
    test::TestEnvironment env;
    env.writeFile(QStringLiteral("notes.txt"), "first\r\nsecond");
    env.writeFile(QStringLiteral("empty.txt"), "");
    QDir(env.folder()).mkdir(QStringLiteral("folder.txt"));

    const HelpFileRead notes = readHelpFile(env.path(QStringLiteral("notes.txt")));
    EXPECT_EQ(notes.outcome, HelpFileRead::Outcome::Read);
    EXPECT_EQ(notes.text, QStringLiteral("first\r\nsecond"));
    EXPECT_TRUE(notes.description.isEmpty());

    const HelpFileRead empty = readHelpFile(env.path(QStringLiteral("empty.txt")));
    EXPECT_EQ(empty.outcome, HelpFileRead::Outcome::Read);
    EXPECT_TRUE(empty.text.isEmpty());

    const HelpFileRead missing = readHelpFile(env.path(QStringLiteral("missing.txt")));
    EXPECT_EQ(missing.outcome, HelpFileRead::Outcome::NotFound);
    EXPECT_TRUE(missing.description.contains(QStringLiteral("missing.txt"))) << missing.description.toStdString();

#ifdef Q_OS_UNIX
    // On Windows QFile::link makes a shortcut file, which is a file that
    // exists; only a symbolic link can point nowhere.
    QFile::link(env.path(QStringLiteral("nowhere.txt")), env.path(QStringLiteral("dangling.txt")));
    const HelpFileRead dangling = readHelpFile(env.path(QStringLiteral("dangling.txt")));
    EXPECT_EQ(dangling.outcome, HelpFileRead::Outcome::NotFound);
#endif

    const HelpFileRead folder = readHelpFile(env.path(QStringLiteral("folder.txt")));
    EXPECT_EQ(folder.outcome, HelpFileRead::Outcome::Unreadable);
    EXPECT_TRUE(folder.text.isEmpty());
    EXPECT_TRUE(folder.description.contains(QStringLiteral("folder.txt"))) << folder.description.toStdString();
}

TEST(ReadHelpFile, StopsAtTheLimitWithoutLosingUtf8)
{
    test::TestEnvironment env;
    // "é" is two bytes; a limit of 7 bytes cuts the third one in half.
    env.writeFile(QStringLiteral("long.txt"), QStringLiteral(u"abééé").toUtf8());
    env.writeFile(QStringLiteral("exact.txt"), "abcdef");

    const HelpFileRead cut = readHelpFile(env.path(QStringLiteral("long.txt")), 7);
    EXPECT_EQ(cut.outcome, HelpFileRead::Outcome::Read);
    EXPECT_EQ(cut.text, QStringLiteral(u"abéé"));

    const HelpFileRead exact = readHelpFile(env.path(QStringLiteral("exact.txt")), 6);
    EXPECT_EQ(exact.text, QStringLiteral("abcdef"));
}

#ifdef Q_OS_UNIX
TEST(ReadHelpFile, PipesAndDevicesAreNotRead)
{
    test::TestEnvironment env;
    // A pipe nobody writes to would block the opening for ever; a device like
    // /dev/zero would never end.
    ASSERT_EQ(::mkfifo(QFile::encodeName(env.path(QStringLiteral("pipe.txt"))).constData(), 0644), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), env.path(QStringLiteral("endless.txt"))));
    for (const char* name : {"pipe.txt", "endless.txt"}) {
        const HelpFileRead read = readHelpFile(env.path(QString::fromLatin1(name)));
        EXPECT_EQ(read.outcome, HelpFileRead::Outcome::Unreadable) << name;
        EXPECT_TRUE(read.description.contains(QString::fromLatin1(name))) << read.description.toStdString();
    }
}
#endif

}  // namespace
}  // namespace tintwell
