#pragma once

#include "ui/common/windowtexts.h"
#include "core/switchtable.h"

#include <span>

namespace tintwell {

enum class ControlKind { Check, Option, Value, Button, Label, Heading };

// MaskingSubOption: enabled only while "Use masking" is checked.
// Inert: shown, but adds nothing to the switch string, so it stays disabled
// rather than let anyone believe it does something.
// Preset: its switch voids every other choice except the masking ones.
enum class ControlRole { Plain, MaskingSubOption, Inert, Preset };

// One row of the dialog's table: the page a control is on, its kind, object
// name, rectangle (twips from the tab control's top-left corner), built-in
// caption, the choice it holds and its language entry. The dialog keeps each
// control it makes beside its row.
struct SwitchControl {
    int page;
    ControlKind kind;
    const char* name;
    int left, top, width, height;
    const char* caption;
    bool SwitchChoices::*flag = nullptr;      // check boxes and option buttons
    QString SwitchChoices::*value = nullptr;  // value boxes
    ControlRole role = ControlRole::Plain;
    Translation translation = {};
};

// The dialog's pages, in order: the built-in caption and its language entry.
struct SwitchPage {
    const char* caption;
    Translation translation;
};

// The Advanced Switches dialog's table: every control on its pages, where it
// sits and its built-in caption. A box that writes a switch takes the choice
// it holds, its caption's entry and its role from the switch's row in
// core/switchtable.h (switchCheck, switchOption), and each value box its rule;
// docs/HACKING.md's recipe "Add a switch" names every place.
std::span<const SwitchControl> switchControls();
std::span<const SwitchPage> switchPages();

// Makers for the rows, so each row reads as what it is.
namespace switchrow {

using C = SwitchChoices;
using K = ControlKind;
using R = ControlRole;

// A check box that is no switch of its own (the masking box, an inert one).
inline constexpr SwitchControl check(int page, const char* name, int l, int t, int w, int h, const char* caption,
                                     bool C::*flag, Translation translation, R role = R::Plain)
{
    return {page, K::Check, name, l, t, w, h, caption, flag, nullptr, role, translation};
}

// The fixed text the program adds around a caption's entry.
struct Affix {
    const char* prefix = "";
    const char* suffix = "";
};

// The role a switch's box has by its row: a preset voids what comes before
// it, a masking switch counts only while masking is on.
inline constexpr R roleOf(const SwitchRow& row)
{
    if (row.action == SwitchAction::Replace)
        return R::Preset;
    return row.gate == SwitchGate::WhileMasking ? R::MaskingSubOption : R::Plain;
}

// A check box or option button that writes the switch of its row.
inline constexpr SwitchControl switchBox(int page, K kind, const SwitchRow& row, int l, int t, int w, int h,
                                         const char* caption, Affix affix = {})
{
    return {page, kind, row.box, l, t, w, h, caption, row.chosen, nullptr, roleOf(row),
            Translation{row.captionEntry, affix.prefix, affix.suffix}};
}

inline constexpr SwitchControl switchCheck(int page, const char* name, int l, int t, int w, int h,
                                           const char* caption, Affix affix = {})
{
    return switchBox(page, K::Check, switchRowFor(name), l, t, w, h, caption, affix);
}

inline constexpr SwitchControl switchOption(int page, const char* name, int l, int t, int w, int h,
                                            const char* caption)
{
    return switchBox(page, K::Option, switchRowFor(name), l, t, w, h, caption);
}

inline constexpr SwitchControl value(int page, const char* name, int l, int t, int w, int h, QString C::*member,
                              R role = R::Plain)
{
    return {page, K::Value, name, l, t, w, h, "", nullptr, member, role};
}

inline constexpr SwitchControl label(int page, const char* name, int l, int t, int w, int h, const char* caption)
{
    return {page, K::Label, name, l, t, w, h, caption};
}

// A heading is followed by an etched line up to the right edge of the page;
// its width and height are the whole row's, so the longest heading still fits.
inline constexpr SwitchControl heading(int page, const char* name, int l, int t, const char* caption, Translation translation)
{
    return {page, K::Heading, name, l, t, 8895 - l, 240, caption, nullptr, nullptr, R::Plain, translation};
}

inline constexpr SwitchControl button(int page, const char* name, int l, int t, int w, int h, const char* caption)
{
    return {page, K::Button, name, l, t, w, h, caption};
}

}  // namespace switchrow

}  // namespace tintwell
