// The text box fed from a run's kept lines: one block per kept line, pieces
// of bounded size, and a last line shown anew when the run overwrote it.
#include "ui/output/outputfeed.h"

#include "ui/common/readablecolour.h"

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

// A line as stretches of one colour each, "text@colour" ("none" for
// text without a colour of its own), as the run keeps it and as the box
// shows it.
QStringList piecesKept(const RunOutput::Line& line)
{
    QStringList pieces;
    int at = 0;
    for (const RunOutput::Span& span : line.spans) {
        if (span.start > at)
            pieces << line.text.mid(at, span.start - at) + QStringLiteral("@none");
        pieces << line.text.mid(span.start, span.length) + u'@' + OutputFeed::terminalColour(span.colour).name();
        at = span.start + span.length;
    }
    if (at < line.text.size())
        pieces << line.text.mid(at) + QStringLiteral("@none");
    return pieces;
}

QStringList piecesShown(const QTextBlock& block)
{
    QStringList pieces;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QBrush brush = it.fragment().charFormat().foreground();
        pieces << it.fragment().text() + u'@' + (brush.style() == Qt::NoBrush ? QStringLiteral("none") : brush.color().name());
    }
    return pieces;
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
        EXPECT_LE(fragmentCount(*view.document()), c.stepSpans + c.longestLine + 2);
        EXPECT_LE(view.document()->characterCount(), c.stepChars + c.longestLine + 16);
        // Steps until the box shows every kept line: each step adds and
        // takes out a bounded number of fragments and characters.
        const auto stepUntilShown = [&](int mostAdded, int mostRemoved) {
            int steps = 0;
            int fragments = fragmentCount(*view.document());
            qsizetype characters = view.document()->characterCount();
            while (!feed.isCaughtUp() && steps < 10000) {
                feed.takeUpNow();
                ++steps;
                const int nowFragments = fragmentCount(*view.document());
                const qsizetype nowCharacters = view.document()->characterCount();
                EXPECT_LE(nowFragments - fragments, mostAdded) << "step " << steps;
                EXPECT_LE(fragments - nowFragments, mostRemoved) << "step " << steps;
                EXPECT_LE(nowCharacters - characters, c.stepChars + c.longestLine + 1) << "step " << steps;
                fragments = nowFragments;
                characters = nowCharacters;
            }
            EXPECT_TRUE(feed.isCaughtUp());
            const bool noted = output.droppedLines() > 0;
            EXPECT_EQ(shownLines(view, noted), keptLines(output));
            EXPECT_EQ(piecesShown(view.document()->lastBlock()), piecesKept(output.line(output.endLine() - 1)));
            return steps;
        };
        // The bound made it take more than one piece, and yet it all came.
        EXPECT_GT(stepUntilShown(c.stepSpans + c.longestLine + 2, 0), 1);
        // Most lines dropped at once (as when the runs together are over
        // their total): they leave the box a bounded piece at a time.
        output.dropTo(output.keptBytes() / 10);
        stepUntilShown(0, 3 * c.stepSpans + c.longestLine + 2);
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
    EXPECT_EQ(piecesShown(view.document()->lastBlock()),
              QStringList({QStringLiteral("NEXT@") + OutputFeed::terminalColour(2).name(), QStringLiteral(" step@none")}));
}

// In a dark theme every text of the box reads on its base with a contrast
// of at least 4.5: the tool's errors, the user's answers, the program's own
// lines and the sixteen terminal colours, which are chosen for a white box.
// A light theme shows them as they are.
TEST(OutputFeed, EveryColourReadsOnTheBoxesBaseInADarkTheme)
{
    RunOutput output;
    QString coloured;
    for (int colour = 0; colour < 16; ++colour)
        coloured += QStringLiteral("\x1b[%1m%2").arg(colour < 8 ? 30 + colour : 82 + colour).arg(QChar(u'a' + colour));
    output.append(coloured + QStringLiteral("\x1b[0m plain\n"), out);
    output.append(u"an error\n", OutputChannel::Errors);
    output.append(u"y\n", OutputChannel::Input);
    output.append(u"a note of ours\n", OutputChannel::Note);

    for (const QColor base : {QColor(30, 30, 30), QColor(255, 255, 255)}) {
        SCOPED_TRACE(base.name().toStdString());
        QPlainTextEdit view;
        QPalette palette = view.palette();
        palette.setColor(QPalette::Base, base);
        palette.setColor(QPalette::Text, base.lightness() < 128 ? QColor(220, 220, 220) : QColor(0, 0, 0));
        view.setPalette(palette);
        OutputFeed feed(&view, dropNote);
        feed.show(&output);
        ASSERT_TRUE(catchUp(feed));
        int coloured = 0;
        for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QBrush brush = it.fragment().charFormat().foreground();
                if (brush.style() == Qt::NoBrush)
                    continue;  // the theme's own text colour
                ++coloured;
                EXPECT_GE(contrastRatio(brush.color(), base), 4.5)
                    << it.fragment().text().toStdString() << " in " << brush.color().name().toStdString();
            }
        }
        EXPECT_EQ(coloured, 16 + 3);
    }
    // On white the program's own colours are the ones it always had.
    QPlainTextEdit view;
    OutputFeed feed(&view, dropNote);
    feed.show(&output);
    ASSERT_TRUE(catchUp(feed));
    const QTextBlock error = view.document()->findBlockByNumber(1);
    EXPECT_EQ(error.begin().fragment().charFormat().foreground().color(), QColor(170, 0, 0));
}

}  // namespace
}  // namespace tintwell
