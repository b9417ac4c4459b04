#include "commandline.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace tintwell {
namespace {

using Request = CommandLine::Request;

// Where a path names, as the current folder and drive place it: a path that
// starts with a slash lies on the current drive on Windows.
QString absolute(const QString& path) { return QDir::toNativeSeparators(QDir::current().absoluteFilePath(path)); }

struct ReadCase {
    const char* name;
    QStringList arguments;  // after the program's name
    Request request;
    QString path;           // Run: the path it opens
    QString textHolds;      // Help, Version, Error: a part of the text
};

class ReadCommandLine : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadCommandLine, Reads)
{
    const ReadCase& c = GetParam();
    const CommandLine command = readCommandLine(QStringList{QStringLiteral("tintwell")} + c.arguments);
    EXPECT_EQ(command.request, c.request) << command.text.toStdString();
    EXPECT_EQ(command.path, c.path);
    if (!c.textHolds.isEmpty()) {
        EXPECT_TRUE(command.text.contains(c.textHolds)) << command.text.toStdString();
    }
}

const QString blanks = QStringLiteral("/home/ana/My Pictures/tree one.bmp");

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadCommandLine,
    ::testing::Values(
        ReadCase{"Nothing", {}, Request::Run, {}, {}},
        ReadCase{"PathWithBlanks", {blanks}, Request::Run, absolute(blanks), {}},
        ReadCase{"RelativePath", {QStringLiteral("scans/rock.tga")}, Request::Run,
                 absolute(QStringLiteral("scans/rock.tga")), {}},
        // A desktop or a program may hand on a file URL: it is the path,
        // its escapes undone. A file name that merely starts "file" is not.
        ReadCase{"FileUrl", {QStringLiteral("file:///home/ana/My%20Pictures/tree%20one.bmp")}, Request::Run,
                 absolute(blanks), {}},
        ReadCase{"FileUrlWithLocalhost", {QStringLiteral("file://localhost/home/ana/tree.bmp")}, Request::Run,
                 absolute(QStringLiteral("/home/ana/tree.bmp")), {}},
        ReadCase{"NameStartingWithFile", {QStringLiteral("file:tree.bmp")}, Request::Run,
                 absolute(QStringLiteral("file:tree.bmp")), {}},
        ReadCase{"Folder", {QStringLiteral("/home/ana/Pictures/")}, Request::Run,
                 absolute(QStringLiteral("/home/ana/Pictures")), {}},
        // Qt's own options are the application object's; their values are
        // not the file to open.
        ReadCase{"QtOptionsAroundThePath",
                 {QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--style=fusion"),
                  QStringLiteral("-reverse"), blanks},
                 Request::Run, absolute(blanks), {}},
        ReadCase{"DashedFileAfterDoubleDash", {QStringLiteral("--"), QStringLiteral("-odd.bmp")}, Request::Run,
                 absolute(QStringLiteral("-odd.bmp")), {}},
        ReadCase{"LongVersion", {QStringLiteral("--version")}, Request::Version, {},
                 QStringLiteral("Tintwell " TINTWELL_VERSION)},
        ReadCase{"ShortVersion", {QStringLiteral("-v"), blanks}, Request::Version, {},
                 QStringLiteral("Tintwell " TINTWELL_VERSION)},
        ReadCase{"LongHelp", {QStringLiteral("--help")}, Request::Help, {}, QStringLiteral("[file|folder]")},
        ReadCase{"ShortHelpBeforeVersion", {QStringLiteral("-h"), QStringLiteral("--version")}, Request::Help, {},
                 QStringLiteral("--version")},
        ReadCase{"UnknownOption", {QStringLiteral("--bogus")}, Request::Error, {}, QStringLiteral("bogus")},
        ReadCase{"TwoPaths", {QStringLiteral("a.bmp"), QStringLiteral("b.bmp")}, Request::Error, {},
                 QStringLiteral("one file or folder")}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// The real program, with no display and no platform chosen: --version and
// --help print and end at once, a command line it cannot read ends it with
// status 2 and says why on standard error; none of them needs a platform
// plugin (without one, Qt would abort the program).
TEST(ProgramCommandLine, AnswersWithoutADisplay)
{
    struct Case {
        QStringList arguments;
        int exitCode;
        QByteArray outputStarts;
        QByteArray errorHolds;
    };
    const Case cases[] = {
        {{QStringLiteral("--version")}, 0, "Tintwell " TINTWELL_VERSION "\n", {}},
        {{QStringLiteral("--help")}, 0, "Usage: ", {}},
        {{QStringLiteral("--bogus")}, 2, {}, "bogus"},
    };
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "WINEQT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(TINTWELL_PROGRAM_DIR "/tintwell"), c.arguments);
        ASSERT_TRUE(program.waitForFinished(30000)) << program.errorString().toStdString();
        // Windows writes its text streams with CR LF.
        const QByteArray output = program.readAllStandardOutput().replace("\r\n", "\n");
        const QByteArray error = program.readAllStandardError();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), c.exitCode) << error.toStdString();
        if (c.outputStarts.isEmpty())
            EXPECT_TRUE(output.isEmpty()) << output.toStdString();
        else
            EXPECT_TRUE(output.startsWith(c.outputStarts)) << output.toStdString();
        if (c.errorHolds.isEmpty())
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        else
            EXPECT_TRUE(error.contains(c.errorHolds)) << error.toStdString();
    }
}

// Without a display, a start that would open the window says so in one line
// on standard error and ends with status 1 (Qt alone would abort with advice
// to reinstall); a display that is named but cannot be opened is told the
// same way. Unix desktops only: Windows always has its window system.
TEST(ProgramCommandLine, SaysSoWithoutADisplay)
{
#if !defined(Q_OS_UNIX) || defined(Q_OS_MACOS)
    GTEST_SKIP() << "a Unix desktop's matter";
#endif
    struct Case {
        const char* what;
        QStringList arguments;
        const char* display;  // nullptr: not set
        QByteArray errorHolds;
    };
    const Case cases[] = {
        {"a picture, no display", {QStringLiteral("picture.bmp")}, nullptr, "no display found"},
        {"no arguments, no display", {}, nullptr, "no display found"},
        {"a display that is not there", {QStringLiteral("picture.bmp")}, ":4321", "DISPLAY=:4321"},
    };
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "WINEQT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QProcessEnvironment withDisplay = environment;
        if (c.display)
            withDisplay.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(c.display));
        QProcess program;
        program.setProcessEnvironment(withDisplay);
        program.start(QStringLiteral(TINTWELL_PROGRAM_DIR "/tintwell"), c.arguments);
        ASSERT_TRUE(program.waitForFinished(30000)) << program.errorString().toStdString();
        const QByteArray error = program.readAllStandardError();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << error.toStdString();
        EXPECT_EQ(program.exitCode(), 1) << error.toStdString();
        EXPECT_TRUE(error.contains(c.errorHolds)) << error.toStdString();
        EXPECT_TRUE(error.contains("xvfb-run")) << "says how to get one: " << error.toStdString();
        EXPECT_EQ(error.count('\n'), 1) << "one line: " << error.toStdString();
        EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
    }
}

}  // namespace
}  // namespace tintwell
