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

struct ExpectedLine {
    const char* text;
    Channel channel;
    bool ended;
};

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
        {"otherControlsAreDropped", {{out, "a\bb\x07" "c\x7f\td\x1b(B\x1b[2Ke\n"}}, {{"abc\tde", out, true}}},
        {"anUnendedSequenceEndsAtTheLineEnd", {{out, "\x1b]0;title\nnext\n"}}, {{"", out, true}, {"next", out, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OutputLimits limits;
        limits.lineChars = 16;
        RunOutput output(limits);
        for (const Write& write : c.writes)
            output.append(QString::fromUtf8(write.text), write.channel);
        ASSERT_EQ(output.endLine() - output.firstLine(), qint64(c.lines.size()));
        for (size_t i = 0; i < c.lines.size(); ++i) {
            SCOPED_TRACE(i);
            const RunOutput::Line& line = output.line(output.firstLine() + qint64(i));
            EXPECT_EQ(line.text, QString::fromUtf8(c.lines[i].text));
            EXPECT_EQ(line.channel, c.lines[i].channel);
            EXPECT_EQ(line.ended, c.lines[i].ended);
        }
    }
}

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
    EXPECT_EQ(output.line(1).spans[0].colour, 3);
    EXPECT_EQ(output.line(1).spans[0].length, output.line(1).text.size());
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
