/*
 * Turns one conversion job into the two forms the tool can be started with: a command line built
 * from short paths, and a list of whole arguments. Both are worked out afresh from the job's
 * fields on each call and put input, output, type switch, switches and "-o" in the same order, so
 * a change to one usually needs its match in the other. Paths inside the switches go through
 * switchPath() in the list, and in the command line when the tool writes the file. The quoting
 * helpers make text for display, and the batch helpers describe multiple-file jobs.
 */
#include "core/tooljob.h"

#include "core/toolfile.h"

#include <QDir>

#include <algorithm>

namespace tintwell {

QList<ToolArgument> wordArguments(const QString& text)
{
    QList<ToolArgument> arguments;
    // Type switches start with a blank (" -bmp"); without SkipEmptyParts that would put an empty
    // argument before "-bmp".
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        arguments.append(ToolArgument{word, false});
    return arguments;
}

SwitchString::SwitchString(const QString& plainText) : text(plainText), arguments(wordArguments(plainText)) {}

QString ToolJob::commandProgram() const
{
    // On Windows itself the tool is started under the name of the file that
    // is there, picked as BRIGHT.EXE or found in its folder in any case; the
    // text rule below drops only a name ending in "right.exe".
    if (style == PathStyle::Windows && nativePathStyle() == PathStyle::Windows) {
        const ToolFile tool = findToolFile(toolSetting);
        if (tool.found || tool.path.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive)) {
            const QString path = QDir::toNativeSeparators(tool.path);
            // The separator stays with the folder: "C:\Tools\BRIGHT.EXE" is cut at 9 into
            // "C:\Tools\" and "BRIGHT.EXE".
            const qsizetype cut = path.lastIndexOf(QLatin1Char('\\')) + 1;
            const QString folder = path.left(cut);
            const QString name = path.mid(cut);
            return commandShortPath(folder, style) + commandFileName(folder, name, style).value_or(name);
        }
    }
    return commandShortPath(toolSetting, style) + QStringLiteral("bright.exe");
}

QString ToolJob::switchPath(const ToolArgument& argument) const
{
    // An empty text stays empty; joined to the output folder it would name the folder itself.
    if (!argument.writtenByTool || argument.text.isEmpty())
        return argument.text;
    // A Windows name with a drive letter but no backslash, such as "D:a.txt", also counts as not
    // relative and is left alone.
    const bool relative = style == PathStyle::Windows
                              ? !(argument.text.startsWith(QLatin1Char('\\')) ||
                                  (argument.text.size() >= 2 && argument.text.at(1) == u':'))
                              : !argument.text.startsWith(QLatin1Char('/'));
    return relative ? withTrailingSeparator(outputFolder, style) + argument.text : argument.text;
}

QString ToolJob::switchesText() const
{
    const bool anyPath = std::any_of(switches.arguments.begin(), switches.arguments.end(),
                                     [](const ToolArgument& argument) { return argument.isPath; });
    if (!anyPath)
        return switches.text;
    QString text;
    for (const ToolArgument& argument : switches.arguments) {
        // The blank goes before the first argument too, because commandText() appends this text
        // directly after the type switch.
        text += QLatin1Char(' ');
        if (!argument.isPath) {
            text += argument.text;
        } else if (argument.writtenByTool) {
            // The file is not there yet: its folder takes the short form,
            // its name stays as it is.
            const QString path = switchPath(argument);
            const qsizetype cut = path.lastIndexOf(separator(style)) + 1;
            text += (cut > 0 ? commandShortPath(path.left(cut), style) : QString()) + path.mid(cut);
        } else {
            // A file that is read: the short form of the whole path, without
            // the separator shortPath() ends with.
            text += commandShortPath(argument.text, style).chopped(1);
        }
    }
    return text;
}

QString ToolJob::commandText() const
{
    // No blank is added before the type switch or the switches, so each must bring its own or it
    // would run into the output name. In multiple-file mode the output name is empty and this word
    // ends with the folder.
    QString command = commandProgram() + QLatin1Char(' ') + commandShortPath(inputFolder, style) +
                      commandFileName(inputFolder, inputName, style).value_or(inputName) + QLatin1Char(' ') +
                      commandShortPath(outputFolder, style) + outputName + typeSwitch + switchesText();
    if (overwrite)
        command += QStringLiteral(" -o");
    return command;
}

QString ToolJob::inputPath() const { return withTrailingSeparator(inputFolder, style) + inputName; }

QString ToolJob::outputPath() const { return withTrailingSeparator(outputFolder, style) + outputName; }

QStringList ToolJob::arguments(const PathForm& pathForm) const
{
    // An empty std::function throws when called, so the default form is tested first and leaves
    // the path as it is.
    const auto form = [&](const QString& path) { return pathForm ? pathForm(path) : path; };
    QStringList list{form(inputPath()), form(outputPath())};
    for (const ToolArgument& argument : wordArguments(typeSwitch))
        list << argument.text;
    for (const ToolArgument& argument : switches.arguments)
        list << (argument.isPath ? form(switchPath(argument)) : argument.text);
    if (overwrite)
        list << QStringLiteral("-o");
    return list;
}

namespace {

bool isPlainlySafe(QChar c)
{
    // Only ASCII letters and digits pass, so a name with an accented letter gets quoted.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           QStringView(u"/._-+,:=@%").contains(c);
}

QString shellWord(const QString& word)
{
    // An empty word has to become '' or the shell would drop it.
    if (!word.isEmpty() && std::all_of(word.begin(), word.end(), isPlainlySafe))
        return word;
    QString quoted = word;
    // A single quote can't stand inside single quotes, so each one closes the quoting, adds an
    // escaped quote and reopens it: it's becomes 'it'\''s'.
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
    // An empty output name marks a multiple-file job; without an extension the output names could
    // not be formed.
    if (!outputName.isEmpty() || outputExtension.isEmpty())
        return std::nullopt;
    return FileBatch{inputFolder, inputName, outputFolder, outputExtension, {}};
}

QString FileBatch::outputNameFor(const QString& inputName, const QString& outputExtension)
{
    const qsizetype dot = inputName.lastIndexOf(QLatin1Char('.'));
    // A dot at position 0 is no extension: "tr.01.tga" gives "tr.01.bmp", but ".tga" gives
    // ".tga.bmp".
    return (dot > 0 ? inputName.left(dot) : inputName) + outputExtension;
}

}  // namespace tintwell
