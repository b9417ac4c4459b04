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

// What shows instead of a character that a text box takes as a break of
// its own: it starts a new block at U+2029 and at its frame marks U+FDD0
// and U+FDD1, and breaks the line at U+2028. Kept as they are, they would
// give the box more lines than are kept here, and the box's lines would no
// longer be these. 0 for any other character.
char16_t markFor(char16_t c)
{
    switch (c) {
    case 0x2028:
        return 0x21b5;  // ↵
    case 0x2029:
        return 0x00b6;  // ¶
    case 0xfdd0:
    case 0xfdd1:
        return 0xfffd;
    default:
        return 0;
    }
}

// Whether text is taken as it is, up to this character.
bool endsPlainRun(char16_t c) { return isControl(c) || c == u'\n' || (c >= 0x2028 && markFor(c) != 0); }

// Text without control characters or colour sequences: most of what a tool
// writes, and what a flood is made of.
bool isPlain(QStringView text)
{
    return std::none_of(text.begin(), text.end(), [](QChar c) { return isControl(c.unicode()) && c != u'\n'; });
}

// The length of the character at `at` (a pair of surrogates is one).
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

// The first number of a control sequence's parameters, or `fallback` for
// none (or 0, which means the same in the sequences taken here).
int firstNumber(QStringView parameters, int fallback)
{
    int value = 0;
    bool any = false;
    for (const QChar c : parameters) {
        if (c < u'0' || c > u'9')
            break;
        value = std::min(value * 10 + (c.unicode() - u'0'), 1 << 20);
        any = true;
    }
    return any && value > 0 ? value : fallback;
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

// Where one stream stands in a terminal escape sequence, which may be split
// between two reads, and the colour its text has now.
struct RunOutput::Escape {
    enum class State { Text, Escape, EscapeTail, Control, String, StringEscape };
    State state = State::Text;
    QString parameters;
    int colour = -1;

    // SGR ("ESC [ ... m"): the foreground colours; everything else a
    // terminal would do with it (bold, background, underline) is let go.
    // Read without making strings: a colour flood is made of these.
    void applyGraphics()
    {
        constexpr int most = 32;
        int codes[most];
        int count = 0;
        int value = 0;
        bool valid = true;
        for (const QChar c : std::as_const(parameters)) {
            if (c == u';') {
                if (count < most)
                    codes[count++] = valid ? value : 0;
                value = 0;
                valid = true;
            } else if (c >= u'0' && c <= u'9') {
                value = std::min(value * 10 + (c.unicode() - u'0'), 1 << 20);
            } else {
                valid = false;  // not a number as a whole: taken as 0, a reset
            }
        }
        if (count < most)
            codes[count++] = valid ? value : 0;
        for (int i = 0; i < count; ++i) {
            const int code = codes[i];
            if (code == 0 || code == 39)
                colour = -1;
            else if (code >= 30 && code <= 37)
                colour = code - 30;
            else if (code >= 90 && code <= 97)
                colour = code - 90 + 8;
            else if (code == 38 || code == 48) {
                // 256 colours ("5;n") or true colour ("2;r;g;b"): the first
                // 16 of the 256 are the terminal colours, the rest is let go.
                const int kind = i + 1 < count ? codes[i + 1] : 0;
                const int n = i + 2 < count ? codes[i + 2] : -1;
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
    limits_.lineSpans = std::max(1, limits_.lineSpans);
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
            while (end < n && !endsPlainRun(text[end].unicode()))
                ++end;
            if (end > i) {
                addText(text.sliced(i, end - i), channel, escape.colour);
                i = end;
                continue;
            }
            ++i;
            if (c == u'\n') {
                endLine(channel);
            } else if (c == u'\r') {
                // Back to the start of the line, as on a terminal: what
                // comes next overwrites it. CR LF is a line end all the same.
                if (ownOpenLine(channel))
                    column_ = 0;
            } else if (c == u'\b') {
                moveBack(channel, 1);
            } else if (c == escapeChar) {
                escape.state = Escape::State::Escape;
            } else if (c == 0x9b) {
                escape.state = Escape::State::Control;
                escape.parameters.clear();
            } else if (const char16_t mark = markFor(c)) {
                addText(QStringView(&mark, 1), channel, escape.colour);
            }
            // Any other control character is dropped: shown raw it would
            // be a box or nothing at all.
            continue;
        }
        case Escape::State::Escape:
            if (c < 0x20) {
                // A control character ends the sequence and counts as
                // itself: a line end, a carriage return, another ESC.
                escape.state = Escape::State::Text;
                continue;
            }
            if (c == u'[') {
                escape.state = Escape::State::Control;
                escape.parameters.clear();
            } else if (c == u']' || c == u'P' || c == u'X' || c == u'^' || c == u'_') {
                escape.state = Escape::State::String;
            } else if (c >= 0x20 && c <= 0x2f) {
                escape.state = Escape::State::EscapeTail;
            } else {
                escape.state = Escape::State::Text;
            }
            ++i;
            continue;
        case Escape::State::EscapeTail:
            if (c < 0x20) {
                escape.state = Escape::State::Text;
                continue;
            }
            if (c > 0x2f)
                escape.state = Escape::State::Text;
            ++i;
            continue;
        case Escape::State::Control:
            if (c < 0x20) {
                escape.state = Escape::State::Text;
                continue;
            }
            if (c >= 0x30 && c <= 0x3f) {
                if (escape.parameters.size() < 64)
                    escape.parameters.append(QChar(c));
            } else if (c >= 0x40 && c <= 0x7e) {
                if (c == u'm')
                    escape.applyGraphics();
                else
                    control(channel, c, escape.parameters);
                escape.state = Escape::State::Text;
            } else if (c > 0x7e) {
                escape.state = Escape::State::Text;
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
        // A character of two halves stays in one piece.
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

void RunOutput::control(OutputChannel channel, char16_t final, QStringView parameters)
{
    // Sequences with a private mark first ("ESC [ ? 25 l") are another
    // terminal's business.
    if (!parameters.isEmpty() && parameters[0] >= u'<')
        return;
    Line* line = ownOpenLine(channel);
    if (!line)
        return;
    switch (final) {
    case u'D':  // cursor back
        moveBack(channel, firstNumber(parameters, 1));
        break;
    case u'G':  // to a column, from 1
        column_ = charsOn(line->text, 0, firstNumber(parameters, 1) - 1);
        break;
    case u'K':
        eraseInLine(channel, firstNumber(parameters, 0));
        break;
    default:
        break;
    }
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
