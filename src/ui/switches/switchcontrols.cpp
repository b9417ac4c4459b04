/*
 * Holds the dialog's pages and their controls as constant tables and lends both out as read-only
 * spans. Each control row joins a page number, a name, a position and size and, for check boxes,
 * option buttons and value boxes, a pointer to the member that holds the choice, so code walking
 * the table can handle a control without naming it. The two tables belong together, because the
 * first number of a control row is a position in the page table. Nothing here creates a widget or
 * changes after the program starts.
 */
#include "ui/switches/switchcontrols.h"

namespace tintwell {

namespace {

using namespace switchrow;

// The position in this array is the page number the control rows use, counted from 0, so "General
// options" is 0 and "Other" is 3. A page inserted before "Color sampling" would move that page
// from 2 to 3, while rows such as chkYcc would still say 2 and end up on the new page; the rows
// have to be renumbered in the same change.
constexpr SwitchPage pages[] = {
    {"General options", {29}},
    {"Masking + transparency", {30}},
    {"Color sampling", {31}},
    {"Other", {32}},
};

// The "R", "G", "B" labels stand just left of their value boxes.
constexpr SwitchControl switchControls_[] = {
    // Page 0
    check(0, "chkSizebias", 720, 1200, 4815, 255, "compensate for imagesize, for common palettes", &C::chkSizebias, {37}),
    check(0, "chkMips", 720, 1560, 4815, 195, "predict and take into account mipmap colors", &C::chkMips, {38}),
    check(0, "chk8", 720, 1920, 4815, 195, "allow 8-bit input, convert internally to 24-bit", &C::chk8, {39}),
    check(0, "chkColors", 720, 2280, 4815, 195, "target number of colors to quantize to (1-256)", &C::chkColors, {40, "", " (1-256)"}),
    value(0, "txtColors", 5640, 2280, 735, 285, &C::txtColors),
    check(0, "chkCommon", 720, 2640, 4935, 195, "create single common palette for all images", &C::chkCommon, {41}),
    check(0, "chkDither", 720, 3000, 4815, 195, "dither strength:  0 = no dither,  100 = max", &C::chkDither, {42}),
    value(0, "txtDither", 5640, 3000, 735, 285, &C::txtDither),
    check(0, "chkBump", 720, 3360, 4815, 255, "output a bumpmap, bias", &C::chkBump, {43}),
    value(0, "txtBump", 5640, 3360, 735, 285, &C::txtBump),

    // Page 1
    check(1, "chkMasking", 720, 840, 3375, 255, "Use masking", &C::chkMasking, {44}),
    option(1, "optPinkmask", 720, 1200, 6135, 255, "forced masking of all pink (255,0,255) colors", &C::optPinkmask, {45}),
    option(1, "optGraymask", 720, 1560, 6135, 255, "forced masking of all grey (128,128,128) colors", &C::optGraymask, {46}),
    option(1, "optColmask", 720, 1920, 4455, 195, "forced masking of all (R,G,B) colors", &C::optColmask, {47}),
    label(1, "lblR1", 5385, 1920, 240, 285, "R"),
    value(1, "txtR1", 5640, 1920, 375, 285, &C::txtR1),
    label(1, "lblG1", 6105, 1920, 240, 285, "G"),
    value(1, "txtG1", 6360, 1920, 375, 285, &C::txtG1),
    label(1, "lblB1", 6825, 1920, 240, 285, "B"),
    value(1, "txtB1", 7080, 1920, 375, 285, &C::txtB1),
    option(1, "optPinkscreen", 720, 2280, 6135, 195, "forced masking of all pink(-ish) colors", &C::optPinkscreen, {48}),
    option(1, "optBlack", 720, 2640, 6135, 195, "force 'maskcolor' black included as palette color 0", &C::optBlack, {49}),
    check(1, "chkMask", 720, 3000, 6135, 195, "automatic 'magic wand' masking, tolerance X (0.0..1.0)", &C::chkMask, {50, "", " (0.0-1.0)"},
          R::MaskingSubOption),
    value(1, "txtMask", 6960, 3000, 495, 285, &C::txtMask),
    check(1, "chkOutmask", 720, 3360, 6135, 195, "output 24-bit file with a cleaned-up mask", &C::chkOutmask, {51},
          R::MaskingSubOption),
    option(1, "optTrans", 720, 3660, 6135, 435,
           "remap all near-black colors to black (24bit single bmp-file only). Range 0.0-1.0 (1.0 maps image "
           "completely black)",
           &C::optTrans, {52}),
    value(1, "txtTrans", 6960, 3720, 495, 285, &C::txtTrans),

    // Page 2
    check(2, "chkYcc", 720, 1200, 5535, 255, "YCbCr color space (default)", &C::chkYcc, {53, "YCbCr ", ""}),
    check(2, "chkRgb", 720, 1620, 5535, 195, "RGB colors space", &C::chkRgb, {54, "RGB ", ""}),
    check(2, "chkDepth", 720, 2040, 5535, 195, "try sampling color depths R,G,B (range: 5-8)", &C::chkDepth, {55}),
    label(2, "lblR2", 6285, 1980, 240, 285, "R"),
    value(2, "txtR2", 6540, 1980, 375, 285, &C::txtR2),
    label(2, "lblG2", 7005, 1980, 240, 285, "G"),
    value(2, "txtG2", 7260, 1980, 375, 285, &C::txtG2),
    label(2, "lblB2", 7725, 1980, 240, 285, "B"),
    value(2, "txtB2", 7980, 1980, 375, 285, &C::txtB2),
    check(2, "chkMipmaps", 720, 2460, 7695, 195,
          "Take into account downscaled versions (mipmaps) when creating the palette", &C::chkMipmaps, {56}),
    check(2, "chkBins", 720, 2880, 5775, 195, "force upper limit to # of distinct input colors", &C::chkBins, {57}),
    value(2, "txtBins", 6540, 2880, 495, 285, &C::txtBins),

    // Page 3
    heading(3, "lblCluster", 720, 960, "Clustering palette", {33}),
    check(3, "chkAuto", 720, 1200, 5055, 195, "automatic palette combining, unique ones:", &C::chkAuto, {58}),
    value(3, "txtAuto", 7320, 1200, 735, 285, &C::txtAuto),
    check(3, "chkPredepth", 720, 1560, 4935, 195, "color depths for pre-sampling palette combining", &C::chkPredepth, {59}),
    label(3, "lblR3", 5985, 1560, 240, 285, "R"),
    value(3, "txtR3", 6240, 1560, 375, 285, &C::txtR3),
    label(3, "lblG3", 6705, 1560, 240, 285, "G"),
    value(3, "txtG3", 6960, 1560, 375, 285, &C::txtG3),
    label(3, "lblB3", 7425, 1560, 240, 285, "B"),
    value(3, "txtB3", 7680, 1560, 375, 285, &C::txtB3),
    check(3, "chkError", 720, 1920, 5895, 255, "automatic palette combining, with max allowed error", &C::chkError, {60},
          R::Inert),
    value(3, "txtError", 7320, 1920, 735, 285, &C::txtError, R::Inert),
    heading(3, "lblSpecial", 720, 2400, "Special palette stuff", {34}),
    check(3, "chkPalette", 720, 2640, 4935, 195, "force use of existing palette in bitmap", &C::chkPalette, {61}),
    value(3, "txtPalette", 6360, 2640, 1695, 285, &C::txtPalette),
    button(3, "cmdBrowse", 8040, 2640, 255, 255, "..."),
    check(3, "chkWritepal", 720, 3000, 4935, 195, "output the palette in a sample color-ramp picture", &C::chkWritepal, {62}),
    value(3, "txtWritepal", 6360, 3000, 1695, 285, &C::txtWritepal),
    heading(3, "lblPresets", 720, 3480,
            "Presets (not recommended). Note! Using these will make void all the other switch selections!", {35}),
    check(3, "chkFast", 720, 3720, 6615, 255, "Fast (faster but uses less accurate sampling)", &C::chkFast, {63},
          R::Preset),
    check(3, "chkBest", 720, 4080, 6975, 195, "Best (try more accurate sampling (can be *slow*))", &C::chkBest, {64},
          R::Preset),
    check(3, "chkPerfect", 720, 4440, 6855, 255, "Perfect (force losless RGB (limited-hue pictures only!))",
          &C::chkPerfect, {65}, R::Preset),
};

}  // namespace

// The span refers to the array itself, which has static storage, so it stays valid for the whole
// run and a caller may keep the address of a row. Positions in the rows are absolute, so changing
// one means checking its neighbours: chkColors starts at 720 and is 4815 wide, ending at 5535,
// which leaves 105 before txtColors at 5640. The letters stand closer: lblR1 ends at 5385 + 240 =
// 5625, just 15 before txtR1 at 5640. The array's trailing underscore keeps its name apart from
// this function's.
std::span<const SwitchControl> switchControls() { return switchControls_; }
// The size of the span is the number of pages, 4, so a row's page number must be below it;
// indexing a span past its end is undefined behaviour. Like the control table, the pages are
// constant and static, so the result can be kept and callers can't alter it.
std::span<const SwitchPage> switchPages() { return pages; }

}  // namespace tintwell
