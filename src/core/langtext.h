#pragma once

#include <QString>
#include <QStringList>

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
inline constexpr int entryCount = 203;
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

// An entry that the program shows in a message box, with the English it
// shows while the language in use lacks the entry. The entries every
// language file holds (66 to 69) have none: a table without a language
// shows them empty.
struct MessageEntry {
    int entry;
    const char* builtIn;  // UTF-8; nullptr for a required entry
    constexpr operator int() const { return entry; }
};

// Every entry by name. A message's English is beside its name; a caption's
// is in its window's control table, which gives its entry by this name.
namespace langentry {
// The main window's menus and buttons; entry 3 is the Exit menu item and
// the Exit button, 13 the Cancel button of the switches dialog.
inline constexpr int fileMenu = 1;
inline constexpr int setPathItem = 2;
// Their English, which the note until the tool is found and Go!'s box when
// it is missing name as well.
inline constexpr const char* fileMenuBuiltIn = "&File";
inline constexpr const char* setPathItemBuiltIn = "Set &path for Bright.exe...";
inline constexpr int exitCaption = 3;
inline constexpr int helpMenu = 4;
inline constexpr int howToUseItem = 5;
inline constexpr int aboutItem = 6;
inline constexpr int languagesMenu = 7;
inline constexpr int browseButton = 8;
inline constexpr int nextButton = 9;
inline constexpr int advancedButton = 10;
inline constexpr int previousButton = 11;
inline constexpr int goButton = 12;
inline constexpr int cancelButton = 13;
// The two pages of the main window and their controls.
inline constexpr int singleFileOption = 14;
inline constexpr int multipleFilesOption = 15;
inline constexpr int originalNameBox = 16;
inline constexpr int overwriteBox = 17;
inline constexpr int sourcePage = 18;
inline constexpr int destinationPage = 19;
inline constexpr int singleSourceFrame = 20;
inline constexpr int multipleSourceFrame = 21;
inline constexpr int namePrefixLabel = 22;
inline constexpr int fileTypeLabel = 23;
inline constexpr int destinationFrame = 24;
inline constexpr int newNameLabel = 25;
inline constexpr int outputTypeLabel = 26;
inline constexpr int inputCaption = 27;
inline constexpr int outputPathCaption = 28;
// The Advanced Switches dialog: its pages, headings and note, then a check
// box or option per switch, named as the switch's member of SwitchChoices.
inline constexpr int generalOptionsPage = 29;
inline constexpr int maskingPage = 30;
inline constexpr int colourSamplingPage = 31;
inline constexpr int otherPage = 32;
inline constexpr int clusteringHeading = 33;
inline constexpr int specialPaletteHeading = 34;
inline constexpr int presetsHeading = 35;
inline constexpr int seeHelpNote = 36;
inline constexpr int sizeBias = 37;
inline constexpr int mipmapColors = 38;
inline constexpr int eightBitInput = 39;
inline constexpr int limitColors = 40;
inline constexpr int commonPalette = 41;
inline constexpr int dither = 42;
inline constexpr int bumpmap = 43;
inline constexpr int useMasking = 44;
inline constexpr int maskPink = 45;
inline constexpr int maskGrey = 46;
inline constexpr int maskColor = 47;
inline constexpr int maskPinkish = 48;
inline constexpr int blackInPalette = 49;
inline constexpr int magicWand = 50;
inline constexpr int cleanedMask = 51;
inline constexpr int nearBlackToBlack = 52;
inline constexpr int yccSpace = 53;
inline constexpr int rgbSpace = 54;
inline constexpr int samplingDepths = 55;
inline constexpr int downscaledVersions = 56;
inline constexpr int limitInputColors = 57;
inline constexpr int autoCombine = 58;
inline constexpr int preSamplingDepths = 59;
inline constexpr int combineByError = 60;
inline constexpr int usePalette = 61;
inline constexpr int writePaletteRamp = 62;
inline constexpr int fastPreset = 63;
inline constexpr int bestPreset = 64;
inline constexpr int perfectPreset = 65;

// The messages every language file holds, and its own name.
inline constexpr MessageEntry noSingleSource{66, nullptr};
inline constexpr MessageEntry noOutputName{67, nullptr};
inline constexpr MessageEntry fileNotFound{68, nullptr};
inline constexpr MessageEntry launchFailedSecondLine{69, nullptr};
// Entry 70 is the language's own name, read but never shown.
inline constexpr int languageName = 70;

// The tool's output window: its title and captions, then the words it
// builds each run's status from, and its first message.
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
inline constexpr MessageEntry folderNotOpened{83, "The output folder could not be opened in a file manager:"};
// Answering the tool, and a Go! of a job still running.
inline constexpr int toolOutputCloseInput = 84;
inline constexpr int toolInputPlaceholder = 85;
inline constexpr MessageEntry jobStillRunning{86, "This job is still running, so Go! started nothing new. Stop ends it."};

// The destination page's note until the tool is found.
inline constexpr int toolNotFoundNote = 87;
// What is wrong with a typed source file; "%1" is the file.
inline constexpr MessageEntry sourceNotFound{88, "There is no file %1. Type the full name of a BMP, TGA or PCX picture, or choose one with Browse...."};
inline constexpr MessageEntry sourceIsFolder{89, "%1 is a folder. Type the name of a picture in it, or choose one with Browse...."};
inline constexpr MessageEntry sourceNotPicture{90, "%1 is not a BMP, TGA or PCX picture: its name must end in .bmp, .tga or .pcx."};
// Go!'s refusals (JobMessages).
inline constexpr MessageEntry outputIsInputFile{91, "The output file would be the input file itself: %1. Type another name for the new file or choose another output folder."};
inline constexpr MessageEntry outputOverwritesInputs{92, "The output folder is the input folder and the output type is the input type, so the results would replace the input files (%1). Choose another output folder or another output type."};
inline constexpr MessageEntry nameWithBlank{93, "The name '%1' holds a blank. On Windows bright.exe would get only the part before it. Type a name without blanks."};
inline constexpr MessageEntry prefixWithBlank{94, "The start of the file names '%1' holds a blank. On Windows bright.exe would get only the part before it. Type it without blanks."};
inline constexpr MessageEntry inputWithoutShortName{95, "The file name '%1' holds a blank, and the disk keeps no short name for it, so bright.exe would get only the part before the blank. Rename the file without blanks or copy it to a disk with short names."};
// The switches dialog's value checks: "%1" is the switch, "%2" and "%3"
// the range.
inline constexpr MessageEntry switchValueRange{96, "The value for %1 must be from %2 to %3."};
inline constexpr MessageEntry switchValueAtLeast{97, "The value for %1 must be a whole number of %2 or more."};
inline constexpr MessageEntry switchValueNumber{98, "The value for %1 must be a number."};
inline constexpr MessageEntry switchFileWithBlank{99, "%1 needs the name of a file. On Windows the name cannot hold a blank: bright.exe would get only the part before it."};
// A setting that could not be stored: "%1" is the file, "%2" the reason.
inline constexpr MessageEntry settingNotStored{100, "A setting could not be stored in %1: %2. Tintwell goes on with it until it ends, but will not remember it at the next start."};
inline constexpr MessageEntry reasonNoPermission{101, "there is no permission to write there"};
inline constexpr MessageEntry reasonDiskFull{102, "the disk is full"};
inline constexpr MessageEntry reasonNotAFile{103, "it is a folder, not a file"};
inline constexpr MessageEntry reasonLockHeld{104, "another program holds its lock file %1, and Tintwell gave up waiting for it"};
inline constexpr MessageEntry reasonOther{105, "it could not be written (%1)"};
inline constexpr MessageEntry jobStartedSettingNotKept{106, "The job was started, but its settings were not kept."};

// Bounded output, saving and clearing runs, and a multiple-file job's
// progress.
inline constexpr int runFailed = 107;          // "failed" in "Run 2: failed, exit code 3"
inline constexpr int toolOutputSave = 108;
inline constexpr int toolOutputClear = 109;
inline constexpr int outputDropped = 110;      // "%1 earlier lines (%2) ..."; %1 lines, %2 their size
inline constexpr int progressOf = 111;         // "%1 of %2" files
inline constexpr MessageEntry outputNotSaved{112, "The output could not be saved to:"};
inline constexpr int saveOutputTitle = 113;
// Go!'s refusals of names a Windows tool would get in part or changed
// (JobMessages): "%1" the path or name, "%2" the code page.
inline constexpr MessageEntry blankWithoutShortName{114, "%1 holds a blank, and the disk keeps no short name for it, so bright.exe would get only the part before the blank. Rename it without blanks, or copy the files to a disk that keeps short names."};
inline constexpr MessageEntry outsideCodePageWithoutShortName{115, "The name %1 holds characters that bright.exe cannot receive: Windows gives the tool its command line in code page %2, which lacks them, and the disk keeps no short name for it, so the tool would open another file or none. Rename it using only characters of code page %2, or copy the files to a disk that keeps short names."};
inline constexpr MessageEntry newNameOutsideCodePage{116, "The name '%1' holds characters that bright.exe cannot receive: Windows gives the tool its command line in code page %2, which lacks them, so the tool would write another name. Type a name using only characters of code page %2."};

// The spool files of the runs, and a paste into the answer line. %1 the
// temporary folder and %2 the system's words; for the others see
// ToolOutputWindow::spoolProblemText.
inline constexpr MessageEntry spoolNotMade{117, "Save output... cannot save this run: no copy of its output could be kept in the temporary folder %1 (%2)."};
// %1 folder, %2 size kept, %3 the system's words
inline constexpr MessageEntry spoolWriteFailed{118, "The copy of this run's output in the temporary folder %1 stopped after %2 (%3); Save output... saves that much."};
// %1 the limit, %2 folder, %3 size kept
inline constexpr MessageEntry spoolLimitReached{119, "The copies of all runs' output may take at most %1 of the temporary folder %2 together; this run's copy stopped after %3, and Save output... saves that much."};
// %1 folder, %2 the limit
inline constexpr MessageEntry spoolGaveWay{120, "The copy of this run's output was removed from the temporary folder %1 to make room for newer runs (all runs together may take %2); Save output... can no longer save it."};
// %1 characters pasted, %2 the most the line takes
inline constexpr MessageEntry pasteTooLong{121, "The pasted text is %1 characters long on one line; the answer line takes at most %2. Nothing was pasted."};

// More of Go!'s refusals (JobMessages): "%1" the file in the output folder
// and "%2" the input file it is, then "%1" the input file; and a source file
// whose name the system's encoding cannot carry.
inline constexpr MessageEntry outputIsLinkToInput{122, "%1 in the output folder is another name (a link) for the input file %2, so the job would write over the input. Choose another output folder, or remove that link from it."};
inline constexpr MessageEntry palettePictureIsInput{123, "The palette picture that -writepal names would be written over the input file %1. Give the palette picture another name or folder under Advanced...."};
inline constexpr MessageEntry sourceNameNotInEncoding{124, "The name of %1 is not valid in this system's character encoding, so Tintwell cannot hand it to bright.exe as it is on the disk. Rename the file with the system's file manager, or copy it under another name, and choose it again."};
// A settings file too big to be read: "%1" is the file, "%2" its size.
inline constexpr MessageEntry settingsNotRead{125, "Tintwell did not read its settings file %1: at %2 it is far bigger than the few lines Tintwell keeps there. Tintwell starts with its default settings, leaves the file as it is, and remembers nothing until the file is removed or shortened."};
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
inline constexpr MessageEntry consoleEndLine{136, "The tool ended with exit code %1. Press any key to close this window."};
inline constexpr MessageEntry consoleStillRunning{137, "This job is still running, so Go! started nothing new. Closing this window ends it."};
inline constexpr MessageEntry toolsStillRunning{138, "Tools still running in windows of their own: %1. End them, and everything they started, before Tintwell closes? Yes ends them, No leaves them running, Cancel keeps Tintwell open."};
// The note both pages show until the tool is found: "%1" is the File menu
// and "%2" its Set path item, as the menu shows them (without the Alt key
// mark). Entry 87 was the destination page's note before it; an older file
// that has it and not this one still shows its own wording.
inline constexpr int toolNoteGuide = 139;
// Go!'s box when the tool is not there: "%1" the file looked for.
inline constexpr MessageEntry toolLookedFor{140, "Tintwell looked for it as %1. bright.exe may be in any folder: pick it where it is."};
// The title of the Advanced dialog's file dialog for the palette picture.
inline constexpr int paletteDialogTitle = 141;
// What the preview says about a picture it cannot show: %1 is the file.
inline constexpr MessageEntry previewUnknownType{142, "%1 cannot be previewed: only BMP, TGA and PCX pictures can, known by the ending of their names (.bmp, .tga, .pcx)."};
inline constexpr MessageEntry previewCannotOpen{143, "%1 cannot be opened: %2."};
inline constexpr MessageEntry previewBadHeader{144, "%1 is not a %2 picture that can be read: its header is damaged, or it is of a kind the preview does not know."};
inline constexpr MessageEntry previewTooBig{145, "%1 is too big to preview (%2 \u00d7 %3 pixels): it would take %4 MiB of memory, more than the %5 MiB the preview allows."};
inline constexpr MessageEntry previewDamaged{146, "%1 is damaged or cut short: its %2 picture data cannot be decoded."};
inline constexpr MessageEntry previewReaderMissing{147, "%1 cannot be previewed: the %2 reader %3 cannot be loaded (%4). Installing Tintwell again puts it back."};
// The output window: the answer line's label, a run's status while the
// tool may wait for an answer, the question before Save output... replaces
// a file ("%1" the file), and the output folder when xdg-open is missing
// ("%1" the folder).
inline constexpr int toolOutputAnswer = 148;
inline constexpr int runMayBeWaiting = 149;
inline constexpr MessageEntry replaceSavedFile{150, "%1 already exists. Replace it with the tool's output? Yes replaces it, No lets you choose another name, Cancel saves nothing."};
inline constexpr MessageEntry folderOpenerMissing{151, "The output folder %1 cannot be opened in a file manager: the program xdg-open, which does that, is not installed. Install the package xdg-utils (for example with: sudo apt install xdg-utils), or open the folder in a file manager yourself."};
// The preview: the destination page's button; the preview window's title,
// captions, facts line ("%1" to "%5": width, height, bits per pixel, colours,
// file size), its word while colours are counted, a swatch's tip ("%1" the
// index, "%2" to "%4" red, green, blue) and its button; the output window's
// mark of a preview's run, its Compare button, and its notes when a preview
// is not shown ("%1" how the tool ended, or the file it did not write); and
// the messages of a preview that does not run.
inline constexpr int previewButton = 152;
inline constexpr int previewTitle = 153;
inline constexpr int previewOriginal = 154;
inline constexpr int previewResult = 155;
inline constexpr int previewZoom = 156;
inline constexpr int previewFitToWindow = 157;
inline constexpr int previewFacts = 158;
inline constexpr int previewCounting = 159;
inline constexpr int previewPalette = 160;
inline constexpr int previewSwatch = 161;
inline constexpr int previewUseSwitches = 162;
inline constexpr int previewRunMark = 163;
inline constexpr int toolOutputCompare = 164;
inline constexpr int previewNotShown = 165;
inline constexpr int previewNoOutput = 166;
inline constexpr MessageEntry previewWritesOutside{167, "The preview did not run: it would write %1, outside its own temporary folder. Give that file a name without a folder under Advanced..., or run the real job with Go!."};
inline constexpr MessageEntry previewNoPicture{168, "The preview has no picture to run on: %1 matches no file. Choose another folder or prefix on the first page."};
inline constexpr MessageEntry previewFolderNotMade{169, "The preview did not run: no temporary folder could be made in %1 (%2)."};
// The output window's job of pictures: each picture's status, the list's
// label, "k of N" with the failures apart, the summary, the Command box's
// count of the other pictures, why a job runs as one, and its listing.
inline constexpr int pictureWaiting = 170;
inline constexpr int pictureConverting = 171;
inline constexpr int pictureDone = 172;
inline constexpr int pictureSkipped = 173;
inline constexpr int toolOutputPictures = 174;
inline constexpr int picturesProgressFailed = 175;  // %1 finished, %2 pictures, %3 failed
inline constexpr int picturesSummary = 176;         // %1 converted, %2 failed, %3 skipped
inline constexpr int picturesMoreLikeIt = 177;      // %1 other pictures
inline constexpr int oneRunForAllPictures = 178;    // %1 the switch
inline constexpr int picturesListing = 179;
inline constexpr MessageEntry existingOutputsQuestion{180, "%1 of the %2 pictures already have their output file in %3, such as %4. Yes overwrites them, No skips them and converts the others, Cancel converts nothing."};
inline constexpr int pictureJobCancelled = 181;
// The file dialog Tintwell shows on Linux: its buttons (Cancel is entry
// 13), the labels of its lists and boxes, its note while a folder is being
// listed and the lines it shows about a name it cannot take.
inline constexpr int fileDialogOpen = 182;
inline constexpr int fileDialogSave = 183;
inline constexpr int fileDialogFileName = 184;
inline constexpr int fileDialogFolders = 185;
inline constexpr int fileDialogFileTypes = 186;
inline constexpr int fileDialogDrives = 187;
inline constexpr MessageEntry fileDialogListing{188, "Listing the files..."};
inline constexpr MessageEntry fileDialogDriveUnreadable{189, "The drive %1 cannot be read."};
inline constexpr MessageEntry fileDialogFolderUnreadable{190, "The folder %1 cannot be opened: it cannot be read."};
inline constexpr MessageEntry fileDialogFolderDenied{191, "The folder %1 cannot be opened: permission denied."};
inline constexpr MessageEntry fileDialogNotAFile{192, "%1 is not a file."};
inline constexpr MessageEntry fileDialogNameNotInEncoding{193, "%1 cannot be opened: its name is not valid in this system's encoding. Rename the file with a file manager and try again."};
inline constexpr MessageEntry fileDialogNotFound{194, "%1 was not found. Check the name and the folder."};
inline constexpr MessageEntry fileDialogFolderNotFound{195, "The folder %1 was not found. Check the name and the folder."};
// The file types that the dialogs for the tool and the palette picture
// name in their type list.
inline constexpr int fileTypeTool = 196;
inline constexpr int fileTypeAll = 197;
// Why a folder list cannot enter the folder the user opened there ("%1" the
// folder; "%2" the system's own words for what went wrong), on the pages in
// a box and in the file dialog on its line.
inline constexpr MessageEntry folderGone{198, "The folder %1 no longer exists."};
inline constexpr MessageEntry folderIsNoFolder{199, "%1 is not a folder."};
inline constexpr MessageEntry folderNoPermission{200, "The folder %1 cannot be opened: you have no permission to read it. Its owner or an administrator can give you that permission."};
inline constexpr MessageEntry folderNameNotInEncoding{201, "The folder %1 cannot be opened: its name is not valid text in this system's character encoding, so it cannot be asked for by name. Rename it with a file manager or a shell to use it here."};
inline constexpr MessageEntry folderOpenFailed{202, "The folder %1 cannot be opened: %2."};
inline constexpr MessageEntry folderNotEntered{203, "The folder %1 cannot be opened."};
}  // namespace langentry

