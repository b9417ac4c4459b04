#pragma once

#include "core/langtext.h"
#include "core/shortpath.h"
#include "core/tooljob.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace tintwell {

// Everything the Advanced Switches dialog lets the user choose, one member per
// check box, option button and value box. The defaults are the states the
// dialog opens with; a value box starts at a value its switch takes, or empty
// where no value is a natural start.
struct SwitchChoices {
    // General options
    bool sizeBias = false;
    bool mipmapColors = false;
    bool eightBitInput = false;
    bool limitColors = false;
    QString colorCount = QStringLiteral("256");
    bool commonPalette = false;
    bool dither = false;
    QString ditherStrength = QStringLiteral("0");
    bool bumpmap = false;
    QString bumpmapBias = QStringLiteral("0");

    // Masking + transparency
    bool useMasking = false;
    bool maskPink = false;
    bool maskGrey = false;
    bool maskColor = false;
    QString maskRed = QStringLiteral("0");
    QString maskGreen = QStringLiteral("0");
    QString maskBlue = QStringLiteral("0");
    bool maskPinkish = false;
    bool blackInPalette = false;
    bool magicWand = false;
    QString magicWandTolerance = QStringLiteral("0.0");
    bool cleanedMask = false;
    bool nearBlackToBlack = false;
    QString nearBlackRange = QStringLiteral("0.0");

    // Color sampling
    bool yccSpace = true;
    bool rgbSpace = false;
    bool samplingDepths = false;
    // 5-6-5 bits, the usual split of a 16-bit colour.
    QString depthRed = QStringLiteral("5");
    QString depthGreen = QStringLiteral("6");
    QString depthBlue = QStringLiteral("5");
    bool downscaledVersions = false;
    bool limitInputColors = false;
    QString inputColorLimit;

    // Other
    bool autoCombine = false;
    QString autoCombineCount;
    bool preSamplingDepths = false;
    QString preDepthRed = QStringLiteral("5");
    QString preDepthGreen = QStringLiteral("6");
    QString preDepthBlue = QStringLiteral("5");
    bool combineByError = false;  // shown, but the tool gets nothing from it
    QString maxError;             // shown, but the tool gets nothing from it
    bool usePalette = false;
    QString paletteFile;
    bool writePaletteRamp = false;
    QString paletteRampFile;
    bool fastPreset = false;
    bool bestPreset = false;
    bool perfectPreset = false;
};

// What a value box accepts: what its caption promises. A value never holds
// a blank, so that it reaches the tool as the one argument its switch expects.
struct ValueRule {
    enum class Kind {
        None,     // no value box
        Whole,    // a whole number from min to max
        AtLeast,  // a whole number of min or more
        Decimal,  // a number with a decimal point from min to max ("0.0" to "1.0")
        Number,   // any number, a sign and a decimal point allowed
        File,     // a file the tool reads: not empty (on Windows it goes in by its short name)
        NewFile,  // a file the tool writes: not empty, and on Windows without blanks
    };
    Kind kind = Kind::None;
    double min = 0;
    double max = 0;
};

// One value box of a switch: its object name in the dialog, the choice it
// holds, the name the checks' messages give it and what it accepts.
struct SwitchValue {
    const char* box = nullptr;
    QString SwitchChoices::*member = nullptr;
    const char* name = "";
    ValueRule rule = {};
};

// Masking rows count only while "Use masking" is checked, whatever their own
// box says.
enum class SwitchGate { Always, WhileMasking };
// Append adds the switch at the end; Replace throws away everything built so
// far, which is how a preset voids the choices before it.
enum class SwitchAction { Append, Replace };
// A value that is a file path goes whole, as one argument, into the argument
// list: the palette file the tool reads (in its short form in the text), or
// the palette picture it writes (as typed; see ToolArgument::writtenByTool).
enum class SwitchPath { None, ReadsFile, WritesFile };

