/*
 * Follows a help file from its bytes to what the text box is given. decodeText() chooses the
 * encoding, readHelpFile() reads up to a limit and reports an outcome with a description, and
 * shownHelpText() breaks long lines and caps their number. Tables and small files written to a
 * test folder pin down each step. The corpus test then joins reading and showing, and checks
 * general rules instead of fixed results.
 */
#include "ui/help/helpfiles.h"

#include "core/textfile.h"

#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <string>
#include <utility>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace tintwell {
namespace {

// One input for decodeText(). cutShort says that the reading stopped at a limit, so an unfinished
// UTF-8 sequence at the end may come from the cut and not from the file.
struct DecodeCase {
    const char* what;
    QByteArray bytes;
    bool cutShort;
    QString expected;
};

// Help files are decoded as every text file of the program folder is.
TEST(DecodeHelpText, TakesUtf8WhenValidAndWindows1252Otherwise)
{
    // The same ending gives different results: \xE2\x82 after a cut is dropped and leaves "ab",
    // while \xC3 at a real end makes the file Windows-1252 and shows as a letter. The literal
    // "\xE9" "ab" is split because a hex escape would otherwise take a and b as further digits.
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

    // An empty file is a successful read; only the outcome tells it from a failure, as the text is
    // empty in both.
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
    // The link itself exists but its target does not, and that counts as a missing file.
    const HelpFileRead dangling = readHelpFile(env.path(QStringLiteral("dangling.txt")));
    EXPECT_EQ(dangling.outcome, HelpFileRead::Outcome::NotFound);
#endif

    // Something of that name exists, so the answer is not NotFound, yet a folder has no text to
    // read.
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

    // The file has 2 + 3 * 2 = 8 bytes. The limit leaves a lone first byte at the end, which must
    // be dropped; taken as a real end it would turn the whole text into Windows-1252.
    const HelpFileRead cut = readHelpFile(env.path(QStringLiteral("long.txt")), 7);
    EXPECT_EQ(cut.outcome, HelpFileRead::Outcome::Read);
    EXPECT_EQ(cut.text, QStringLiteral(u"abéé"));

    // A file exactly as long as the limit loses nothing.
    const HelpFileRead exact = readHelpFile(env.path(QStringLiteral("exact.txt")), 6);
    EXPECT_EQ(exact.text, QStringLiteral("abcdef"));
}

// The lines the text box is given: long lines broken, the count capped, the
// rest kept as it was. Small caps here; the real ones only scale them.
TEST(ShownHelpText, BreaksLongLinesAndStopsAfterTheLastLine)
{
    // The mark is the ninth character, so a break after eight would part it from its h. The break
    // moves back to seven.
    const QString combining = QStringLiteral("abcdefgh") + QChar(0x0301) + QStringLiteral("ij");
    // The emoji takes two UTF-16 units, the eighth and ninth; a break after eight would fall
    // between them.
    const QString pair = QStringLiteral("abcdefg") + QString::fromUtf16(u"\U0001F600") + QStringLiteral("ij");
    // Each case gives the text, the number of lines allowed, the expected result and whether
    // something was left out. Added line feeds alone do not set cut.
    const struct {
        const char* what;
        QString text;
        qsizetype maxLines;
        QString shown;
        bool cut;
    } cases[] = {
        {"short lines and every line end kept", QStringLiteral("ab\r\ncd\nef\rgh"), 10,
         QStringLiteral("ab\r\ncd\nef\rgh"), false},
        {"a line of exactly the length", QStringLiteral("abcdefgh\n"), 10, QStringLiteral("abcdefgh\n"), false},
        {"a long run without blanks, cut at the length", QStringLiteral("abcdefghijklmnopqrs"), 10,
         QStringLiteral("abcdefgh\nijklmnop\nqrs"), false},
        {"after a blank near the end", QStringLiteral("abcdef ghijkl"), 10, QStringLiteral("abcdef \nghijkl"),
         false},
        {"a blank early in the piece is too far back", QStringLiteral("ab cdefghijkl"), 10,
         QStringLiteral("ab cdefg\nhijkl"), false},
        {"not before a combining mark", combining, 10,
         QStringLiteral("abcdefg\nh") + QChar(0x0301) + QStringLiteral("ij"), false},
        {"not inside a surrogate pair", pair, 10,
         QStringLiteral("abcdefg\n") + QString::fromUtf16(u"\U0001F600") + QStringLiteral("ij"), false},
        {"a pair and its marks go on together", QStringLiteral("abcdef") + QString::fromUtf16(u"\U0001F600") +
                                                    QChar(0x0302) + QChar(0x0301),
         10, QStringLiteral("abcdef\n") + QString::fromUtf16(u"\U0001F600") + QChar(0x0302) + QChar(0x0301), false},
        {"a pair with more marks than fit keeps the pair whole",
         QString::fromUtf16(u"\U0001F600") + QString(9, QChar(0x0301)), 10,
         QString::fromUtf16(u"\U0001F600") + QString(6, QChar(0x0301)) + QStringLiteral("\n") +
             QString(3, QChar(0x0301)),
         false},
        {"exactly the lines allowed", QStringLiteral("1\n2\n3\n"), 3, QStringLiteral("1\n2\n3\n"), false},
        {"the last line without its line end", QStringLiteral("1\n2\n3"), 3, QStringLiteral("1\n2\n3"), false},
        {"one line more", QStringLiteral("1\n2\n3\n4"), 3, QStringLiteral("1\n2\n3\n"), true},
        {"line ends alone, CR LF counted once", QStringLiteral("\r\n\r\n\n\r\r"), 3,
         QStringLiteral("\r\n\r\n\n"), true},
        {"separators the box breaks at count", QStringLiteral("a") + QChar(QChar::ParagraphSeparator) +
                                                   QStringLiteral("b") + QChar(0xFDD0) + QStringLiteral("c"),
         2, QStringLiteral("a") + QChar(QChar::ParagraphSeparator) + QStringLiteral("b") + QChar(0xFDD0), true},
        {"broken pieces count as lines", QStringLiteral("abcdefghijklmnopqrstuvwxyz"), 2,
         QStringLiteral("abcdefgh\nijklmnop\n"), true},
        {"empty", QString(), 3, QString(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Lines hold 8 UTF-16 units here. In "abcdef ghijkl" the blank is the seventh, so the line
        // breaks after it; in "ab cdefghijkl" it is the third, and the line is filled to eight
        // instead.
        const ShownHelpText shown = shownHelpText(c.text, c.maxLines, 8);
        EXPECT_EQ(shown.text, c.shown);
        EXPECT_EQ(shown.cut, c.cut);
    }
}

// Help files that once found a fault or reach unusual corners (line ends of
// every kind, long lines, split or combining characters, single-byte text):
// what the text box is given keeps to the caps and is the file's text with
// line feeds added, whole or up to the cut.
TEST(ShownHelpText, CorpusReplays)
{
    const QDir corpus(QStringLiteral(TINTWELL_HELP_CORPUS_DIR));
    const QStringList names = corpus.entryList(QDir::Files, QDir::Name);
    // A wrong or empty folder would otherwise let the loop pass without checking a file.
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        const HelpFileRead read = readHelpFile(corpus.filePath(name));
        ASSERT_EQ(read.outcome, HelpFileRead::Outcome::Read) << name.toStdString();
        // The real caps first, then small ones that force many breaks and cuts even in short
        // files. At 2 units a line, a surrogate pair just fits.
        for (const auto& [maxLines, maxLength] : {std::pair<qsizetype, qsizetype>{maxShownHelpLines, maxShownHelpLineLength},
                                                 {7, 5}, {1, 2}}) {
            SCOPED_TRACE(name.toStdString() + " at " + std::to_string(maxLines) + " lines of " +
                         std::to_string(maxLength));
            const ShownHelpText shown = shownHelpText(read.text, maxLines, maxLength);
            // Each line, CR LF one line end, within the caps.
            const QStringList lines =
                QString(shown.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(
                    QRegularExpression(QStringLiteral("[\\n\\r\\x{2029}\\x{fdd0}\\x{fdd1}]")));
            // Splitting gives one piece more than there are line ends: "1\n2\n" gives "1", "2" and
            // an empty one. The subtraction leaves the number of line ends.
            EXPECT_LE(lines.size() - 1, maxLines);
            for (const QString& line : lines)
                EXPECT_LE(line.size(), maxLength) << line.toStdString();
            // No character split: text that has a UTF-8 form keeps one.
            const auto wellFormed = [](const QString& text) { return QString::fromUtf8(text.toUtf8()) == text; };
            // A lone surrogate does not survive the way to UTF-8 and back, so a split pair shows
            // up as a difference. Text that had one before breaking is left out.
            if (wellFormed(read.text)) {
                EXPECT_TRUE(wellFormed(shown.text));
            }
            QString kept = shown.text;
            // Added line feeds cannot be told from the file's own, so both sides drop them all
            // before comparing. A carriage return stays and must match.
            kept.remove(u'\n');
            QString source = read.text;
            source.remove(u'\n');
            if (shown.cut)
                EXPECT_TRUE(source.startsWith(kept));
            else
                EXPECT_EQ(kept, source);
        }
    }
}

#ifdef Q_OS_UNIX
TEST(ReadHelpFile, PipesAndDevicesAreNotRead)
{
    test::TestEnvironment env;
    // A pipe nobody writes to would block the opening for ever; a device like
    // /dev/zero would never end.
    ASSERT_EQ(::mkfifo(QFile::encodeName(env.path(QStringLiteral("pipe.txt"))).constData(), 0644), 0);
    // The link has an ordinary name; it is the device behind it that must be recognised.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), env.path(QStringLiteral("endless.txt"))));
    for (const char* name : {"pipe.txt", "endless.txt"}) {
        const HelpFileRead read = readHelpFile(env.path(QString::fromLatin1(name)));
        // Both exist, so they are Unreadable and not NotFound, and the description has to name the
        // file asked for.
        EXPECT_EQ(read.outcome, HelpFileRead::Outcome::Unreadable) << name;
        EXPECT_TRUE(read.description.contains(QString::fromLatin1(name))) << read.description.toStdString();
    }
}
#endif

}  // namespace
}  // namespace tintwell
