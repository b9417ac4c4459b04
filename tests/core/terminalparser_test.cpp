// What the parser reads from a tool's terminal output: text with its
// colour, and the controls that move within a line.
#include "core/terminalparser.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace tintwell {
namespace {

// What the parser told, one word per event: text quoted, with "/colour"
// when it has one; LF, CR; B<n> back, G<n> to column, K<n> erase.
class Recorder final : public TerminalParser::Handler {
public:
    // Each call adds a word of its own, so the expected events also show where the parser cuts
    // text into pieces. A negative colour means none and adds no suffix.
    void text(QStringView text, int colour) override
    {
        QString word = QLatin1Char('"') + text.toString() + QLatin1Char('"');
        if (colour >= 0)
            word += QLatin1Char('/') + QString::number(colour);
        events.append(word);
    }
    // Line end and carriage return are recorded without their number; the other three controls
    // carry it, as in B3 for three back.
    void control(TerminalParser::Control control, int number) override
    {
        switch (control) {
        case TerminalParser::Control::LineEnd:
            events.append(QStringLiteral("LF"));
            break;
        case TerminalParser::Control::CarriageReturn:
            events.append(QStringLiteral("CR"));
            break;
        case TerminalParser::Control::Back:
            events.append(QStringLiteral("B%1").arg(number));
            break;
        case TerminalParser::Control::ToColumn:
            events.append(QStringLiteral("G%1").arg(number));
            break;
        case TerminalParser::Control::EraseInLine:
            events.append(QStringLiteral("K%1").arg(number));
            break;
        }
    }
    // Grows over all parse() calls made with this recorder; the tests join it with blanks before
    // comparing.
    QStringList events;
};

TEST(TerminalParser, ReadsTextColoursAndLineControls)
{
    // Colours are recorded as indexes from 0 to 15: code 31 gives 1, and the bright 92 gives 10. A
    // missing number counts as 1 for back and column but as 0 for erase, and a huge one is cut to
    // 1048576. Some inputs are written as adjacent literals because a \x escape takes in every hex
    // digit after it: "\x07b" would be one character, not BEL and a "b".
    const struct {
        const char* name;
        std::vector<const char16_t*> reads;  // one parse() each
        const char* events;
    } cases[] = {
        {"plainLines", {u"abc\ndef\r\n"}, R"("abc" LF "def" CR LF)"},
        {"foregroundColoursAndReset", {u"\x1b[31mred\x1b[0m plain\x1b[35mm\x1b[39mn\x1b[32mo\x1b[mp"},
         R"("red"/1 " plain" "m"/5 "n" "o"/2 "p")"},
        {"brightColours", {u"\x1b[92mx\x1b[1;97my"}, R"("x"/10 "y"/15)"},
        {"theFirst16Of256ColoursOnly", {u"\x1b[38;5;3mx\x1b[38;5;100my"}, R"("x"/3 "y")"},
        {"trueColourAndBackgroundsAreSkippedWhole", {u"\x1b[38;2;1;2;3;31mx\x1b[48;5;2;33my\x1b[48;2;9;9;9mz"},
         R"("x"/1 "y"/3 "z"/3)"},
        {"aParameterThatIsNoNumberResets", {u"\x1b[31mA\x1b[31:1mB"}, R"("A"/1 "B")"},
        {"progressBarControls", {u"50%\r60%\b"}, R"("50%" CR "60%" B1)"},
        {"cursorSequencesWithTheirNumbers",
         {u"\x1b[3D\x1b[D\x1b[0D\x1b[5G\x1b[G\x1b[K\x1b[1K\x1b[2K"}, "B3 B1 B1 G5 G1 K0 K1 K2"},
        {"hugeNumbersAreCapped", {u"\x1b[99999999999D"}, "B1048576"},
        {"eightBitControlSequenceIntroducer", {u"a\u009b2Kb"}, R"("a" K2 "b")"},
        {"privateModesAndOtherSequencesAreDropped", {u"\x1b[?25lx\x1b[?1K\x1b[2J\x1b[1;1Hy\x1b(Bz"},
         R"("x" "y" "z")"},
        {"sequencesSplitBetweenReads", {u"\x1b[3", u"1mx\x1b", u"[K", u"\x1b]0;ti", u"tle\x07y"},
         R"("x"/1 K0 "y"/1)"},
        {"titlesEndedByBelOrStringTerminator", {u"\x1b]0;title\x07x\x1b]2;t\x1b\\y\x1bPdata\x1b\\z"},
         R"("x" "y" "z")"},
        {"anUnendedTitleEndsAtTheLineEnd", {u"\x1b]0;title\nx"}, R"(LF "x")"},
        {"aControlCharacterEndsASequenceAndCounts", {u"\x1b[3\nx\x1b\ry\x1b(\bz"}, R"(LF "x" CR "y" B1 "z")"},
        {"otherControlCharactersAreDroppedTabsKept", {u"a\x07" u"b\x01\x7f\u0085" u"c\td"}, "\"a\" \"b\" \"c\td\""},
        {"lineBreaksOfATextBoxBecomeMarks", {u"a\u2028b\u2029c\ufdd0\ufdd1"},
         "\"a\" \"\u21b5\" \"b\" \"\u00b6\" \"c\" \"\ufffd\" \"\ufffd\""},
        {"surrogatePairsPassWhole", {u"\U0001F600\x1b[31m\U0001F600"}, "\"\U0001F600\" \"\U0001F600\"/1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new parser and recorder for each case, so no colour or half-read sequence reaches the
        // next one. Within a case the same parser takes all the reads, which is what lets a
        // sequence be split between them.
        TerminalParser parser;
        Recorder recorder;
        for (const char16_t* read : c.reads)
            parser.parse(QStringView(read), recorder);
        EXPECT_EQ(recorder.events.join(QLatin1Char(' ')).toStdString(), std::string(c.events));
    }
}

// Where the parser stands tells whether the next read begins as text, and
// the colour holds across reads until a reset.
TEST(TerminalParser, RemembersWhereItStandsBetweenReads)
{
    TerminalParser parser;
    Recorder recorder;
    EXPECT_TRUE(parser.betweenSequences());
    // The read stops inside a colour sequence. The parser has to keep the "3" until "4m" arrives;
    // together they make 34, colour 4.
    parser.parse(u"\x1b[3", recorder);
    EXPECT_FALSE(parser.betweenSequences());
    parser.parse(u"4m", recorder);
    EXPECT_TRUE(parser.betweenSequences());
    EXPECT_EQ(parser.colour(), 4);
    parser.parse(u"a\nb", recorder);
    // Just three words: the two reads that made up the colour sequence told the handler nothing.
    // The line end does not reset the colour, so "b" has it too.
    EXPECT_EQ(recorder.events.join(QLatin1Char(' ')), QStringLiteral(R"("a"/4 LF "b"/4)"));
    // A title with neither its terminator nor a line end yet leaves the parser inside the
    // sequence.
    parser.parse(u"\x1b]0;still in a title", recorder);
    EXPECT_FALSE(parser.betweenSequences());

    // Line feeds, tabs and letters beyond ASCII still count as plain. A carriage return, an escape
    // sequence or the single character U+009B, the eight-bit form of ESC [, does not.
    EXPECT_TRUE(TerminalParser::isPlain(u"lines\nof text\twith tabs \u00e9"));
    EXPECT_FALSE(TerminalParser::isPlain(u"a\rb"));
    EXPECT_FALSE(TerminalParser::isPlain(u"\x1b[31m"));
    EXPECT_FALSE(TerminalParser::isPlain(u"\u009b"));
}

}  // namespace
}  // namespace tintwell
