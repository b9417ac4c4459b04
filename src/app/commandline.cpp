#include "commandline.h"

#include "core/fileidentity.h"
#include "core/product.h"
#include "core/programinfo.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace tintwell {

namespace {

// The options QGuiApplication and QApplication read from the command line
// themselves (with one dash or two), and the xcb platform's. They reach the
// parser too, which must not take them for errors or their values for the
// file to open.
constexpr const char* qtValueOptions[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon",
    "qwindowtitle", "session", "style", "stylesheet", "display", "name", "visual", "ncols", "cmap",
    "qmljsdebugger",
};
constexpr const char* qtFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

}  // namespace

CommandLine readCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    // "-platform xcb" is one option with its value, as Qt reads it, not the
    // letters p, l, a, ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("A launcher for the bright.exe palette conversion tool: a two-page wizard that\n"
                       "builds the tool's command line and starts it."));
    // Qt's own help option would add --help-all, which promises Qt's
    // options that this help does not list.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Prints this help and exits."));
    parser.addOption(help);
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Prints the version and exits."));
    parser.addOption(version);
    parser.addPositionalArgument(
        QStringLiteral("file|folder"),
        QStringLiteral("A BMP, TGA or PCX picture to open as the single source, or a folder to open in "
                       "multiple-file mode."),
        QStringLiteral("[file|folder]"));
    for (const char* name : qtValueOptions) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : qtFlagOptions) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    CommandLine command;
    if (!parser.parse(arguments)) {
        command.request = CommandLine::Request::Error;
        command.text = parser.errorText();
        return command;
    }
    if (parser.isSet(help)) {
        command.request = CommandLine::Request::Help;
        command.text = parser.helpText().trimmed();
        return command;
    }
    if (parser.isSet(version)) {
        command.request = CommandLine::Request::Version;
        command.text = productName() + QLatin1Char(' ') + versionFull();
        return command;
    }
    const QStringList paths = parser.positionalArguments();
    if (paths.size() > 1) {
        command.request = CommandLine::Request::Error;
        command.text = QStringLiteral("Name one file or folder, not %1.").arg(paths.size());
        return command;
    }
    // A desktop or another program may pass a file URL instead of a path.
    if (!paths.isEmpty() && !paths.first().isEmpty())
        command.path =
            QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(localPathOf(paths.first())).absoluteFilePath()));
    return command;
}

void printForUser(const QString& text, bool error)
{
#ifdef Q_OS_WIN
    const HANDLE stream = GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    if (stream == nullptr || stream == INVALID_HANDLE_VALUE) {
        MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(text.utf16()),
                    reinterpret_cast<const wchar_t*>(productName().utf16()),
                    MB_OK | (error ? MB_ICONERROR : MB_ICONINFORMATION));
        return;
    }
#endif
    std::FILE* out = error ? stderr : stdout;
    std::fputs((text + QLatin1Char('\n')).toLocal8Bit().constData(), out);
    std::fflush(out);
}

}  // namespace tintwell
