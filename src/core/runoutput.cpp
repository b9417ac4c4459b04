#include "core/runoutput.h"

#include <algorithm>

namespace tintwell {

namespace {

// What a kept line costs beyond its characters: the line itself in the
// deque, the string's header and the allocator's share; and a span. Close
// enough to what the allocator reports that the limits hold in memory.
constexpr qsizetype lineOverhead = 64;
constexpr qsizetype spanCost = 12;

constexpr char16_t escapeChar = 0x1b;

qsizetype costOf(const RunOutput::Line& line)
{
    return lineOverhead + 2 * line.text.size() + spanCost * line.spans.size();
}

// A character that never shows as it is: C0 controls but the tab and the
// line end (those are handled), DEL, and the C1 controls.
bool isControl(char16_t c) { return (c < 0x20 && c != u'\t') || (c >= 0x7f && c < 0xa0); }

// Text without control characters or colour sequences: most of what a tool
// writes, and what a flood is made of.
bool isPlain(QStringView text)
{
    return std::none_of(text.begin(), text.end(), [](QChar c) { return isControl(c.unicode()) && c != u'\n'; });
}

}  // namespace

// Where one stream stands in a terminal escape sequence, which may be split
// between two reads, and the colour its text has now.
struct RunOutput::Escape {
    enum class State { Text, Escape, EscapeTail, Control, String, StringEscape };
    State state = State::Text;
    QString parameters;
    int colour = -1;

