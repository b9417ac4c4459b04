/*
 * Turns the chosen switches into command text and a matching argument list, and checks typed
 * values, all driven by the one table behind switchRows(). buildSwitches() walks the rows from top
 * to bottom, skips those that switchInForce() rejects and lets valueText() join the values of the
 * rest. The order of the rows therefore decides the result. valueProblem() is a separate check of
 * a single box; buildSwitches() does not call it, so values must be checked beforehand.
 */
#include "core/switchtable.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace tintwell {

namespace {

using K = ValueRule::Kind;

// The palette file in the short form, without the separator shortPath() ends
// its result with: the tool wants a file, not a folder.
QString shortPalette(const QString& path, PathStyle style)
{
    QString shortened = commandShortPath(path, style);
    shortened.chop(1);
    return shortened;
}

// The row's values as the command carries them.
QString valueText(const SwitchRow& row, const SwitchChoices& choices, PathStyle style)
{
    QString text;
    for (const SwitchValue& value : row.values) {
        // A row has three value slots, filled from the front; the first without a member ends the
        // list.
        if (!value.member)
            break;
        if (&value != &row.values.front())
            text += QLatin1String(row.joiner);
        text += choices.*value.member;
    }
    if (row.path == SwitchPath::ReadsFile)
        return shortPalette(text, style);
    return text;
}

// Range ends in a message look like what the box takes: 1 is shown as "1.0" for a decimal and as
// "1" for a whole number.
QString shown(double value, K kind)
{
    return kind == K::Decimal ? QString::number(value, 'f', 1) : QString::number(qint64(value));
}

}  // namespace

// The pointers lead into the constant table itself, so they stay valid for as long as the program
// runs.
SwitchValueOf switchValueFor(const QString& box)
{
    for (const SwitchRow& row : switchRows()) {
        for (const SwitchValue& value : row.values) {
            if (value.box && box == QLatin1String(value.box))
                return {&row, &value};
        }
    }
    return {};
}

bool switchInForce(const SwitchRow& row, const SwitchChoices& choices)
{
    return choices.*row.chosen && (row.gate == SwitchGate::Always || choices.useMasking);
}

SwitchString buildSwitches(const SwitchChoices& choices, PathStyle style)
{
    SwitchString switches;
    for (const SwitchRow& row : switchRows()) {
        if (!switchInForce(row, choices))
            continue;
        const QString text = QLatin1String(row.text) + valueText(row, choices, style);
        QList<ToolArgument> arguments;
        if (row.path == SwitchPath::None) {
            // The value is split along with the switch: " -colmask 0 128 255" gives four
            // arguments.
            arguments = wordArguments(text);
        } else {
            // Only the switch itself is split. The path follows whole and as typed, so its blanks
            // do not break it up, while the text carries the short form of a file to be read.
            arguments = wordArguments(QLatin1String(row.text));
            // An empty box gives no argument, as in the text.
            const QString& path = choices.*row.values.front().member;
            if (!path.isEmpty())
                arguments.append(ToolArgument{path, true, row.path == SwitchPath::WritesFile});
        }
        // With -sizebias, -fast and -pinkmask chosen, " -sizebias" is built first, " -fast"
        // replaces it, and the masking row further down is added: " -fast -pinkmask". Text and
        // arguments must be replaced together to stay the same command.
        if (row.action == SwitchAction::Replace) {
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
    for (const SwitchRow& row : switchRows())
        names << QString::fromLatin1(row.text).trimmed();
    return names;
}

// valueProblem() matches finished values against these patterns too, so widening one for typing
// also widens what is accepted.
QString typingPattern(K kind)
{
    switch (kind) {
    case K::Whole:
    case K::AtLeast: return QStringLiteral("[0-9]{0,9}");
    case K::Decimal: return QStringLiteral("[0-9]{0,3}(\\.[0-9]{0,6})?");
    case K::Number: return QStringLiteral("-?[0-9]{0,9}(\\.[0-9]{0,6})?");
    case K::None:
    case K::File:
    case K::NewFile: break;
    }
    return {};
}

ValueMessages valueMessages(const LangText& texts)
{
    ValueMessages messages;
    messages.range = languageText(texts, langentry::switchValueRange);
    messages.atLeast = languageText(texts, langentry::switchValueAtLeast);
    messages.number = languageText(texts, langentry::switchValueNumber);
    messages.file = languageText(texts, langentry::switchFileWithBlank);
    return messages;
}

std::optional<QString> valueProblem(const SwitchValue& value, const QString& text, const ValueMessages& texts,
                                    PathStyle style)
{
    const ValueRule& rule = value.rule;
    const QString name = QString::fromLatin1(value.name);
    if (rule.kind == K::None)
        return std::nullopt;
    if (rule.kind == K::File || rule.kind == K::NewFile) {
        // A file that is there goes in by its short name (Go! says so when
        // it has none); a name still to be written cannot be shortened.
        const QString fileName = text.mid(std::max(text.lastIndexOf(u'/'), text.lastIndexOf(u'\\')) + 1);
        // Only the last part counts: "C:\My Docs\ramp.bmp" passes and "C:\Docs\my ramp.bmp" does
        // not. Without a separator both searches give -1, and the whole text is the file name.
        const bool blank = rule.kind == K::NewFile && style == PathStyle::Windows && fileName.contains(QLatin1Char(' '));
        if (text.trimmed().isEmpty() || blank)
            return texts.file.arg(name);
        return std::nullopt;
    }
    // A digit is needed: the pattern alone lets "", "." and "-" through.
    const QRegularExpression whole(QRegularExpression::anchoredPattern(typingPattern(rule.kind)));
    const bool wellFormed = whole.match(text).hasMatch() && text.contains(QRegularExpression(QStringLiteral("[0-9]")));
    bool ok = wellFormed;
    // The C locale reads the point as the decimal sign whatever the user's language. A text that
    // fails leaves 0 here, which is why each case below tests ok before the number.
    const double number = ok ? QLocale::c().toDouble(text, &ok) : 0;
    switch (rule.kind) {
    case K::Whole:
    case K::Decimal:
        // Both ends belong to the range: for 1 to 256, "256" passes while "0" and "257" get the
        // message.
        if (!ok || number < rule.min || number > rule.max)
            return texts.range.arg(name, shown(rule.min, rule.kind), shown(rule.max, rule.kind));
        break;
    case K::AtLeast:
        // There is no upper end; max keeps its default of 0 and must not be compared.
        if (!ok || number < rule.min)
            return texts.atLeast.arg(name, shown(rule.min, rule.kind));
        break;
    case K::Number:
        if (!ok)
            return texts.number.arg(name);
        break;
    case K::None:
    case K::File:
    case K::NewFile: break;
    }
    return std::nullopt;
}

}  // namespace tintwell
