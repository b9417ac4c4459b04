// The spool files of the runs: the tool's bytes exactly, one limit for all
// runs, what a full or read-only temporary folder does, no descriptor kept
// after a run, the leftovers of a killed program, and saving.
#include "core/spoolfile.h"
#include "core/toolrun.h"
#include "testsupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

#ifndef Q_OS_WIN
#include <csignal>
#include <sys/resource.h>
#endif

namespace tintwell {
namespace {


QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(cannot be read)");
}

QByteArray savedBytes(const SpoolFile& spool)
{
    const SpoolFile::Copy copy = spool.copyForSaving();
    if (!copy.file)
        return "(no copy: " + copy.error.toUtf8() + ")";
    return copy.file->read(copy.size);
}

// The files in a folder and all below it, but the lock.
QStringList filesIn(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

#ifndef Q_OS_WIN

QString writeScript(const QTemporaryDir& dir, const QByteArray& body)
{
    const QString path = dir.filePath(QStringLiteral("tool.sh"));
    QFile script(path);
    script.open(QIODevice::WriteOnly);
    script.write("#!/bin/sh\n" + body);
    script.close();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// What the tool wrote, both streams in the order they came, carriage
// returns, escapes and bytes that are no UTF-8 as they are; what the user
// answered and what the program says about the run stay out.
TEST(SpoolFile, ARunKeepsExactlyTheBytesTheToolWroteAndNothingOfOurs)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString tool = writeScript(
        dir, "printf 'one\\r\\ntwo\\rthree \\033[31mred\\033[0m \\377\\376 end\\n'\nsleep 0.2\n"
             "printf '50%%\\r100%%\\r\\nerr \\033]0;title\\007' >&2\nsleep 0.2\n"
             "read answer\nprintf 'got %s\\b!' \"$answer\"\n");
    const auto folder = std::make_shared<SpoolFolder>(dir.filePath(QString()));
    ToolRun run(tool, {}, dir.path());
    run.setSpoolFolder(folder);
    ASSERT_FALSE(run.start());
    EXPECT_TRUE(run.spool().isOpen());
    ASSERT_TRUE(test::waitUntil([&] { return run.spool().size() > 0; }));
    run.addNote(QStringLiteral("a note of the program's"));
    ASSERT_TRUE(test::waitUntil([&] { return run.text(OutputChannel::Errors).contains(QStringLiteral("err")); }));
    ASSERT_TRUE(run.sendInput(QStringLiteral("yes")));
    ASSERT_TRUE(test::CollectingRunSink::waitForEnd(run));

    const QByteArray expected = QByteArray("one\r\ntwo\rthree \x1b[31mred\x1b[0m \xff\xfe end\n") +
                                "50%\r100%\r\nerr \x1b]0;title\x07" + "got yes\b!";
    EXPECT_EQ(savedBytes(run.spool()), expected);
    EXPECT_EQ(run.spool().size(), expected.size());
    EXPECT_EQ(run.spool().problem().kind, SpoolProblem::Kind::None);
    EXPECT_FALSE(run.spool().isOpen());
    EXPECT_TRUE(QFileInfo(run.spool().path()).dir().exists(QStringLiteral("lock")));
}

#endif

// All runs together stay within one limit: finished runs give way, the
// oldest first, and each says so; a run still going never gives way, so a
// second flood stops at what is left.
TEST(SpoolFolder, RunsShareOneLimitAndTheOldestFinishedGiveWayFirst)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto folder = std::make_shared<SpoolFolder>(dir.path(), 1000);
    SpoolFile first, second, third, fourth;
    int firstTold = 0, secondTold = 0, thirdTold = 0;
    first.open(folder);
    first.setProblemHandler([&] { ++firstTold; });
    EXPECT_EQ(folder->limit(), 1000);
    first.append(QByteArray(300, '1'));
    first.append(QByteArray(300, '1'));
    first.finish();
    second.open(folder);
    second.setProblemHandler([&] { ++secondTold; });
    second.append(QByteArray(350, '2'));
    second.finish();
    EXPECT_EQ(folder->used(), 950);
    const QString firstPath = first.path();

    third.open(folder);
    third.setProblemHandler([&] { ++thirdTold; });
    third.append(QByteArray(100, '3'));
    EXPECT_EQ(firstTold, 1);
    EXPECT_EQ(first.problem().kind, SpoolProblem::Kind::GaveWay);
    EXPECT_EQ(first.problem().limit, 1000);
    EXPECT_FALSE(QFileInfo::exists(firstPath));
    EXPECT_FALSE(first.copyForSaving().file);
    EXPECT_EQ(secondTold, 0);
    EXPECT_EQ(savedBytes(second), QByteArray(350, '2'));

    // Two runs going: the newer one stops where the limit is, and the one
    // finished before them gives way first.
    fourth.open(folder);
    fourth.append(QByteArray(950, '4'));
    EXPECT_EQ(second.problem().kind, SpoolProblem::Kind::GaveWay);
    EXPECT_EQ(secondTold, 1);
    EXPECT_EQ(fourth.problem().kind, SpoolProblem::Kind::LimitReached);
    EXPECT_EQ(fourth.size(), 900);
    EXPECT_EQ(fourth.problem().kept, 900);
    EXPECT_EQ(folder->used(), 1000);
    third.append(QByteArray(10, '3'));
    EXPECT_EQ(third.problem().kind, SpoolProblem::Kind::LimitReached);
    EXPECT_EQ(thirdTold, 1);
    EXPECT_EQ(third.size(), 100);
    // What was kept still saves.
    EXPECT_EQ(savedBytes(third), QByteArray(100, '3'));
    EXPECT_EQ(savedBytes(fourth), QByteArray(900, '4'));
    EXPECT_LE(folder->used(), folder->limit());

    // The folder goes with its files; a new file makes it anew.
    const QString own = folder->path();
    ASSERT_TRUE(QFileInfo(own).isDir());
    folder->remove();
    EXPECT_FALSE(QFileInfo::exists(own));
}

#ifndef Q_OS_WIN

// A temporary folder that cannot take the file: the run says so from its
// start, with the system's words, and has nothing to save. (Runs, and so
// their spool files, are POSIX only; these are POSIX's words.)
TEST(SpoolFile, AFolderThatCannotTakeTheFileSaysWhy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile plain(dir.filePath(QStringLiteral("a file")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const struct {
        const char* name;
        QString base;
        const char* reason;
    } cases[] = {
        {"missing", dir.filePath(QStringLiteral("no such folder")), "No such file or directory"},
        {"aFile", dir.filePath(QStringLiteral("a file")), "Not a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto folder = std::make_shared<SpoolFolder>(c.base);
        SpoolFile spool;
        spool.open(folder);
        spool.append("bytes");
        EXPECT_EQ(spool.problem().kind, SpoolProblem::Kind::NotMade);
        EXPECT_TRUE(spool.problem().lost());
        EXPECT_EQ(spool.problem().folder, QDir::toNativeSeparators(c.base));
        EXPECT_TRUE(spool.problem().reason.contains(QString::fromUtf8(c.reason))) << spool.problem().reason.toStdString();
        EXPECT_FALSE(spool.copyForSaving().file);
    }
}

// On a real small memory file system, in a mount namespace of the test's
// own: the limit is a share of the free space, a folder that filled up
// stops the copy with the system's words, a full one and a read-only one
// make none.
TEST(SpoolOnATmpfs, TheLimitFollowsTheFreeSpaceAndAFullOrReadOnlyFolderSaysSo)
{
    const QByteArray inner = qgetenv("TINTWELL_SPOOL_TMPFS");
    if (inner.isEmpty()) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkpath(QStringLiteral("small"));
        QDir(dir.path()).mkpath(QStringLiteral("readonly"));
        QProcess namespaced;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TINTWELL_SPOOL_TMPFS"), dir.path());
        namespaced.setProcessEnvironment(environment);
        namespaced.setProcessChannelMode(QProcess::MergedChannels);
        const QString script = QStringLiteral(
            "mount -t tmpfs -o size=8m none \"$1/small\" && mount -t tmpfs -o ro,size=1m none \"$1/readonly\" || exit 77\n"
            "exec \"$2\" --gtest_filter=SpoolOnATmpfs.*");
        namespaced.start(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                                                     script, QStringLiteral("sh"), dir.path(),
                                                     QCoreApplication::applicationFilePath()});
        if (!namespaced.waitForStarted(10000))
            GTEST_SKIP() << "unshare is not there: " << namespaced.errorString().toStdString();
        ASSERT_TRUE(namespaced.waitForFinished(60000));
        const QByteArray said = namespaced.readAll();
        if (namespaced.exitCode() == 77 || said.contains("unshare: "))
            GTEST_SKIP() << "no mount namespace with a tmpfs here: " << said.toStdString();
        EXPECT_EQ(namespaced.exitCode(), 0) << said.toStdString();
        EXPECT_TRUE(said.contains("[  PASSED  ] 1 test")) << said.toStdString();
        return;
    }

    const QString small = QString::fromLocal8Bit(inner) + QStringLiteral("/small");
    const auto folder = std::make_shared<SpoolFolder>(small);
    SpoolFile flood;
    flood.open(folder);
    // A quarter of the 8 MiB free.
    EXPECT_GT(folder->limit(), (qint64(19) << 20) / 10);
    EXPECT_LE(folder->limit(), qint64(2) << 20);
    const QByteArray block(64 * 1024, 'f');
    for (int i = 0; i < 100 && flood.problem().kind == SpoolProblem::Kind::None; ++i)
        flood.append(block);
    EXPECT_EQ(flood.problem().kind, SpoolProblem::Kind::LimitReached);
    EXPECT_EQ(flood.size(), folder->limit());
    flood.finish();

    // Another program fills the folder while a run goes: the copy stops
    // with the system's words and keeps what it has.
    SpoolFile second;
    second.open(folder);
    second.append("before ");
    {
        QFile filler(small + QStringLiteral("/filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        while (filler.write(block) == block.size()) {
        }
    }
    for (int i = 0; i < 40 && second.problem().kind == SpoolProblem::Kind::None; ++i)
        second.append(block);
    EXPECT_EQ(second.problem().kind, SpoolProblem::Kind::WriteFailed);
    EXPECT_EQ(second.problem().reason, QStringLiteral("No space left on device"));
    EXPECT_EQ(second.problem().kept, second.size());
    EXPECT_TRUE(savedBytes(second).startsWith("before "));

    // A run started now has no room at all.
    SpoolFile full;
    full.open(folder);
    EXPECT_EQ(full.problem().kind, SpoolProblem::Kind::NotMade);
    EXPECT_EQ(full.problem().reason, QStringLiteral("No space left on device"));

    const auto readOnly = std::make_shared<SpoolFolder>(QString::fromLocal8Bit(inner) + QStringLiteral("/readonly"));
    SpoolFile none;
    none.open(readOnly);
    EXPECT_EQ(none.problem().kind, SpoolProblem::Kind::NotMade);
    EXPECT_EQ(none.problem().reason, QStringLiteral("Read-only file system"));
}

int openDescriptors() { return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size()); }

// Many finished runs under a low limit of open files: each run closes its
// spool file at its end, and opens it again only to be saved.
TEST(SpoolFile, FinishedRunsKeepNoDescriptor)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString tool = writeScript(dir, "echo \"run $1\"\n");
    const auto folder = std::make_shared<SpoolFolder>(dir.path());
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    rlimit low = before;
    low.rlim_cur = rlim_t(openDescriptors() + 24);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<std::unique_ptr<ToolRun>> runs;
    for (int i = 0; i < 60; ++i) {
        auto run = std::make_unique<ToolRun>(tool, QStringList{QString::number(i)}, dir.path());
        run->setSpoolFolder(folder);
        const auto failure = run->start();
        ASSERT_FALSE(failure) << "run " << i << ": " << failure->description.toStdString();
        ASSERT_TRUE(test::CollectingRunSink::waitForEnd(*run));
        ASSERT_EQ(run->spool().problem().kind, SpoolProblem::Kind::None) << i;
        runs.push_back(std::move(run));
    }
    ::setrlimit(RLIMIT_NOFILE, &before);
    for (int i : {0, 59})
        EXPECT_EQ(savedBytes(runs[size_t(i)]->spool()), "run " + QByteArray::number(i) + "\n");
}

// A killed program's folder goes at the next start, with what it held; a
// live program's folder, and what is not a spool folder, stay.
TEST(SpoolFolder, LeftoversOfAKilledProgramGoAndALiveOnesStay)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto startHolder = [&](QProcess& holder, int bytes) {
        holder.start(QStringLiteral(TINTWELL_SPOOL_HOLDER), {dir.path(), QString::number(bytes)});
        if (!holder.waitForStarted(10000) || !holder.waitForReadyRead(10000))
            return QString();
        return QString::fromLocal8Bit(holder.readLine().trimmed());
    };
    QProcess killed, live;
    const QString killedFolder = startHolder(killed, 5000);
    const QString liveFolder = startHolder(live, 700);
    ASSERT_FALSE(killedFolder.isEmpty());
    ASSERT_FALSE(liveFolder.isEmpty());
    ASSERT_NE(killedFolder, liveFolder);
    ::kill(pid_t(killed.processId()), SIGKILL);
    ASSERT_TRUE(killed.waitForFinished(10000));
    ASSERT_TRUE(QFileInfo(killedFolder).isDir());
    QDir(dir.path()).mkpath(QStringLiteral("tintwell-settings"));

