// The real program, ended by a signal while a job's tool is running: it
// ends the tool and all the tool started, and exits as from its window.
#include "testsupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

namespace tintwell::test {
namespace {

#ifndef Q_OS_WIN

TEST(ProgramSignals, EndTheProgramAndAllItsToolStarted)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(::strsignal(signal));
        QTemporaryDir scratch;
        ASSERT_TRUE(scratch.isValid());
        const QDir root(scratch.path());
        ASSERT_TRUE(root.mkpath(QStringLiteral("config/Tintwell")) && root.mkpath(QStringLiteral("pictures")) &&
                    root.mkpath(QStringLiteral("converted")) && root.mkpath(QStringLiteral("tool")));
        // A wrapper without exec whose child goes on, and which ignores the
        // terminal's hang-up and Ctrl+C as a careless tool may.
        const QString tool = root.filePath(QStringLiteral("tool/bright.exe"));
        {
            QFile script(tool);
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\ntrap '' HUP INT\n( while :; do echo working; sleep 0.05; done ) &\n"
                         "echo \"$$ $!\" > \"$0.pids\"\nwait\n");
        }
        QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        {
            QFile store(root.filePath(QStringLiteral("config/Tintwell/Tintwell.conf")));
            ASSERT_TRUE(store.open(QIODevice::WriteOnly));
            store.write(QStringLiteral("[Lang]\nLanguage=English\n\n[Paths]\nbrightPath=%1\nloadPath=%2\nsavePath=%3\n")
                            .arg(tool, root.filePath(QStringLiteral("pictures")),
                                 root.filePath(QStringLiteral("converted")))
                            .toUtf8());
        }

        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("TINTWELL_STARTUP_PROBE"), QStringLiteral("1"));
        environment.insert(QStringLiteral("TINTWELL_STARTUP_PROBE_CLICKS"), QStringLiteral("optFileM,cmdNext,cmdReduce"));
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(TINTWELL_PROGRAM_DIR "/tintwell"), {});
        ASSERT_TRUE(program.waitForStarted(10000)) << program.errorString().toStdString();

        // The bounds only keep a program that never gets there from
        // stalling the suite.
        QFile pidsFile(tool + QStringLiteral(".pids"));
        QList<long> pids;
        QDeadlineTimer deadline(60000);
        while (pids.size() < 2 && !deadline.hasExpired() && program.state() == QProcess::Running) {
            program.waitForReadyRead(50);
            if (pidsFile.open(QIODevice::ReadOnly)) {
                const QByteArray text = pidsFile.readAll();
                pidsFile.close();
                if (text.endsWith('\n'))
                    for (const QByteArray& word : text.simplified().split(' '))
                        pids << word.toLong();
            }
        }
        // The probe says what it clicked once Go! has returned, which may
        // be after the tool has written its numbers.
        QByteArray said = program.readAllStandardOutput();
        while (!said.contains("clicked=") && !deadline.hasExpired() && program.state() == QProcess::Running) {
            program.waitForReadyRead(50);
            said += program.readAllStandardOutput();
        }
        ASSERT_EQ(pids.size(), 2) << "the tool never ran; the program said: " << said.toStdString();
        EXPECT_TRUE(said.contains("clicked=")) << said.toStdString();
        for (const long pid : pids)
            EXPECT_TRUE(processAlive(pid));

        ::kill(pid_t(program.processId()), signal);
        const bool ended = program.waitForFinished(20000);
        if (!ended)
            program.kill();
        ASSERT_TRUE(ended) << "the program did not end";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        // Ended before the program exited: nothing is left to look for.
        for (const long pid : pids) {
            EXPECT_FALSE(processAlive(pid)) << pid;
            if (processAlive(pid))
                ::kill(pid_t(pid), SIGKILL);
        }
    }
}

// The spool folder of a program that was killed is there at the next start
// and goes then, said on standard error; the folder of the program that a
// signal ends goes with it.
TEST(ProgramSignals, AKilledProgramsSpoolGoesAtTheNextStartAndASignalledOnesAtItsEnd)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QDir root(scratch.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("config/Tintwell")) && root.mkpath(QStringLiteral("pictures")) &&
                root.mkpath(QStringLiteral("converted")) && root.mkpath(QStringLiteral("tool")) &&
                root.mkpath(QStringLiteral("tmp")));
    const QString tool = root.filePath(QStringLiteral("tool/bright.exe"));
    {
        QFile script(tool);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho $$ >> \"$0.pids\"\nwhile :; do echo working; sleep 0.05; done\n");
    }
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    {
        QFile store(root.filePath(QStringLiteral("config/Tintwell/Tintwell.conf")));
        ASSERT_TRUE(store.open(QIODevice::WriteOnly));
        store.write(QStringLiteral("[Lang]\nLanguage=English\n\n[Paths]\nbrightPath=%1\nloadPath=%2\nsavePath=%3\n")
                        .arg(tool, root.filePath(QStringLiteral("pictures")), root.filePath(QStringLiteral("converted")))
                        .toUtf8());
    }
    const QString temporary = root.filePath(QStringLiteral("tmp"));
    const auto startProgram = [&](QProcess& program) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("TMPDIR"), temporary);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("TINTWELL_STARTUP_PROBE"), QStringLiteral("1"));
        environment.insert(QStringLiteral("TINTWELL_STARTUP_PROBE_CLICKS"),
                           QStringLiteral("optFileM,cmdNext,cmdReduce"));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(TINTWELL_PROGRAM_DIR "/tintwell"), {});
        return program.waitForStarted(10000);
    };
    // The spool folders in the temporary folder, once the run has one.
    const auto spoolFolders = [&] {
        return QDir(temporary).entryList({QStringLiteral("tintwell-spool-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    };
    const auto waitFor = [](const std::function<bool()>& done, QProcess& program) {
        QDeadlineTimer deadline(30000);
        while (!done() && !deadline.hasExpired() && program.state() == QProcess::Running)
            program.waitForReadyRead(50);
        return done();
    };

    QProcess killed;
    ASSERT_TRUE(startProgram(killed));
    ASSERT_TRUE(waitFor([&] { return spoolFolders().size() == 1; }, killed)) << killed.readAllStandardError().toStdString();
    const QString leftover = spoolFolders().first();
    ::kill(pid_t(killed.processId()), SIGKILL);
    ASSERT_TRUE(killed.waitForFinished(10000));
    // Its tool leads a session of its own and goes on: its group is ended
    // here, as nobody else will.
    {
        QFile pids(tool + QStringLiteral(".pids"));
        ASSERT_TRUE(pids.open(QIODevice::ReadOnly));
        const long pid = pids.readAll().trimmed().toLong();
        ASSERT_GT(pid, 1);
        ::kill(pid_t(-pid), SIGKILL);
    }
    ASSERT_TRUE(QDir(temporary).exists(leftover));

    QProcess next;
    ASSERT_TRUE(startProgram(next));
    QByteArray said;
    ASSERT_TRUE(waitFor(
        [&] {
            said += next.readAllStandardError();
            const QStringList folders = spoolFolders();
            return !folders.contains(leftover) && folders.size() == 1;
        },
        next))
        << said.toStdString();
    ASSERT_TRUE(waitFor([&] { return (said += next.readAllStandardError()).contains("removed 1 leftover spool folder(s)"); }, next))
        << said.toStdString();
    ::kill(pid_t(next.processId()), SIGTERM);
    ASSERT_TRUE(next.waitForFinished(20000));
    EXPECT_EQ(next.exitCode(), 0);
    EXPECT_TRUE(spoolFolders().isEmpty());
}

#endif

}  // namespace
}  // namespace tintwell::test
