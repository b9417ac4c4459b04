// What a run keeps of its tool's output: the lines as shown and the bounds.
#include "core/runoutput.h"

#include <gtest/gtest.h>

namespace tintwell {
namespace {

using Channel = OutputChannel;
constexpr Channel out = Channel::Output;
constexpr Channel err = Channel::Errors;

struct Write {
    Channel channel;
    const char* text;
};

// A line has ended as false when it stopped without a line feed of its own: the other stream broke
// in, or the line was full and went on in the next.
struct ExpectedLine {
    const char* text;
    Channel channel;
    bool ended;
};

// Writes `writes` into a run whose lines break at 16 characters and checks
// that it keeps exactly `lines`.
void expectLines(const std::vector<Write>& writes, const std::vector<ExpectedLine>& lines)
{
    OutputLimits limits;
    limits.lineChars = 16;
    RunOutput output(limits);
    for (const Write& write : writes)
        output.append(QString::fromUtf8(write.text), write.channel);
    ASSERT_EQ(output.endLine() - output.firstLine(), qint64(lines.size()));
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        const RunOutput::Line& line = output.line(output.firstLine() + qint64(i));
        EXPECT_EQ(line.text, QString::fromUtf8(lines[i].text));
        EXPECT_EQ(line.channel, lines[i].channel);
        EXPECT_EQ(line.ended, lines[i].ended);
    }
}

// Lines as a view shows them.
TEST(RunOutput, LinesStreamsColoursAndControlsAsShown)
{
    const struct {
        const char* name;
        std::vector<Write> writes;
        std::vector<ExpectedLine> lines;
    } cases[] = {
        {"streamsNeverShareALine",
         {{out, "abc"}, {err, "err\n"}, {out, "def\n"}, {err, "open"}, {out, "x\n"}},
         {{"abc", out, false}, {"err", err, true}, {"def", out, true}, {"open", err, false}, {"x", out, true}}},
        {"longLinesGoOnInTheNext",
         {{out, "abcdefghijklmnopqrst"}, {out, "uv\nshort\n"}},
         {{"abcdefghijklmnop", out, false}, {"qrstuv", out, true}, {"short", out, true}}},
        {"aFullLineEndedIsNoEmptyLine", {{out, "abcdefghijklmnop\n"}}, {{"abcdefghijklmnop", out, true}}},
        {"emptyLinesStay", {{out, "\n\na\n"}}, {{"", out, true}, {"", out, true}, {"a", out, true}}},
        {"coloursAndTitlesLeaveNoCharacters",
         {{out, "\x1b[31mred\x1b[0m and \x1b]0;a title\x07\x1b[1;92mgreen\x1b[m\n"}},
         {{"red and green", out, true}}},
        {"aSequenceSplitBetweenReads", {{err, "\x1b["}, {err, "34mblue\x1b"}, {err, "[0m\n"}}, {{"blue", err, true}}},
        {"otherControlsAreDropped", {{out, "a\x01" "b\x07" "c\x7f\td\x1b(B\x0b\x0c\u0085e\n"}},
         {{"abc\tde", out, true}}},
        {"anUnendedSequenceEndsAtTheLineEnd", {{out, "\x1b]0;title\nnext\n"}}, {{"", out, true}, {"next", out, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectLines(c.writes, c.lines);
    }
}

// Spans carry palette numbers: 31 gives 1, the bright 92 gives 10 (8 more than the plain green 2),
// and 38;5;4 names entry 4 directly. Text in the default colour, such as " plain " after the reset
// and " end" after 39, gets no span, which leaves three on the first line.
TEST(RunOutput, ColourSpansFollowTheSequences)
{
    RunOutput output;
    output.append(u"\x1b[31mred\x1b[0m plain \x1b[92mgreen\x1b[38;5;4m blue\x1b[39m end\n", out);
    output.append(u"\x1b[33mstill yellow on the next line\n", err);
    ASSERT_EQ(output.endLine(), 2);
    const QList<RunOutput::Span> first = output.line(0).spans;
    ASSERT_EQ(first.size(), 3);
    EXPECT_EQ(output.line(0).text.mid(first[0].start, first[0].length), QStringLiteral("red"));
    EXPECT_EQ(first[0].colour, 1);
    EXPECT_EQ(output.line(0).text.mid(first[1].start, first[1].length), QStringLiteral("green"));
    EXPECT_EQ(first[1].colour, 10);
    EXPECT_EQ(output.line(0).text.mid(first[2].start, first[2].length), QStringLiteral(" blue"));
    EXPECT_EQ(first[2].colour, 4);
    // Each stream keeps its own colour.
    ASSERT_EQ(output.line(1).spans.size(), 1);
    // Yellow is 33, so 3, and the one span covers the whole line.
    EXPECT_EQ(output.line(1).spans[0].colour, 3);
    EXPECT_EQ(output.line(1).spans[0].length, output.line(1).text.size());
}

// The spans of a line as "colour:start+length", blank-separated.
QString spansOf(const RunOutput::Line& line)
{
    QStringList parts;
    for (const RunOutput::Span& span : line.spans)
        parts << QStringLiteral("%1:%2+%3").arg(span.colour).arg(span.start).arg(span.length);
    return parts.join(u' ');
}

// Carriage returns, backspaces and the line erases move in the open line as
// on a terminal, and characters a text box would break a line at show as
// marks: the lines kept are the lines a terminal would show.
TEST(RunOutput, TerminalControlsEditTheOpenLine)
{
    const struct {
        const char* name;
        std::vector<Write> writes;
        std::vector<ExpectedLine> lines;
    } cases[] = {
        {"aProgressBarStaysOneLine",
         {{out, "start\n"}, {out, "  1%\r  2%\r"}, {out, " 10%\r"}, {out, "100%\n"}, {out, "done\n"}},
         {{"start", out, true}, {"100%", out, true}, {"done", out, true}}},
        {"aShorterTextOverwritesOnlyItsLength", {{out, "12345\rab\n"}}, {{"ab345", out, true}}},
        {"crLfEndsALineEvenSplitBetweenReads",
         {{out, "one\r\ntwo\r"}, {out, "\nthree\r\r\n"}},
         {{"one", out, true}, {"two", out, true}, {"three", out, true}}},
        {"backspaceGoesBackOneCharacter", {{out, "abc\b\bX\n"}}, {{"aXc", out, true}}},
        {"backspaceStopsAtTheStart", {{out, "\bab\b\b\b\bX\n"}}, {{"Xb", out, true}}},
        {"aCharacterOfTwoHalvesIsOneCharacter",
         {{out, "a\U0001F600b\b\bc\n"}, {out, "\U0001F600\U0001F600b\rxy\n"}},
         {{"acb", out, true}, {"xyb", out, true}}},
        {"eraseToTheEndAfterAReturn", {{out, "a long message\r\x1b[Kshort\n"}}, {{"short", out, true}}},
        {"eraseBeforeAndWholeLineLeaveBlanks",
         {{out, "abcdef\x1b[3D\x1b[1K\n"}, {out, "abcdef\x1b[3D\x1b[2Kx\n"}},
         {{"   def", out, true}, {"   x", out, true}}},
        {"cursorToAColumn", {{out, "abcdef\x1b[3GX\x1b[GY\n"}}, {{"YbXdef", out, true}}},
        {"aReturnSplitsNoSequenceAndEndsAnOpenOne", {{out, "abc\x1b[3"}, {out, "1\rX\n"}}, {{"Xbc", out, true}}},
        {"aReturnLeavesTheOtherStreamsLineAlone",
         {{out, "working"}, {err, "\rwarning\n"}, {out, "\rdone\n"}},
         {{"working", out, false}, {"warning", err, true}, {"done", out, true}}},
        // A terminal's cursor stays on the row a long line wrapped to.
        {"aReturnInALongLineGoesBackInItsLastPiece",
         {{out, "abcdefghijklmnopqr\rX\n"}},
         {{"abcdefghijklmnop", out, false}, {"Xr", out, true}}},
        {"overwritingPastTheLineLengthGoesOnInTheNext",
         {{out, "abcdefghijklmnop\rABCDEFGHIJKLMNOPQR\n"}},
         {{"ABCDEFGHIJKLMNOP", out, false}, {"QR", out, true}}},
        {"lineAndParagraphSeparatorsShowAsMarks",
         {{out, "a\u2028b\u2029c\ufdd0d\ufdd1e\n"}},
         {{"a\u21b5b\u00b6c\ufffdd\ufffde", out, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectLines(c.writes, c.lines);
    }
}

// What overwrites a line brings its own colour, or none, and leaves the
// rest of the line its colours.
TEST(RunOutput, OverwrittenTextTakesItsOwnColour)
{
    const struct {
        const char* name;
        const char* write;
        const char* text;
        const char* spans;
    } cases[] = {
        {"overTheStart", "\x1b[31mred\x1b[0m\r\x1b[32mg\n", "ged", "2:0+1 1:1+2"},
        {"plainOverColour", "\x1b[31mred\x1b[0m\rX\n", "Xed", "1:1+2"},
        {"colourOverPlain", "abc\r\x1b[31mX\n", "Xbc", "1:0+1"},
        {"intoTheMiddleOfASpan", "\x1b[31mrrrrr\x1b[0m\x1b[3Dx\n", "rrxrr", "1:0+2 1:3+2"},
        {"theSameColourJoins", "\x1b[31mrrr\x1b[0m\x1b[2D\x1b[31mR\n", "rRr", "1:0+3"},
        {"acrossSpans", "\x1b[31mab\x1b[32mcd\x1b[33mef\x1b[0m\x1b[5D\x1b[34mXYZ\n", "aXYZef", "1:0+1 4:1+3 3:4+2"},
        {"anEraseTakesTheColoursWithIt", "\x1b[31mrrr\x1b[0mppp\x1b[4D\x1b[K\n", "rr", "1:0+2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunOutput output;
        output.append(QString::fromUtf8(c.write), out);
        ASSERT_EQ(output.endLine(), 1);
        EXPECT_EQ(output.line(0).text, QString::fromUtf8(c.text));
        EXPECT_EQ(spansOf(output.line(0)), QString::fromUtf8(c.spans));
    }
}

// A line holds so many colour spans at most, however they come: the text
// after them shows without a colour of its own.
TEST(RunOutput, ALineHoldsItsMostSpans)
{
    OutputLimits limits;
    limits.lineSpans = 4;
    RunOutput output(limits);
    output.append(u"\x1b[31ma\x1b[32mb\x1b[31mc\x1b[32md\x1b[31me\x1b[32mf\n", out);
    // Overwrites that split a span, each inside the one before.
    output.append(u"\x1b[31mrrrrrrrr\x1b[2G\x1b[32mg\x1b[4G\x1b[32mg\x1b[6G\x1b[32mg\x1b[0m\n", out);
    ASSERT_EQ(output.endLine(), 2);
    EXPECT_EQ(output.line(0).text, QStringLiteral("abcdef"));
    EXPECT_EQ(spansOf(output.line(0)), QStringLiteral("1:0+1 2:1+1 1:2+1 2:3+1"));
    EXPECT_EQ(output.line(1).text, QStringLiteral("rgrgrgrr"));
    EXPECT_EQ(spansOf(output.line(1)), QStringLiteral("1:0+1 2:1+1 1:2+1 2:3+1"));
    output.dropTo(0);
    EXPECT_EQ(output.keptBytes(), 0);
}

// A view knows from the count of rewrites that a line it showed changed;
// text only added at the end leaves it.
TEST(RunOutput, ALineCountsItsRewritesNotItsGrowth)
{
    RunOutput output;
    output.append(u"\x1b[31mdown\x1b[0mloading", out);
    EXPECT_EQ(output.line(0).rewrites, 0);
    output.append(u"\r", out);
    output.append(u"\b", out);
    EXPECT_EQ(output.line(0).rewrites, 0);  // the cursor moved, nothing changed yet
    output.append(u"D", out);
    const int once = output.line(0).rewrites;
    EXPECT_GT(once, 0);
    output.append(u"\x1b[K", out);
    EXPECT_GT(output.line(0).rewrites, once);
    EXPECT_EQ(output.line(0).text, QStringLiteral("D"));
}

// However many updates a progress bar writes, and however they are split,
// the run keeps one line for it and the output before it, and what the
// kept lines cost adds up.
TEST(RunOutput, AProgressBarKeepsEarlierOutputAndItsCost)
{
    QString updates;
    for (int i = 0; i < 100000; ++i)
        updates += QStringLiteral("\x1b[32m%1%\x1b[0m \x1b[K\r").arg(i % 100, 3);
    for (const int chunk : {int(updates.size()), 7, 4096}) {
        SCOPED_TRACE(chunk);
        OutputLimits limits;
        limits.keptLines = 100;
        RunOutput output(limits);
        output.append(u"first\n", out);
        for (qsizetype at = 0; at < updates.size(); at += chunk)
            output.append(QStringView(updates).mid(at, chunk), out);
        output.append(u"100%\n", out);
        ASSERT_EQ(output.endLine(), 2);
        EXPECT_EQ(output.droppedLines(), 0);
        EXPECT_EQ(output.line(0).text, QStringLiteral("first"));
        EXPECT_EQ(output.line(1).text, QStringLiteral("100% "));
        EXPECT_EQ(spansOf(output.line(1)), QString());
        EXPECT_LT(output.keptBytes(), 1024);
        output.dropTo(0);
        EXPECT_EQ(output.keptBytes(), 0);
    }
}

QString numberedLines(int first, int count)
{
    QString text;
    for (int i = first; i < first + count; ++i)
        text += QString::number(i) + u'\n';
    return text;
}

// However the lines come, in one read or in many, the newest are kept and
// the rest is counted.
TEST(RunOutput, KeepsTheNewestLinesAndCountsTheRest)
{
    const QString all = numberedLines(0, 5000);
    for (const int chunk : {int(all.size()), 7, 4096}) {
        SCOPED_TRACE(chunk);
        OutputLimits limits;
        limits.keptLines = 100;
        RunOutput output(limits);
        output.append(u"open ", out);
        for (qsizetype at = 0; at < all.size(); at += chunk)
            output.append(QStringView(all).mid(at, chunk), out);
        EXPECT_EQ(output.endLine(), 5000);
        EXPECT_EQ(output.firstLine(), 4900);
        EXPECT_EQ(output.droppedLines(), 4900);
        EXPECT_EQ(output.line(4900).text, QStringLiteral("4900"));
        EXPECT_EQ(output.line(4999).text, QStringLiteral("4999"));
        EXPECT_EQ(output.droppedChars(), QStringLiteral("open ").size() + numberedLines(0, 4900).size());
        EXPECT_EQ(output.text(out), numberedLines(4900, 100));
    }
}

TEST(RunOutput, StaysWithinItsBytesAndGivesWayToATotal)
{
    OutputLimits limits;
    limits.keptBytes = 64 * 1024;
    RunOutput output(limits);
    const QString line = QString(500, u'x') + u'\n';
    for (int i = 0; i < 1000; ++i)
        output.append(line, i % 3 ? out : err);
    EXPECT_LE(output.keptBytes(), limits.keptBytes);
    EXPECT_GT(output.keptBytes(), limits.keptBytes - 2 * 1024);
    const qint64 kept = output.endLine() - output.firstLine();
    EXPECT_GT(kept, 10);
    EXPECT_LT(kept, 100);

    output.dropTo(limits.keptBytes / 2);
    EXPECT_LE(output.keptBytes(), limits.keptBytes / 2);
    EXPECT_EQ(output.endLine(), 1000);
    output.dropTo(0);
    EXPECT_EQ(output.keptBytes(), 0);
    EXPECT_EQ(output.firstLine(), output.endLine());
    // What comes after still shows.
    output.append(u"later\n", out);
    EXPECT_EQ(output.line(1000).text, QStringLiteral("later"));
}

}  // namespace
}  // namespace tintwell
