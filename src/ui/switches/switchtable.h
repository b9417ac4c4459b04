#pragma once

#include "core/shortpath.h"
#include "core/tooljob.h"

#include <QString>
#include <QStringList>

namespace tintwell {

// Everything the Advanced Switches dialog lets the user choose, one member per
// check box, option button and value box, named after the control. The
// defaults are the states the dialog opens with.
struct SwitchChoices {
    // General options
    bool chkSizebias = false;
    bool chkMips = false;
    bool chk8 = false;
    bool chkColors = false;
    QString txtColors = QStringLiteral("256");
    bool chkCommon = false;
    bool chkDither = false;
    QString txtDither = QStringLiteral("0");
    bool chkBump = false;
    QString txtBump = QStringLiteral("0");

    // Masking + transparency
    bool chkMasking = false;
    bool optPinkmask = false;
    bool optGraymask = false;
    bool optColmask = false;
    QString txtR1 = QStringLiteral("0");
    QString txtG1 = QStringLiteral("0");
    QString txtB1 = QStringLiteral("0");
    bool optPinkscreen = false;
    bool optBlack = false;
    bool chkMask = false;
    QString txtMask = QStringLiteral("0.0");
    bool chkOutmask = false;
    bool optTrans = false;
    QString txtTrans = QStringLiteral("0.0");

    // Color sampling
    bool chkYcc = true;
    bool chkRgb = false;
    bool chkDepth = false;
    QString txtR2 = QStringLiteral("0");
    QString txtG2 = QStringLiteral("0");
    QString txtB2 = QStringLiteral("0");
    bool chkMipmaps = false;
    bool chkBins = false;
    QString txtBins;

    // Other
    bool chkAuto = false;
    QString txtAuto;
    bool chkPredepth = false;
    QString txtR3 = QStringLiteral("0");
    QString txtG3 = QStringLiteral("0");
    QString txtB3 = QStringLiteral("0");
    bool chkError = false;  // shown, but the tool gets nothing from it
    QString txtError;       // shown, but the tool gets nothing from it
    bool chkPalette = false;
    QString txtPalette;
    bool chkWritepal = false;
    QString txtWritepal;
    bool chkFast = false;
    bool chkBest = false;
    bool chkPerfect = false;
};

// The tool's optional switches for these choices. The text has each switch
// with its leading blank, ready to be appended to the launch command: value
// boxes exactly as typed, the palette file in its short form in `style`. The
// arguments are the same switches split on blanks, except that the palette
// file is one whole path argument.
SwitchString buildSwitches(const SwitchChoices& choices, PathStyle style = nativePathStyle());

// Every switch the table can write ("-sizebias", "-colors", ...), without
// its value, in the order it is written: what help.txt's reference lists.
QStringList switchNames();

}  // namespace tintwell