    const SpoolFolder::Leftovers left = SpoolFolder::removeLeftovers(dir.path());
    EXPECT_EQ(left.folders, 1);
    EXPECT_EQ(left.bytes, 5000);
    EXPECT_FALSE(QFileInfo::exists(killedFolder));
    EXPECT_EQ(filesIn(liveFolder).size(), 2);  // its lock and its file
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("tintwell-settings"))).isDir());

    // Once the live one has ended as it should, nothing is left to remove.
    live.closeWriteChannel();
    ASSERT_TRUE(live.waitForFinished(10000));
    EXPECT_FALSE(QFileInfo::exists(liveFolder));
    EXPECT_EQ(SpoolFolder::removeLeftovers(dir.path()).folders, 0);
}

// What only looks like a leftover stays: a link named like one (to a killed
// program's folder elsewhere), and, where the test may make one, a killed
// program's folder that belongs to another user.
TEST(SpoolFolder, LeftoversAreOnlyThisUsersOwnFolders)
{
    QTemporaryDir base;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(base.isValid() && elsewhere.isValid());
    const auto killedHolder = [](const QString& in) {
        QProcess holder;
        holder.start(QStringLiteral(TINTWELL_SPOOL_HOLDER), {in, QStringLiteral("300")});
        if (!holder.waitForStarted(10000) || !holder.waitForReadyRead(10000))
            return QString();
        const QString folder = QString::fromLocal8Bit(holder.readLine().trimmed());
        ::kill(pid_t(holder.processId()), SIGKILL);
        holder.waitForFinished(10000);
        return folder;
    };
    const QString linkedTo = killedHolder(elsewhere.path());
    ASSERT_FALSE(linkedTo.isEmpty());
    ASSERT_TRUE(QFile::link(linkedTo, base.filePath(QStringLiteral("tintwell-spool-1-linked"))));
    QString foreign;
    if (::geteuid() == 0) {
        foreign = killedHolder(base.path());
        ASSERT_FALSE(foreign.isEmpty());
        for (const QString& path : QStringList{foreign} + filesIn(foreign))
            ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), 65534, 65534), 0) << path.toStdString();
    }

    EXPECT_EQ(SpoolFolder::removeLeftovers(base.path()).folders, 0);
    EXPECT_EQ(filesIn(linkedTo).size(), 2);
    if (!foreign.isEmpty()) {
        EXPECT_EQ(filesIn(foreign).size(), 2);
    }
}

