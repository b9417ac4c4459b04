/*
 * Copies a run's kept lines into a text box in bounded pieces, driven by a single-shot timer. A
 * change arms the timer, and step() then works in a fixed order: lines the run dropped leave the
 * top, the note is refreshed, the last shown line is brought up to date, newer lines go in at the
 * end and older ones above. The view fields and shownSpans_ mirror the box's blocks, so code that
 * edits the document has to move them with it. The run's output is read in place and not owned, so
 * it has to live for as long as it is shown.
 */
#include "ui/output/outputfeed.h"

#include "ui/common/readablecolour.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace tintwell {

namespace {

const QColor errorColour(170, 0, 0);
const QColor inputColour(0, 0, 170);
const QColor noteColour(110, 110, 110);     // the line about dropped lines
const QColor runNoteColour(96, 96, 96);     // the program's own lines in a run

}  // namespace

QColor OutputFeed::terminalColour(int colour)
{
    // The terminal's colours, dark enough to read on the box's white; its
    // white and bright white become greys for the same reason.
    static const QColor colours[16] = {
        {0, 0, 0},     {170, 0, 0},    {0, 130, 0},    {140, 100, 0},  {0, 0, 190},    {160, 0, 160},
        {0, 130, 130}, {110, 110, 110}, {85, 85, 85},  {215, 30, 30},  {30, 160, 30},  {180, 140, 0},
        {50, 50, 235}, {200, 30, 200}, {0, 165, 165}, {140, 140, 140},
    };
    // Numbers outside the table take its nearest end: -1 gives entry 0 and 20 gives entry 15.
    return colours[std::clamp(colour, 0, 15)];
}

OutputFeed::OutputFeed(QPlainTextEdit* view, DroppedNote note, QObject* parent)
    : QObject(parent), view_(view), note_(std::move(note))
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &OutputFeed::step);
}

void OutputFeed::show(const RunOutput* output)
{
    // With null, reset() still empties the box and step() returns at once, leaving the timer
    // stopped.
    output_ = output;
    reset();
    // The first piece at once, so that the box never shows another run's
    // text or an empty box for a moment.
    step();
}

// A timer already running is left alone: starting it again at every write would put the piece off
// for as long as the tool keeps writing.
void OutputFeed::outputChanged()
{
    // A little later rather than at once: a tool writes in many small
    // pieces, and the box takes them in one go.
    if (output_ && !timer_.isActive())
        timer_.start(15);
}

void OutputFeed::takeUpNow()
{
    if (output_)
        step();
}

void OutputFeed::noteChanged()
{
    // No count of dropped lines equals -1, so updateNote() writes the line again even when nothing
    // more was dropped.
    notedLines_ = -1;
    if (output_)
        timer_.start(0);
}

void OutputFeed::setStepSize(int lines, qsizetype chars, qsizetype spans)
{
    // With a budget of zero, step() could take no line, and its timer would go on firing without
    // the box ever catching up.
    stepLines_ = std::max(1, lines);
    stepChars_ = std::max<qsizetype>(1, chars);
    stepSpans_ = std::max<qsizetype>(1, spans);
}

// The note counts only once lines were dropped. The last line is compared by length and by
// rewrites, as text overwritten in place can keep its length.
bool OutputFeed::isCaughtUp() const
{
    if (!output_)
        return true;
    const qint64 end = output_->endLine();
    if (end == output_->firstLine())
        return viewEnd_ == viewFirst_ && (output_->droppedLines() == 0 || notedLines_ == output_->droppedLines());
    const RunOutput::Line& last = output_->line(end - 1);
    return viewFirst_ == output_->firstLine() && viewEnd_ == end && lastLength_ == last.text.size() &&
           lastRewrites_ == last.rewrites && (output_->droppedLines() == 0 || notedLines_ == output_->droppedLines());
}

// Leaves output_ as it is, so that step() can also use this to start the same run over.
void OutputFeed::reset()
{
    timer_.stop();
    view_->clear();
    viewFirst_ = viewEnd_ = 0;
    lastLength_ = 0;
    lastRewrites_ = 0;
    shownSpans_.clear();
    hasNote_ = false;
    notedLines_ = -1;
}