// One switch of the tool: the check box or option button that writes it, the
// language entry of that box's caption, the switch text and its value boxes,
// joined by `joiner` ("565" for the depths, "255 0 255" for the mask colour).
struct SwitchRow {
    const char* box;
    bool SwitchChoices::*chosen;
    int captionEntry;
    const char* text;
    std::array<SwitchValue, 3> values = {};
    SwitchGate gate = SwitchGate::Always;
    SwitchAction action = SwitchAction::Append;
    const char* joiner = "";
    SwitchPath path = SwitchPath::None;
};

namespace switchtable {
using C = SwitchChoices;
using K = ValueRule::Kind;
using G = SwitchGate;
using A = SwitchAction;

inline constexpr SwitchValue value(const char* box, QString C::*member, const char* name, ValueRule rule)
{
    return {box, member, name, rule};
}

// The tool's command-line syntax, applied from top to bottom. A preset's row
// stands after every row it voids and before the masking rows it keeps. The
// ranges are the ones the captions show; the colour values of a mask are the
// 0 to 255 of "(255,0,255)". Pre-sampling for palette combining at fewer
// bits than sampling (3 or 4) is plausible, so it takes 1 to 8.
inline constexpr SwitchRow rows[] = {
    {"chkSizebias", &C::sizeBias, langentry::sizeBias, " -sizebias"},
    {"chkMips", &C::mipmapColors, langentry::mipmapColors, " -mips"},
    {"chk8", &C::eightBitInput, langentry::eightBitInput, " -8"},
    {"chkColors", &C::limitColors, langentry::limitColors, " -colors ", {value("txtColors", &C::colorCount, "-colors", {K::Whole, 1, 256})}},
    {"chkCommon", &C::commonPalette, langentry::commonPalette, " -common"},
    {"chkDither", &C::dither, langentry::dither, " -dither ",
     {value("txtDither", &C::ditherStrength, "-dither", {K::Whole, 0, 100})}},
    {"chkBump", &C::bumpmap, langentry::bumpmap, " -bump ", {value("txtBump", &C::bumpmapBias, "-bump", {K::Number})}},
    {"chkYcc", &C::yccSpace, langentry::yccSpace, " -ycc"},
    {"chkRgb", &C::rgbSpace, langentry::rgbSpace, " -rgb"},
    {"chkDepth", &C::samplingDepths, langentry::samplingDepths, " -depth ",
     {value("txtR2", &C::depthRed, "-depth R", {K::Whole, 5, 8}),
      value("txtG2", &C::depthGreen, "-depth G", {K::Whole, 5, 8}),
      value("txtB2", &C::depthBlue, "-depth B", {K::Whole, 5, 8})}},
    {"chkMipmaps", &C::downscaledVersions, langentry::downscaledVersions, " -mipmaps"},
    {"chkBins", &C::limitInputColors, langentry::limitInputColors, " -bins ",
     {value("txtBins", &C::inputColorLimit, "-bins", {K::AtLeast, 1})}},
    {"chkAuto", &C::autoCombine, langentry::autoCombine, " -auto ", {value("txtAuto", &C::autoCombineCount, "-auto", {K::AtLeast, 1})}},
    {"chkPredepth", &C::preSamplingDepths, langentry::preSamplingDepths, " -predepth ",
     {value("txtR3", &C::preDepthRed, "-predepth R", {K::Whole, 1, 8}),
      value("txtG3", &C::preDepthGreen, "-predepth G", {K::Whole, 1, 8}),
      value("txtB3", &C::preDepthBlue, "-predepth B", {K::Whole, 1, 8})}},
    {"chkPalette", &C::usePalette, langentry::usePalette, " -palette ", {value("txtPalette", &C::paletteFile, "-palette", {K::File})},
     G::Always, A::Append, "", SwitchPath::ReadsFile},
    {"chkWritepal", &C::writePaletteRamp, langentry::writePaletteRamp, " -writepal ",
     {value("txtWritepal", &C::paletteRampFile, "-writepal", {K::NewFile})}, G::Always, A::Append, "",
     SwitchPath::WritesFile},
    {"chkFast", &C::fastPreset, langentry::fastPreset, " -fast", {}, G::Always, A::Replace},
    {"chkBest", &C::bestPreset, langentry::bestPreset, " -best", {}, G::Always, A::Replace},
    {"chkPerfect", &C::perfectPreset, langentry::perfectPreset, " -perfect", {}, G::Always, A::Replace},
    {"optPinkmask", &C::maskPink, langentry::maskPink, " -pinkmask", {}, G::WhileMasking},
    {"optGraymask", &C::maskGrey, langentry::maskGrey, " -graymask", {}, G::WhileMasking},
    {"optColmask", &C::maskColor, langentry::maskColor, " -colmask ",
     {value("txtR1", &C::maskRed, "-colmask R", {K::Whole, 0, 255}),
      value("txtG1", &C::maskGreen, "-colmask G", {K::Whole, 0, 255}),
      value("txtB1", &C::maskBlue, "-colmask B", {K::Whole, 0, 255})},
     G::WhileMasking, A::Append, " "},
    {"optPinkscreen", &C::maskPinkish, langentry::maskPinkish, " -pinkscreen", {}, G::WhileMasking},
    {"optBlack", &C::blackInPalette, langentry::blackInPalette, " -black", {}, G::WhileMasking},
    {"chkMask", &C::magicWand, langentry::magicWand, " -mask ",
     {value("txtMask", &C::magicWandTolerance, "-mask", {K::Decimal, 0, 1})}, G::WhileMasking},
    {"chkOutmask", &C::cleanedMask, langentry::cleanedMask, " -outmask", {}, G::WhileMasking},
    {"optTrans", &C::nearBlackToBlack, langentry::nearBlackToBlack, " -trans ",
     {value("txtTrans", &C::nearBlackRange, "-trans", {K::Decimal, 0, 1})}, G::WhileMasking},
};
}  // namespace switchtable

