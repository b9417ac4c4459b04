#include "ui/switches/switchcontrols.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <initializer_list>
#include <string>
#include <vector>

namespace tintwell {
namespace {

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

bool isMaskingBox(const SwitchControl& control) { return control.flag == &SwitchChoices::useMasking; }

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
    c.useMasking = masking;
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

// Every value box that is not inert has a rule in its switch's row, and the
// rule holds the choice the box shows and belongs to the box before it; every
// value box a row names is in the dialog. A box without a rule would reach
// the tool unchecked, a rule without a box would check nothing.
TEST(SwitchBoxes, EveryValueBoxHasARuleAndEveryRuleABox)
{
    std::vector<std::string> checked;
    const SwitchControl* owner = nullptr;
    for (const SwitchControl& control : switchControls()) {
        if (control.flag)
            owner = &control;
        if (control.kind != ControlKind::Value || control.role == ControlRole::Inert)
            continue;
        SCOPED_TRACE(control.name);
        const SwitchValueOf of = switchValueFor(QLatin1String(control.name));
        ASSERT_NE(of.value, nullptr) << "the value box " << control.name
                                     << " has no rule in its switch's row (core/switchtable.h)";
        EXPECT_NE(of.value->rule.kind, ValueRule::Kind::None);
        EXPECT_EQ(of.value->member, control.value) << "the rule reads another choice than the box shows";
        ASSERT_NE(owner, nullptr);
        EXPECT_EQ(owner->flag, of.row->chosen) << "the rule's switch is not the one of the box before it";
        checked.push_back(control.name);
    }
    for (const SwitchRow& row : switchRows()) {
        for (const SwitchValue& value : row.values) {
            if (value.box) {
                EXPECT_NE(std::find(checked.begin(), checked.end(), value.box), checked.end())
                    << "the rule of " << value.box << " (" << row.text << ") has no value box in the dialog";
            }
        }
    }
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
    all.useMasking = true;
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