void OutputFeed::step()
{
    if (!output_)
        return;
    QScrollBar* bar = view_->verticalScrollBar();
    // Read before the text changes: a box standing at its end is kept there, while one scrolled up
    // is not pulled down.
    const bool follow = bar->value() >= bar->maximum();
    int lines = stepLines_;
    qsizetype chars = stepChars_;
    qsizetype spans = stepSpans_;
    const qint64 first = output_->firstLine();
    const qint64 end = output_->endLine();

    if (viewEnd_ <= viewFirst_ || viewEnd_ <= first) {
        // Nothing the box shows is kept any more: it starts again with the
        // newest lines.
        if (viewEnd_ > viewFirst_ || hasNote_)
            reset();
        viewFirst_ = viewEnd_ = std::max(first, end - lines);
        lastLength_ = 0;
        lastRewrites_ = 0;
    } else if (viewFirst_ < first) {
        // The lines the run dropped leave the top, a piece's worth at a
        // time: taking out a line costs about a third of what putting it in
        // did, most of it for its spans, so dropped lines of many colours
        // could hold the window up for as long as a piece without bounds.
        qint64 count = 0;
        qsizetype cost = 0;
        // A line costs its spans plus one, so with stepSpans_ at 4000 up to 12000 lines without
        // colours leave in one step.
        while (viewFirst_ + count < first && cost < 3 * stepSpans_)
            cost += shownSpans_[size_t(count++)] + 1;
        removeTopLines(count);
        viewFirst_ += count;
    }
    updateNote();

    if (viewEnd_ > viewFirst_)
        updateLastLine(chars, spans);

    // Whole lines, as many as are left of the piece.
    const auto take = [&](qint64 from, int direction, qint64 limit) {
        qint64 count = 0;
        qsizetype takenChars = 0;
        qsizetype takenSpans = 0;
        // The budget is tested before a line is taken, so the last one may overrun it. What is
        // left is then zero or less, and the next call takes nothing. The 1 added per line makes
        // empty lines count too.
        while ((direction > 0 ? from + count < limit : from - count > limit) && count < lines && takenChars < chars &&
               takenSpans < spans) {
            const RunOutput::Line& line = output_->line(direction > 0 ? from + count : from - count - 1);
            takenChars += line.text.size() + 1;
            takenSpans += line.spans.size();
            ++count;
        }
        lines -= int(count);
        chars -= takenChars;
        spans -= takenSpans;
        return count;
    };
    if (const qint64 count = take(viewEnd_, 1, end); count > 0) {
        // insertLines() tells from the old viewFirst_ and viewEnd_ whether the box is empty, so
        // they move after the call.
        insertLines(viewEnd_, count, false);
        viewEnd_ += count;
        lastLength_ = output_->line(viewEnd_ - 1).text.size();
        lastRewrites_ = output_->line(viewEnd_ - 1).rewrites;
    }
    // While dropped lines still stand at the top, viewFirst_ is below first and nothing is taken
    // here.
    if (const qint64 count = take(viewFirst_, -1, first); count > 0) {
        insertLines(viewFirst_ - count, count, true);
        viewFirst_ -= count;
    }

    if (follow)
        bar->setValue(bar->maximum());
    // Even at zero milliseconds the next piece comes through the event loop, so the window can
    // handle input and paint in between.
    if (isCaughtUp())
        emit caughtUp();
    else
        timer_.start(0);
}

// Added text goes in from lastLength_ on; a changed rewrite count takes the whole line out first.
// The line is not cut to the budget but charged to it, which leaves less for the lines that
// follow.
void OutputFeed::updateLastLine(qsizetype& chars, qsizetype& spans)
{
    const RunOutput::Line& last = output_->line(viewEnd_ - 1);
    const bool rewritten = last.rewrites != lastRewrites_;
    if (!rewritten && last.text.size() <= lastLength_)
        return;
    QTextCursor cursor(view_->document());
    // One change for the layout, however many spans go in.
    cursor.beginEditBlock();
    cursor.movePosition(QTextCursor::End);
    if (rewritten) {
        cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        lastLength_ = 0;
    }
    insertLine(cursor, last, lastLength_);
    cursor.endEditBlock();
    chars -= last.text.size() - lastLength_;
    spans -= last.spans.size();
    shownSpans_.back() = last.spans.size();
    lastLength_ = last.text.size();
    lastRewrites_ = last.rewrites;
}

void OutputFeed::updateNote()
{
    const qint64 dropped = output_->droppedLines();
    if (dropped == 0 || dropped == notedLines_)
        return;
    QTextCharFormat format;
    format.setForeground(readableOn(noteColour, view_->palette().color(QPalette::Base)));
    format.setFontItalic(true);
    // Without a note function the line goes in empty, and notedLines_ is still set, so
    // isCaughtUp() can become true.
    const QString text = note_ ? note_(dropped, output_->droppedChars()) : QString();
    QTextCursor cursor(view_->document());
    cursor.beginEditBlock();
    if (hasNote_) {
        // A new cursor stands at the start of the document, so this selects the old note and
        // leaves its line break.
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.insertText(text, format);
    } else {
        cursor.insertText(text, format);
        // In a box without lines the break is left to insertLines(), which sees hasNote_ and puts
        // one before its first line.
        if (viewEnd_ > viewFirst_)
            cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        hasNote_ = true;
    }
    cursor.endEditBlock();
    notedLines_ = dropped;
}

