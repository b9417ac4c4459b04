// One Tintwell per user session: a later start hands its picture to the
// running one and ends; without a running one, a start opens its own window.
#include "testsupport.h"

#ifdef TINTWELL_SINGLE_INSTANCE

#include "singleinstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <future>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace tintwell::test {
namespace {

// A Unix-domain socket bound to `address` by hand, as a killed Tintwell or
// another program leaves one: listening (connections wait, unanswered) or
// not (connections are refused). The descriptor, or -1 with the test failed.
int boundSocket(const QString& address, bool listening)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un name{};
    name.sun_family = AF_UNIX;
    const QByteArray file = QFile::encodeName(address);
    if (fd < 0 || size_t(file.size()) >= sizeof name.sun_path) {
        ADD_FAILURE() << "no socket for " << address.toStdString();
        return -1;
    }
    std::memcpy(name.sun_path, file.constData(), size_t(file.size()));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&name), sizeof name) != 0 || (listening && ::listen(fd, 4) != 0)) {
        ADD_FAILURE() << "cannot bind " << address.toStdString() << ": " << std::strerror(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

// Runs a later start's claim on a thread of its own while this thread's
// event loop serves the running one, as two processes would.
SingleInstance::Claim claimFromAnotherStart(const QString& address, const QString& path, int waitMs = 5000)
{
    std::packaged_task<SingleInstance::Claim()> task([&] { return SingleInstance(address).claim(path, waitMs); });
    auto claimed = task.get_future();
    std::thread start(std::move(task));
    const QDeadlineTimer bound(30000);
    while (claimed.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready && !bound.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    start.join();
    return claimed.get();
}

TEST(SingleInstance, ALaterStartHandsItsPathToTheRunningOne)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString address = QDir(scratch.path()).filePath(QStringLiteral("session.socket"));

    SingleInstance running(address);
    ASSERT_EQ(running.claim(QString()), SingleInstance::Claim::First);
    EXPECT_FALSE(running.listening());  // not before the application's loop can serve it
    running.listen();
    ASSERT_TRUE(running.listening());
    QSignalSpy requests(&running, &SingleInstance::startRequested);

    // Names as a file manager hands them over: blanks, letters outside
    // ASCII, a line break; and no name at all (the program started again
    // from its menu entry).
    const QString paths[] = {
        QStringLiteral("/home/ana/Pictures/Summer 2026/tree.bmp"),
        QStringLiteral("/tmp/\u03a9mega \u00e9t\u00e9/line\nbreak.pcx"),
        QString(),
    };
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(claimFromAnotherStart(address, path), SingleInstance::Claim::HandedOver);
        ASSERT_TRUE(requests.size() > 0 || requests.wait(5000));
        EXPECT_EQ(requests.takeFirst().at(0).toString(), path);
    }
}

TEST(SingleInstance, AStartFindingNoListenerRunsAndListensItself)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString address = QDir(scratch.path()).filePath(QStringLiteral("session.socket"));

    // A Tintwell that was killed leaves its socket file behind: bound, but
    // nobody accepts on it.
    const int leftover = boundSocket(address, false);
    ASSERT_GE(leftover, 0);
    ::close(leftover);
    ASSERT_TRUE(QFile::exists(address));
    SingleInstance first(address);
    EXPECT_EQ(first.claim(QStringLiteral("/tmp/a.bmp"), 2000), SingleInstance::Claim::First);
    first.listen();
    ASSERT_TRUE(first.listening());
    EXPECT_EQ(claimFromAnotherStart(address, QStringLiteral("/tmp/b.bmp")), SingleInstance::Claim::HandedOver);
}

TEST(SingleInstance, TheSocketIsTheUsersAloneAndGoesWithTheListener)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString address = QDir(scratch.path()).filePath(QStringLiteral("session.socket"));
    {
        SingleInstance running(address);
        ASSERT_EQ(running.claim(QString()), SingleInstance::Claim::First);
        running.listen();
        ASSERT_TRUE(running.listening());
        struct stat made {};
        ASSERT_EQ(::lstat(QFile::encodeName(address).constData(), &made), 0);
        EXPECT_TRUE(S_ISSOCK(made.st_mode));
        EXPECT_EQ(made.st_mode & 077, 0u) << "others can open the socket";
    }
    EXPECT_FALSE(QFile::exists(address));

    // A listener whose file another start has replaced leaves that file.
    {
        SingleInstance running(address);
        ASSERT_EQ(running.claim(QString()), SingleInstance::Claim::First);
        running.listen();
        ASSERT_TRUE(QFile::remove(address));
        QFile other(address);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(QFile::exists(address));
}

