#include "core/tooljob.h"

#include <algorithm>

namespace tintwell {

QList<ToolArgument> wordArguments(const QString& text)
{
    QList<ToolArgument> arguments;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        arguments.append(ToolArgument{word, false});
    return arguments;
}

SwitchString::SwitchString(const QString& plainText) : text(plainText), arguments(wordArguments(plainText)) {}

QString ToolJob::commandProgram() const
{
    return commandShortPath(toolSetting, style) + QStringLiteral("bright.exe");
}

QString ToolJob::commandText() const
{
    QString command = commandProgram() + QLatin1Char(' ') + commandShortPath(inputFolder, style) + inputName +
                      QLatin1Char(' ') + commandShortPath(outputFolder, style) + outputName + typeSwitch +
                      switches.text;
    if (overwrite)
        command += QStringLiteral(" -o");
    return command;
}

QString ToolJob::inputPath() const { return withTrailingSeparator(inputFolder, style) + inputName; }

QString ToolJob::outputPath() const { return withTrailingSeparator(outputFolder, style) + outputName; }

QStringList ToolJob::arguments(const PathForm& pathForm) const
{
    const auto form = [&](const QString& path) { return pathForm ? pathForm(path) : path; };
    QStringList list{form(inputPath()), form(outputPath())};
    for (const ToolArgument& argument : wordArguments(typeSwitch))
        list << argument.text;
    for (const ToolArgument& argument : switches.arguments)
        list << (argument.isPath ? form(argument.text) : argument.text);
    if (overwrite)
        list << QStringLiteral("-o");
    return list;
}

namespace {

bool isPlainlySafe(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           QStringView(u"/._-+,:=@%").contains(c);
}

QString shellWord(const QString& word)
{
    if (!word.isEmpty() && std::all_of(word.begin(), word.end(), isPlainlySafe))
        return word;
    QString quoted = word;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

}  // namespace

QString shellQuoted(const QStringList& words)
{
    QStringList quoted;
    for (const QString& word : words)
        quoted << shellWord(word);
    return quoted.join(QLatin1Char(' '));
}

std::optional<FileBatch> ToolJob::fileBatch() const
{
    if (!outputName.isEmpty() || outputExtension.isEmpty())
        return std::nullopt;
    return FileBatch{inputFolder, inputName, outputFolder, outputExtension};
}

}  // namespace tintwell