// Every switch, in the order it is written into the command.
inline constexpr std::span<const SwitchRow> switchRows() { return switchtable::rows; }

// The row of the switch that the box named `box` writes. Usable where the
// dialog's table is made, so that a box named there without a row here does
// not build.
constexpr const SwitchRow& switchRowFor(std::string_view box)
{
    for (const SwitchRow& row : switchtable::rows) {
        if (box == row.box)
            return row;
    }
    throw "no switch row for this box";
}

// The switch and value of the value box named `box`, or nulls for a box
// without a rule.
struct SwitchValueOf {
    const SwitchRow* row = nullptr;
    const SwitchValue* value = nullptr;
};
SwitchValueOf switchValueFor(const QString& box);

// Whether the row's switch goes into the command for these choices.
bool switchInForce(const SwitchRow& row, const SwitchChoices& choices);

// The tool's optional switches for these choices. The text has each switch
// with its leading blank, ready to be appended to the launch command: value
// boxes exactly as typed, the palette file in its short form in `style`. The
// arguments are the same switches split on blanks, except that the palette
// file and the palette picture the tool writes are one whole path argument
// each; the job puts a relative name of the latter in its output folder.
SwitchString buildSwitches(const SwitchChoices& choices, PathStyle style = nativePathStyle());

// Every switch the table can write ("-sizebias", "-colors", ...), without
// its value, in the order it is written: what help.txt's reference lists.
QStringList switchNames();

// The characters a value of this kind may hold while it is typed (a value
// not yet finished included); empty for a file name, which may hold anything.
QString typingPattern(ValueRule::Kind kind);

// The messages of the checks, "%1" the switch, "%2" and "%3" the range:
// built-in English until a language replaces them.
struct ValueMessages {
    QString range = builtInText(langentry::switchValueRange);
    QString atLeast = builtInText(langentry::switchValueAtLeast);
    QString number = builtInText(langentry::switchValueNumber);
    QString file = builtInText(langentry::switchFileWithBlank);
};
// The checks' messages in `texts`, each in English where `texts` lacks it.
ValueMessages valueMessages(const LangText& texts);

// Why `text` does not do for the value box, or nullopt when it does.
std::optional<QString> valueProblem(const SwitchValue& value, const QString& text, const ValueMessages& texts,
                                    PathStyle style = nativePathStyle());

}  // namespace tintwell