    // SGR ("ESC [ ... m"): the foreground colours; everything else a
    // terminal would do with it (bold, background, underline) is let go.
    void applyGraphics()
    {
        const QList<QStringView> codes = QStringView(parameters).split(u';');
        for (qsizetype i = 0; i < codes.size(); ++i) {
            const int code = codes[i].isEmpty() ? 0 : codes[i].toInt();
            if (code == 0 || code == 39)
                colour = -1;
            else if (code >= 30 && code <= 37)
                colour = code - 30;
            else if (code >= 90 && code <= 97)
                colour = code - 90 + 8;
            else if (code == 38 || code == 48) {
                // 256 colours ("5;n") or true colour ("2;r;g;b"): the first
                // 16 of the 256 are the terminal colours, the rest is let go.
                const int kind = i + 1 < codes.size() ? codes[i + 1].toInt() : 0;
                const int n = i + 2 < codes.size() ? codes[i + 2].toInt() : -1;
                if (code == 38)
                    colour = kind == 5 && n >= 0 && n < 16 ? n : -1;
                i += kind == 5 ? 2 : kind == 2 ? 4 : 1;
            }
        }
    }
};

RunOutput::RunOutput(OutputLimits limits)
{
    for (auto& escape : escapes_)
        escape = std::make_unique<Escape>();
    setLimits(limits);
}

RunOutput::~RunOutput() = default;

void RunOutput::setLimits(const OutputLimits& limits)
{
    limits_ = limits;
    limits_.keptLines = std::max(1, limits_.keptLines);
    limits_.lineChars = std::max(2, limits_.lineChars);
    applyLimits();
}

void RunOutput::append(QStringView text, OutputChannel channel)
{
    Escape& escape = *escapes_[int(channel)];
    if (escape.state == Escape::State::Text) {
        // More whole lines than are kept: the ones that would be dropped at
        // once are only counted, never made into lines.
        const qsizetype lineEnds = text.count(u'\n');
        if (lineEnds > qsizetype(limits_.keptLines) + 1 && isPlain(text)) {
            const qsizetype firstEnd = text.indexOf(u'\n') + 1;
            append(text.first(firstEnd), channel);
            qsizetype tailStart = firstEnd;
            for (qsizetype skipped = lineEnds - 1 - limits_.keptLines; skipped > 0; --skipped)
                tailStart = text.indexOf(u'\n', tailStart) + 1;
            skipWholeLines(tailStart - firstEnd, lineEnds - 1 - limits_.keptLines);
            text = text.sliced(tailStart);
        }
    }

    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const char16_t c = text[i].unicode();
        switch (escape.state) {
        case Escape::State::Text: {
            qsizetype end = i;
            while (end < n && !isControl(text[end].unicode()) && text[end] != u'\n')
                ++end;
            if (end > i) {
                addText(text.sliced(i, end - i), channel, escape.colour);
                i = end;
                continue;
            }
            ++i;
            if (c == u'\n')
                endLine(channel);
            else if (c == escapeChar)
                escape.state = Escape::State::Escape;
            else if (c == 0x9b) {
                escape.state = Escape::State::Control;
                escape.parameters.clear();
            }
            // Any other control character is dropped: shown raw it would
            // be a box or nothing at all.
            continue;
        }
        case Escape::State::Escape:
            if (c == u'[') {
                escape.state = Escape::State::Control;
                escape.parameters.clear();
            } else if (c == u']' || c == u'P' || c == u'X' || c == u'^' || c == u'_') {
                escape.state = Escape::State::String;
            } else if (c >= 0x20 && c <= 0x2f) {
                escape.state = Escape::State::EscapeTail;
            } else {
                escape.state = Escape::State::Text;
                if (c == u'\n')
                    continue;  // a sequence never swallows a line end
            }
            ++i;
            continue;
        case Escape::State::EscapeTail:
            if (c < 0x20 || c > 0x2f) {
                escape.state = Escape::State::Text;
                if (c == u'\n')
                    continue;
            }
            ++i;
            continue;
        case Escape::State::Control:
            if (c >= 0x30 && c <= 0x3f) {
                if (escape.parameters.size() < 64)
                    escape.parameters.append(QChar(c));
            } else if (c >= 0x40 && c <= 0x7e) {
                if (c == u'm')
                    escape.applyGraphics();
                escape.state = Escape::State::Text;
            } else if (c < 0x20 || c > 0x7e) {
                escape.state = Escape::State::Text;
                if (c == u'\n')
                    continue;
            }
            ++i;
            continue;
        case Escape::State::String:
            // A title or the like, ended by BEL or ESC \; an unended one
            // ends at the line end, so that it cannot hide the output.
            if (c == 0x07)
                escape.state = Escape::State::Text;
            else if (c == escapeChar)
                escape.state = Escape::State::StringEscape;
            else if (c == u'\n') {
                escape.state = Escape::State::Text;
                continue;
            }
            ++i;
            continue;
        case Escape::State::StringEscape:
            escape.state = Escape::State::Text;
            if (c == u'\\')
                ++i;
            continue;
        }
    }
    applyLimits();
}

RunOutput::Line& RunOutput::openLineFor(OutputChannel channel)
{
    if (open_ && !lines_.empty() && lines_.back().channel == channel)
        return lines_.back();
    // The other stream's line stays as it is, and this one starts anew.
    if (open_)
        closeLastLine();
    lines_.push_back(Line{{}, {}, channel, false});
    keptBytes_ += lineOverhead;
    open_ = true;
    return lines_.back();
}

void RunOutput::addText(QStringView text, OutputChannel channel, int colour)
{
    while (!text.isEmpty()) {
        Line& line = openLineFor(channel);
        qsizetype take = std::min<qsizetype>(limits_.lineChars - line.text.size(), text.size());
        // A character of two halves stays in one piece.
        if (take > 0 && take < text.size() && text[take - 1].isHighSurrogate())
            --take;
        if (take <= 0) {
            closeLastLine();
            continue;
        }
        if (colour >= 0) {
            if (!line.spans.isEmpty() && line.spans.last().colour == colour &&
                line.spans.last().start + line.spans.last().length == line.text.size()) {
                line.spans.last().length += int(take);
            } else {
                line.spans.append(Span{int(line.text.size()), int(take), colour});
                keptBytes_ += spanCost;
            }
        }
        line.text.append(text.first(take));
        keptBytes_ += 2 * take;
        text = text.sliced(take);
    }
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
