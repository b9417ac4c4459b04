// The Windows half of the launcher's file opener, built with mingw-w64 into a
// small console program (tests/fixtures/windows-opener.cpp) and run under the
// real Wine: what the open itself tells for a file, a folder, a missing name,
// a device and a pipe nobody writes to.
#include "core/toolfile.h"

#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace tintwell {
namespace {

TEST(WindowsOpenerThroughWine, PipesAndDevicesAreRefusedAtTheOpenWithoutWaiting)
{
    test::usePrivateWinePrefix();
    const WineSetup wine = WineSetup::find();
    if (wine.wine.isEmpty())
        GTEST_SKIP() << "wine is not installed (apt-get install wine wine64)";
    if (!QFileInfo::exists(QStringLiteral(TINTWELL_WINDOWS_OPENER)))
        GTEST_SKIP() << "the opener was not built for Windows (apt-get install g++-mingw-w64-x86-64-posix)";

    test::TestEnvironment env;
    env.writeFile(QStringLiteral("Program Files/English.txt"), "abcdef");
    QDir(env.folder()).mkpath(QStringLiteral("Program Files/help.txt"));
    const auto windows = [&](const char* relative) {
        return windowsPathInWine(env.path(QString::fromUtf8(relative)), wine.prefix);
    };
    const struct {
        QString argument;
        QString told;
    } cases[] = {
        {windows("Program Files/English.txt"), QStringLiteral("regular, 6 bytes")},
        {windows("Program Files/help.txt"), QStringLiteral("folder")},
        {windows("Program Files/missing.txt"), QStringLiteral("not found")},
        {windows("Missing Folder/missing.txt"), QStringLiteral("not found")},
        {QStringLiteral("NUL"), QStringLiteral("not regular")},
        {QStringLiteral("pipe:tintwell-opener-test"), QStringLiteral("not regular")},
    };
    QStringList arguments{QStringLiteral(TINTWELL_WINDOWS_OPENER)};
    for (const auto& c : cases)
        arguments << c.argument;

    QProcess opener;
    opener.setProcessChannelMode(QProcess::SeparateChannels);
    opener.start(wine.wine, arguments);
    ASSERT_TRUE(opener.waitForStarted(10000));
    // A read that waits on the pipe would never end: bounded, then killed.
    const bool ended = opener.waitForFinished(60000);
    if (!ended) {
        opener.kill();
        opener.waitForFinished(5000);
    }
    ASSERT_TRUE(ended) << "the opener waited; it printed: " << opener.readAllStandardOutput().toStdString();
    EXPECT_EQ(opener.exitCode(), 0) << opener.readAllStandardError().toStdString();

    const QStringList lines =
        QString::fromLocal8Bit(opener.readAllStandardOutput()).remove(u'\r').split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), qsizetype(std::size(cases))) << lines.join(u'|').toStdString();
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], cases[i].told) << cases[i].argument.toStdString();
}

}  // namespace
}  // namespace tintwell
