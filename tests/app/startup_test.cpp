#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tintwell::test {
namespace {

// The real program, started on a user's store that has been used, up to its
// first idle moment after the first frame: by then it has loaded no image
// format plugin (their loading and probing cost milliseconds at each start)
// and it has written nothing to the store's folder.
TEST(ProgramStart, LoadsNoImagePluginAndWritesNothingBeforeTheFirstIdleMoment)
{
#ifndef Q_OS_LINUX
    GTEST_SKIP() << "reads the process's mappings from /proc";
#else
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QDir root(scratch.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("config/Tintwell")) && root.mkpath(QStringLiteral("pictures/trip")) &&
                root.mkpath(QStringLiteral("converted")));
    for (const char* name : {"a.bmp", "b.BMP", "c.tga"}) {
        QFile picture(root.filePath(QStringLiteral("pictures/") + QLatin1String(name)));
        ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    }
    const QString storeFile = root.filePath(QStringLiteral("config/Tintwell/Tintwell.conf"));
    {
        QFile store(storeFile);
        ASSERT_TRUE(store.open(QIODevice::WriteOnly));
        store.write(QStringLiteral("[Lang]\nLanguage=English\n\n[Paths]\nOrigName=1\nOverwrite=0\n"
                                   "brightPath=%1\nloadPath=%2\nsavePath=%1\n")
                        .arg(root.filePath(QStringLiteral("converted")), root.filePath(QStringLiteral("pictures")))
                        .toUtf8());
    }
    const FileSnapshot before = FileSnapshot::agedAndTaken(storeFile);

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TINTWELL_STARTUP_PROBE"), QStringLiteral("1"));
    // Long enough to look at the process while its window is up.
    environment.insert(QStringLiteral("TINTWELL_STARTUP_PROBE_CLOSE_MS"), QStringLiteral("3000"));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(scratch.path());
    program.start(QStringLiteral(TINTWELL_PROGRAM_DIR "/tintwell"), {});
    ASSERT_TRUE(program.waitForStarted(10000)) << program.errorString().toStdString();
    // The bound only keeps a program that never gets idle from stalling the
    // suite.
    while (!program.canReadLine() && program.waitForReadyRead(60000)) {
    }
    const QByteArray idleLine = program.readLine();
    ASSERT_TRUE(idleLine.startsWith("idle_ns=")) << idleLine.toStdString();

    QFile maps(QStringLiteral("/proc/%1/maps").arg(program.processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    EXPECT_TRUE(mapped.contains("libQt6Widgets")) << "not the mappings of a Qt program";
    EXPECT_FALSE(mapped.contains("/imageformats/"))
        << "image format plugins were loaded before the first idle moment";

    EXPECT_EQ(FileSnapshot::taken(storeFile), before);

    program.terminate();
    if (!program.waitForFinished(20000))
        program.kill();
#endif
}

}  // namespace
}  // namespace tintwell::test
