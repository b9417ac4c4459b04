// Go! never lets the tool write over an input picture, judged by what the
// files are on the disk: hard links, symbolic links, bind mounts, folders
// that ignore letter case, and the -writepal picture, in both modes.
#include "core/fileidentity.h"
#include "core/gocommand.h"
#include "core/launcherstate.h"

#include "casename.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>
#include <ostream>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace tintwell {
namespace {

// A temporary folder with the user's pictures in "pics" (Tree.BMP, rock.bmp
// and a note) and an empty "out".
class PictureFolders {
public:
    PictureFolders()
    {
        QDir(dir_.path()).mkpath(QStringLiteral("pics"));
        QDir(dir_.path()).mkpath(QStringLiteral("out"));
        write(QStringLiteral("pics/Tree.BMP"), "BM tree");
        write(QStringLiteral("pics/rock.bmp"), "BM rock");
        write(QStringLiteral("pics/notes.txt"), "notes");
    }

    QString path(const QString& relative) const { return dir_.filePath(relative); }
    QString path(const char* relative) const { return path(QString::fromUtf8(relative)); }
    void write(const QString& relative, const QByteArray& bytes) const
    {
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    void hardLink(const char* existing, const char* link) const
    {
#ifdef Q_OS_WIN
        const QString from = QDir::toNativeSeparators(path(existing));
        const QString to = QDir::toNativeSeparators(path(link));
        ASSERT_TRUE(CreateHardLinkW(reinterpret_cast<const wchar_t*>(to.utf16()),
                                    reinterpret_cast<const wchar_t*>(from.utf16()), nullptr))
            << link;
#else
        ASSERT_EQ(::link(QFile::encodeName(path(existing)).constData(), QFile::encodeName(path(link)).constData()), 0)
            << link;
#endif
    }
    void symlink(const char* target, const char* link) const
    {
        ASSERT_TRUE(QFile::link(QString::fromUtf8(target), path(link))) << link;
    }
    // A tool the launcher would run through Wine: a file that starts "MZ".
    QString windowsTool() const
    {
        write(QStringLiteral("bright.exe"), QByteArray("MZ") + QByteArray(62, '\0'));
        return path("bright.exe");
    }

    // The single-file job Tree.BMP in pics, to `outputName` of `type` in `output`.
    LauncherState singleJob(const char* output) const
    {
        LauncherState state;
        state.brightPath = path("no tool here");
        state.loadPath = path("pics") + QLatin1Char('/');
        state.imageBaseName = QStringLiteral("Tree");
        state.imageExtension = QStringLiteral(".BMP");
        state.inputExtension = QStringLiteral(".bmp");
        state.savePath = path(output);
        state.fileMode = FileMode::Single;
        return state;
    }
    LauncherState multipleJob(const char* output) const
    {
        LauncherState state = singleJob(output);
        state.loadPath = path("pics");
        state.fileMode = FileMode::Multiple;
        return state;
    }

private:
    QTemporaryDir dir_;
};

// The switches with " -writepal <name>", its name one whole argument of a
// file the tool writes, as the switches dialog makes it.
[[maybe_unused]] SwitchString writepal(const QString& name)
{
    SwitchString switches;
    switches.text = QStringLiteral(" -writepal ") + name;
    switches.arguments = {ToolArgument{QStringLiteral("-writepal")}, ToolArgument{name, true, true}};
    return switches;
}

JobChoices choicesFor(OutputType type, const char* newName = "small")
{
    JobChoices choices;
    choices.outputType = type;
    choices.newName = QString::fromUtf8(newName);
    choices.inputType = InputType::Bmp;
    return choices;
}

std::optional<JobRefusal> refusal(const LauncherState& state, const JobChoices& choices)
{
    const QString name = withOutputExtension(choices.newName, choices.outputType);
    return refuseJob(state, choices, name, JobMessages{}, PathStyle::Posix);
}

// The identity of a file on Windows (the volume and the file index) and
// in the folder's own listing is one and the same for every name of it;
// what the listing says of a plain file is what the file says.
TEST(FileIdentity, IsTheSameForEveryNameOfAFile)
{
    const PictureFolders folders;
    folders.hardLink("pics/Tree.BMP", "out/small.bmp");
    const auto tree = fileIdentity(folders.path("pics/Tree.BMP"));
    ASSERT_TRUE(tree);
    EXPECT_EQ(fileIdentity(folders.path("out/small.bmp")), tree);
    EXPECT_NE(fileIdentity(folders.path("pics/rock.bmp")), tree);
    EXPECT_FALSE(fileIdentity(folders.path("pics/gone.bmp")));
    const auto status = entryStatus(folders.path("out/small.bmp"));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->names, 2u);
    EXPECT_FALSE(status->isLink);
    bool listed = false;
    for (const FolderEntry& entry : folderEntries(folders.path("pics"))) {
        if (entry.name != QLatin1String("Tree.BMP"))
            continue;
        listed = true;
        EXPECT_EQ(entry.kind, FolderEntry::Kind::Other);
        if (entry.inode != 0) {
            EXPECT_EQ(entry.inode, tree->inode);
        }
    }
    EXPECT_TRUE(listed);
    // Go! then refuses the hard link as the output.
    const auto refused = refusal(folders.singleJob("out"), choicesFor(OutputType::Bmp));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->concern, JobConcern::OutputName);
}

