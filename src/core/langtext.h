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
inline constexpr int entryCount = 138;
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

// The destination page's note until the tool is found.
inline constexpr int toolNotFoundNote = 87;
// What is wrong with a typed source file; "%1" is the file.
inline constexpr int sourceNotFound = 88;
inline constexpr int sourceIsFolder = 89;
inline constexpr int sourceNotPicture = 90;
// Go!'s refusals (JobMessages).
inline constexpr int outputIsInputFile = 91;
inline constexpr int outputOverwritesInputs = 92;
inline constexpr int nameWithBlank = 93;
inline constexpr int prefixWithBlank = 94;
inline constexpr int inputWithoutShortName = 95;
// The switches dialog's value checks: "%1" is the switch, "%2" and "%3"
// the range.
inline constexpr int switchValueRange = 96;
inline constexpr int switchValueAtLeast = 97;
inline constexpr int switchValueNumber = 98;
inline constexpr int switchFileWithBlank = 99;
// A setting that could not be stored: "%1" is the file, "%2" the reason.
inline constexpr int settingNotStored = 100;
inline constexpr int reasonNoPermission = 101;
inline constexpr int reasonDiskFull = 102;
inline constexpr int reasonNotAFile = 103;
inline constexpr int reasonLockHeld = 104;
inline constexpr int reasonOther = 105;
inline constexpr int jobStartedSettingNotKept = 106;

// Bounded output, saving and clearing runs, and a multiple-file job's
// progress.
inline constexpr int runFailed = 107;          // "failed" in "Run 2: failed, exit code 3"
inline constexpr int toolOutputSave = 108;
inline constexpr int toolOutputClear = 109;
inline constexpr int outputDropped = 110;      // "%1 earlier lines (%2) ..."; %1 lines, %2 their size
inline constexpr int progressOf = 111;         // "%1 of %2" files
inline constexpr int outputNotSaved = 112;
inline constexpr int saveOutputTitle = 113;
// Go!'s refusals of names a Windows tool would get in part or changed
// (JobMessages): "%1" the path or name, "%2" the code page.
inline constexpr int blankWithoutShortName = 114;
inline constexpr int outsideCodePageWithoutShortName = 115;
inline constexpr int newNameOutsideCodePage = 116;

// The spool files of the runs, and a paste into the answer line. %1 the
// temporary folder and %2 the system's words; for the others see
// ToolOutputWindow::spoolProblemText.
inline constexpr int spoolNotMade = 117;
inline constexpr int spoolWriteFailed = 118;   // %1 folder, %2 size kept, %3 the system's words
inline constexpr int spoolLimitReached = 119;  // %1 the limit, %2 folder, %3 size kept
inline constexpr int spoolGaveWay = 120;       // %1 folder, %2 the limit
inline constexpr int pasteTooLong = 121;       // %1 characters pasted, %2 the most the line takes

// More of Go!'s refusals (JobMessages), and a source file whose name the
// system's encoding cannot carry.
inline constexpr int outputIsLinkToInput = 122;
inline constexpr int palettePictureIsInput = 123;
inline constexpr int sourceNameNotInEncoding = 124;
// A settings file too big to be read: "%1" is the file, "%2" its size.
inline constexpr int settingsNotRead = 125;
// A run whose tool has ended while what it started goes on: "%1" is how
// the tool ended ("exit code 0").
inline constexpr int toolEndedOthersRun = 126;

// The help window's note while the tool's documentation is missing: "%1" the
// file, "%2" the user's folder, "%3" the program's.
inline constexpr int helpToolDocumentMissing = 127;
// The About window: "%1" is the version, the translations' own names, the
// licence file (one of the two wordings after it) and the file's name.
inline constexpr int aboutVersion = 128;
inline constexpr int aboutRelease = 129;
inline constexpr int aboutLauncher = 130;
inline constexpr int aboutCredit = 131;
inline constexpr int aboutCopyright = 132;
inline constexpr int aboutLicenceBeside = 133;
inline constexpr int aboutLicenceWithIt = 134;
inline constexpr int aboutSeparateTool = 135;
// The tool's console of its own (Windows): its end line ("%1" the exit
// code), its note on a second Go! of the job, and the question on exit
// while tools still run there ("%1" how many).
inline constexpr int consoleEndLine = 136;
inline constexpr int consoleStillRunning = 137;
inline constexpr int toolsStillRunning = 138;
}  // namespace langentry

// Entries 1 to 65 and every optional entry are captions; 66 to 70 are not.
constexpr bool isCaptionEntry(int k)
{
    return (k >= 1 && k < langentry::noSingleSource) || (k > requiredEntries && k <= entryCount);
}

}  // namespace tintwell
