#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace tintwell {

// Entries 1 to requiredEntries are the records every language file holds. They
// keep their numbers and meaning for good: the shipped files and users' own
// rely on them, so a file with fewer records is refused.
inline constexpr int requiredEntries = 70;

// Every entry the program knows. The entries after requiredEntries are
// optional: a file may stop after record 70 (or anywhere after it), and a
// control whose entry the file does not hold keeps its built-in text.
//
// How to add an entry: raise entryCount by one; the new entry's number is the
// new entryCount. Give it to the control's row in its window's table (the
// row's built-in text is what shows without it) and add one line at the end
// of each shipped language file in data/. Files without that line still load.
inline constexpr int entryCount = 93;
static_assert(entryCount >= requiredEntries);

// The language text table: entries 1 to size(), none held until a language
// file has been read.
class LangText {
public:
    explicit LangText(int size = entryCount) : entries_(size > 0 ? size : 0) {}

    int size() const { return int(entries_.size()); }

    // Whether entry k holds a text: the last file read had that record, or it
    // was set. Out-of-range entries are never held.
    bool has(int k) const { return valid(k) && entries_[k - 1].has_value(); }
    // The text of entry k; empty when it holds none.
    QString entry(int k) const { return has(k) ? *entries_[k - 1] : QString(); }
    // Out-of-range entries are never written, so a caller with a bad index
    // cannot corrupt the table.
    void setEntry(int k, const QString& text)
    {
        if (valid(k))
            entries_[k - 1] = text;
    }
    // Entries `first` to size() hold nothing afterwards.
    void clearFrom(int first)
    {
        for (int k = first < 1 ? 1 : first; k <= size(); ++k)
            entries_[k - 1].reset();
    }

    friend bool operator==(const LangText&, const LangText&) = default;

private:
    bool valid(int k) const { return k >= 1 && k <= size(); }
    std::vector<std::optional<QString>> entries_;
};

// Message entries, named where they are used.
namespace langentry {
inline constexpr int noSingleSource = 66;
inline constexpr int noOutputName = 67;
inline constexpr int fileNotFound = 68;
inline constexpr int launchFailedSecondLine = 69;
// Entry 70 is the language's own name, read but never shown.
inline constexpr int languageName = 70;

// The tool's output window: its title and captions, then the words it
// builds each run's status from, and its one message.
inline constexpr int toolOutputTitle = 71;
inline constexpr int toolOutputRuns = 72;
inline constexpr int toolOutputCommand = 73;
inline constexpr int toolOutputOutput = 74;
inline constexpr int toolOutputStop = 75;
inline constexpr int toolOutputOpenFolder = 76;
inline constexpr int toolOutputClose = 77;
inline constexpr int runWord = 78;        // "Run" in "Run 2: exit code 0, 1.3 s"
inline constexpr int runRunning = 79;
inline constexpr int runExitCode = 80;
inline constexpr int runSignal = 81;
inline constexpr int runStopped = 82;
inline constexpr int folderNotOpened = 83;
// Answering the tool, and a Go! of a job still running.
inline constexpr int toolOutputCloseInput = 84;
inline constexpr int toolInputPlaceholder = 85;
inline constexpr int jobStillRunning = 86;
// Bounded output, saving and clearing runs, and a multiple-file job's
// progress.
inline constexpr int runFailed = 87;          // "failed" in "Run 2: failed, exit code 3"
inline constexpr int toolOutputSave = 88;
inline constexpr int toolOutputClear = 89;
inline constexpr int outputDropped = 90;      // "%1 earlier lines (%2) ..."; %1 lines, %2 their size
inline constexpr int progressOf = 91;         // "%1 of %2" files
inline constexpr int outputNotSaved = 92;
inline constexpr int saveOutputTitle = 93;
}  // namespace langentry

// Entries 1 to 65 and every optional entry are captions; 66 to 70 are not.
constexpr bool isCaptionEntry(int k)
{
    return (k >= 1 && k < langentry::noSingleSource) || (k > requiredEntries && k <= entryCount);
}

}  // namespace tintwell