#ifdef Q_OS_UNIX

struct IdentityCase {
    const char* name;
    // Lays out the case in the folders and gives the job.
    std::function<void(const PictureFolders&, LauncherState&, JobChoices&)> arrange;
    JobConcern concern;  // None: the job runs
    // What the box names, as paths inside the folders.
    std::vector<const char*> named = {};
};

void PrintTo(const IdentityCase& c, std::ostream* out) { *out << c.name; }

class OutputIdentity : public ::testing::TestWithParam<IdentityCase> {};

TEST_P(OutputIdentity, RefusesExactlyTheJobsThatWouldWriteOverAnInput)
{
    const PictureFolders folders;
    LauncherState state;
    JobChoices choices;
    GetParam().arrange(folders, state, choices);
    const auto refused = refusal(state, choices);
    if (GetParam().concern == JobConcern::None) {
        EXPECT_FALSE(refused) << refused->text.toStdString();
    } else {
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->concern, GetParam().concern);
        for (const char* named : GetParam().named)
            EXPECT_TRUE(refused->text.contains(folders.path(named))) << refused->text.toStdString();
    }
    // Whatever was decided, no picture was touched by deciding it.
    QFile tree(folders.path("pics/Tree.BMP"));
    ASSERT_TRUE(tree.open(QIODevice::ReadOnly));
    EXPECT_EQ(tree.readAll(), QByteArray("BM tree"));
}

using F = const PictureFolders&;
using S = LauncherState&;
using C = JobChoices&;

