/*
 * Lays out the Advanced Switches dialog as constant data, worked out at compile time, and hands it
 * out as two read-only views. SwitchesDialog::buildPages first makes a tab for each page, then
 * walks the control rows from top to bottom and makes a widget for each. A row made by switchCheck
 * or switchOption finds its switch by the control's name and takes its flag, role and language
 * entry from there; a value row names its SwitchChoices member itself. Row order carries meaning:
 * a value box or button belongs to the nearest check box or option above it.
 */
#include "ui/switches/switchcontrols.h"

namespace tintwell {

namespace {

using namespace switchrow;

// A page's position here is its number, the first argument of each control row: buildPages adds
// the tabs in this order and puts a control on tab row.page. "Masking + transparency" is second,
// so its rows say 1. Moving a page or inserting one before others means renumbering the rows of
// each page that shifts.
constexpr SwitchPage pages[] = {
    {"General options", {langentry::generalOptionsPage}},
    {"Masking + transparency", {langentry::maskingPage}},
    {"Color sampling", {langentry::colourSamplingPage}},
    {"Other", {langentry::otherPage}},
};

// The "R", "G", "B" labels stand just left of their value boxes.
constexpr SwitchControl switchControls_[] = {
    // Page 0
    switchCheck(0, "chkSizebias", 720, 1200, 4815, 255, "compensate for &image size, for common palettes"),
    switchCheck(0, "chkMips", 720, 1560, 4815, 195, "predict and take into account &mipmap colors"),
    switchCheck(0, "chk8", 720, 1920, 4815, 195, "allow &8-bit input, convert internally to 24-bit"),
    switchCheck(0, "chkColors", 720, 2280, 4815, 195, "target &number of colors to quantize to (1-256)", {"", " (1-256)"}),
    value(0, "txtColors", 5640, 2280, 735, 285, &C::colorCount),
    switchCheck(0, "chkCommon", 720, 2640, 4935, 195, "create single common &palette for all images"),
    switchCheck(0, "chkDither", 720, 3000, 4815, 195, "&dither strength:  0 = no dither,  100 = max"),
    value(0, "txtDither", 5640, 3000, 735, 285, &C::ditherStrength),
    switchCheck(0, "chkBump", 720, 3360, 4815, 255, "output a &bumpmap, bias"),
    value(0, "txtBump", 5640, 3360, 735, 285, &C::bumpmapBias),

    // Page 1
    check(1, "chkMasking", 720, 840, 3375, 255, "Use &masking", &C::useMasking, {langentry::useMasking}),
    switchOption(1, "optPinkmask", 720, 1200, 6135, 255, "forced masking of all &pink (255,0,255) colors"),
    switchOption(1, "optGraymask", 720, 1560, 6135, 255, "forced masking of all gr&ey (128,128,128) colors"),
    switchOption(1, "optColmask", 720, 1920, 4455, 195, "forced masking of all (R,G,B) co&lors"),
    label(1, "lblR1", 5385, 1920, 240, 285, "&R"),
    value(1, "txtR1", 5640, 1920, 375, 285, &C::maskRed),
    label(1, "lblG1", 6105, 1920, 240, 285, "&G"),
    value(1, "txtG1", 6360, 1920, 375, 285, &C::maskGreen),
    label(1, "lblB1", 6825, 1920, 240, 285, "&B"),
    value(1, "txtB1", 7080, 1920, 375, 285, &C::maskBlue),
    switchOption(1, "optPinkscreen", 720, 2280, 6135, 195, "forced masking of all pink(-is&h) colors"),
    switchOption(1, "optBlack", 720, 2640, 6135, 195, "force 'maskcolor' black included as palette color &0"),
    switchCheck(1, "chkMask", 720, 3000, 6135, 195, "automatic 'magic &wand' masking, tolerance X (0.0..1.0)", {"", " (0.0-1.0)"}),
    value(1, "txtMask", 6960, 3000, 495, 285, &C::magicWandTolerance),
    switchCheck(1, "chkOutmask", 720, 3360, 6135, 195, "output 24-bit file with a cleaned-&up mask"),
    switchOption(1, "optTrans", 720, 3660, 6135, 435,
                 "remap all near-black colors &to black (24bit single bmp-file only). Range 0.0-1.0 (1.0 maps image "
                 "completely black)"),
    value(1, "txtTrans", 6960, 3720, 495, 285, &C::nearBlackRange),

    // Page 2
    switchCheck(2, "chkYcc", 720, 1200, 5535, 255, "YCbCr color &space (default)", {"YCbCr ", ""}),
    switchCheck(2, "chkRgb", 720, 1620, 5535, 195, "RGB co&lor space", {"RGB ", ""}),
    switchCheck(2, "chkDepth", 720, 2040, 5535, 195, "try sampling color &depths R,G,B (range: 5-8)"),
    label(2, "lblR2", 6285, 1980, 240, 285, "&R"),
    value(2, "txtR2", 6540, 1980, 375, 285, &C::depthRed),
    label(2, "lblG2", 7005, 1980, 240, 285, "&G"),
    value(2, "txtG2", 7260, 1980, 375, 285, &C::depthGreen),
    label(2, "lblB2", 7725, 1980, 240, 285, "&B"),
    value(2, "txtB2", 7980, 1980, 375, 285, &C::depthBlue),
    switchCheck(2, "chkMipmaps", 720, 2460, 7695, 195,
                "Take into account downscaled versions (&mipmaps) when creating the palette"),
    switchCheck(2, "chkBins", 720, 2880, 5775, 195, "force upper limit to # of distinct &input colors"),
    value(2, "txtBins", 6540, 2880, 495, 285, &C::inputColorLimit),

    // Page 3
    heading(3, "lblCluster", 720, 960, "Clustering palette", {langentry::clusteringHeading}),
    switchCheck(3, "chkAuto", 720, 1200, 5055, 195, "&automatic palette combining, unique ones:"),
    value(3, "txtAuto", 7320, 1200, 735, 285, &C::autoCombineCount),
    switchCheck(3, "chkPredepth", 720, 1560, 4935, 195, "color depths for &pre-sampling palette combining"),
    label(3, "lblR3", 5985, 1560, 240, 285, "&R"),
    value(3, "txtR3", 6240, 1560, 375, 285, &C::preDepthRed),
    label(3, "lblG3", 6705, 1560, 240, 285, "&G"),
    value(3, "txtG3", 6960, 1560, 375, 285, &C::preDepthGreen),
    label(3, "lblB3", 7425, 1560, 240, 285, "&B"),
    value(3, "txtB3", 7680, 1560, 375, 285, &C::preDepthBlue),
    check(3, "chkError", 720, 1920, 5895, 255, "automatic palette combining, with max allowed &error", &C::combineByError, {langentry::combineByError},
          R::Inert),
    value(3, "txtError", 7320, 1920, 735, 285, &C::maxError, R::Inert),
    heading(3, "lblSpecial", 720, 2400, "Special palette stuff", {langentry::specialPaletteHeading}),
    switchCheck(3, "chkPalette", 720, 2640, 4935, 195, "force &use of existing palette in bitmap"),
    value(3, "txtPalette", 6360, 2640, 1695, 285, &C::paletteFile),
    button(3, "cmdBrowse", 8040, 2640, 255, 255, "..."),
    switchCheck(3, "chkWritepal", 720, 3000, 4935, 195, "output the palette in a sample color-ra&mp picture"),
    value(3, "txtWritepal", 6360, 3000, 1695, 285, &C::paletteRampFile),
    heading(3, "lblPresets", 720, 3480,
            "Presets (not recommended). Note! Using these will make void all the other switch selections!", {langentry::presetsHeading}),
    switchCheck(3, "chkFast", 720, 3720, 6615, 255, "&Fast (faster but uses less accurate sampling)"),
    switchCheck(3, "chkBest", 720, 4080, 6975, 195, "Bes&t (try more accurate sampling (can be *slow*))"),
    switchCheck(3, "chkPerfect", 720, 4440, 6855, 255, "Perfect (force &lossless RGB (limited-hue pictures only!))"),
};

}  // namespace

// The view stays valid for the whole run, since the array has static storage. Changes to the table
// must keep rows named chkMasking, txtPalette and cmdBrowse with their present kinds, because
// buildPages finds those widgets by name and uses them. Each label must stand directly before its
// box: lblR1 becomes the buddy of txtR1, whose accessible name joins the caption of optColmask,
// the nearest option above, with the label's own text. All option rows share one exclusive group,
// so at most one can be chosen. On OK the values are checked in table order, and the first one
// refused gets the message and the focus.
std::span<const SwitchControl> switchControls() { return switchControls_; }
// The dialog takes its tabs from here even when its constructor is given another control table, so
// the rows of such a table must also keep to page numbers 0 to 3. Captions are UTF-8, as
// buildPages decodes them that way.
std::span<const SwitchPage> switchPages() { return pages; }

}  // namespace tintwell
