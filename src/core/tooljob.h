#pragma once

#include "core/shortpath.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tintwell {

// One argument for the tool. A file path is kept whole, blanks and all,
// and may be rewritten into the form the tool reads paths in.
struct ToolArgument {
    QString text;
    bool isPath = false;
    // A file the tool writes: a relative name lies in the job's output
    // folder, not in whatever folder the tool happens to start in, and on
    // Windows only its folder goes into the short form (it does not exist
    // yet, so it has no real short name of its own).
    bool writtenByTool = false;

    friend bool operator==(const ToolArgument&, const ToolArgument&) = default;
};

// The blank-separated words of a text, each its own argument.
QList<ToolArgument> wordArguments(const QString& text);

// The advanced switches as the dialog made them: the text that the command
// line carries, and the same switches as separate arguments, where a file
// path is one argument however many blanks it holds.
struct SwitchString {
    QString text;
    QList<ToolArgument> arguments;

    SwitchString() = default;
    // A plain switch text: its arguments are its blank-separated words.
    SwitchString(const QString& plainText);  // NOLINT(google-explicit-constructor): a text is a switch string
    SwitchString(const char* plainText) : SwitchString(QString::fromUtf8(plainText)) {}

    bool isEmpty() const { return text.isEmpty() && arguments.isEmpty(); }
    void clear() { *this = SwitchString(); }

    friend bool operator==(const SwitchString&, const SwitchString&) = default;
};

// Rewrites a path argument into the form the tool reads (for a Windows tool
// run through Wine, the Windows form of a POSIX path).
using PathForm = std::function<QString(const QString& path)>;

// The files a multiple-file job works through: those in `inputFolder`
// matching `inputPattern` ("tr*.tga"), each becoming a file of the same
// name with `outputExtension` (".bmp") in `outputFolder`.
struct FileBatch {
    QString inputFolder;
    QString inputPattern;
    QString outputFolder;
    QString outputExtension;
    // The switch that makes the tool convert every picture in one run
    // ("-common"); empty when the job is not run that way for a reason.
    QString tiedBy;

    // The name the tool's own loop gives the output of `inputName`: its
    // name up to the last dot, with the output type's extension.
    static QString outputNameFor(const QString& inputName, const QString& outputExtension);
};

// One conversion job as Go! starts it. It gives both forms the tool can be
// started with: the one command line whose folders are shortened so that it
// holds no blank (what Windows runs), and the argument list in which each
// path is one whole argument (what POSIX runs).
struct ToolJob {
    PathStyle style = nativePathStyle();
    QString toolSetting;   // the stored tool path: its folder, or the tool file itself
    QString inputFolder;   // with or without its trailing separator
    QString inputName;     // the file name, or the prefix pattern ("tr*.tga") in multiple-file mode
    QString outputFolder;
    QString outputName;    // empty in multiple-file mode: the tool is given the folder
    QString typeSwitch;    // " -bmp", " -tga", or empty for the tool's default
    QString outputExtension;  // what the type switch makes: ".bmp", ".tga", ".pcx"
    SwitchString switches;
    bool overwrite = false;
    // How many runs of the tool a multiple-file job may have going at once,
    // one picture each; 0: one per core.
    int parallelRuns = 0;

    // The whole command line: the tool's shortened folder and "bright.exe",
    // the shortened folders with their names, the switches and " -o".
    QString commandText() const;
    // The program named at the start of commandText().
    QString commandProgram() const;
    // Everything after the tool file as separate arguments: the input path
    // and the output path each whole, then the type switch, the switches and
    // "-o". Each path argument goes through `pathForm` (unchanged by default).
    QStringList arguments(const PathForm& pathForm = {}) const;
    // The input and output paths as POSIX arguments before any rewriting.
    QString inputPath() const;
    QString outputPath() const;
    // A path argument of the switches as the tool is to get it: a relative
    // name of a file the tool writes, taken inside the output folder.
    QString switchPath(const ToolArgument& argument) const;

    // The files of a multiple-file job; none for a single file.
    std::optional<FileBatch> fileBatch() const;

private:
    // The switches as the command line carries them: the dialog's text, or,
    // when they hold a path, rebuilt from the arguments with each path in
    // its short form.
    QString switchesText() const;
};

// A program and its arguments as a person could paste them into a POSIX
// shell: every word that holds anything but plainly safe characters in
// single quotes. For showing only; the tool is never started through a shell.
QString shellQuoted(const QStringList& words);

}  // namespace tintwell