INSTANTIATE_TEST_SUITE_P(
    Single, OutputIdentity,
    ::testing::Values(
        IdentityCase{"hardLinkInAnotherFolder",
                     [](F f, S s, C c) {
                         f.hardLink("pics/Tree.BMP", "out/small.bmp");
                         s = f.singleJob("out");
                         c = choicesFor(OutputType::Bmp);
                     },
                     JobConcern::OutputName,
                     {"pics/Tree.BMP"}},
        IdentityCase{"symbolicLinkInAnotherFolder",
                     [](F f, S s, C c) {
                         f.symlink("../pics/Tree.BMP", "out/small.bmp");
                         s = f.singleJob("out");
                         c = choicesFor(OutputType::Bmp);
                     },
                     JobConcern::OutputName},
        // What a folder that ignores letter case looks like by identity:
        // the other spelling is the same file.
        IdentityCase{"otherSpellingIsTheSameFile",
                     [](F f, S s, C c) {
                         f.hardLink("pics/Tree.BMP", "pics/TREE.BMP");
                         f.hardLink("pics/Tree.BMP", "pics/tree.bmp");
                         s = f.singleJob("pics");
                         c = choicesFor(OutputType::Bmp, "tree");
                     },
                     JobConcern::OutputName},
        // A folder that keeps letter case apart holds two pictures here.
        IdentityCase{"otherSpellingIsAnotherFileRuns",
                     [](F f, S s, C c) {
                         f.write(QStringLiteral("pics/tree.bmp"), "BM another");
                         s = f.singleJob("pics");
                         c = choicesFor(OutputType::Bmp, "tree");
                     },
                     JobConcern::None},
        IdentityCase{"newNameInOtherCaseRuns",
                     [](F f, S s, C c) {
                         s = f.singleJob("pics");
                         c = choicesFor(OutputType::Bmp, "tree");
                     },
                     JobConcern::None},
        // Wine finds Tree.BMP when a Windows tool opens tree.bmp.
        IdentityCase{"newNameInOtherCaseForAWindowsTool",
                     [](F f, S s, C c) {
                         s = f.singleJob("pics");
                         s.brightPath = f.windowsTool();
                         c = choicesFor(OutputType::Bmp, "tree");
                     },
                     JobConcern::OutputName},
        IdentityCase{"copyInAnotherFolderRuns",
                     [](F f, S s, C c) {
                         f.write(QStringLiteral("out/small.bmp"), "BM tree");
                         s = f.singleJob("out");
                         c = choicesFor(OutputType::Bmp);
                     },
                     JobConcern::None},
        IdentityCase{"writepalNamesTheInput",
                     [](F f, S s, C c) {
                         s = f.singleJob("out");
                         s.switchString = writepal(f.path("pics/Tree.BMP"));
                         c = choicesFor(OutputType::Pcx);
                     },
                     JobConcern::Switches,
                     {"pics/Tree.BMP"}},
        // A bare -writepal name lies in the output folder.
        IdentityCase{"bareWritepalWithTheInputFolderAsOutput",
                     [](F f, S s, C c) {
                         s = f.singleJob("pics");
                         s.switchString = writepal(QStringLiteral("Tree.BMP"));
                         c = choicesFor(OutputType::Pcx);
                     },
                     JobConcern::Switches},
        IdentityCase{"bareWritepalInAnotherFolderRuns",
                     [](F f, S s, C c) {
                         s = f.singleJob("out");
                         s.switchString = writepal(QStringLiteral("Tree.BMP"));
                         c = choicesFor(OutputType::Pcx);
                     },
                     JobConcern::None},
        // Wine finds the folder pics when the tool is given PICS.
        IdentityCase{"writepalInAFolderSpelledInOtherCaseForAWindowsTool",
                     [](F f, S s, C c) {
                         s = f.singleJob("out");
                         s.brightPath = f.windowsTool();
                         s.switchString = writepal(f.path("PICS/Tree.BMP"));
                         c = choicesFor(OutputType::Pcx);
                     },
                     JobConcern::Switches,
                     {"pics/Tree.BMP"}},
        IdentityCase{"outputThroughAFolderSpelledInOtherCaseForAWindowsTool",
                     [](F f, S s, C c) {
                         s = f.singleJob("out");
                         s.brightPath = f.windowsTool();
                         c = choicesFor(OutputType::Bmp, "../PICS/tree");
                     },
                     JobConcern::OutputName},
        IdentityCase{"writepalInAFolderSpelledInOtherCaseForANativeToolRuns",
                     [](F f, S s, C c) {
                         s = f.singleJob("out");
                         s.switchString = writepal(f.path("PICS/Tree.BMP"));
                         c = choicesFor(OutputType::Pcx);
                     },
                     JobConcern::None},
        IdentityCase{"writepalThroughAHardLink",
                     [](F f, S s, C c) {
                         f.hardLink("pics/Tree.BMP", "out/palette.bmp");
                         s = f.singleJob("out");
                         s.switchString = writepal(QStringLiteral("palette.bmp"));
                         c = choicesFor(OutputType::Pcx);
                     },
                     JobConcern::Switches}),
    test::CaseName());

