#include "core/runoutput.h"

#include "core/terminalparser.h"

#include <algorithm>

namespace tintwell {

namespace {

// What a kept line costs beyond its characters: the line itself in the
// deque, the string's header and the allocator's share; and a span. Close
// enough to what the allocator reports that the limits hold in memory.
constexpr qsizetype lineOverhead = 64;
constexpr qsizetype spanCost = 12;

qsizetype costOf(const RunOutput::Line& line)
{
    return lineOverhead + 2 * line.text.size() + spanCost * line.spans.size();
}

// The length of the character at `at`: a surrogate pair is one character.
qsizetype charLength(QStringView text, qsizetype at)
{
    return at + 1 < text.size() && text[at].isHighSurrogate() && text[at + 1].isLowSurrogate() ? 2 : 1;
}

// Where `characters` characters back from `at` begin (not before 0).
qsizetype charsBack(QStringView text, qsizetype at, qsizetype characters)
{
    for (; characters > 0 && at > 0; --characters) {
        --at;
        if (at > 0 && text[at].isLowSurrogate() && text[at - 1].isHighSurrogate())
            --at;
    }
    return at;
}

// Where `characters` characters on from `at` end (not past the text's end).
qsizetype charsOn(QStringView text, qsizetype at, qsizetype characters)
{
    for (; characters > 0 && at < text.size(); --characters)
        at += charLength(text, at);
    return at;
}

qsizetype charCount(QStringView text)
{
    qsizetype count = 0;
    for (qsizetype at = 0; at < text.size(); at += charLength(text, at))
        ++count;
    return count;
}

// Spans of `spans` (in order) after the text from..to was replaced by
// `length` characters in colour `colour` (-1: none): spans before stay,
// those after move, and the new text has a span of its own, or none.
QList<RunOutput::Span> respanned(const QList<RunOutput::Span>& spans, int from, int to, int length, int colour)
{
    QList<RunOutput::Span> result;
    result.reserve(spans.size() + 2);
    const auto add = [&result](RunOutput::Span span) {
        if (span.length <= 0)
            return;
        if (!result.isEmpty() && result.last().colour == span.colour &&
            result.last().start + result.last().length == span.start)
            result.last().length += span.length;
        else
            result.append(span);
    };
    bool placed = false;
    const auto place = [&] {
        if (!placed && colour >= 0)
            add({from, length, colour});
        placed = true;
    };
    const int shift = length - (to - from);
    for (const RunOutput::Span& span : spans) {
        const int spanEnd = span.start + span.length;
        if (spanEnd <= from) {
            add(span);
            continue;
        }
        if (span.start < from)
            add({span.start, from - span.start, span.colour});
        place();
        if (spanEnd > to) {
            const int tailStart = std::max(span.start, to);
            add({tailStart + shift, spanEnd - tailStart, span.colour});
        }
    }
    place();
    return result;
}

}  // namespace

// Applies what the parser read in one stream to the lines.
struct RunOutput::Applier final : TerminalParser::Handler {
    RunOutput& output;
    OutputChannel channel;

