#pragma once

#include <QString>
#include <QStringView>

namespace tintwell {

// Reads what a tool wrote for a terminal, as one stream's decoded text:
// stretches of text with their colour (SGR "ESC [ ... m", the 16 terminal
// colours 0 to 7 and their bright forms 8 to 15), and the controls that
// move within a line: line end, carriage return, backspace, "ESC [ D"
// (cursor back), "ESC [ G" (to a column) and "ESC [ K" (erase in line).
// Every other escape sequence (titles, other cursor moves, private modes)
// and control character is dropped. A sequence may be split between two
// reads: the parser remembers where it stands. Characters that a text box
// would take as a line break of its own (U+2028, U+2029, U+FDD0, U+FDD1)
// come out as visible marks instead.
class TerminalParser {
public:
    enum class Control {
        LineEnd,         // LF
        CarriageReturn,  // CR: back to the line's start
        Back,            // backspace, "ESC [ n D": `number` characters back
        ToColumn,        // "ESC [ n G": to column `number`, from 1
        EraseInLine,     // "ESC [ n K": 0 from the cursor on, 1 up to it, 2 all
    };
    // What the text holds, in order. The text of text() is only valid
    // during the call.
    class Handler {
    public:
        virtual void text(QStringView text, int colour) = 0;  // colour -1: none
        virtual void control(Control control, int number) = 0;

    protected:
        ~Handler() = default;
    };

    void parse(QStringView text, Handler& handler);
    // Between sequences: the next text starts as text.
    bool betweenSequences() const { return state_ == State::Text; }
    // The colour text has now; -1 for none.
    int colour() const { return colour_; }

    // Whether `text` holds no control characters (but line ends) and so no
    // sequences: most of what a tool writes, and what a flood is made of.
    static bool isPlain(QStringView text);

private:
    enum class State { Text, Escape, EscapeTail, Control, String, StringEscape };
    void applyGraphics();
    void finishControl(char16_t final, Handler& handler);

    State state_ = State::Text;
    QString parameters_;
    int colour_ = -1;
};

}  // namespace tintwell
