/*
 * Compares what buildSwitches makes of a SwitchChoices value with the exact text and arguments
 * expected. Most cases are rows of a table: a row edits freshly made choices, and one
 * parameterized test checks the text for that row's path style. A further test turns on the
 * switches together to fix their order and what a preset throws away. The last one looks at the
 * argument list, where the palette path is not shortened as it is in the text.
 */
#include "core/switchtable.h"

#include "casename.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <vector>
#include <ostream>

namespace tintwell {
namespace {

// One row: `choose` gets default choices and changes only what the case is about. Because
// `yccSpace` starts out on, " -ycc" turns up in expected texts whose row neither clears it nor
// sets a preset.
struct SwitchCase {
    const char* name;
    std::function<void(SwitchChoices&)> choose;
    PathStyle style;
    QString expected;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SwitchCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const SwitchCase& c, std::ostream* out) { *out << c.name; }

class BuildSwitches : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(BuildSwitches, BuildsTheExpectedString)
{
    const SwitchCase& c = GetParam();
    SwitchChoices choices;
    c.choose(choices);
    // The comparison is exact, so the blank before each switch and any blank at the end count. As
    // std::string both sides are readable in a failure message.
    EXPECT_EQ(buildSwitches(choices, c.style).text.toStdString(), c.expected.toStdString());
}

// Expected texts follow the order buildSwitches writes in, not the order in which a row sets its
// fields.
const SwitchCase switchCases[] = {
    {"Defaults", [](SwitchChoices&) {}, PathStyle::Windows, " -ycc"},
    {"NothingChecked", [](SwitchChoices& c) { c.yccSpace = false; }, PathStyle::Windows, ""},
    {"ColorsAndDither",
     [](SwitchChoices& c) {
         // " -ycc" comes last here although it is on from the start: the colour and dither
         // switches have their place before it.
         c.limitColors = true;
         c.colorCount = "64";
         c.dither = true;
         c.ditherStrength = "50";
     },
     PathStyle::Windows, " -colors 64 -dither 50 -ycc"},
    {"DepthJoinsItsThreeValues",
     [](SwitchChoices& c) {
         // The three boxes are joined with nothing between them: "5", "6" and "5" give 565.
         c.samplingDepths = true;
         c.depthRed = "5";
         c.depthGreen = "6";
         c.depthBlue = "5";
     },
     PathStyle::Windows, " -ycc -depth 565"},
    {"PredepthJoinsItsThreeValues",
     [](SwitchChoices& c) {
         // An empty box adds no digit and no placeholder, so "7", "" and "6" give 76.
         c.preSamplingDepths = true;
         c.preDepthRed = "7";
         c.preDepthGreen = "";
         c.preDepthBlue = "6";
     },
     PathStyle::Windows, " -ycc -predepth 76"},
    {"YccAndRgbBothChecked", [](SwitchChoices& c) { c.rgbSpace = true; }, PathStyle::Windows, " -ycc -rgb"},
    {"LastPresetWins",
     [](SwitchChoices& c) {
         // A later preset replaces the text so far, an earlier preset included: " -fast" goes when
         // " -best" comes, and so does the switch for `sizeBias`.
         c.fastPreset = true;
         c.bestPreset = true;
         c.sizeBias = true;
     },
     PathStyle::Windows, " -best"},
    {"PerfectBeatsTheOtherPresets",
     [](SwitchChoices& c) {
         c.fastPreset = true;
         c.bestPreset = true;
         c.perfectPreset = true;
     },
     PathStyle::Windows, " -perfect"},
    {"PresetVoidsEverythingBeforeIt",
     [](SwitchChoices& c) {
         // With `yccSpace` on by default, these three lines turn on all sixteen switches that come
         // before the presets, and not one of them may be left in the result.
         c.sizeBias = c.mipmapColors = c.eightBitInput = c.limitColors = c.commonPalette = c.dither = c.bumpmap = true;
         c.rgbSpace = c.samplingDepths = c.downscaledVersions = c.limitInputColors = c.autoCombine = c.preSamplingDepths = true;
         c.usePalette = c.writePaletteRamp = true;
         c.paletteFile = "C:\\p.bmp";
         c.fastPreset = true;
     },
     PathStyle::Windows, " -fast"},
    {"MaskingSurvivesPreset",
     [](SwitchChoices& c) {
         // Masking switches are added after the presets, so a preset can't remove them. Unlike the
         // depth values, the three colour values are kept apart by blanks.
         c.bestPreset = true;
         c.useMasking = true;
         c.maskColor = true;
         c.maskRed = "255";
         c.maskGreen = "0";
         c.maskBlue = "255";
     },
     PathStyle::Windows, " -best -colmask 255 0 255"},
    {"BinsEmptyEndsInBlank", [](SwitchChoices& c) { c.limitInputColors = true; }, PathStyle::Windows, " -ycc -bins "},
    {"PaletteFolderWithBlank",
     [](SwitchChoices& c) {
         // Only the part of the path with a blank is shortened: "My Palettes" loses its blank,
         // keeps six characters and gets "~1", which gives MyPale~1. The file name has no blank
         // and stays.
         c.usePalette = true;
         c.paletteFile = "C:\\My Palettes\\game.bmp";
     },
     PathStyle::Windows, " -ycc -palette C:\\MyPale~1\\game.bmp"},
    {"PaletteFileNameWithBlankLosesItsExtension",
     [](SwitchChoices& c) {
         // In the file name the extension goes too: "my palette.bmp" becomes mypale~1, with no
         // ".bmp" after it.
         c.usePalette = true;
         c.yccSpace = false;
         c.paletteFile = "C:\\Pal\\my palette.bmp";
     },
     PathStyle::Windows, " -palette C:\\Pal\\mypale~1"},
    {"PaletteWithoutBlanksUnchanged",
     [](SwitchChoices& c) {
         // Length alone does not shorten a name: "LongPaletteName" is well over eight characters
         // but has no blank, so it is kept.
         c.usePalette = true;
         c.yccSpace = false;
         c.paletteFile = "D:\\Palettes\\LongPaletteName.bmp";
     },
     PathStyle::Windows, " -palette D:\\Palettes\\LongPaletteName.bmp"},
    {"PaletteEmpty",
     [](SwitchChoices& c) {
         // With the file box left empty the switch is still written, followed by the blank that
         // would have come before the path.
         c.usePalette = true;
         c.yccSpace = false;
     },
     PathStyle::Windows, " -palette "},
    {"PosixPaletteFolderWithBlank",
     [](SwitchChoices& c) {
         // The same shortening with "/" between the parts of the path.
         c.usePalette = true;
         c.paletteFile = "/home/me/My Palettes/game.bmp";
     },
     PathStyle::Posix, " -ycc -palette /home/me/MyPale~1/game.bmp"},
    {"PosixPaletteFileNameWithBlank",
     [](SwitchChoices& c) {
         c.usePalette = true;
         c.yccSpace = false;
         c.paletteFile = "/pal/my palette.bmp";
     },
     PathStyle::Posix, " -palette /pal/mypale~1"},
    {"WritepalAsTyped",
     [](SwitchChoices& c) {
         // This path is written as it is, blanks included; the shortening is for the palette file
         // alone.
         c.writePaletteRamp = true;
         c.yccSpace = false;
         c.paletteRampFile = "C:\\My Ramps\\ramp one.bmp";
     },
     PathStyle::Windows, " -writepal C:\\My Ramps\\ramp one.bmp"},
    {"ValueBoxesAsTypedWithBlanksAndOddCharacters",
     [](SwitchChoices& c) {
         // Values are neither trimmed, quoted nor checked. " 6 4 " keeps its outer blanks, so two
         // blanks stand on either side of it: its own and the one that belongs to the switch next
         // to it.
         c.yccSpace = false;
         c.limitColors = true;
         c.colorCount = " 6 4 ";
         c.bumpmap = true;
         c.bumpmapBias = "-1;&|\"$x";
         c.autoCombine = true;
         c.autoCombineCount = "<b>ten</b>";
         c.useMasking = true;
         c.magicWand = true;
         c.magicWandTolerance = "0,5";
     },
     PathStyle::Windows, " -colors  6 4  -bump -1;&|\"$x -auto <b>ten</b> -mask 0,5"},
    {"MaskingOptionsWithoutMaskingAddNothing",
     [](SwitchChoices& c) {
         // `useMasking` stays off, and without it none of these eight options may reach the text.
         c.maskPink = c.maskGrey = c.maskColor = c.maskPinkish = c.blackInPalette = c.nearBlackToBlack = true;
         c.magicWand = c.cleanedMask = true;
     },
     PathStyle::Windows, " -ycc"},
    {"MaskingAloneAddsNothing", [](SwitchChoices& c) { c.useMasking = true; }, PathStyle::Windows, " -ycc"},
    {"ErrorBoxAddsNothing",
     [](SwitchChoices& c) {
         // Neither the checked box nor its value shows in the text; only the default " -ycc" is
         // left.
         c.combineByError = true;
         c.maxError = "0.5";
     },
     PathStyle::Windows, " -ycc"},
};

INSTANTIATE_TEST_SUITE_P(SwitchTable, BuildSwitches, ::testing::ValuesIn(switchCases),
                         test::CaseName());

// Every row at once, each value distinct, shows each row's text, the value it
// takes and its place in the order.
TEST(BuildSwitchesOrder, EveryRowInTableOrder)
{
    SwitchChoices c;
    // `yccSpace` is on by default and so is not set here. The presets stay off, as one would wipe
    // the rows before it.
    c.sizeBias = c.mipmapColors = c.eightBitInput = true;
    c.limitColors = true;
    c.colorCount = "C";
    c.commonPalette = true;
    c.dither = true;
    c.ditherStrength = "D";
    c.bumpmap = true;
    c.bumpmapBias = "U";
    c.rgbSpace = true;
    c.samplingDepths = true;
    // The digit tells the three colour groups apart: 1 for the mask, 2 for -depth, 3 for
    // -predepth. Values taken from the wrong group would show.
    c.depthRed = "r2";
    c.depthGreen = "g2";
    c.depthBlue = "b2";
    c.downscaledVersions = true;
    c.limitInputColors = true;
    c.inputColorLimit = "N";
    c.autoCombine = true;
    c.autoCombineCount = "A";
    c.preSamplingDepths = true;
    c.preDepthRed = "r3";
    c.preDepthGreen = "g3";
    c.preDepthBlue = "b3";
    c.usePalette = true;
    // No blank in this path, so shortening plays no part in the order check.
    c.paletteFile = "C:\\P\\pal.bmp";
    c.writePaletteRamp = true;
    c.paletteRampFile = "W";
    c.useMasking = true;
    c.maskPink = c.maskGrey = c.maskColor = c.maskPinkish = c.blackInPalette = c.nearBlackToBlack = true;
    c.maskRed = "r1";
    c.maskGreen = "g1";
    c.maskBlue = "b1";
    c.magicWand = c.cleanedMask = true;
    c.magicWandTolerance = "M";
    c.nearBlackRange = "T";

    // Kept apart from the rest because the preset checks below expect exactly this tail again.
    const QString masking = " -pinkmask -graymask -colmask r1 g1 b1 -pinkscreen -black -mask M -outmask -trans T";
    EXPECT_EQ(buildSwitches(c, PathStyle::Windows).text.toStdString(),
              (" -sizebias -mips -8 -colors C -common -dither D -bump U -ycc -rgb -depth r2g2b2 -mipmaps -bins N"
               " -auto A -predepth r3g3b3 -palette C:\\P\\pal.bmp -writepal W" +
               masking)
                  .toStdString());

    // Each preset throws away the first sixteen rows and keeps the masking rows.
    const std::pair<bool SwitchChoices::*, const char*> presets[] = {
        {&SwitchChoices::fastPreset, " -fast"},
        {&SwitchChoices::bestPreset, " -best"},
        {&SwitchChoices::perfectPreset, " -perfect"},
    };
    for (auto [preset, text] : presets) {
        // A fresh copy each time, so that only one preset is on in each pass.
        SwitchChoices withPreset = c;
        withPreset.*preset = true;
        EXPECT_EQ(buildSwitches(withPreset, PathStyle::Windows).text.toStdString(), (text + masking).toStdString());
    }
}

// The same switches as arguments: split on blanks as the text would be,
// except the palette file, which stays one whole path.
TEST(BuildSwitches, ArgumentsKeepThePaletteFileWhole)
{
    SwitchChoices c;
    c.limitColors = true;
    // The blank inside the value splits it, giving the two arguments 64 and 128.
    c.colorCount = "64 128";
    c.usePalette = true;
    c.paletteFile = "/home/u/My Palettes/game palette.bmp";
    // The mask colour boxes are left alone; their defaults give the three "0" arguments.
    c.useMasking = c.maskColor = true;
    // The flag is true only for the palette path, the one argument whose blanks must not split it.
    const QList<ToolArgument> expected{
        {"-colors", false}, {"64", false},      {"128", false}, {"-ycc", false},
        {"-palette", false}, {"/home/u/My Palettes/game palette.bmp", true},
        {"-colmask", false}, {"0", false},      {"0", false},   {"0", false},
    };
    EXPECT_EQ(buildSwitches(c, PathStyle::Posix).arguments, expected);

    // A preset throws the arguments away with the text; an empty palette
    // box gives no path argument, as it gives no text.
    c.fastPreset = true;
    // Masking has to go off here, or -colmask would outlive the preset and follow -fast.
    c.useMasking = false;
    // The parentheses around the list keep the comma inside its braces from splitting the macro's
    // arguments.
    EXPECT_EQ(buildSwitches(c, PathStyle::Posix).arguments, (QList<ToolArgument>{{"-fast", false}}));
    SwitchChoices empty;
    empty.yccSpace = false;
    empty.usePalette = true;
    EXPECT_EQ(buildSwitches(empty, PathStyle::Posix).arguments, (QList<ToolArgument>{{"-palette", false}}));
}

}  // namespace
}  // namespace tintwell
