// The text box fed from a run's kept lines: one block per kept line, pieces
// of bounded size, and a last line shown anew when the run overwrote it.
#include "ui/output/outputfeed.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <functional>

namespace tintwell {
namespace {

constexpr OutputChannel out = OutputChannel::Output;

QString dropNote(qint64 lines, qint64) { return QStringLiteral("%1 dropped").arg(lines); }

// The box's blocks after the dropped-output line, one to a kept line.
QStringList shownLines(const QPlainTextEdit& view, bool hasNote)
{
    QStringList lines = view.toPlainText().split(u'\n');
    if (hasNote)
        lines.removeFirst();
    return lines;
}

QStringList keptLines(const RunOutput& output)
{
    QStringList lines;
    for (qint64 i = output.firstLine(); i < output.endLine(); ++i)
        lines << output.line(i).text;
    return lines;
}

// Fragments of one format each: every colour span is one, every stretch of
// uncoloured text too.
int fragmentCount(const QTextDocument& document)
{
    int count = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            ++count;
    return count;
}

// Steps the feed until the box shows every kept line (at most `steps`).
bool catchUp(OutputFeed& feed, int steps = 10000)
{
    for (int i = 0; i < steps && !feed.isCaughtUp(); ++i)
        feed.takeUpNow();
    return feed.isCaughtUp();
}

// A tool whose lines hold U+2029, U+2028, U+FDD0 and U+FDD1, written while
// the box keeps up and trims what the run drops: each of the box's blocks
// stays one kept line. A box that took those characters as breaks had five
// blocks a line and trimmed a fifth of what it should, growing without end.
TEST(OutputFeed, EachKeptLineIsOneBlockUnderASeparatorFlood)
{
    QPlainTextEdit view;
    OutputFeed feed(&view, dropNote);
    OutputLimits limits;
    limits.keptLines = 300;
    RunOutput output(limits);
    feed.show(&output);
    int written = 0;
    for (int round = 0; round < 40; ++round) {
        QString text;
        for (int i = 0; i < 50; ++i, ++written)
            text += QStringLiteral("line %1\u2029a\u2028b\ufdd0c\ufdd1d\n").arg(written);
        output.append(text, out);
        ASSERT_TRUE(catchUp(feed));
        SCOPED_TRACE(round);
        const bool noted = output.droppedLines() > 0;
        ASSERT_EQ(view.document()->blockCount(), output.endLine() - output.firstLine() + (noted ? 1 : 0));
    }
    EXPECT_EQ(output.droppedLines(), written - limits.keptLines);
    const QStringList expected = keptLines(output);
    EXPECT_EQ(shownLines(view, true), expected);
    EXPECT_EQ(expected.first(), QStringLiteral("line 1700\u00b6a\u21b5b\ufffdc\ufffdd"));
}

// Each piece the feed gives the box is bounded by characters and by colour
// spans alike, whatever the lines are made of, and the pieces add up to
// the whole.
TEST(OutputFeed, APieceIsBoundedByCharactersAndColourSpans)
{
    // A colour change before every character.
    const auto coloured = [](int characters, bool lineEnds) {
        QString text;
        for (int i = 0; i < characters; ++i) {
            text += QStringLiteral("\x1b[%1m").arg(31 + i % 7) + QChar(u'a' + i % 26);
            if (lineEnds && i % 100 == 99)
                text += u'\n';
        }
        return text;
    };
    const struct {
        const char* name;
        QString text;
        int stepSpans;
        qsizetype stepChars;
        int longestLine;  // a line goes in whole: one more may come
    } cases[] = {
        {"colouredLinesOf100", coloured(50000, true), 500, 128 * 1024, 100},
        {"oneColouredLineInPieces", coloured(40000, false), 500, 128 * 1024, 2000},
        {"plainLinesOf100", QString(100, u'x').append(u'\n').repeated(2000), 4000, 1000, 101},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QPlainTextEdit view;
        OutputFeed feed(&view, dropNote);
        feed.setStepSize(2000, c.stepChars, c.stepSpans);
        RunOutput output;
        output.append(c.text, out);
        feed.show(&output);
        int steps = 1;
        int fragments = fragmentCount(*view.document());
        qsizetype characters = view.document()->characterCount();
        EXPECT_LE(fragments, c.stepSpans + c.longestLine + 2);
        EXPECT_LE(characters, c.stepChars + c.longestLine + 16);
        while (!feed.isCaughtUp() && steps < 10000) {
            feed.takeUpNow();
            ++steps;
            const int nowFragments = fragmentCount(*view.document());
            const qsizetype nowCharacters = view.document()->characterCount();
            ASSERT_LE(nowFragments - fragments, c.stepSpans + c.longestLine + 2) << "step " << steps;
            ASSERT_LE(nowCharacters - characters, c.stepChars + c.longestLine + 1) << "step " << steps;
            fragments = nowFragments;
            characters = nowCharacters;
        }
        ASSERT_TRUE(feed.isCaughtUp());
        // The bound made it take more than one piece, and yet it all came.
        EXPECT_GT(steps, 2);
        const bool noted = output.droppedLines() > 0;
        EXPECT_EQ(shownLines(view, noted), keptLines(output));
        const RunOutput::Line& last = output.line(output.endLine() - 1);
        const QTextBlock block = view.document()->lastBlock();
        int at = 0;
        for (auto it = block.begin(); !it.atEnd(); ++it, ++at) {
            if (last.spans.isEmpty())
                break;
            ASSERT_LT(at, last.spans.size());
            EXPECT_EQ(it.fragment().charFormat().foreground().color(),
                      OutputFeed::terminalColour(last.spans[at].colour));
        }
        if (!last.spans.isEmpty()) {
            EXPECT_EQ(at, last.spans.size());
        }
    }
}

// The run overwrites its open last line (a carriage return, an erase):
// the box shows the line as it is now, in place, not a copy after it.
TEST(OutputFeed, AnOverwrittenLastLineIsShownAnewInPlace)
{
    const struct {
        const char* write;
        const char* shown;
    } steps[] = {
        {"first\nworking  1%", "first\nworking  1%"},
        {"\rworking 50%", "first\nworking 50%"},
        {"\r\x1b[Kdone", "first\ndone"},
        // Overwritten, ended and followed in one piece.
        {"\rDONE\nnext ", "first\nDONE\nnext "},
        {"line", "first\nDONE\nnext line"},
        {"\b\b\b\bstep", "first\nDONE\nnext step"},
    };
    QPlainTextEdit view;
    OutputFeed feed(&view, dropNote);
    RunOutput output;
    feed.show(&output);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.write);
        output.append(QString::fromUtf8(step.write), out);
        ASSERT_TRUE(catchUp(feed));
        EXPECT_EQ(view.toPlainText(), QString::fromUtf8(step.shown));
        EXPECT_EQ(view.document()->blockCount(), output.endLine());
    }

    // In colour: the overwritten part takes its colour, the rest keeps its own.
    output.append(u"\r\x1b[32mNEXT\x1b[0m", out);
    ASSERT_TRUE(catchUp(feed));
    const QTextBlock last = view.document()->lastBlock();
    EXPECT_EQ(last.text(), QStringLiteral("NEXT step"));
    auto it = last.begin();
    ASSERT_FALSE(it.atEnd());
    EXPECT_EQ(it.fragment().text(), QStringLiteral("NEXT"));
    EXPECT_EQ(it.fragment().charFormat().foreground().color(), OutputFeed::terminalColour(2));
    ++it;
    ASSERT_FALSE(it.atEnd());
    EXPECT_EQ(it.fragment().text(), QStringLiteral(" step"));
    EXPECT_EQ(it.fragment().charFormat().foreground().style(), Qt::NoBrush);
}

}  // namespace
}  // namespace tintwell
