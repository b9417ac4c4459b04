#pragma once

#include "core/runoutput.h"

#include <QColor>
#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>

class QPlainTextEdit;
class QTextCharFormat;
class QTextCursor;

namespace tintwell {

// Keeps a text box showing the kept lines of one run's output without ever
// holding up the window: what came since the last look goes in a bounded
// piece per event (so many lines, characters and colour spans at most),
// newest first when there is more than one piece's worth (a run shown anew
// gets its last lines first, the earlier ones slipped in above them after),
// and lines the run dropped leave the top of the box. A first line then
// says how much earlier output was dropped. The box's last line is put in
// anew when the run changed text it already had (a carriage return that
// overwrote it). Each kept line is one block of the box: the run's lines
// hold nothing that the box would break a line at.
class OutputFeed : public QObject {
    Q_OBJECT
public:
    // The first line's text for `lines` dropped lines of `chars` characters.
    using DroppedNote = std::function<QString(qint64 lines, qint64 chars)>;

    OutputFeed(QPlainTextEdit* view, DroppedNote note, QObject* parent = nullptr);

    // Shows `output` (null: nothing) from the start, in the next events.
    void show(const RunOutput* output);
    const RunOutput* shown() const { return output_; }
    // The shown output changed: takes it up soon.
    void outputChanged();
    // Takes up a piece of it now (the run ended: its end shows with it).
    void takeUpNow();
    // The dropped-output line's wording changed (a language came).
    void noteChanged();

    // Whether the box shows every kept line as it is now.
    bool isCaughtUp() const;
    // How much one event puts into the box at most; a line always goes in
    // whole, so one line more than that may.
    void setStepSize(int lines, qsizetype chars, qsizetype spans);

    // The colour a terminal colour number (0 to 15) is shown in on a white
    // box; on another background the box shows the nearest colour of its
    // hue that reads there (readableOn()).
    static QColor terminalColour(int colour);

signals:
    // The box shows every kept line.
    void caughtUp();

private:
    void step();
    void reset();
    int noteBlocks() const { return hasNote_ ? 1 : 0; }
    void updateNote();
    void removeTopLines(qint64 count);
    // Puts `lines` lines starting at `first` at the end of the box, or
    // before its first line.
    void insertLines(qint64 first, qint64 count, bool atTop);
    void insertLine(QTextCursor& cursor, const RunOutput::Line& line, qsizetype from);
    // The colours that read on the box's background as it is now: worked
    // out again only when the background changed (a theme came).
    struct Colours {
        QRgb background = 0;
        bool made = false;
        QColor terminal[16];
        QColor errors, input, note;
    };
    const Colours& colours() const;
    // Puts the last line in anew, or what came at its end.
    void updateLastLine(qsizetype& chars, qsizetype& spans);
    QTextCharFormat formatOf(OutputChannel channel, int colour) const;

    QPlainTextEdit* view_;
    DroppedNote note_;
    const RunOutput* output_ = nullptr;
    QTimer timer_;
    // The box shows lines viewFirst_ to viewEnd_ - 1, after the note, and
    // of the last of them its first lastLength_ characters, as they were
    // when it had lastRewrites_ rewrites.
    qint64 viewFirst_ = 0;
    qint64 viewEnd_ = 0;
    qsizetype lastLength_ = 0;
    int lastRewrites_ = 0;
    // The colour spans of each line the box shows, from viewFirst_ on:
    // what taking a line out costs, once the run no longer has it.
    std::deque<qsizetype> shownSpans_;
    bool hasNote_ = false;
    qint64 notedLines_ = -1;
    int stepLines_ = 2000;
    qsizetype stepChars_ = 128 * 1024;
    // Each colour span is an insertion of its own, which costs as much as
    // a few hundred characters: a colour change on every character would
    // otherwise make a piece of 128 K insertions, about a tenth of a second.
    qsizetype stepSpans_ = 4000;
    mutable Colours colours_;
};

}  // namespace tintwell