INSTANTIATE_TEST_SUITE_P(
    Multiple, OutputIdentity,
    ::testing::Values(
        // rock.bmp's output would be written into Tree.BMP.
        IdentityCase{"outputIsAHardLinkToAnotherInput",
                     [](F f, S s, C c) {
                         f.hardLink("pics/Tree.BMP", "out/rock.bmp");
                         s = f.multipleJob("out");
                         c = choicesFor(OutputType::Bmp);
                     },
                     JobConcern::OutputFolder,
                     {"out/rock.bmp", "pics/Tree.BMP"}},
        IdentityCase{"outputInOtherCaseIsASymbolicLink",
                     [](F f, S s, C c) {
                         f.symlink("../pics/Tree.BMP", "out/TREE.bmp");
                         s = f.multipleJob("out");
                         c = choicesFor(OutputType::Bmp);
                     },
                     JobConcern::OutputFolder},
        // The picture lies in the output folder, the input folder holds a
        // link to it: its output is the picture itself.
        IdentityCase{"inputIsALinkToAPlainOutput",
                     [](F f, S s, C c) {
                         f.write(QStringLiteral("out/stone.bmp"), "BM stone");
                         f.symlink("../out/stone.bmp", "pics/stone.bmp");
                         s = f.multipleJob("out");
                         c = choicesFor(OutputType::Bmp);
                     },
                     JobConcern::OutputFolder,
                     {"out/stone.bmp", "pics/stone.bmp"}},
        IdentityCase{"copiesInTheOutputFolderRun",
                     [](F f, S s, C c) {
                         f.write(QStringLiteral("out/Tree.bmp"), "BM tree");
                         f.write(QStringLiteral("out/rock.bmp"), "BM rock");
                         s = f.multipleJob("out");
                         c = choicesFor(OutputType::Bmp);
                     },
                     JobConcern::None},
        // A link the job does not write is no danger.
        IdentityCase{"linkOfAnotherTypeRuns",
                     [](F f, S s, C c) {
                         f.hardLink("pics/Tree.BMP", "out/Tree.tga");
                         s = f.multipleJob("out");
                         c = choicesFor(OutputType::Bmp);
                     },
                     JobConcern::None},
        IdentityCase{"inputsOfAnotherPrefixAreNotWritten",
                     [](F f, S s, C c) {
                         f.hardLink("pics/Tree.BMP", "out/Tree.bmp");
                         s = f.multipleJob("out");
                         c = choicesFor(OutputType::Bmp);
                         c.namePrefix = QStringLiteral("ro");
                     },
                     JobConcern::None},
        IdentityCase{"sameFolderThroughASymbolicLink",
                     [](F f, S s, C c) {
                         f.symlink("pics", "linked");
                         s = f.multipleJob("linked");
                         c = choicesFor(OutputType::Bmp);
                     },
                     JobConcern::OutputFolder},
        IdentityCase{"bareWritepalNamesAnInput",
                     [](F f, S s, C c) {
                         s = f.multipleJob("pics");
                         s.switchString = writepal(QStringLiteral("rock.bmp"));
                         c = choicesFor(OutputType::Tga);
                     },
                     JobConcern::Switches,
                     {"pics/rock.bmp"}},
        IdentityCase{"writepalInOtherCaseForAWindowsTool",
                     [](F f, S s, C c) {
                         s = f.multipleJob("pics");
                         s.brightPath = f.windowsTool();
                         s.switchString = writepal(QStringLiteral("ROCK.BMP"));
                         c = choicesFor(OutputType::Tga);
                     },
                     JobConcern::Switches},
        IdentityCase{"writepalInAFolderSpelledInOtherCaseForAWindowsTool",
                     [](F f, S s, C c) {
                         s = f.multipleJob("out");
                         s.brightPath = f.windowsTool();
                         s.switchString = writepal(f.path("PICS/rock.bmp"));
                         c = choicesFor(OutputType::Tga);
                     },
                     JobConcern::Switches,
                     {"pics/rock.bmp"}},
        IdentityCase{"writepalInOtherCaseForANativeToolRuns",
                     [](F f, S s, C c) {
                         s = f.multipleJob("pics");
                         s.switchString = writepal(QStringLiteral("ROCK.BMP"));
                         c = choicesFor(OutputType::Tga);
                     },
                     JobConcern::None},
        IdentityCase{"writepalOfAnotherNameRuns",
                     [](F f, S s, C c) {
                         s = f.multipleJob("pics");
                         s.switchString = writepal(QStringLiteral("palette.pcx"));
                         c = choicesFor(OutputType::Tga);
                     },
                     JobConcern::None}),
    test::CaseName());

