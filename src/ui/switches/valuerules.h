#pragma once

#include "core/shortpath.h"
#include "ui/switches/switchtable.h"

#include <QString>

#include <optional>
#include <span>

class QValidator;
class QObject;

namespace tintwell {

// What a value box of the Advanced Switches dialog accepts: what its
// caption promises. A value never holds a blank, so that it reaches the
// tool as the one argument its switch expects.
struct ValueRule {
    enum class Kind {
        Whole,    // a whole number from min to max
        AtLeast,  // a whole number of min or more
        Decimal,  // a number with a decimal point from min to max ("0.0" to "1.0")
        Number,   // any number, a sign and a decimal point allowed
        File,     // a file the tool reads: not empty (on Windows it goes in by its short name)
        NewFile,  // a file the tool writes: not empty, and on Windows without blanks
    };
    const char* box;     // the value box's object name
    const char* toolSwitch;  // the switch it belongs to, as the box names it
    bool SwitchChoices::*gate;  // the check box or option that puts the value into the command
    bool masking;        // counts only while "Use masking" is checked
    Kind kind;
    double min = 0;
    double max = 0;
};

// Every checked value box, in the order the dialog shows them.
std::span<const ValueRule> valueRules();

// The rule of the box named `box`, or null for a box without one.
const ValueRule* valueRuleFor(const QString& box);

// A validator that lets only the characters of the rule be typed or
// pasted; null for a file name, which may hold anything.
QValidator* typingValidator(const ValueRule& rule, QObject* parent);

// The messages of the checks, "%1" the switch, "%2" and "%3" the range.
struct ValueMessages {
    QString range = QStringLiteral("The value for %1 must be from %2 to %3.");
    QString atLeast = QStringLiteral("The value for %1 must be a whole number of %2 or more.");
    QString number = QStringLiteral("The value for %1 must be a number.");
    QString file = QStringLiteral("%1 needs the name of a file. On Windows the name cannot hold a blank: bright.exe would get only the part before it.");
};

// Why `value` does not do for `rule`, or nullopt when it does.
std::optional<QString> valueProblem(const ValueRule& rule, const QString& value, const ValueMessages& texts,
                                    PathStyle style = nativePathStyle());

}  // namespace tintwell