TEST(SingleInstance, AListenerThatNeverAnswersDoesNotKeepAStartFromRunning)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString address = QDir(scratch.path()).filePath(QStringLiteral("session.socket"));
    // Something else on the address: it takes the connection and says nothing.
    const int mute = boundSocket(address, true);
    ASSERT_GE(mute, 0);

    EXPECT_EQ(claimFromAnotherStart(address, QStringLiteral("/tmp/a.bmp"), 500), SingleInstance::Claim::First);
    ::close(mute);
}

// A link at the place of the lock file that takes turns (put there by
// another user of a shared folder, say) can never be locked: the start runs
// at once instead of waiting it out.
TEST(SingleInstance, ALinkAtTheLockFileDoesNotHoldAStart)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString address = QDir(scratch.path()).filePath(QStringLiteral("session.socket"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/nonexistent/lock"), address + QStringLiteral(".lock")));

    std::packaged_task<SingleInstance::Claim()> task([&] { return SingleInstance(address).claim(QString(), 60000); });
    auto claimed = task.get_future();
    std::thread start(std::move(task));
    // Bounded far below the minute the start was given.
    const bool done = claimed.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    start.join();
    EXPECT_TRUE(done) << "the start waited for a lock it could never take";
    EXPECT_EQ(claimed.get(), SingleInstance::Claim::First);
}

// In a shared temporary folder another user can be first at the address,
// with a listener that answers every start as Tintwell does. A start hands
// that user neither its picture's path nor its window.
TEST(SingleInstance, AListenerOfAnotherUserIsHandedNothing)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to listen as another user";
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(scratch.path()).constData(), 01777), 0);
    const QString address = QDir(scratch.path()).filePath(QStringLiteral("session.socket"));
    int heard[2];
    ASSERT_EQ(::pipe(heard), 0);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t other = ::fork();
    if (other == 0) {
        // Plain system calls only, as user "nobody".
        ::close(heard[0]);
        ::close(ready[0]);
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(1);
        sockaddr_un name{};
        name.sun_family = AF_UNIX;
        const QByteArray file = QFile::encodeName(address);
        std::memcpy(name.sun_path, file.constData(), size_t(file.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ::umask(0);
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&name), sizeof name) != 0 || ::listen(fd, 4) != 0)
            ::_exit(2);
        (void)!::write(ready[1], "r", 1);
        for (;;) {
            const int start = ::accept(fd, nullptr, nullptr);
            if (start < 0)
                ::_exit(3);
            (void)!::send(start, "ok\n", 3, MSG_NOSIGNAL);
            // Until the start hangs up, or a second after it went quiet.
            const timeval patience{1, 0};
            ::setsockopt(start, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
            char buffer[256];
            ssize_t got;
            while ((got = ::recv(start, buffer, sizeof buffer, 0)) > 0)
                (void)!::write(heard[1], buffer, size_t(got));
            ::close(start);
        }
    }
    ::close(heard[1]);
    ::close(ready[1]);
    bool ended = false;
    const auto endOther = [&] {
        if (std::exchange(ended, true))
            return;
        ::kill(other, SIGKILL);
        ::waitpid(other, nullptr, 0);
    };
    const auto cleanUp = qScopeGuard([&] {
        endOther();
        ::close(heard[0]);
    });
    char started = 0;
    ASSERT_EQ(::read(ready[0], &started, 1), 1) << "the other user's listener did not start";
    ::close(ready[0]);
    struct stat made {};
    ASSERT_EQ(::lstat(QFile::encodeName(address).constData(), &made), 0);
    ASSERT_EQ(made.st_uid, 65534u);

    SingleInstance start(address);
    EXPECT_EQ(start.claim(QStringLiteral("/home/ana/private/tree.bmp"), 2000), SingleInstance::Claim::First);
    // Whatever reached the other user is in the pipe once it has read the
    // start to its end.
    QThread::msleep(300);
    endOther();
    ::fcntl(heard[0], F_SETFL, O_NONBLOCK);
    QByteArray got;
    char buffer[256];
    for (ssize_t n; (n = ::read(heard[0], buffer, sizeof buffer)) > 0;)
        got.append(buffer, n);
    EXPECT_FALSE(got.contains("tree.bmp")) << got.toStdString();
}

