/*
 * Holds the table that ties each value box to its switch, its gate and its range, and answers
 * questions from it. valueRules and valueRuleFor hand out entries of that table. An entry then
 * goes to typingValidator, which limits the characters while the user types, and to valueProblem,
 * which judges the finished text. Both take their regular expression from pattern, so typing and
 * checking agree on the form of a number, but only valueProblem looks at the range.
 */
#include "ui/switches/valuerules.h"

#include <QLocale>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace tintwell {

namespace {

using C = SwitchChoices;
using K = ValueRule::Kind;

// The ranges are the ones the captions show; the colour values of a mask
// are the 0 to 255 of "(255,0,255)", and the pre-sampling depths are the
// same kind of value as the sampling depths (5 to 8 bits).
constexpr ValueRule rules[] = {
    {"txtColors", "-colors", &C::chkColors, false, K::Whole, 1, 256},
    {"txtDither", "-dither", &C::chkDither, false, K::Whole, 0, 100},
    {"txtBump", "-bump", &C::chkBump, false, K::Number},
    {"txtR1", "-colmask R", &C::optColmask, true, K::Whole, 0, 255},
    {"txtG1", "-colmask G", &C::optColmask, true, K::Whole, 0, 255},
    {"txtB1", "-colmask B", &C::optColmask, true, K::Whole, 0, 255},
    {"txtMask", "-mask", &C::chkMask, true, K::Decimal, 0, 1},
    {"txtTrans", "-trans", &C::optTrans, true, K::Decimal, 0, 1},
    {"txtR2", "-depth R", &C::chkDepth, false, K::Whole, 5, 8},
    {"txtG2", "-depth G", &C::chkDepth, false, K::Whole, 5, 8},
    {"txtB2", "-depth B", &C::chkDepth, false, K::Whole, 5, 8},
    {"txtBins", "-bins", &C::chkBins, false, K::AtLeast, 1},
    {"txtAuto", "-auto", &C::chkAuto, false, K::AtLeast, 1},
    {"txtR3", "-predepth R", &C::chkPredepth, false, K::Whole, 5, 8},
    {"txtG3", "-predepth G", &C::chkPredepth, false, K::Whole, 5, 8},
    {"txtB3", "-predepth B", &C::chkPredepth, false, K::Whole, 5, 8},
    {"txtPalette", "-palette", &C::chkPalette, false, K::File},
    {"txtWritepal", "-writepal", &C::chkWritepal, false, K::NewFile},
};

// Every part of each expression is optional, so that a box can be emptied and a half-typed value
// such as "-" or "0." stays possible. Whole values stop at nine digits, which also caps an AtLeast
// value at 999999999 although its rule has no max.
const QRegularExpression& pattern(K kind)
{
    static const QRegularExpression whole(QStringLiteral("[0-9]{0,9}"));
    static const QRegularExpression decimal(QStringLiteral("[0-9]{0,3}(\\.[0-9]{0,6})?"));
    static const QRegularExpression number(QStringLiteral("-?[0-9]{0,9}(\\.[0-9]{0,6})?"));
    switch (kind) {
    case K::Whole:
    case K::AtLeast: return whole;
    case K::Decimal: return decimal;
    case K::Number:
    case K::File:
    case K::NewFile: break;
    }
    return number;
}

QString shown(double value, K kind)
{
    // The Decimal range 0 to 1 reads "0.0" to "1.0"; a Whole max of 256 reads "256".
    return kind == K::Decimal ? QString::number(value, 'f', 1) : QString::number(qint64(value));
}

}  // namespace

std::span<const ValueRule> valueRules() { return rules; }

const ValueRule* valueRuleFor(const QString& box)
{
    for (const ValueRule& rule : rules) {
        if (box == QLatin1String(rule.box))
            return &rule;
    }
    return nullptr;
}

QValidator* typingValidator(const ValueRule& rule, QObject* parent)
{
    if (rule.kind == K::File || rule.kind == K::NewFile)
        return nullptr;
    // The range is not enforced here: "300" can be typed into txtR1, and valueProblem refuses it
    // against the max of 255.
    return new QRegularExpressionValidator(pattern(rule.kind), parent);
}

// The rule's gate and masking are not consulted, so a caller must decide first whether the box
// counts at all.
std::optional<QString> valueProblem(const ValueRule& rule, const QString& value, const ValueMessages& texts,
                                    PathStyle style)
{
    const QString name = QString::fromLatin1(rule.toolSwitch);
    if (rule.kind == K::File || rule.kind == K::NewFile) {
        // A file that is there goes in by its short name (Go! says so when
        // it has none); a name still to be written cannot be shortened.
        const QString fileName = value.mid(std::max(value.lastIndexOf(u'/'), value.lastIndexOf(u'\\')) + 1);
        // Only the part after the last separator matters: "C:\my pals\a.pal" passes, "C:\pals\my
        // a.pal" does not. Without a separator the whole value is tested.
        const bool blank = rule.kind == K::NewFile && style == PathStyle::Windows && fileName.contains(QLatin1Char(' '));
        if (value.trimmed().isEmpty() || blank)
            return texts.file.arg(name);
        return std::nullopt;
    }
    // A digit is needed: the pattern alone lets "", "." and "-" through.
    const QRegularExpression whole(QRegularExpression::anchoredPattern(pattern(rule.kind).pattern()));
    const bool wellFormed = whole.match(value).hasMatch() && value.contains(QRegularExpression(QStringLiteral("[0-9]")));
    bool ok = wellFormed;
    // The C locale keeps the point as decimal sign whatever the user's locale. The 0 for malformed
    // text is never judged, because each case below tests ok first.
    const double number = ok ? QLocale::c().toDouble(value, &ok) : 0;
    switch (rule.kind) {
    case K::Whole:
    case K::Decimal:
        // Both ends are allowed: for "-depth R", 5 and 8 pass while 4 gives "must be from 5 to 8".
        if (!ok || number < rule.min || number > rule.max)
            return texts.range.arg(name, shown(rule.min, rule.kind), shown(rule.max, rule.kind));
        break;
    case K::AtLeast:
        if (!ok || number < rule.min)
            return texts.atLeast.arg(name, shown(rule.min, rule.kind));
        break;
    case K::Number:
        if (!ok)
            return texts.number.arg(name);
        break;
    case K::File:
    case K::NewFile: break;
    }
    return std::nullopt;
}

}  // namespace tintwell