// Every message entry, in the order of their numbers.
inline constexpr MessageEntry messageEntries[] = {
    langentry::noSingleSource,
    langentry::noOutputName,
    langentry::fileNotFound,
    langentry::launchFailedSecondLine,
    langentry::folderNotOpened,
    langentry::jobStillRunning,
    langentry::sourceNotFound,
    langentry::sourceIsFolder,
    langentry::sourceNotPicture,
    langentry::outputIsInputFile,
    langentry::outputOverwritesInputs,
    langentry::nameWithBlank,
    langentry::prefixWithBlank,
    langentry::inputWithoutShortName,
    langentry::switchValueRange,
    langentry::switchValueAtLeast,
    langentry::switchValueNumber,
    langentry::switchFileWithBlank,
    langentry::settingNotStored,
    langentry::reasonNoPermission,
    langentry::reasonDiskFull,
    langentry::reasonNotAFile,
    langentry::reasonLockHeld,
    langentry::reasonOther,
    langentry::jobStartedSettingNotKept,
    langentry::outputNotSaved,
    langentry::blankWithoutShortName,
    langentry::outsideCodePageWithoutShortName,
    langentry::newNameOutsideCodePage,
    langentry::spoolNotMade,
    langentry::spoolWriteFailed,
    langentry::spoolLimitReached,
    langentry::spoolGaveWay,
    langentry::pasteTooLong,
    langentry::outputIsLinkToInput,
    langentry::palettePictureIsInput,
    langentry::sourceNameNotInEncoding,
    langentry::settingsNotRead,
    langentry::consoleEndLine,
    langentry::consoleStillRunning,
    langentry::toolsStillRunning,
    langentry::toolLookedFor,
    langentry::previewUnknownType,
    langentry::previewCannotOpen,
    langentry::previewBadHeader,
    langentry::previewTooBig,
    langentry::previewDamaged,
    langentry::previewReaderMissing,
    langentry::replaceSavedFile,
    langentry::folderOpenerMissing,
    langentry::previewWritesOutside,
    langentry::previewNoPicture,
    langentry::previewFolderNotMade,
    langentry::existingOutputsQuestion,
    langentry::fileDialogListing,
    langentry::fileDialogDriveUnreadable,
    langentry::fileDialogFolderUnreadable,
    langentry::fileDialogFolderDenied,
    langentry::fileDialogNotAFile,
    langentry::fileDialogNameNotInEncoding,
    langentry::fileDialogNotFound,
    langentry::fileDialogFolderNotFound,
    langentry::folderGone,
    langentry::folderIsNoFolder,
    langentry::folderNoPermission,
    langentry::folderNameNotInEncoding,
    langentry::folderOpenFailed,
    langentry::folderNotEntered,
};

constexpr bool isMessageEntry(int k)
{
    for (const MessageEntry& message : messageEntries) {
        if (message.entry == k)
            return true;
    }
    return false;
}

// The entries a window shows as its own texts: every entry but the
// messages and the language's own name (entry 70).
constexpr bool isCaptionEntry(int k)
{
    return k >= 1 && k <= entryCount && k != langentry::languageName && !isMessageEntry(k);
}

// The message in `texts`, or its built-in English where `texts` lacks it:
// what every window and the Go! command show.
QString languageText(const LangText& texts, const MessageEntry& message);
// Entry `entry` of `texts`, or `builtIn` (UTF-8) where `texts` lacks it: a
// window's text shown before its texts are put on it.
QString languageText(const LangText& texts, int entry, const char* builtIn);
// The message's built-in English alone.
inline QString builtInText(const MessageEntry& message) { return QString::fromUtf8(message.builtIn); }
// `text` with "%1", "%2"... replaced by `values` in one pass, so that a
// value holding "%2" (a file or folder name) stays as it is; a translation
// may put the values in another order or leave one out.
QString fillPlaceholders(const QString& text, const QStringList& values);

}  // namespace tintwell
