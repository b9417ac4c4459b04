#include "core/terminalparser.h"

#include <algorithm>

namespace tintwell {

namespace {

constexpr char16_t escapeChar = 0x1b;

// A character that never shows as it is: C0 controls but the tab and the
// line end (those are handled), DEL, and the C1 controls.
bool isControl(char16_t c) { return (c < 0x20 && c != u'\t') || (c >= 0x7f && c < 0xa0); }

// What shows instead of a character that a text box takes as a break of
// its own: it starts a new block at U+2029 and at its frame marks U+FDD0
// and U+FDD1, and breaks the line at U+2028. Kept as they are, they would
// give the box more lines than the output keeps, and the box's lines would
// no longer be those. 0 for any other character.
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

}  // namespace

bool TerminalParser::isPlain(QStringView text)
{
    return std::none_of(text.begin(), text.end(), [](QChar c) { return isControl(c.unicode()) && c != u'\n'; });
}

// SGR ("ESC [ ... m"): the foreground colours; everything else a terminal
// would do with it (bold, background, underline) is let go. Read without
// making strings: a colour flood is made of these.
void TerminalParser::applyGraphics()
{
    constexpr int most = 32;
    int codes[most];
    int count = 0;
    int value = 0;
    bool valid = true;
    for (const QChar c : std::as_const(parameters_)) {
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
            colour_ = -1;
        else if (code >= 30 && code <= 37)
            colour_ = code - 30;
        else if (code >= 90 && code <= 97)
            colour_ = code - 90 + 8;
        else if (code == 38 || code == 48) {
            // 256 colours ("5;n") or true colour ("2;r;g;b"): the first
            // 16 of the 256 are the terminal colours, the rest is let go.
            const int kind = i + 1 < count ? codes[i + 1] : 0;
            const int n = i + 2 < count ? codes[i + 2] : -1;
            if (code == 38)
                colour_ = kind == 5 && n >= 0 && n < 16 ? n : -1;
            i += kind == 5 ? 2 : kind == 2 ? 4 : 1;
        }
    }
}

void TerminalParser::finishControl(char16_t final, Handler& handler)
{
    if (final == u'm') {
        applyGraphics();
        return;
    }
    // Sequences with a private mark first ("ESC [ ? 25 l") are another
    // terminal's business.
    if (!parameters_.isEmpty() && parameters_[0] >= u'<')
        return;
    switch (final) {
    case u'D':
        handler.control(Control::Back, firstNumber(parameters_, 1));
        break;
    case u'G':
        handler.control(Control::ToColumn, firstNumber(parameters_, 1));
        break;
    case u'K':
        handler.control(Control::EraseInLine, firstNumber(parameters_, 0));
        break;
    default:
        break;
    }
}

void TerminalParser::parse(QStringView text, Handler& handler)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const char16_t c = text[i].unicode();
        switch (state_) {
        case State::Text: {
            qsizetype end = i;
            while (end < n && !endsPlainRun(text[end].unicode()))
                ++end;
            if (end > i) {
                handler.text(text.sliced(i, end - i), colour_);
                i = end;
                continue;
            }
            ++i;
            if (c == u'\n') {
                handler.control(Control::LineEnd, 0);
            } else if (c == u'\r') {
                handler.control(Control::CarriageReturn, 0);
            } else if (c == u'\b') {
                handler.control(Control::Back, 1);
            } else if (c == escapeChar) {
                state_ = State::Escape;
            } else if (c == 0x9b) {
                state_ = State::Control;
                parameters_.clear();
            } else if (const char16_t mark = markFor(c)) {
                handler.text(QStringView(&mark, 1), colour_);
            }
            // Any other control character is dropped: shown raw it would
            // be a box or nothing at all.
            continue;
        }
        case State::Escape:
            if (c < 0x20) {
                // A control character ends the sequence and counts as
                // itself: a line end, a carriage return, another ESC.
                state_ = State::Text;
                continue;
            }
            if (c == u'[') {
                state_ = State::Control;
                parameters_.clear();
            } else if (c == u']' || c == u'P' || c == u'X' || c == u'^' || c == u'_') {
                state_ = State::String;
            } else if (c >= 0x20 && c <= 0x2f) {
                state_ = State::EscapeTail;
            } else {
                state_ = State::Text;
            }
            ++i;
            continue;
        case State::EscapeTail:
            if (c < 0x20) {
                state_ = State::Text;
                continue;
            }
            if (c > 0x2f)
                state_ = State::Text;
            ++i;
            continue;
        case State::Control:
            if (c < 0x20) {
                state_ = State::Text;
                continue;
            }
            if (c >= 0x30 && c <= 0x3f) {
                if (parameters_.size() < 64)
                    parameters_.append(QChar(c));
            } else if (c >= 0x40 && c <= 0x7e) {
                state_ = State::Text;
                finishControl(c, handler);
            } else if (c > 0x7e) {
                state_ = State::Text;
            }
            ++i;
            continue;
        case State::String:
            // A title or the like, ended by BEL or ESC \; an unended one
            // ends at the line end, so that it cannot hide the output.
            if (c == 0x07)
                state_ = State::Text;
            else if (c == escapeChar)
                state_ = State::StringEscape;
            else if (c == u'\n') {
                state_ = State::Text;
                continue;
            }
            ++i;
            continue;
        case State::StringEscape:
            state_ = State::Text;
            if (c == u'\\')
                ++i;
            continue;
        }
    }
}

}  // namespace tintwell
