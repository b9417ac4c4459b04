#include "ui/switches/switchtable.h"

#include <iterator>

namespace tintwell {
namespace {

using C = SwitchChoices;

// Append adds the text at the end; Replace throws away everything built so
// far, which is how a preset voids the choices before it.
enum class Action { Append, Replace };

// Masking rows count only while chkMasking is checked, whatever their own
// control says.
enum class Gate { Always, WhileMasking };

struct SwitchRow {
    Gate gate;
    bool C::*control;
    Action action;
    const char* text;
    QString (*value)(const C&, PathStyle);  // appended to text; null when the switch takes no value
    // A value that is a file path: one argument, whole, in the argument list.
    const QString C::*path = nullptr;
};

// The palette file in the short form, without the separator shortPath() ends
// its result with: the tool wants a file, not a folder.
QString shortPalette(const QString& path, PathStyle style)
{
    QString shortened = commandShortPath(path, style);
    shortened.chop(1);
    return shortened;
}

// The tool's command-line syntax, applied from top to bottom. A preset's row
// stands after every row it voids and before the masking rows it keeps.
const SwitchRow switchTable[] = {
    {Gate::Always, &C::chkSizebias, Action::Append, " -sizebias", nullptr},
    {Gate::Always, &C::chkMips, Action::Append, " -mips", nullptr},
    {Gate::Always, &C::chk8, Action::Append, " -8", nullptr},
    {Gate::Always, &C::chkColors, Action::Append, " -colors ", [](const C& c, PathStyle) { return c.txtColors; }},
    {Gate::Always, &C::chkCommon, Action::Append, " -common", nullptr},
    {Gate::Always, &C::chkDither, Action::Append, " -dither ", [](const C& c, PathStyle) { return c.txtDither; }},
    {Gate::Always, &C::chkBump, Action::Append, " -bump ", [](const C& c, PathStyle) { return c.txtBump; }},
    {Gate::Always, &C::chkYcc, Action::Append, " -ycc", nullptr},
    {Gate::Always, &C::chkRgb, Action::Append, " -rgb", nullptr},
    {Gate::Always, &C::chkDepth, Action::Append, " -depth ",
     [](const C& c, PathStyle) { return c.txtR2 + c.txtG2 + c.txtB2; }},
    {Gate::Always, &C::chkMipmaps, Action::Append, " -mipmaps", nullptr},
    {Gate::Always, &C::chkBins, Action::Append, " -bins ", [](const C& c, PathStyle) { return c.txtBins; }},
    {Gate::Always, &C::chkAuto, Action::Append, " -auto ", [](const C& c, PathStyle) { return c.txtAuto; }},
    {Gate::Always, &C::chkPredepth, Action::Append, " -predepth ",
     [](const C& c, PathStyle) { return c.txtR3 + c.txtG3 + c.txtB3; }},
    {Gate::Always, &C::chkPalette, Action::Append, " -palette ",
     [](const C& c, PathStyle style) { return shortPalette(c.txtPalette, style); }, &C::txtPalette},
    {Gate::Always, &C::chkWritepal, Action::Append, " -writepal ", [](const C& c, PathStyle) { return c.txtWritepal; }},
    {Gate::Always, &C::chkFast, Action::Replace, " -fast", nullptr},
    {Gate::Always, &C::chkBest, Action::Replace, " -best", nullptr},
    {Gate::Always, &C::chkPerfect, Action::Replace, " -perfect", nullptr},
    {Gate::WhileMasking, &C::optPinkmask, Action::Append, " -pinkmask", nullptr},
    {Gate::WhileMasking, &C::optGraymask, Action::Append, " -graymask", nullptr},
    {Gate::WhileMasking, &C::optColmask, Action::Append, " -colmask ",
     [](const C& c, PathStyle) { return c.txtR1 + QLatin1Char(' ') + c.txtG1 + QLatin1Char(' ') + c.txtB1; }},
    {Gate::WhileMasking, &C::optPinkscreen, Action::Append, " -pinkscreen", nullptr},
    {Gate::WhileMasking, &C::optBlack, Action::Append, " -black", nullptr},
    {Gate::WhileMasking, &C::chkMask, Action::Append, " -mask ", [](const C& c, PathStyle) { return c.txtMask; }},
    {Gate::WhileMasking, &C::chkOutmask, Action::Append, " -outmask", nullptr},
    {Gate::WhileMasking, &C::optTrans, Action::Append, " -trans ", [](const C& c, PathStyle) { return c.txtTrans; }},
};

}  // namespace

SwitchString buildSwitches(const SwitchChoices& choices, PathStyle style)
{
    SwitchString switches;
    for (const SwitchRow& row : switchTable) {
        if (!(choices.*row.control) || (row.gate == Gate::WhileMasking && !choices.chkMasking))
            continue;
        QString text = QLatin1String(row.text);
        QList<ToolArgument> arguments;
        if (row.path) {
            arguments = wordArguments(text);
            // An empty box gives no argument, as in the text.
            if (!(choices.*row.path).isEmpty())
                arguments.append(ToolArgument{choices.*row.path, true});
        }
        if (row.value)
            text += row.value(choices, style);
        if (!row.path)
            arguments = wordArguments(text);
        if (row.action == Action::Replace) {
            switches.text = text;
            switches.arguments = arguments;
        } else {
            switches.text += text;
            switches.arguments += arguments;
        }
    }
    return switches;
}

QStringList switchNames()
{
    QStringList names;
    for (const SwitchRow& row : switchTable)
        names << QString::fromLatin1(row.text).trimmed();
    return names;
}

}  // namespace tintwell
