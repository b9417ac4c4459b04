#pragma once

#include <QString>
#include <QStringView>

namespace tintwell {

// Reading the help window's text files: a whole file at a time, decoded the
// way every text file of the program folder is.
struct HelpFileRead {
    enum class Outcome { Read, NotFound, Unreadable };
    Outcome outcome = Outcome::Read;
    QString text;         // the decoded content; empty unless read
    QString description;  // why reading failed; empty when read
    bool cut = false;     // the file is longer than the limit: `text` is its start
};

// The help window's caps, chosen so that it opens within a second with both
// files at their caps whatever their shape (measured: bench/help). The text
// box spends time and memory per line (about 2.5 microseconds and 450 bytes
// each), so a file of line ends alone costs the most; lines are cut at a fixed
// length, since laying out one very long line grows faster than its length.
// Far beyond any documentation, and each file on its own.
inline constexpr qint64 helpFileReadLimit = qint64(4) * 1024 * 1024;
inline constexpr qsizetype maxShownHelpLines = 50000;
inline constexpr qsizetype maxShownHelpLineLength = 1000;

// The tool's own documentation, a separate download the help window shows
// after the program's notes.
inline constexpr char toolDocumentName[] = "Bright183Public.txt";

// The usage notes of `language`: "help-" + its name + ".txt" beside its
// language file, so that the notes of "German" are help-German.txt. help.txt
// holds the English notes and serves every language without its own.
QString helpFileName(const QString& language);

// The user's own data folder that Tintwell reads besides its program folder
// (on Linux ~/.local/share/tintwell, or below $XDG_DATA_HOME): a package
// user cannot write the program folder.
QString userDataFolder();

// Opens, reads and closes one file, at most `limit` bytes of it. An empty
// file is read as empty text.
HelpFileRead readHelpFile(const QString& path, qint64 limit = helpFileReadLimit);

// What the help window shows of one file's text: at most `maxLines` lines,
// and a line longer than `maxLineLength` broken into lines of at most that
// length, after a blank near the end where there is one, and never inside a
// character or before a combining mark. CR LF, LF, CR and the other
// characters the text box starts a new line at each end a line. A length
// below 2 counts as 2.
struct ShownHelpText {
    QString text;
    bool cut = false;  // lines after the first `maxLines` were left out
};
ShownHelpText shownHelpText(QStringView text, qsizetype maxLines = maxShownHelpLines,
                            qsizetype maxLineLength = maxShownHelpLineLength);

}  // namespace tintwell