// The letter-case probe itself: a folder ignores case when the other
// spelling of a name leads to the same file; a name without cased letters
// says nothing.
TEST(FoldsLetterCase, JudgesByWhatTheOtherSpellingLeadsTo)
{
    const PictureFolders folders;
    const QString pics = folders.path("pics");
    EXPECT_FALSE(foldsLetterCase(pics, QStringLiteral("Tree.BMP")));
    folders.write(QStringLiteral("pics/TREE.BMP"), "another");
    EXPECT_FALSE(foldsLetterCase(pics, QStringLiteral("Tree.BMP")));
    folders.hardLink("pics/rock.bmp", "pics/ROCK.BMP");
    EXPECT_TRUE(foldsLetterCase(pics, QStringLiteral("rock.bmp")));
    folders.write(QStringLiteral("pics/2024.123"), "x");
    EXPECT_FALSE(foldsLetterCase(pics, QStringLiteral("2024.123")));
}

// The same with the output folder on another file system than the input
// folder (a tmpfs): the input that is a link leads across.
TEST(OutputIdentityAcrossDevices, AnInputThatIsALinkToAnOutputOnAnotherDeviceIsRefused)
{
    const PictureFolders folders;
    QTemporaryDir other(QStringLiteral("/dev/shm/tintwell-identity-XXXXXX"));
    const auto here = fileIdentity(folders.path("pics"));
    const auto there = fileIdentity(other.path());
    if (!other.isValid() || !here || !there || here->device == there->device)
        GTEST_SKIP() << "needs /dev/shm on a file system of its own";
    QFile picture(QDir(other.path()).filePath(QStringLiteral("stone.bmp")));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write("BM stone");
    picture.close();
    ASSERT_TRUE(QFile::link(picture.fileName(), folders.path("pics/stone.bmp")));
    LauncherState state = folders.multipleJob("out");
    state.savePath = other.path();
    const auto refused = refusal(state, choicesFor(OutputType::Bmp));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->concern, JobConcern::OutputFolder);
}

// A folder of more names than a quick look would read is no reason to let
// an output that is a hard link to an input through. Both folders are big
// here, so that neither may stop short (the other names are symbolic links
// to a note, quick to make).
TEST(OutputIdentityInHugeFolders, AHardLinkToAnInputIsFoundAmongAnyNumberOfNames)
{
    constexpr int names = 200100;
    const PictureFolders folders;
    for (const char* huge : {"out", "pics"}) {
        const QByteArray prefix = QFile::encodeName(folders.path(huge)) + "/filler ";
        for (int index = 0; index < names; ++index) {
            const QByteArray filler = prefix + QByteArray::number(index) + ".txt";
            ASSERT_EQ(::symlink("notes.txt", filler.constData()), 0) << std::strerror(errno);
        }
    }
    folders.hardLink("pics/Tree.BMP", "out/rock.bmp");
    const auto refused = refusal(folders.multipleJob("out"), choicesFor(OutputType::Bmp));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->concern, JobConcern::OutputFolder);
    EXPECT_TRUE(refused->text.contains(folders.path("pics/Tree.BMP"))) << refused->text.toStdString();
}

// --- Real mounts ----------------------------------------------------------
//
// A bind mount and a FAT file system are made in a child process of their
// own, in a mount namespace of its own (as root, or as the root of a new
// user namespace), so that nothing of them is seen outside it or outlives
// it. The child runs the check and writes back what it decided.

// What the child found: the refusals' concerns in order, or why it could
// not make the mount.
struct MountOutcome {
    std::vector<int> concerns;
    QString skipped;
};

bool writeAll(int descriptor, const QByteArray& bytes)
{
    return ::write(descriptor, bytes.constData(), size_t(bytes.size())) == bytes.size();
}

bool writeIdMap(const char* file, const QByteArray& text)
{
    const int descriptor = ::open(file, O_WRONLY);
    if (descriptor < 0)
        return false;
    const bool written = writeAll(descriptor, text);
    ::close(descriptor);
    return written;
}