TEST(SingleInstance, TheAddressIsTheUsersOwnAndFollowsTheDisplayAndTheSettingsFolder)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString address = sessionInstanceAddress();
    ASSERT_FALSE(address.isEmpty());
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        EXPECT_TRUE(address.startsWith(runtime + QLatin1Char('/'))) << address.toStdString();
    else
        EXPECT_TRUE(address.contains(QStringLiteral("tintwell-%1-").arg(::getuid()))) << address.toStdString();

    const QByteArray display = qgetenv("DISPLAY");
    qputenv("DISPLAY", display + "-another-one");
    const QString otherDisplay = sessionInstanceAddress();
    qputenv("DISPLAY", display);
    EXPECT_NE(otherDisplay, address);
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/tmp/another-settings-folder");
    const QString otherSettings = sessionInstanceAddress();
    if (config.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", config);
    EXPECT_NE(otherSettings, address);
    EXPECT_EQ(sessionInstanceAddress(), address);
}

// The real program: a second start with a picture ends at once with status
// 0, and the first window takes the picture as its source (and stores its
// folder, as Browse would). Once the first has ended, a start opens its own
// window again.
TEST(ProgramSingleInstance, ASecondStartHandsItsPictureToTheFirstWindow)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QDir root(scratch.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("config/Tintwell")) && root.mkpath(QStringLiteral("runtime")) &&
                root.mkpath(QStringLiteral("Pictures/Summer 2026")) && root.mkpath(QStringLiteral("other")));
    QFile::setPermissions(root.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString picture = root.filePath(QStringLiteral("Pictures/Summer 2026/tree.bmp"));
    {
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString storeFile = root.filePath(QStringLiteral("config/Tintwell/Tintwell.conf"));
    {
        QFile store(storeFile);
        ASSERT_TRUE(store.open(QIODevice::WriteOnly));
        store.write(QStringLiteral("[Lang]\nLanguage=English\n\n[Paths]\nloadPath=%1/\n")
                        .arg(root.filePath(QStringLiteral("other")))
                        .toUtf8());
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TINTWELL_STARTUP_PROBE"), QStringLiteral("1"));
    // Open long enough for the second start; the bounds below only keep a
    // program that never gets there from stalling the suite.
    environment.insert(QStringLiteral("TINTWELL_STARTUP_PROBE_CLOSE_MS"), QStringLiteral("60000"));
    const auto startProgram = [&](QProcess& program, const QStringList& arguments) {
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.setWorkingDirectory(root.filePath(QStringLiteral("Pictures")));
        program.start(QStringLiteral(TINTWELL_PROGRAM_DIR "/tintwell"), arguments);
        return program.waitForStarted(10000);
    };
    const auto waitForIdle = [](QProcess& program) {
        while (!program.canReadLine() && program.waitForReadyRead(60000)) {
        }
        return program.readLine();
    };

    QProcess first;
    ASSERT_TRUE(startProgram(first, {}));
    ASSERT_TRUE(waitForIdle(first).startsWith("idle_ns="));

    // A name relative to the second start's own folder reaches the first
    // as the file it meant.
    QProcess second;
    ASSERT_TRUE(startProgram(second, {QStringLiteral("Summer 2026/tree.bmp")}));
    ASSERT_TRUE(second.waitForFinished(20000)) << "the second start did not end";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_FALSE(second.readAllStandardOutput().contains("idle_ns=")) << "the second start opened a window";

    const QString expectedFolder = root.filePath(QStringLiteral("Pictures/Summer 2026")) + QLatin1Char('/');
    QString stored;
    const QDeadlineTimer bound(20000);
    while (stored != expectedFolder && !bound.hasExpired() && first.state() == QProcess::Running) {
        first.waitForReadyRead(50);
        stored = QSettings(storeFile, QSettings::IniFormat).value(QStringLiteral("Paths/loadPath")).toString();
    }
    EXPECT_EQ(stored, expectedFolder) << "the first window did not take the picture";
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate();
    ASSERT_TRUE(first.waitForFinished(20000));
    EXPECT_EQ(first.exitCode(), 0);

    QProcess third;
    environment.insert(QStringLiteral("TINTWELL_STARTUP_PROBE_CLOSE_MS"), QStringLiteral("0"));
    ASSERT_TRUE(startProgram(third, {}));
    EXPECT_TRUE(waitForIdle(third).startsWith("idle_ns=")) << "with no window running, a start opens its own";
    ASSERT_TRUE(third.waitForFinished(20000));
    EXPECT_EQ(third.exitCode(), 0);
}

}  // namespace
}  // namespace tintwell::test

#endif