// The selection ends at the start of the block after the removed lines, so their breaks go too.
// That block has to exist: step() calls this only when a line the run still keeps is in the box.
void OutputFeed::removeTopLines(qint64 count)
{
    QTextDocument* document = view_->document();
    QTextCursor cursor(document);
    cursor.setPosition(document->findBlockByNumber(noteBlocks()).position());
    cursor.setPosition(document->findBlockByNumber(noteBlocks() + int(count)).position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    shownSpans_.erase(shownSpans_.begin(), shownSpans_.begin() + qsizetype(count));
}

void OutputFeed::insertLines(qint64 first, qint64 count, bool atTop)
{
    QTextDocument* document = view_->document();
    const bool empty = viewEnd_ == viewFirst_;
    atTop = atTop && !empty;
    for (qint64 i = 0; i < count; ++i) {
        if (atTop)
            shownSpans_.push_front(output_->line(first + count - 1 - i).spans.size());
        else
            shownSpans_.push_back(output_->line(first + i).spans.size());
    }
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    if (atTop)
        cursor.setPosition(document->findBlockByNumber(noteBlocks()).position());
    else
        cursor.movePosition(QTextCursor::End);
    // Lines of one stream without colours go in together: one insertion
    // per line would cost several times as much.
    QString batch;
    OutputChannel batchChannel = OutputChannel::Output;
    const auto flush = [&] {
        if (!batch.isEmpty())
            cursor.insertText(batch, formatOf(batchChannel, -1));
        batch.clear();
    };
    for (qint64 i = 0; i < count; ++i) {
        const RunOutput::Line& line = output_->line(first + i);
        // At the end, a break goes before each line unless it is the first thing in the box: three
        // lines give "a\nb\nc". At the top it goes after each line, "a\nb\n", so that the old
        // first line keeps a block of its own.
        const bool breakBefore = !atTop && (i > 0 || !empty || hasNote_);
        // What was collected goes in before batchChannel changes, as flush() takes its format from
        // it.
        if (!line.spans.isEmpty() || line.channel != batchChannel) {
            flush();
            batchChannel = line.channel;
        }
        if (breakBefore)
            batch += u'\n';
        if (line.spans.isEmpty()) {
            batch += line.text;
        } else {
            // Puts in the break collected just above, which has to come before the line's own
            // pieces.
            flush();
            insertLine(cursor, line, 0);
        }
        if (atTop)
            batch += u'\n';
    }
    flush();
    cursor.endEditBlock();
}

// Relies on spans in order of their start. With 8 characters, from 3 and a span over 2 to 5,
// characters 3 to 5 go in coloured and 6 and 7 plain; a span that ends before `from` is skipped.
void OutputFeed::insertLine(QTextCursor& cursor, const RunOutput::Line& line, qsizetype from)
{
    qsizetype at = from;
    for (const RunOutput::Span& span : line.spans) {
        const qsizetype spanEnd = span.start + span.length;
        if (spanEnd <= at)
            continue;
        if (span.start > at)
            cursor.insertText(line.text.mid(at, span.start - at), formatOf(line.channel, -1));
        const qsizetype start = std::max<qsizetype>(at, span.start);
        cursor.insertText(line.text.mid(start, spanEnd - start), formatOf(line.channel, span.colour));
        at = spanEnd;
    }
    if (at < line.text.size())
        cursor.insertText(line.text.mid(at), formatOf(line.channel, -1));
}

const OutputFeed::Colours& OutputFeed::colours() const
{
    const QColor background = view_->palette().color(QPalette::Base);
    if (colours_.made && colours_.background == background.rgba())
        return colours_;
    colours_.made = true;
    colours_.background = background.rgba();
    for (int colour = 0; colour < 16; ++colour)
        colours_.terminal[colour] = readableOn(terminalColour(colour), background);
    colours_.errors = readableOn(errorColour, background);
    colours_.input = readableOn(inputColour, background);
    colours_.note = readableOn(runNoteColour, background);
    return colours_;
}

// A colour of -1 means none. A terminal colour replaces the channel's colour but keeps its bold or
// italic, and plain output without one gets no foreground, so the box's own text colour applies.
QTextCharFormat OutputFeed::formatOf(OutputChannel channel, int colour) const
{
    const Colours& readable = colours();
    QTextCharFormat format;
    if (channel == OutputChannel::Input) {
        // What the user typed stands apart from what the tool wrote.
        format.setForeground(readable.input);
        format.setFontWeight(QFont::Bold);
    } else if (channel == OutputChannel::Note) {
        format.setForeground(readable.note);
        format.setFontItalic(true);
    }
    if (colour >= 0)
        format.setForeground(readable.terminal[std::clamp(colour, 0, 15)]);
    else if (channel == OutputChannel::Errors)
        format.setForeground(readable.errors);
    return format;
}

}  // namespace tintwell
