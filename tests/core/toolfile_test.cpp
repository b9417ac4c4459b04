// What the launcher decides about a tool file before it starts anything:
// what kind of program it is, where Wine sees a path, whether Wine can run
// 32-bit programs, and the resulting plan. Real files in a temporary folder.
#include "core/launchplan.h"
#include "core/shortpath.h"
#include "core/toolfile.h"

#include "casename.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QProcessEnvironment>
#include <QStringDecoder>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace tintwell {
namespace {

// The smallest file with a PE header for `machine`: only the header counts.
QByteArray peFile(quint16 machine)
{
    QByteArray bytes(256, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    bytes[0x3c] = char(0x80);
    bytes.replace(0x80, 6, QByteArray("PE\0\0", 4) + char(machine & 0xff) + char(machine >> 8));
    return bytes;
}

QByteArray dosFile()
{
    QByteArray bytes(128, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    bytes[0x3c] = 0x40;  // leads to zeros, not to "PE\0\0"
    return bytes;
}

struct KindCase {
    const char* name;
    QByteArray content;
    ProgramKind kind;
};

void PrintTo(const KindCase& c, std::ostream* out) { *out << c.name; }

class ProgramKindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(ProgramKindTest, IsReadFromTheHeader)
{
    test::TestEnvironment env;
    env.writeFile(QStringLiteral("tool"), GetParam().content);
    EXPECT_EQ(programKind(env.path(QStringLiteral("tool"))), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, ProgramKindTest,
    ::testing::Values(KindCase{"windows64", peFile(0x8664), ProgramKind::Windows64},
                      KindCase{"windows32", peFile(0x14c), ProgramKind::Windows32},
                      KindCase{"windowsArm64", peFile(0xaa64), ProgramKind::WindowsOther},
                      KindCase{"dos", dosFile(), ProgramKind::Dos},
                      KindCase{"mzAlone", QByteArray("MZ"), ProgramKind::Dos},
                      KindCase{"peOffsetPastTheEnd",
                               [] {
                                   QByteArray b = dosFile();
                                   b[0x3c] = char(0xf0);
                                   return b;
                               }(),
                               ProgramKind::Dos},
                      KindCase{"elf", QByteArray("\x7f" "ELF\x02\x01\x01"), ProgramKind::Other},
                      KindCase{"script", QByteArray("#!/bin/sh\necho MZ\n"), ProgramKind::Other},
                      KindCase{"empty", QByteArray(), ProgramKind::Other}),
    test::CaseName());

TEST(ProgramKind, TheMingwStandInsAreReadAsTheirMachines)
{
    const struct {
        const char* file;
        ProgramKind kind;
    } tools[] = {{TINTWELL_WINDOWS_TOOL64, ProgramKind::Windows64}, {TINTWELL_WINDOWS_TOOL32, ProgramKind::Windows32}};
    for (const auto& tool : tools) {
        if (!QFileInfo::exists(QString::fromUtf8(tool.file)))
            GTEST_SKIP() << "a mingw-w64 stand-in was not built (install gcc-mingw-w64-x86-64-posix and "
                            "gcc-mingw-w64-i686-posix)";
        EXPECT_EQ(programKind(QString::fromUtf8(tool.file)), tool.kind) << tool.file;
    }
}

TEST(ProgramKind, AFolderOrAMissingFileIsNoWindowsProgram)
{
    test::TestEnvironment env;
    QDir().mkpath(env.path(QStringLiteral("bright.exe")));
    EXPECT_EQ(programKind(env.path(QStringLiteral("bright.exe"))), ProgramKind::Other);
    EXPECT_EQ(programKind(env.path(QStringLiteral("missing.exe"))), ProgramKind::Other);
}

// A tool file picked under any name that has gone away is looked for as
// itself: its name is never taken for a folder to find bright.exe in.
TEST(FindToolFile, APickedFileThatIsGoneIsLookedForAsItself)
{
    test::TestEnvironment env;
    env.writeFile(QStringLiteral("tools/BRIGHT.EXE"), "MZ");
    const QString picked = QDir(env.path(QStringLiteral("tools"))).absoluteFilePath(QStringLiteral("BRIGHT.EXE"));
    const ToolFile there = findToolFile(picked);
    EXPECT_TRUE(there.found);
    EXPECT_EQ(there.path, picked);
    for (const char* name : {"tools/BRIGHT.EXE", "tools/Tool.Exe"}) {
        const QString gone = QDir(env.path(QStringLiteral("elsewhere"))).absoluteFilePath(QString::fromLatin1(name));
        const ToolFile missing = findToolFile(gone);
        EXPECT_FALSE(missing.found) << name;
        EXPECT_EQ(missing.path, gone) << name;
    }
}

#ifndef Q_OS_WIN

struct CodePageCase {
    const char* name;
    QStringList environment;  // NAME=value
    unsigned codePage;
};

void PrintTo(const CodePageCase& c, std::ostream* out) { *out << c.name; }

class WineCodePageTest : public ::testing::TestWithParam<CodePageCase> {};

// As measured under Wine 8: LC_ALL names the locale whether or not it is
// installed; LC_CTYPE and LANG only when it is (C.UTF-8 always is, a
// made-up one never); C and an unknown locale get 1252.
TEST_P(WineCodePageTest, FollowsTheLocaleAsWineDoes)
{
    QProcessEnvironment environment;
    for (const QString& entry : GetParam().environment)
        environment.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    EXPECT_EQ(wineAnsiCodePage(environment), GetParam().codePage);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, WineCodePageTest,
    ::testing::Values(
        CodePageCase{"nothingSet", {}, 1252},
        CodePageCase{"cUtf8", {QStringLiteral("LANG=C.UTF-8")}, 1252},
        CodePageCase{"lcAllRussian", {QStringLiteral("LC_ALL=ru_RU.UTF-8"), QStringLiteral("LANG=C.UTF-8")}, 1251},
        CodePageCase{"lcAllWinsOverLcCtype", {QStringLiteral("LC_ALL=el_GR.UTF-8"), QStringLiteral("LC_CTYPE=C.UTF-8")}, 1253},
        CodePageCase{"lcAllJapanese", {QStringLiteral("LC_ALL=ja_JP.UTF-8")}, 932},
        CodePageCase{"lcAllTaiwan", {QStringLiteral("LC_ALL=zh_TW.UTF-8")}, 950},
        CodePageCase{"lcAllChina", {QStringLiteral("LC_ALL=zh_CN.UTF-8")}, 936},
        CodePageCase{"lcAllHindiIsUnicode", {QStringLiteral("LC_ALL=hi_IN.UTF-8")}, 65001},
        CodePageCase{"lcAllWithModifier", {QStringLiteral("LC_ALL=pl_PL@euro")}, 1250},
        CodePageCase{"lcCtypeBeforeLang", {QStringLiteral("LC_CTYPE=C.UTF-8"), QStringLiteral("LANG=xx_YY.UTF-8")}, 1252},
        CodePageCase{"langNotInstalled", {QStringLiteral("LANG=xx_YY.UTF-8")}, 1252}),
    [](const auto& info) { return std::string(info.param.name); });

// The encodings are ones the decoder knows, the Unicode one included.
TEST(CodePageEncoding, NamesEncodingsTheDecoderKnows)
{
    const struct {
        unsigned codePage;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {1252, "\xdc\x80", QStringLiteral("\u00dc\u20ac")},
        {1251, "\xc0", QStringLiteral("\u0410")},
        {932, "\x83\x41", QStringLiteral("\u30a2")},
        {65001, "\xc3\x9c", QStringLiteral("\u00dc")},
    };
    for (const auto& c : cases) {
        QStringDecoder decoder(codePageEncoding(c.codePage).constData());
        ASSERT_TRUE(decoder.isValid()) << c.codePage;
        EXPECT_EQ(decoder.decode(c.bytes), c.text) << c.codePage;
    }
}

// A Wine prefix as Wine lays it out: dosdevices holding one link per drive.
struct FakePrefix {
    test::TestEnvironment env;
    QString prefix = env.path(QStringLiteral("wine prefix"));

    FakePrefix()
    {
        QDir().mkpath(prefix + QStringLiteral("/dosdevices"));
        QDir().mkpath(prefix + QStringLiteral("/drive_c/users"));
        QDir().mkpath(env.path(QStringLiteral("data/sub")));
        link(QStringLiteral("c:"), QStringLiteral("../drive_c"));
        link(QStringLiteral("d:"), env.path(QStringLiteral("data")));
        link(QStringLiteral("z:"), QStringLiteral("/"));
        // Not drives: a device, and the raw device form of a drive.
        link(QStringLiteral("com1"), QStringLiteral("/dev/null"));
        link(QStringLiteral("d::"), QStringLiteral("/dev/null"));
    }
    void link(const QString& name, const QString& target) const
    {
        QFile::link(target, prefix + QStringLiteral("/dosdevices/") + name);
    }
};

TEST(WindowsPathInWine, TheLongestMappedFolderPicksTheDrive)
{
    FakePrefix p;
    const struct {
        QString posix;
        QString windows;
    } cases[] = {
        {QStringLiteral("/home/u/My Pictures/tree.bmp"), QStringLiteral("Z:\\home\\u\\My Pictures\\tree.bmp")},
        {QStringLiteral("/home/u/My Pictures/tr*.tga"), QStringLiteral("Z:\\home\\u\\My Pictures\\tr*.tga")},
        {QStringLiteral("/home/u/Out Folder/"), QStringLiteral("Z:\\home\\u\\Out Folder\\")},
        {QStringLiteral("/"), QStringLiteral("Z:\\")},
        {p.env.path(QStringLiteral("data/sub/new file.pcx")), QStringLiteral("D:\\sub\\new file.pcx")},
        {p.env.path(QStringLiteral("data")) + QLatin1Char('/'), QStringLiteral("D:\\")},
        {p.prefix + QStringLiteral("/drive_c/users/pic.bmp"), QStringLiteral("C:\\users\\pic.bmp")},
        // A link on the way is followed, as Wine follows it.
        {p.prefix + QStringLiteral("/dosdevices/d:/sub/x.bmp"), QStringLiteral("D:\\sub\\x.bmp")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(windowsPathInWine(c.posix, p.prefix), c.windows) << c.posix.toStdString();
}

TEST(WindowsPathInWine, WithoutPrefixOrRootDrive)
{
    test::TestEnvironment env;
    // A prefix Wine has not made yet will map "/" to Z:, as Wine makes it.
    EXPECT_EQ(windowsPathInWine(QStringLiteral("/srv/a b/c.bmp"), env.path(QStringLiteral("fresh"))),
              QStringLiteral("Z:\\srv\\a b\\c.bmp"));
    // A prefix whose user removed Z: reaches the path only in Wine's own
    // form for paths outside every drive.
    QDir().mkpath(env.path(QStringLiteral("noz/dosdevices")));
    QFile::link(QStringLiteral("../drive_c"), env.path(QStringLiteral("noz/dosdevices/c:")));
    QDir().mkpath(env.path(QStringLiteral("noz/drive_c")));
    EXPECT_EQ(windowsPathInWine(QStringLiteral("/srv/a b/c.bmp"), env.path(QStringLiteral("noz"))),
              QStringLiteral("\\\\?\\unix\\srv\\a b\\c.bmp"));
}

// Debian's wine is a script that starts the 32-bit loader from lib/wine
// when wine32 is installed; Wine's own builds install the 32-bit loader as
// the wine command itself.
TEST(WineHas32BitPart, FromTheLoaderBesideTheCommand)
{
    test::TestEnvironment env;
    const auto executableFile = [&](const QString& relative, const QByteArray& content) {
        env.writeFile(relative, content);
        QFile::setPermissions(env.path(relative), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return env.path(relative);
    };
    const QString script = "#!/bin/sh\nexec /usr/lib/wine/wine64 \"$@\"\n";
    const QString debian64 = executableFile(QStringLiteral("only64/bin/wine"), script.toUtf8());
    executableFile(QStringLiteral("only64/lib/wine/wine64"), "\x7f" "ELF\x02");
    const QString debianBoth = executableFile(QStringLiteral("both/bin/wine"), script.toUtf8());
    executableFile(QStringLiteral("both/lib/wine/wine"), "\x7f" "ELF\x01");
    const QString upstream32 = executableFile(QStringLiteral("upstream/bin/wine"), "\x7f" "ELF\x01\x01\x01");
    const QString upstream64 = executableFile(QStringLiteral("upstream64/bin/wine"), "\x7f" "ELF\x02\x01\x01");

    EXPECT_FALSE(wineHas32BitPart(debian64));
    EXPECT_TRUE(wineHas32BitPart(debianBoth));
    EXPECT_TRUE(wineHas32BitPart(upstream32));
    EXPECT_FALSE(wineHas32BitPart(upstream64));
    EXPECT_FALSE(wineHas32BitPart(QString()));
}

TEST(Wine64Loader, BesideTheCommandBeforePath)
{
    test::TestEnvironment env;
    const auto executableFile = [&](const QString& relative) {
        env.writeFile(relative, "\x7f" "ELF\x02");
        QFile::setPermissions(env.path(relative), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return env.path(relative);
    };
    executableFile(QStringLiteral("debian/lib/wine/wine64"));
    EXPECT_EQ(wine64Loader(env.path(QStringLiteral("debian/bin/wine"))), env.path(QStringLiteral("debian/lib/wine/wine64")));
    executableFile(QStringLiteral("upstream/bin/wine64"));
    EXPECT_EQ(wine64Loader(env.path(QStringLiteral("upstream/bin/wine"))), env.path(QStringLiteral("upstream/bin/wine64")));
    // Not executable: no loader of that name.
    env.writeFile(QStringLiteral("broken/bin/wine64"), "text");
    const QString onPath = wine64Loader(env.path(QStringLiteral("broken/bin/wine")));
    EXPECT_NE(onPath, env.path(QStringLiteral("broken/bin/wine64")));
    EXPECT_EQ(wine64Loader(QString()), QString());
}

// Wine folders in the states users' machines have them in.
struct WineFolderCase {
    const char* name;
    const char* arch;                // what system.reg says of the folder, or null for no system.reg
    std::vector<const char*> files;  // relative to the folder; a name ending in "/" is an empty folder
    bool has32BitHalf;
};

void PrintTo(const WineFolderCase& c, std::ostream* out) { *out << c.name; }

class WineFolderTest : public ::testing::TestWithParam<WineFolderCase> {};

TEST_P(WineFolderTest, Has32BitHalfOnlyWithSyswow64Filled)
{
    const WineFolderCase& c = GetParam();
    test::TestEnvironment env;
    const QString prefix = env.path(QStringLiteral("my wine"));
    QDir().mkpath(prefix);
    if (c.arch) {
        // The head of the file as Wine writes it.
        env.writeFile(QStringLiteral("my wine/system.reg"),
                      QByteArray("WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\Machine\n\n#arch=") +
                          c.arch + "\n\n[Software\\Classes] 1700000000\n");
    }
    for (const char* file : c.files) {
        const QString relative = QStringLiteral("my wine/") + QString::fromUtf8(file);
        if (relative.endsWith(u'/'))
            QDir().mkpath(env.path(relative));
        else
            env.writeFile(relative, "MZ");
    }
    EXPECT_EQ(wineFolderHas32BitHalf(prefix), c.has32BitHalf);
}

INSTANTIATE_TEST_SUITE_P(
    WineFolder, WineFolderTest,
    ::testing::Values(
        WineFolderCase{"NotMadeYet", nullptr, {}, true},
        WineFolderCase{"MadeWithBothHalves", "win64",
                       {"drive_c/windows/system32/kernel32.dll", "drive_c/windows/syswow64/kernel32.dll"}, true},
        WineFolderCase{"MadeWith64BitWineOnly", "win64", {"drive_c/windows/system32/kernel32.dll"}, false},
        WineFolderCase{"Syswow64LeftEmpty", "win64",
                       {"drive_c/windows/system32/kernel32.dll", "drive_c/windows/syswow64/"}, false},
        WineFolderCase{"RegistryLost", nullptr, {"drive_c/windows/system32/kernel32.dll"}, false},
        WineFolderCase{"A32BitFolder", "win32", {"drive_c/windows/system32/kernel32.dll"}, true}),
    test::CaseName());

// A single-file job from "My Pictures" to "Out" under a home folder; the
// tool setting is each test's own.
ToolJob posixPictureJob()
{
    ToolJob job;
    job.style = PathStyle::Posix;
    job.inputFolder = QStringLiteral("/home/u/My Pictures");
    job.inputName = QStringLiteral("tree.bmp");
    job.outputFolder = QStringLiteral("/home/u/Out");
    job.outputName = QStringLiteral("small.pcx");
    return job;
}

// The plan for Windows tools, with the Wine set-up given.
TEST(PlanPosixLaunch, WindowsToolsRunThroughWineWithWindowsPaths)
{
    test::TestEnvironment env;
    env.writeFile(QStringLiteral("tools/BRIGHT.EXE"), peFile(0x14c));
    env.writeFile(QStringLiteral("tools64/bright.exe"), peFile(0x8664));
    ToolJob job = posixPictureJob();
    job.switches.arguments = {{QStringLiteral("-palette"), false}, {QStringLiteral("/home/u/my pal.bmp"), true}};
    const QString prefix = env.path(QStringLiteral("no prefix yet"));
    const QStringList windowsArguments{QStringLiteral("Z:\\home\\u\\My Pictures\\tree.bmp"),
                                       QStringLiteral("Z:\\home\\u\\Out\\small.pcx"), QStringLiteral("-palette"),
                                       QStringLiteral("Z:\\home\\u\\my pal.bmp")};

    // 32-bit with Wine's 32-bit part; the file needs no execute bit.
    job.toolSetting = env.path(QStringLiteral("tools"));
    LaunchPlan plan = planPosixLaunch(job, WineSetup{QStringLiteral("/usr/bin/wine"), true, prefix, {}});
    EXPECT_EQ(plan.outcome, LaunchPlan::Outcome::Run);
    EXPECT_EQ(plan.program, QStringLiteral("/usr/bin/wine"));
    EXPECT_TRUE(plan.throughWine);
    EXPECT_EQ(plan.arguments, QStringList{env.path(QStringLiteral("tools/BRIGHT.EXE"))} + windowsArguments);

    // 32-bit without it: refused, with the way to get it.
    plan = planPosixLaunch(job, WineSetup{QStringLiteral("/usr/bin/wine"), false, prefix, {}});
    EXPECT_EQ(plan.outcome, LaunchPlan::Outcome::Refused);
    EXPECT_EQ(plan.refusal,
              env.path(QStringLiteral("tools/BRIGHT.EXE")) +
                  QStringLiteral(" is a 32-bit Windows program. Wine is installed, but without its 32-bit part, "
                                 "so it cannot run this program.\n\nAdd the 32-bit part with:\n"
                                 "    sudo dpkg --add-architecture i386\n    sudo apt-get update\n"
                                 "    sudo apt-get install wine32:i386\nthen press Go! again."));

    // 64-bit needs only Wine itself.
    job.toolSetting = env.path(QStringLiteral("tools64"));
    plan = planPosixLaunch(job, WineSetup{QStringLiteral("/usr/bin/wine"), false, prefix, {}});
    EXPECT_EQ(plan.outcome, LaunchPlan::Outcome::Run);
    EXPECT_EQ(plan.arguments, QStringList{env.path(QStringLiteral("tools64/bright.exe"))} + windowsArguments);
    plan = planPosixLaunch(job, WineSetup{QString(), false, prefix, {}});
    EXPECT_EQ(plan.outcome, LaunchPlan::Outcome::Refused);
    EXPECT_EQ(plan.refusal, refusal::noWine(env.path(QStringLiteral("tools64/bright.exe"))));
}

// Under Wine the tool's command line reaches it in the ANSI code page of
// its locale: a path with a character that code page lacks would reach it
// as a look-alike (another file, or none), so the plan refuses it and names
// it; a code page that has the character runs the job.
TEST(PlanPosixLaunch, APathTheWineCodePageLacksIsRefusedByName)
{
    test::TestEnvironment env;
    env.writeFile(QStringLiteral("tools/bright.exe"), peFile(0x8664));
    struct Case {
        const char* name;
        QString inputName;
        QString outputFolder;
        QString palette;  // empty: no -palette
        unsigned codePage;
        QString refusedPath;  // empty: the job runs
    };
    const QString omega = QStringLiteral("\u03a9mega.bmp");
    const QString summer = QStringLiteral("/home/u/\u00e9t\u00e9");
    const Case cases[] = {
        {"GreekInWestern", omega, QStringLiteral("/home/u/Out"), {}, 1252,
         QStringLiteral("/home/u/My Pictures/") + omega},
        {"GreekInGreek", omega, QStringLiteral("/home/u/Out"), {}, 1253, {}},
        {"AccentsInWestern", QStringLiteral("tree.bmp"), summer, {}, 1252, {}},
        {"AccentsInCyrillic", QStringLiteral("tree.bmp"), summer, {}, 1251, summer + QStringLiteral("/small.pcx")},
        {"PaletteInWestern", QStringLiteral("tree.bmp"), QStringLiteral("/home/u/Out"),
         QStringLiteral("/home/u/\u03a9 pal.bmp"), 1252, QStringLiteral("/home/u/\u03a9 pal.bmp")},
        {"AnythingInUtf8", omega, summer, QStringLiteral("/home/u/\u03a9 pal.bmp"), 65001, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolJob job = posixPictureJob();
        job.toolSetting = env.path(QStringLiteral("tools"));
        job.inputName = c.inputName;
        job.outputFolder = c.outputFolder;
        if (!c.palette.isEmpty())
            job.switches.arguments = {{QStringLiteral("-palette"), false}, {c.palette, true}};
        WineSetup wine{QStringLiteral("/usr/bin/wine"), false, env.path(QStringLiteral("no prefix yet")), {}};
        wine.codePage = c.codePage;
        const LaunchPlan plan = planPosixLaunch(job, wine);
        if (c.refusedPath.isEmpty()) {
            EXPECT_EQ(plan.outcome, LaunchPlan::Outcome::Run) << plan.refusal.toStdString();
        } else {
            EXPECT_EQ(plan.outcome, LaunchPlan::Outcome::Refused);
            EXPECT_EQ(plan.refusal, refusal::nameOutsideWineCodePage(c.refusedPath, c.codePage));
        }
    }

    // What the tool gets of a folder reached through a drive of its own is
    // the drive's letter: the characters of where the drive leads play no
    // part, and the job runs.
    const QString card = env.path(QStringLiteral("\u03a9card"));
    QDir().mkpath(card);
    QDir().mkpath(env.path(QStringLiteral("prefix/dosdevices")));
    ASSERT_TRUE(QFile::link(card, env.path(QStringLiteral("prefix/dosdevices/d:"))));
    ToolJob job = posixPictureJob();
    job.toolSetting = env.path(QStringLiteral("tools"));
    job.outputFolder = card;
    WineSetup wine{QStringLiteral("/usr/bin/wine"), false, env.path(QStringLiteral("prefix")), {}};
    wine.codePage = 1252;
    const LaunchPlan plan = planPosixLaunch(job, wine);
    EXPECT_EQ(plan.outcome, LaunchPlan::Outcome::Run) << plan.refusal.toStdString();
    EXPECT_TRUE(plan.arguments.contains(QStringLiteral("D:\\small.pcx"))) << plan.arguments.join(u' ').toStdString();
}

TEST(CodePageCarries, OnlyWhatComesBackUnchanged)
{
    struct Case {
        QString text;
        unsigned codePage;
        bool carried;
    };
    const Case cases[] = {
        {QStringLiteral("C:\\Pictures\\tree one.bmp"), 1252, true},
        {QStringLiteral("\u00e9t\u00e9 \u00dcber.bmp"), 1252, true},
        {QStringLiteral("\u03a9mega.bmp"), 1252, false},  // a look-alike "O" in Windows' best fit
        {QStringLiteral("\u03a9mega.bmp"), 1253, true},
        {QStringLiteral("\u0141\u00f3d\u017a.bmp"), 1250, true},
        {QStringLiteral("\u0141\u00f3d\u017a.bmp"), 1252, false},
        {QStringLiteral("\u6771\u4eac.bmp"), 932, true},
        {QStringLiteral("\u6771\u4eac.bmp"), 1252, false},
        {QStringLiteral("\U0001F600.bmp"), 65001, true},
        // A code page this Qt has no converter for vouches for ASCII only.
        {QStringLiteral("tree one.bmp"), 59999, true},
        {QStringLiteral("\u03a9mega.bmp"), 59999, false},
        {QStringLiteral("\u00e9t\u00e9.bmp"), 59999, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " in " + std::to_string(c.codePage));
        EXPECT_EQ(codePageCarries(c.text, c.codePage), c.carried);
    }
}

// With Wine's 32-bit part installed, a Wine folder made before it was can
// run 64-bit programs only through the 64-bit loader, and 32-bit ones not
// at all: the plan says so before anything starts.
TEST(PlanPosixLaunch, AWineFolderWithout32BitHalf)
{
    test::TestEnvironment env;
    env.writeFile(QStringLiteral("tools32/bright.exe"), peFile(0x14c));
    env.writeFile(QStringLiteral("tools64/bright.exe"), peFile(0x8664));
    env.writeFile(QStringLiteral("old wine/drive_c/windows/system32/kernel32.dll"), "MZ");
    env.writeFile(QStringLiteral("good wine/drive_c/windows/system32/kernel32.dll"), "MZ");
    env.writeFile(QStringLiteral("good wine/drive_c/windows/syswow64/kernel32.dll"), "MZ");
    ToolJob job = posixPictureJob();
    const QString wine = QStringLiteral("/usr/bin/wine");
    const QString loader64 = QStringLiteral("/usr/lib/wine/wine64");
    const QString oldFolder = env.path(QStringLiteral("old wine"));
    const auto plan = [&](const char* tools, const char* folder, bool has32BitPart, const QString& loader) {
        job.toolSetting = env.path(QString::fromLatin1(tools));
        return planPosixLaunch(job, WineSetup{wine, has32BitPart, env.path(QString::fromLatin1(folder)), loader});
    };

    LaunchPlan p = plan("tools64", "old wine", true, loader64);
    EXPECT_EQ(p.outcome, LaunchPlan::Outcome::Run);
    EXPECT_EQ(p.program, loader64);
    EXPECT_TRUE(p.throughWine);
    EXPECT_EQ(p.arguments.value(0), env.path(QStringLiteral("tools64/bright.exe")));

    p = plan("tools32", "old wine", true, loader64);
    EXPECT_EQ(p.outcome, LaunchPlan::Outcome::Refused);
    EXPECT_EQ(p.refusal, refusal::wineFolderWithout32BitHalf(env.path(QStringLiteral("tools32/bright.exe")), oldFolder));
    // The box names the folder and a command that moves it aside, quoted
    // as the shell needs it, blank and all.
    EXPECT_TRUE(p.refusal.contains(oldFolder)) << p.refusal.toStdString();
    EXPECT_TRUE(p.refusal.contains(QStringLiteral("mv '%1' '%1-64bit-only'").arg(oldFolder))) << p.refusal.toStdString();
    EXPECT_TRUE(p.refusal.contains(QStringLiteral("made before 32-bit Wine was installed"))) << p.refusal.toStdString();

    // Without a 64-bit loader to go round the 32-bit one, the 64-bit tool
    // gets the same box rather than Wine's "could not load kernel32.dll".
    p = plan("tools64", "old wine", true, QString());
    EXPECT_EQ(p.outcome, LaunchPlan::Outcome::Refused);

    // A good folder, or no 32-bit part at all: the wine command, as always.
    for (const char* tools : {"tools32", "tools64"}) {
        p = plan(tools, "good wine", true, loader64);
        EXPECT_EQ(p.outcome, LaunchPlan::Outcome::Run) << tools;
        EXPECT_EQ(p.program, wine) << tools;
    }
    p = plan("tools64", "old wine", false, loader64);
    EXPECT_EQ(p.outcome, LaunchPlan::Outcome::Run);
    EXPECT_EQ(p.program, wine);
    p = plan("tools32", "old wine", false, loader64);
    EXPECT_EQ(p.refusal, refusal::noWine32(env.path(QStringLiteral("tools32/bright.exe"))));
}

#endif

}  // namespace
}  // namespace tintwell