#endif

// A save copies the bytes as they were when it was asked for; the end of
// the program waits for a save, and one asked to stop leaves its target
// as it was, with no unfinished copy beside it.
TEST(SpoolSaves, TheEndWaitsForASaveAndAStoppedOneLeavesTheTargetAsItWas)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto folder = std::make_shared<SpoolFolder>(dir.filePath(QString()));
    QDir(dir.path()).mkpath(QStringLiteral("saved"));
    const QString target = dir.filePath(QStringLiteral("saved/run.txt"));
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes += char(i);
    bytes = bytes.repeated(12 * 1024);  // 3 MiB, more than one block
    SpoolFile spool;
    spool.open(folder);
    spool.append(bytes);
    const SpoolFile::Copy copy = spool.copyForSaving();
    spool.append("later");
    EXPECT_EQ(saveSpoolCopy(copy, target), QString());
    EXPECT_EQ(contents(target), bytes);

    SpoolSaves saves;
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("what was there");
    }
    auto ticket = saves.begin(target);
    std::thread saving([&] {
        while (!ticket->stopRequested())
            QThread::msleep(5);
        EXPECT_EQ(saveSpoolCopy(copy, target, ticket.get()), QStringLiteral("stopped"));
        ticket.reset();
    });
    const std::vector<SpoolSaves::Stopped> stopped = saves.finish(100, 5000);
    saving.join();
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_EQ(stopped[0].target, target);
    EXPECT_TRUE(stopped[0].ended);
    EXPECT_EQ(contents(target), "what was there");
    EXPECT_EQ(filesIn(dir.filePath(QStringLiteral("saved"))), QStringList{target});

    // One that ends within the wait is not stopped.
    auto quick = saves.begin(target);
    std::thread ending([&] {
        QThread::msleep(50);
        EXPECT_EQ(saveSpoolCopy(copy, target, quick.get()), QString());
        quick.reset();
    });
    EXPECT_TRUE(saves.finish(10000, 0).empty());
    ending.join();
    EXPECT_EQ(contents(target), bytes);
    EXPECT_TRUE(saves.underWay().empty());
}

}  // namespace
}  // namespace tintwell
