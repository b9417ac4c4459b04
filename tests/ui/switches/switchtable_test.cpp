#include "ui/switches/switchcontrols.h"
#include "ui/switches/switchtable.h"

#include "casename.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <vector>
#include <ostream>

namespace tintwell {
namespace {

struct SwitchCase {
    const char* name;
    std::function<void(SwitchChoices&)> choose;
    PathStyle style;
    QString expected;
};

void PrintTo(const SwitchCase& c, std::ostream* out) { *out << c.name; }

class BuildSwitches : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(BuildSwitches, BuildsTheExpectedString)
{
    const SwitchCase& c = GetParam();
    SwitchChoices choices;
    c.choose(choices);
    EXPECT_EQ(buildSwitches(choices, c.style).text.toStdString(), c.expected.toStdString());
}

const SwitchCase switchCases[] = {
    {"Defaults", [](SwitchChoices&) {}, PathStyle::Windows, " -ycc"},
    {"NothingChecked", [](SwitchChoices& c) { c.chkYcc = false; }, PathStyle::Windows, ""},
    {"ColorsAndDither",
     [](SwitchChoices& c) {
         c.chkColors = true;
         c.txtColors = "64";
         c.chkDither = true;
         c.txtDither = "50";
     },
     PathStyle::Windows, " -colors 64 -dither 50 -ycc"},
    {"DepthJoinsItsThreeValues",
     [](SwitchChoices& c) {
         c.chkDepth = true;
         c.txtR2 = "5";
         c.txtG2 = "6";
         c.txtB2 = "5";
     },
     PathStyle::Windows, " -ycc -depth 565"},
    {"PredepthJoinsItsThreeValues",
     [](SwitchChoices& c) {
         c.chkPredepth = true;
         c.txtR3 = "7";
         c.txtG3 = "";
         c.txtB3 = "6";
     },
     PathStyle::Windows, " -ycc -predepth 76"},
    {"YccAndRgbBothChecked", [](SwitchChoices& c) { c.chkRgb = true; }, PathStyle::Windows, " -ycc -rgb"},
    {"LastPresetWins",
     [](SwitchChoices& c) {
         c.chkFast = true;
         c.chkBest = true;
         c.chkSizebias = true;
     },
     PathStyle::Windows, " -best"},
    {"PerfectBeatsTheOtherPresets",
     [](SwitchChoices& c) {
         c.chkFast = true;
         c.chkBest = true;
         c.chkPerfect = true;
     },
     PathStyle::Windows, " -perfect"},
    {"PresetVoidsEverythingBeforeIt",
     [](SwitchChoices& c) {
         c.chkSizebias = c.chkMips = c.chk8 = c.chkColors = c.chkCommon = c.chkDither = c.chkBump = true;
         c.chkRgb = c.chkDepth = c.chkMipmaps = c.chkBins = c.chkAuto = c.chkPredepth = true;
         c.chkPalette = c.chkWritepal = true;
         c.txtPalette = "C:\\p.bmp";
         c.chkFast = true;
     },
     PathStyle::Windows, " -fast"},
    {"MaskingSurvivesPreset",
     [](SwitchChoices& c) {
         c.chkBest = true;
         c.chkMasking = true;
         c.optColmask = true;
         c.txtR1 = "255";
         c.txtG1 = "0";
         c.txtB1 = "255";
     },
     PathStyle::Windows, " -best -colmask 255 0 255"},
    {"BinsEmptyEndsInBlank", [](SwitchChoices& c) { c.chkBins = true; }, PathStyle::Windows, " -ycc -bins "},
    {"PaletteFolderWithBlank",
     [](SwitchChoices& c) {
         c.chkPalette = true;
         c.txtPalette = "C:\\My Palettes\\game.bmp";
     },
     PathStyle::Windows, " -ycc -palette C:\\MyPale~1\\game.bmp"},
    {"PaletteFileNameWithBlankLosesItsExtension",
     [](SwitchChoices& c) {
         c.chkPalette = true;
         c.chkYcc = false;
         c.txtPalette = "C:\\Pal\\my palette.bmp";
     },
     PathStyle::Windows, " -palette C:\\Pal\\mypale~1"},
    {"PaletteWithoutBlanksUnchanged",
     [](SwitchChoices& c) {
         c.chkPalette = true;
         c.chkYcc = false;
         c.txtPalette = "D:\\Palettes\\LongPaletteName.bmp";
     },
     PathStyle::Windows, " -palette D:\\Palettes\\LongPaletteName.bmp"},
    {"PaletteEmpty",
     [](SwitchChoices& c) {
         c.chkPalette = true;
         c.chkYcc = false;
     },
     PathStyle::Windows, " -palette "},
    {"PosixPaletteFolderWithBlank",
     [](SwitchChoices& c) {
         c.chkPalette = true;
         c.txtPalette = "/home/me/My Palettes/game.bmp";
     },
     PathStyle::Posix, " -ycc -palette /home/me/MyPale~1/game.bmp"},
    {"PosixPaletteFileNameWithBlank",
     [](SwitchChoices& c) {
         c.chkPalette = true;
         c.chkYcc = false;
         c.txtPalette = "/pal/my palette.bmp";
     },
     PathStyle::Posix, " -palette /pal/mypale~1"},
    {"WritepalAsTyped",
     [](SwitchChoices& c) {
         c.chkWritepal = true;
         c.chkYcc = false;
         c.txtWritepal = "C:\\My Ramps\\ramp one.bmp";
     },
     PathStyle::Windows, " -writepal C:\\My Ramps\\ramp one.bmp"},
    {"ValueBoxesAsTypedWithBlanksAndOddCharacters",
     [](SwitchChoices& c) {
         c.chkYcc = false;
         c.chkColors = true;
         c.txtColors = " 6 4 ";
         c.chkBump = true;
         c.txtBump = "-1;&|\"$x";
         c.chkAuto = true;
         c.txtAuto = "<b>ten</b>";
         c.chkMasking = true;
         c.chkMask = true;
         c.txtMask = "0,5";
     },
     PathStyle::Windows, " -colors  6 4  -bump -1;&|\"$x -auto <b>ten</b> -mask 0,5"},
    {"MaskingOptionsWithoutMaskingAddNothing",
     [](SwitchChoices& c) {
         c.optPinkmask = c.optGraymask = c.optColmask = c.optPinkscreen = c.optBlack = c.optTrans = true;
         c.chkMask = c.chkOutmask = true;
     },
     PathStyle::Windows, " -ycc"},
    {"MaskingAloneAddsNothing", [](SwitchChoices& c) { c.chkMasking = true; }, PathStyle::Windows, " -ycc"},
    {"ErrorBoxAddsNothing",
     [](SwitchChoices& c) {
         c.chkError = true;
         c.txtError = "0.5";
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
    c.chkSizebias = c.chkMips = c.chk8 = true;
    c.chkColors = true;
    c.txtColors = "C";
    c.chkCommon = true;
    c.chkDither = true;
    c.txtDither = "D";
    c.chkBump = true;
    c.txtBump = "U";
    c.chkRgb = true;
    c.chkDepth = true;
    c.txtR2 = "r2";
    c.txtG2 = "g2";
    c.txtB2 = "b2";
    c.chkMipmaps = true;
    c.chkBins = true;
    c.txtBins = "N";
    c.chkAuto = true;
    c.txtAuto = "A";
    c.chkPredepth = true;
    c.txtR3 = "r3";
    c.txtG3 = "g3";
    c.txtB3 = "b3";
    c.chkPalette = true;
    c.txtPalette = "C:\\P\\pal.bmp";
    c.chkWritepal = true;
    c.txtWritepal = "W";
    c.chkMasking = true;
    c.optPinkmask = c.optGraymask = c.optColmask = c.optPinkscreen = c.optBlack = c.optTrans = true;
    c.txtR1 = "r1";
    c.txtG1 = "g1";
    c.txtB1 = "b1";
    c.chkMask = c.chkOutmask = true;
    c.txtMask = "M";
    c.txtTrans = "T";

    const QString masking = " -pinkmask -graymask -colmask r1 g1 b1 -pinkscreen -black -mask M -outmask -trans T";
    EXPECT_EQ(buildSwitches(c, PathStyle::Windows).text.toStdString(),
              (" -sizebias -mips -8 -colors C -common -dither D -bump U -ycc -rgb -depth r2g2b2 -mipmaps -bins N"
               " -auto A -predepth r3g3b3 -palette C:\\P\\pal.bmp -writepal W" +
               masking)
                  .toStdString());

    // Each preset throws away the first sixteen rows and keeps the masking rows.
    const std::pair<bool SwitchChoices::*, const char*> presets[] = {
        {&SwitchChoices::chkFast, " -fast"},
        {&SwitchChoices::chkBest, " -best"},
        {&SwitchChoices::chkPerfect, " -perfect"},
    };
    for (auto [preset, text] : presets) {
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
    c.chkColors = true;
    c.txtColors = "64 128";
    c.chkPalette = true;
    c.txtPalette = "/home/u/My Palettes/game palette.bmp";
    c.chkMasking = c.optColmask = true;
    const QList<ToolArgument> expected{
        {"-colors", false}, {"64", false},      {"128", false}, {"-ycc", false},
        {"-palette", false}, {"/home/u/My Palettes/game palette.bmp", true},
        {"-colmask", false}, {"0", false},      {"0", false},   {"0", false},
    };
    EXPECT_EQ(buildSwitches(c, PathStyle::Posix).arguments, expected);

    // A preset throws the arguments away with the text; an empty palette
    // box gives no path argument, as it gives no text.
    c.chkFast = true;
    c.chkMasking = false;
    EXPECT_EQ(buildSwitches(c, PathStyle::Posix).arguments, (QList<ToolArgument>{{"-fast", false}}));
    SwitchChoices empty;
    empty.chkYcc = false;
    empty.chkPalette = true;
    EXPECT_EQ(buildSwitches(empty, PathStyle::Posix).arguments, (QList<ToolArgument>{{"-palette", false}}));
}

// The dialog's control table against the switch table: each check box and
// option button, read from the dialog's rows, is chosen alone or in pairs.

SwitchChoices nothingChosen()
{
    SwitchChoices c;
    for (const SwitchControl& control : switchControls()) {
        if (control.flag)
            c.*control.flag = false;
    }
    return c;
}

bool isMaskingBox(const SwitchControl& control) { return control.flag == &SwitchChoices::chkMasking; }

// The boxes that write a switch: not inert, not the masking box, which only
// lets the masking options count.
std::vector<const SwitchControl*> writingBoxes()
{
    std::vector<const SwitchControl*> boxes;
    for (const SwitchControl& control : switchControls()) {
        if (control.flag && control.role != ControlRole::Inert && !isMaskingBox(control))
            boxes.push_back(&control);
    }
    return boxes;
}

// The switch text for these boxes checked and nothing else, the masking box
// checked when `masking` says so.
QString written(std::initializer_list<const SwitchControl*> boxes, bool masking)
{
    SwitchChoices c = nothingChosen();
    for (const SwitchControl* box : boxes)
        c.*box->flag = true;
    c.chkMasking = masking;
    return buildSwitches(c, PathStyle::Windows).text;
}

QString writtenAlone(const SwitchControl& box)
{
    return written({&box}, box.role == ControlRole::MaskingSubOption);
}

// A box without its switch row adds nothing to the command, a row twice adds
// it twice, and a masking option's row outside the masking gate counts
// without the masking box: each is one switch here, or none for an inert box,
// and every switch the table writes belongs to exactly one box.
TEST(SwitchBoxes, EachBoxThatIsNotInertWritesExactlyOneSwitch)
{
    const QStringList names = switchNames();
    QStringList writtenNames;
    for (const SwitchControl& control : switchControls()) {
        if (!control.flag || isMaskingBox(control))
            continue;
        SCOPED_TRACE(control.name);
        QStringList switchesWritten;
        for (const QString& word : writtenAlone(control).split(u' ', Qt::SkipEmptyParts)) {
            if (names.contains(word))
                switchesWritten << word;
        }
        if (control.role == ControlRole::Inert) {
            EXPECT_TRUE(switchesWritten.isEmpty()) << switchesWritten.join(u' ').toStdString();
            continue;
        }
        ASSERT_EQ(switchesWritten.size(), 1) << writtenAlone(control).toStdString();
        writtenNames << switchesWritten;
        if (control.role == ControlRole::MaskingSubOption) {
            EXPECT_TRUE(written({&control}, false).isEmpty()) << "counts without the masking box";
        }
    }
    QStringList expected = names;
    expected.sort();
    writtenNames.sort();
    EXPECT_EQ(writtenNames, expected);
}

// Each preset voids every switch chosen before it on the other pages and
// keeps the masking ones; when two presets are checked, the later wins. A
// row placed after the presets would survive them. With every box that is
// not a preset checked, each still writes its switch: only presets void.
TEST(SwitchBoxes, PresetsVoidEverySwitchButTheMaskingOnes)
{
    const std::vector<const SwitchControl*> boxes = writingBoxes();
    std::vector<const SwitchControl*> presets;
    for (const SwitchControl* box : boxes) {
        if (box->role == ControlRole::Preset)
            presets.push_back(box);
    }
    ASSERT_FALSE(presets.empty());
    for (const SwitchControl* preset : presets) {
        for (const SwitchControl* other : boxes) {
            if (other == preset)
                continue;
            SCOPED_TRACE(std::string(preset->name) + " with " + other->name);
            const bool masking = other->role == ControlRole::MaskingSubOption;
            QString expected = writtenAlone(*preset);
            if (masking)
                expected += writtenAlone(*other);
            else if (other->role == ControlRole::Preset && other > preset)
                expected = writtenAlone(*other);
            EXPECT_EQ(written({preset, other}, masking).toStdString(), expected.toStdString());
        }
    }

    SwitchChoices all = nothingChosen();
    all.chkMasking = true;
    for (const SwitchControl* box : boxes) {
        if (box->role != ControlRole::Preset)
            all.*box->flag = true;
    }
    // Options of one group exclude each other in the dialog, but the table
    // writes every checked one, so each is looked for on its own.
    const QString text = buildSwitches(all, PathStyle::Windows).text + QLatin1Char(' ');
    for (const SwitchControl* box : boxes) {
        if (box->role != ControlRole::Preset) {
            EXPECT_TRUE(text.contains(writtenAlone(*box) + QLatin1Char(' '))) << box->name;
        }
    }
}

}  // namespace
}  // namespace tintwell
