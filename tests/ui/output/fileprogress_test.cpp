// A multiple-file job's "k of N", counted on its folders.
#include "ui/output/fileprogress.h"

#include "core/tooljob.h"

#include "testsupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace tintwell::test {
namespace {


// k of N for the files of a multiple-file job, counted on the folders as
// the job leaves them: outputs the tool wrote before the first look count
// (the first look comes after the start), an output of an earlier job does
// not, and on a file system that tells letter case apart, names that
// differ only in case are files of their own.
TEST(FileProgress, CountsWhatTheJobMadeAsTheFolderTellsNamesApart)
{
    const struct {
        const char* name;
        QStringList inputs;
        QStringList madeBeforeTheFirstLook;
        QStringList fromAnEarlierJob;
        int total;
        int done;
    } cases[] = {
        {"allWrittenAtOnce", {"a.bmp", "b.bmp", "c.bmp", "d.bmp", "e.bmp"}, {"a", "b", "c", "d", "e"}, {}, 5, 5},
        {"anEarlierJobsOutput", {"a.bmp", "b.bmp", "c.bmp"}, {"a", "b"}, {"c"}, 3, 2},
#ifdef Q_OS_WIN
        // One file by three names, and its output by two.
        {"namesDifferingInCaseOnly", {"Tree.bmp", "tree.bmp", "TREE.bmp"}, {"Tree", "tree"}, {}, 1, 1},
#else
        {"namesDifferingInCaseOnly", {"Tree.bmp", "tree.bmp", "TREE.bmp"}, {"Tree", "tree"}, {}, 3, 2},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("in")), out = dir.filePath(QStringLiteral("out"));
        ASSERT_TRUE(QDir().mkpath(in) && QDir().mkpath(out));
        for (const QString& name : c.inputs) {
            QFile file(in + u'/' + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        const auto writeOutput = [&](const QString& stem) {
            QFile file(out + u'/' + stem + QStringLiteral(".pcx"));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("made");
            return file.fileName();
        };
        const qint64 started = QDateTime::currentMSecsSinceEpoch();
        for (const QString& stem : c.fromAnEarlierJob) {
            QFile file(writeOutput(stem));
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            file.setFileTime(QDateTime::fromMSecsSinceEpoch(started - 3600 * 1000), QFileDevice::FileModificationTime);
        }
        for (const QString& stem : c.madeBeforeTheFirstLook)
            writeOutput(stem);

        FileProgress progress(FileBatch{in, QStringLiteral("*.bmp"), out, QStringLiteral(".pcx"), {}}, started);
        progress.setInterval(10);
        progress.finish();
        EXPECT_TRUE(waitUntil([&] { return progress.total() == c.total && progress.done() == c.done; }))
            << progress.done() << " of " << progress.total();
    }
}

}  // namespace
}  // namespace tintwell::test
