/*
 * Maps the numbered texts of a language to the places in the windows that show them, as one
 * constant table handed out read-only. An entry number is the position of a record in the language
 * file, since parseLanguageText stores record k as entry k, so renumbering a row picks another
 * text. Six entries (2, 3, 5, 6, 10 and 20) have two rows each, so one translated text serves two
 * places: entry 10 is both the cmdSwitches button and the title of frmSwitches. Signs and ranges
 * such as " >" or " (1-256)" stay here as prefix or suffix, outside the translated text.
 */
#include "lang/languagetargets.h"

namespace tintwell {

namespace {

using Kind = LanguageTarget::Kind;

// {entry, window, object, kind, page, prefix, suffix}, in the order the texts
// are applied: menus, main window buttons, the switches dialog's Cancel, the
// mode options and check boxes, the two file dialogs, the main pages, the
// main frames and labels, the switches pages and controls, and last the
// titles of the secondary windows.
constexpr LanguageTarget targets[] = {
    {1, "frmMain", "mnuFile", Kind::Control, 0, "", ""},
    {2, "frmMain", "mnuPath", Kind::Control, 0, "", ""},
    {3, "frmMain", "mnuExit", Kind::Control, 0, "", ""},
    {4, "frmMain", "mnuHelp", Kind::Control, 0, "", ""},
    {5, "frmMain", "mnuHow", Kind::Control, 0, "", ""},
    {6, "frmMain", "mnuAbout", Kind::Control, 0, "", ""},
    {7, "frmMain", "mnuLangSel", Kind::Control, 0, "", ""},
    {8, "frmMain", "cmdSource", Kind::Control, 0, "", "..."},
    {9, "frmMain", "cmdNext", Kind::Control, 0, "", " >"},
    {10, "frmMain", "cmdSwitches", Kind::Control, 0, "", "..."},
    {11, "frmMain", "cmdPrev", Kind::Control, 0, "< ", ""},
    {12, "frmMain", "cmdReduce", Kind::Control, 0, "", ""},
    {3, "frmMain", "cmdExit", Kind::Control, 0, "", ""},
    {13, "frmSwitches", "cmdCancel", Kind::Control, 0, "", ""},
    {14, "frmMain", "optFileS", Kind::Control, 0, "", ""},
    {15, "frmMain", "optFileM", Kind::Control, 0, "", ""},
    {16, "frmMain", "chkName", Kind::Control, 0, "", ""},
    {17, "frmMain", "chkOverw", Kind::Control, 0, "", ""},
    {2, "frmMain", "dlgBright", Kind::DialogTitle, 0, "", ""},
    {20, "frmMain", "dlgOpen", Kind::DialogTitle, 0, "", ""},
    {18, "frmMain", "SSTab1", Kind::PageCaption, 0, "", ""},
    {19, "frmMain", "SSTab1", Kind::PageCaption, 1, "", ""},
    {20, "frmMain", "frameSourceS", Kind::Control, 0, "", ""},
    {21, "frmMain", "frameSourceM", Kind::Control, 0, "", ""},
    {22, "frmMain", "lblStart", Kind::Control, 0, "", ""},
    {23, "frmMain", "lblFType", Kind::Control, 0, "", ""},
    {24, "frmMain", "frameDestination", Kind::Control, 0, "", ""},
    {25, "frmMain", "lblNewName", Kind::Control, 0, "", ""},
    {26, "frmMain", "lblOut", Kind::Control, 0, "", ""},
    {27, "frmMain", "lblCapInput", Kind::Control, 0, "", ""},
    {28, "frmMain", "lblCapOutput", Kind::Control, 0, "", ""},
    {29, "frmSwitches", "SSTab1", Kind::PageCaption, 0, "", ""},
    {30, "frmSwitches", "SSTab1", Kind::PageCaption, 1, "", ""},
    {31, "frmSwitches", "SSTab1", Kind::PageCaption, 2, "", ""},
    {32, "frmSwitches", "SSTab1", Kind::PageCaption, 3, "", ""},
    {33, "frmSwitches", "lblCluster", Kind::Control, 0, "", ""},
    {34, "frmSwitches", "lblSpecial", Kind::Control, 0, "", ""},
    {35, "frmSwitches", "lblPresets", Kind::Control, 0, "", ""},
    {36, "frmSwitches", "lblSeeHelp", Kind::Control, 0, "", ""},
    {37, "frmSwitches", "chkSizebias", Kind::Control, 0, "", ""},
    {38, "frmSwitches", "chkMips", Kind::Control, 0, "", ""},
    {39, "frmSwitches", "chk8", Kind::Control, 0, "", ""},
    {40, "frmSwitches", "chkColors", Kind::Control, 0, "", " (1-256)"},
    {41, "frmSwitches", "chkCommon", Kind::Control, 0, "", ""},
    {42, "frmSwitches", "chkDither", Kind::Control, 0, "", ""},
    {43, "frmSwitches", "chkBump", Kind::Control, 0, "", ""},
    {44, "frmSwitches", "chkMasking", Kind::Control, 0, "", ""},
    {45, "frmSwitches", "optPinkmask", Kind::Control, 0, "", ""},
    {46, "frmSwitches", "optGraymask", Kind::Control, 0, "", ""},
    {47, "frmSwitches", "optColmask", Kind::Control, 0, "", ""},
    {48, "frmSwitches", "optPinkscreen", Kind::Control, 0, "", ""},
    {49, "frmSwitches", "optBlack", Kind::Control, 0, "", ""},
    {50, "frmSwitches", "chkMask", Kind::Control, 0, "", " (0.0-1.0)"},
    {51, "frmSwitches", "chkOutmask", Kind::Control, 0, "", ""},
    {52, "frmSwitches", "optTrans", Kind::Control, 0, "", ""},
    {53, "frmSwitches", "chkYcc", Kind::Control, 0, "YCbCr ", ""},
    {54, "frmSwitches", "chkRgb", Kind::Control, 0, "RGB ", ""},
    {55, "frmSwitches", "chkDepth", Kind::Control, 0, "", ""},
    {56, "frmSwitches", "chkMipmaps", Kind::Control, 0, "", ""},
    {57, "frmSwitches", "chkBins", Kind::Control, 0, "", ""},
    {58, "frmSwitches", "chkAuto", Kind::Control, 0, "", ""},
    {59, "frmSwitches", "chkPredepth", Kind::Control, 0, "", ""},
    {60, "frmSwitches", "chkError", Kind::Control, 0, "", ""},
    {61, "frmSwitches", "chkPalette", Kind::Control, 0, "", ""},
    {62, "frmSwitches", "chkWritepal", Kind::Control, 0, "", ""},
    {63, "frmSwitches", "chkFast", Kind::Control, 0, "", ""},
    {64, "frmSwitches", "chkBest", Kind::Control, 0, "", ""},
    {65, "frmSwitches", "chkPerfect", Kind::Control, 0, "", ""},
    {10, "frmSwitches", "", Kind::WindowTitle, 0, "", ""},
    {5, "frmHelp", "", Kind::WindowTitle, 0, "", ""},
    {6, "frmAbout", "", Kind::WindowTitle, 0, "", ""},
};

}  // namespace

// The span views the table itself, which has static storage, so nothing is copied and a caller may
// keep it for as long as the program runs. Its length comes from the array, so a new row is
// included without a count to update. Rows come in table order, and an entry number is no index
// into them: entry 3 sits at indexes 2 and 12, and entry 13 at index 13. To find the places of one
// entry, go through all rows and do not stop at the first match. The page number tells rows apart
// only for PageCaption, where SSTab1 of frmSwitches has pages 0 to 3.
std::span<const LanguageTarget> languageTargets() { return targets; }

}  // namespace tintwell