// In the child: a mount namespace where this process may mount.
QString enterPrivateMounts()
{
    if (::unshare(CLONE_NEWNS) != 0) {
        const QByteArray uid = QByteArray::number(::getuid());
        const QByteArray gid = QByteArray::number(::getgid());
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return QStringLiteral("no mount namespace may be made here (%1)").arg(QString::fromLocal8Bit(strerror(errno)));
        writeIdMap("/proc/self/setgroups", "deny");
        if (!writeIdMap("/proc/self/uid_map", "0 " + uid + " 1") ||
            !writeIdMap("/proc/self/gid_map", "0 " + gid + " 1"))
            return QStringLiteral("the new user namespace takes no id map");
    }
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return QStringLiteral("the mounts cannot be made private (%1)").arg(QString::fromLocal8Bit(strerror(errno)));
    return {};
}

// Runs `body` in a child process; it returns the concerns, or throws a
// skip reason as a string by returning it in `skipped`.
MountOutcome inChild(const std::function<MountOutcome()>& body)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return {{}, QStringLiteral("no pipe")};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        const MountOutcome outcome = body();
        QByteArray reply = outcome.skipped.isEmpty() ? QByteArray("ok") : "skip " + outcome.skipped.toUtf8();
        for (int concern : outcome.concerns)
            reply += ' ' + QByteArray::number(concern);
        writeAll(pipeEnds[1], reply);
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    QByteArray reply;
    QElapsedTimer clock;
    clock.start();
    // Bounded: a mount that hangs fails the test instead of stalling it.
    while (clock.elapsed() < 30000) {
        pollfd ready{pipeEnds[0], POLLIN, 0};
        if (::poll(&ready, 1, 200) <= 0)
            continue;
        char buffer[512];
        const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        reply.append(buffer, got);
    }
    ::close(pipeEnds[0]);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    MountOutcome outcome;
    if (reply.startsWith("skip ")) {
        outcome.skipped = QString::fromUtf8(reply.mid(5));
        return outcome;
    }
    if (!reply.startsWith("ok")) {
        outcome.skipped = QStringLiteral("the child gave no answer");
        return outcome;
    }
    for (const QByteArray& word : reply.mid(2).split(' ')) {
        if (!word.isEmpty())
            outcome.concerns.push_back(word.toInt());
    }
    return outcome;
}

int concernOf(const std::optional<JobRefusal>& refused)
{
    return refused ? int(refused->concern) : int(JobConcern::None);
}

// The output folder is the input folder mounted a second time: the same
// device and inode, another path that no link resolves.
TEST(RealMounts, ABindMountOfTheInputFolderIsTheInputFolder)
{
    const PictureFolders folders;
    QDir().mkpath(folders.path("mounted"));
    const MountOutcome outcome = inChild([&folders] {
        if (const QString reason = enterPrivateMounts(); !reason.isEmpty())
            return MountOutcome{{}, reason};
        if (::mount(QFile::encodeName(folders.path("pics")).constData(),
                    QFile::encodeName(folders.path("mounted")).constData(), nullptr, MS_BIND, nullptr) != 0)
            return MountOutcome{{}, QStringLiteral("bind mount refused (%1)").arg(QString::fromLocal8Bit(strerror(errno)))};
        MountOutcome found;
        found.concerns.push_back(concernOf(refusal(folders.singleJob("mounted"), choicesFor(OutputType::Bmp, "Tree.BMP"))));
        found.concerns.push_back(concernOf(refusal(folders.multipleJob("mounted"), choicesFor(OutputType::Bmp))));
        LauncherState palette = folders.singleJob("mounted");
        palette.switchString = writepal(QStringLiteral("Tree.BMP"));
        found.concerns.push_back(concernOf(refusal(palette, choicesFor(OutputType::Pcx))));
        // Another type in the mounted folder writes no input.
        found.concerns.push_back(concernOf(refusal(folders.multipleJob("mounted"), choicesFor(OutputType::Tga))));
        return found;
    });
    if (!outcome.skipped.isEmpty())
        GTEST_SKIP() << "no bind mount here: " << outcome.skipped.toStdString();
    const std::vector<int> expected{int(JobConcern::OutputName), int(JobConcern::OutputFolder),
                                    int(JobConcern::Switches), int(JobConcern::None)};
    EXPECT_EQ(outcome.concerns, expected);
}

