#pragma once

#include "core/terminalparser.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <deque>

namespace tintwell {

// The two streams a tool writes to, what the user sent it (as echoed) and
// what the program itself says about the run.
enum class OutputChannel { Output, Errors, Input, Note };

// How much of a run's output stays in memory. The output view lays out
// every kept line, so the tail is kept short; the tool's bytes go to the
// run's spool file (see SpoolFile), from where they can be saved.
struct OutputLimits {
    int keptLines = 10000;
    qsizetype keptBytes = qsizetype(4) << 20;  // of memory, as estimated by RunOutput
    // A longer line goes on in the next one: a text box lays a line out as
    // a whole, in time that grows faster than its length.
    int lineChars = 2000;
    // A line shows this many colour spans at most; its text after them has
    // no colour of its own. The box lays each span out as a piece of its
    // own: a colour change on every character of a long line took it tens
    // of milliseconds for each line on screen.
    int lineSpans = 256;
};

// The text a run of the tool wrote, as it is shown: lines in the order they
// came, a line of one stream never continued by the other (a piece of one
// stream that comes while the other has left its line open starts a line of
// its own), long lines broken into pieces (never inside a surrogate pair),
// with the colours and cursor controls that a TerminalParser reads from
// each stream. As on a terminal, a carriage return goes back to the start of
// the open line and what follows overwrites it, a backspace goes back one
// character, "ESC [ K" erases and "ESC [ D" and "ESC [ G" move back (a
// progress bar stays one line; CR LF ends a line as LF does); a control
// moves only in the stream's own open line. The parser's marks for the
// characters that a text box would take as a line break of its own keep a
// box showing the kept lines to exactly these lines. Only the newest lines
// are kept (OutputLimits); the dropped ones are counted. The tool's bytes
// themselves go to the run's spool file (SpoolFile).
//
// Lines are numbered from 0 at the run's first line; a dropped line keeps
// its number, so that a view can tell what it has already shown.
class RunOutput {
public:
    // A stretch of a line in one of the 16 terminal colours (0 to 7, then
    // their bright forms).
    struct Span {
        int start = 0;
        int length = 0;
        int colour = 0;
    };
    struct Line {
        QString text;
        QList<Span> spans;  // in order, OutputLimits::lineSpans at most; the text outside them has no colour of its own
        OutputChannel channel = OutputChannel::Output;
        bool ended = false;  // the tool ended the line, rather than a break of ours
        // Counts the changes to text the line already had (overwritten or
        // erased), as against text added at its end: a view that showed
        // the line shows it anew when this changes. Only the open last
        // line changes so.
        int rewrites = 0;
    };

    explicit RunOutput(OutputLimits limits = {});
    ~RunOutput();
    RunOutput(const RunOutput&) = delete;
    RunOutput& operator=(const RunOutput&) = delete;

    // Applies new limits, dropping what they no longer keep.
    void setLimits(const OutputLimits& limits);
    const OutputLimits& limits() const { return limits_; }

    // Takes text as decoded from one stream, as the tool wrote it (line
    // ends LF or CR LF).
    void append(QStringView text, OutputChannel channel);

    // The kept lines are those numbered firstLine() to endLine() - 1.
    qint64 firstLine() const { return first_; }
    qint64 endLine() const { return first_ + qint64(lines_.size()); }
    const Line& line(qint64 number) const { return lines_[size_t(number - first_)]; }
    // Whether more text may still join the last line.
    bool lastLineOpen() const { return open_ && !lines_.empty(); }

    // What was dropped: lines, and their characters with their line ends.
    qint64 droppedLines() const { return first_; }
    qint64 droppedChars() const { return droppedChars_; }
    // The memory the kept lines take, as estimated for the limits.
    qsizetype keptBytes() const { return keptBytes_; }
    // Drops the oldest lines until the kept ones take at most `bytes`.
    void dropTo(qsizetype bytes);

    // Everything kept of one stream, as the tool wrote it (without our
    // breaks and colour sequences).
    QString text(OutputChannel channel) const;

    // Drops every kept line; what comes later is kept again.
    void clear();

private:
    struct Applier;

    Line& openLineFor(OutputChannel channel);
    // The open last line if it is `channel`'s, else null.
    Line* ownOpenLine(OutputChannel channel);
    void addText(QStringView text, OutputChannel channel, int colour);
    void replaceInLine(Line& line, qsizetype from, qsizetype to, QStringView text, int colour);
    void moveBack(OutputChannel channel, qsizetype characters);
    void eraseInLine(OutputChannel channel, int mode);
    void endLine(OutputChannel channel);
    void closeLastLine();
    void applyLimits();
    void dropFront();
    void skipWholeLines(qint64 chars, qint64 lines);

    OutputLimits limits_;
    std::deque<Line> lines_;
    qint64 first_ = 0;
    qint64 droppedChars_ = 0;
    qsizetype keptBytes_ = 0;
    bool open_ = false;  // the last line may still grow
    qsizetype column_ = 0;  // where the next text goes in the open line (a UTF-16 index)
    TerminalParser parsers_[4];  // one per channel: a sequence may be split between reads
};

}  // namespace tintwell
