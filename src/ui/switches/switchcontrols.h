#pragma once

#include "ui/common/windowtexts.h"
#include "ui/switches/switchtable.h"

#include <span>

namespace tintwell {

enum class ControlKind { Check, Option, Value, Button, Label, Heading };

// MaskingSubOption: enabled only while chkMasking is checked.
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

// The Advanced Switches dialog's table: every control on its pages. Adding a
// check box with a translated caption is one row here (check(...) with its
// entry), one member in SwitchChoices, one row in the switch table
// (switchtable.cpp) and one line per language file; the switch table's tests
// check that every box here that is not inert writes exactly one switch and
// that each preset voids it.
std::span<const SwitchControl> switchControls();
std::span<const SwitchPage> switchPages();

// Makers for the rows, so each row reads as what it is.
namespace switchrow {

using C = SwitchChoices;
using K = ControlKind;
using R = ControlRole;

inline constexpr SwitchControl check(int page, const char* name, int l, int t, int w, int h, const char* caption,
                              bool C::*flag, Translation translation, R role = R::Plain)
{
    return {page, K::Check, name, l, t, w, h, caption, flag, nullptr, role, translation};
}

inline constexpr SwitchControl option(int page, const char* name, int l, int t, int w, int h, const char* caption,
                               bool C::*flag, Translation translation)
{
    return {page, K::Option, name, l, t, w, h, caption, flag, nullptr, R::MaskingSubOption, translation};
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