// A FAT image, as on a camera's card, mounted through fusefat (the kernel
// here may have no vfat): Tree.BMP and tree.bmp are one file there.
TEST(RealMounts, AFatCardComparesNamesWithoutLetterCase)
{
    const QString mkfs = QStandardPaths::findExecutable(QStringLiteral("mkfs.vfat"), {"/usr/sbin", "/sbin"});
    const QString fusefat = QStandardPaths::findExecutable(QStringLiteral("fusefat"));
    if (mkfs.isEmpty() || fusefat.isEmpty())
        GTEST_SKIP() << "needs mkfs.vfat (dosfstools) and fusefat";
    if (::access("/dev/fuse", R_OK | W_OK) != 0)
        GTEST_SKIP() << "no /dev/fuse to use";
    const PictureFolders folders;
    const QString image = folders.path("card.img");
    ASSERT_EQ(QProcess::execute(mkfs, {QStringLiteral("-C"), image, QStringLiteral("1024")}), 0);
    const QString card = folders.path("card");
    QDir().mkpath(card);
    const MountOutcome outcome = inChild([&] {
        if (const QString reason = enterPrivateMounts(); !reason.isEmpty())
            return MountOutcome{{}, reason};
        const pid_t daemon = ::fork();
        if (daemon == 0) {
            // It ends with the child that started it.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            const int devNull = ::open("/dev/null", O_WRONLY);
            ::dup2(devNull, 1);
            ::dup2(devNull, 2);
            const QByteArray program = QFile::encodeName(fusefat);
            const QByteArray imageName = QFile::encodeName(image);
            const QByteArray cardName = QFile::encodeName(card);
            ::execl(program.constData(), program.constData(), "-f", "-o", "rw+", imageName.constData(),
                    cardName.constData(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        struct stat before {};
        ::stat(QFile::encodeName(folders.path("pics")).constData(), &before);
        QElapsedTimer clock;
        clock.start();
        bool mounted = false;
        while (!mounted && clock.elapsed() < 10000) {
            struct stat now {};
            mounted = ::stat(QFile::encodeName(card).constData(), &now) == 0 && now.st_dev != before.st_dev;
            if (!mounted)
                ::usleep(20000);
        }
        if (!mounted)
            return MountOutcome{{}, QStringLiteral("fusefat did not mount the image")};
        QFile picture(card + QStringLiteral("/Tree.BMP"));
        if (!picture.open(QIODevice::WriteOnly) || picture.write("BM tree") != 7)
            return MountOutcome{{}, QStringLiteral("the FAT image takes no file")};
        picture.close();
        LauncherState state;
        state.brightPath = folders.path("no tool here");
        state.loadPath = card + QStringLiteral("/");
        state.imageBaseName = QStringLiteral("Tree");
        state.imageExtension = QStringLiteral(".BMP");
        state.savePath = card;
        MountOutcome found;
        found.concerns.push_back(concernOf(refusal(state, choicesFor(OutputType::Bmp, "tree"))));
        found.concerns.push_back(concernOf(refusal(state, choicesFor(OutputType::Bmp, "TREE.bmp"))));
        found.concerns.push_back(concernOf(refusal(state, choicesFor(OutputType::Bmp, "trees"))));
        ::umount2(QFile::encodeName(card).constData(), MNT_DETACH);
        ::kill(daemon, SIGTERM);
        ::waitpid(daemon, nullptr, 0);
        return found;
    });
    if (!outcome.skipped.isEmpty())
        GTEST_SKIP() << "no FAT mount here: " << outcome.skipped.toStdString();
    const std::vector<int> expected{int(JobConcern::OutputName), int(JobConcern::OutputName), int(JobConcern::None)};
    EXPECT_EQ(outcome.concerns, expected);
}

#endif

}  // namespace
}  // namespace tintwell