    Applier(RunOutput& output, OutputChannel channel) : output(output), channel(channel) {}
    void text(QStringView text, int colour) override { output.addText(text, channel, colour); }
    void control(TerminalParser::Control control, int number) override
    {
        switch (control) {
        case TerminalParser::Control::LineEnd:
            output.endLine(channel);
            break;
        case TerminalParser::Control::CarriageReturn:
            // Back to the start of the line, as on a terminal: what comes
            // next overwrites it. CR LF is a line end all the same.
            if (output.ownOpenLine(channel))
                output.column_ = 0;
            break;
        case TerminalParser::Control::Back:
            output.moveBack(channel, number);
            break;
        case TerminalParser::Control::ToColumn:
            if (const Line* line = output.ownOpenLine(channel))
                output.column_ = charsOn(line->text, 0, number - 1);
            break;
        case TerminalParser::Control::EraseInLine:
            output.eraseInLine(channel, number);
            break;
        }
    }
};

RunOutput::RunOutput(OutputLimits limits) { setLimits(limits); }

RunOutput::~RunOutput() = default;

void RunOutput::setLimits(const OutputLimits& limits)
{
    limits_ = limits;
    limits_.keptLines = std::max(1, limits_.keptLines);
    limits_.lineChars = std::max(2, limits_.lineChars);
    limits_.lineSpans = std::max(1, limits_.lineSpans);
    applyLimits();
}

void RunOutput::append(QStringView text, OutputChannel channel)
{
    TerminalParser& parser = parsers_[int(channel)];
    if (parser.betweenSequences()) {
        // More whole lines than are kept: the ones that would be dropped at
        // once are only counted, never made into lines.
        const qsizetype lineEnds = text.count(u'\n');
        if (lineEnds > qsizetype(limits_.keptLines) + 1 && TerminalParser::isPlain(text)) {
            const qsizetype firstEnd = text.indexOf(u'\n') + 1;
            append(text.first(firstEnd), channel);
            qsizetype tailStart = firstEnd;
            for (qsizetype skipped = lineEnds - 1 - limits_.keptLines; skipped > 0; --skipped)
                tailStart = text.indexOf(u'\n', tailStart) + 1;
            skipWholeLines(tailStart - firstEnd, lineEnds - 1 - limits_.keptLines);
            text = text.sliced(tailStart);
        }
    }
    Applier applier(*this, channel);
    parser.parse(text, applier);
    applyLimits();
}

RunOutput::Line& RunOutput::openLineFor(OutputChannel channel)
{
    if (Line* line = ownOpenLine(channel))
        return *line;
    // The other stream's line stays as it is, and this one starts anew.
    if (open_)
        closeLastLine();
    lines_.push_back(Line{{}, {}, channel, false});
    keptBytes_ += lineOverhead;
    open_ = true;
    column_ = 0;
    return lines_.back();
}

RunOutput::Line* RunOutput::ownOpenLine(OutputChannel channel)
{
    return open_ && !lines_.empty() && lines_.back().channel == channel ? &lines_.back() : nullptr;
}

void RunOutput::addText(QStringView text, OutputChannel channel, int colour)
{
    while (!text.isEmpty()) {
        Line& line = openLineFor(channel);
        qsizetype take = std::min<qsizetype>(limits_.lineChars - column_, text.size());
        // A surrogate pair stays in one piece.
        if (take > 0 && take < text.size() && text[take - 1].isHighSurrogate())
            --take;
        if (take <= 0) {
            closeLastLine();
            continue;
        }
        const QStringView piece = text.first(take);
        if (column_ == line.text.size()) {
            if (colour >= 0) {
                if (!line.spans.isEmpty() && line.spans.last().colour == colour &&
                    line.spans.last().start + line.spans.last().length == line.text.size()) {
                    line.spans.last().length += int(take);
                } else if (line.spans.size() < limits_.lineSpans) {
                    line.spans.append(Span{int(line.text.size()), int(take), colour});
                    keptBytes_ += spanCost;
                }
            }
            line.text.append(piece);
            keptBytes_ += 2 * take;
            column_ = line.text.size();
        } else {
            // Back in the line (a carriage return, a backspace): the new
            // characters take the place of as many old ones.
            replaceInLine(line, column_, charsOn(line.text, column_, charCount(piece)), piece, colour);
        }
        text = text.sliced(take);
    }
}

void RunOutput::replaceInLine(Line& line, qsizetype from, qsizetype to, QStringView text, int colour)
{
    if (from == to && text.isEmpty())
        return;
    const qsizetype before = costOf(line);
    line.spans = respanned(line.spans, int(from), int(to), int(text.size()), colour);
    line.text.replace(from, to - from, text.data(), text.size());
    column_ = from + text.size();
    if (line.text.size() > limits_.lineChars) {
        // Longer characters took the place of shorter ones in a full line:
        // its end goes, as it would off a terminal's edge.
        qsizetype keep = std::max<qsizetype>(limits_.lineChars, column_);
        if (keep < line.text.size() && line.text[keep].isLowSurrogate())
            ++keep;
        line.text.truncate(keep);
        while (!line.spans.isEmpty() && line.spans.last().start >= keep)
            line.spans.removeLast();
        if (!line.spans.isEmpty() && line.spans.last().start + line.spans.last().length > keep)
            line.spans.last().length = int(keep - line.spans.last().start);
    }
    if (line.spans.size() > limits_.lineSpans)
        line.spans.resize(limits_.lineSpans);
    ++line.rewrites;
    keptBytes_ += costOf(line) - before;
}

void RunOutput::moveBack(OutputChannel channel, qsizetype characters)
{
    if (Line* line = ownOpenLine(channel))
        column_ = charsBack(line->text, column_, characters);
}

void RunOutput::eraseInLine(OutputChannel channel, int mode)
{
    Line* line = ownOpenLine(channel);
    if (!line)
        return;
    // Up to the cursor: blanks, as a terminal leaves them, and the cursor
    // stays on the same character.
    if (mode == 1 || mode == 2)
        replaceInLine(*line, 0, column_, QString(charCount(QStringView(line->text).first(column_)), u' '), -1);
    // From the cursor on: gone.
    if (mode == 0 || mode == 2)
        replaceInLine(*line, column_, line->text.size(), {}, -1);
}

void RunOutput::endLine(OutputChannel channel)
{
    Line& line = openLineFor(channel);
    line.ended = true;
    closeLastLine();
}

void RunOutput::closeLastLine()
{
    open_ = false;
    if (!lines_.empty()) {
        QString& text = lines_.back().text;
        if (text.capacity() > text.size() + 32)
            text.squeeze();
    }
}

void RunOutput::applyLimits()
{
    while (lines_.size() > 1 && (lines_.size() > size_t(limits_.keptLines) || keptBytes_ > limits_.keptBytes))
        dropFront();
}

void RunOutput::dropFront()
{
    const Line& line = lines_.front();
    droppedChars_ += line.text.size() + (line.ended ? 1 : 0);
    keptBytes_ -= costOf(line);
    lines_.pop_front();
    ++first_;
    if (lines_.empty())
        open_ = false;
}

void RunOutput::dropTo(qsizetype bytes)
{
    while (!lines_.empty() && keptBytes_ > bytes)
        dropFront();
}

void RunOutput::skipWholeLines(qint64 chars, qint64 lines)
{
    // Every kept line is older than these, so they all go first.
    while (!lines_.empty())
        dropFront();
    first_ += lines;
    droppedChars_ += chars;
}

QString RunOutput::text(OutputChannel channel) const
{
    QString text;
    for (const Line& line : lines_) {
        if (line.channel != channel)
            continue;
        text += line.text;
        if (line.ended)
            text += u'\n';
    }
    return text;
}

void RunOutput::clear()
{
    while (!lines_.empty())
        dropFront();
}

}  // namespace tintwell
