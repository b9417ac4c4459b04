// The source page shows what the job converts: the multiple-file lists
// follow the single source's folder however it was chosen, and a source
// given as a file URL, with "~", or with a name the system's encoding
// cannot carry is taken (or refused) for what it is.

#include "mainwindowtest.h"

#include "core/fileidentity.h"
#include "ui/lists/drivelist.h"
#include "ui/lists/filelist.h"
#include "ui/lists/folderlist.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>

namespace tintwell::test {
namespace {

class SourceFolderTest : public MainWindowTest {
public:  // the table of ways below uses them
    QStringList listedFiles() const
    {
        auto* files = control<FileList>("File1");
        if (files->isListing()) {
            QSignalSpy finished(files, &FileList::listingFinished);
            EXPECT_TRUE(finished.wait(5000));
        }
        return files->fileNames();
    }
    void pressEnterIn(const char* name) const { QTest::keyClick(control<QLineEdit>(name), Qt::Key_Return); }
    bool dropText(const QString& text)
    {
        QMimeData data;
        data.setText(text);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &enter);
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &event);
        return enter.isAccepted();
    }
};

// However a picture in another folder becomes the single source, the
// multiple-file folder and file lists move to its folder, so that a switch
// to multiple-file mode shows, sums up and converts that same folder.
TEST_F(SourceFolderTest, TheMultipleFileListsFollowTheSingleSourcesFolder)
{
    struct Way {
        const char* name;
        std::function<void(SourceFolderTest&, const QString& file)> choose;
    };
    const Way ways[] = {
        {"Browse", [](SourceFolderTest& t, const QString& file) {
             t.env.picker.willPick(file);
             t.click("cmdSource");
         }},
        {"typed", [](SourceFolderTest& t, const QString& file) {
             t.typeInto("txtSource", file);
             t.pressEnterIn("txtSource");
         }},
        {"command line", [](SourceFolderTest& t, const QString& file) { t.window->openStartPath(file); }},
        {"drop", [](SourceFolderTest& t, const QString& file) { EXPECT_TRUE(t.drop({QUrl::fromLocalFile(file)})); }},
    };
    env.writeFile(QStringLiteral("pics/old.bmp"), "BM");
    env.writeFile(QStringLiteral("Summer 2026/beach.bmp"), "BM");
    env.writeFile(QStringLiteral("Summer 2026/dune.bmp"), "BM");
    env.writeFile(QStringLiteral("Summer 2026/notes.txt"), "x");
    const QString summer = path(QStringLiteral("Summer 2026"));
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        env.messages.messages.clear();
        store(settingkeys::loadPath, path(QStringLiteral("pics")));
        start();
        ASSERT_EQ(listedFiles(), QStringList{QStringLiteral("old.bmp")});

        way.choose(*this, path(QStringLiteral("Summer 2026/beach.bmp")));
        EXPECT_TRUE(env.messages.messages.empty());
        EXPECT_EQ(window->state().imageBaseName, QStringLiteral("beach"));
        click("optFileM");
        EXPECT_EQ(control<FolderList>("Dir2")->path(), summer);
        QStringList listed = listedFiles();
        listed.sort();
        EXPECT_EQ(listed, (QStringList{QStringLiteral("beach.bmp"), QStringLiteral("dune.bmp")}));
        click("cmdNext");
        EXPECT_EQ(text("lblInput"), summer + sep() + QStringLiteral("*.bmp"));
        ASSERT_TRUE(control<FolderList>("Dir1")->setPath(path(QStringLiteral("out"))));
        click("cmdReduce");
        const auto arguments = TestEnvironment::waitForToolArguments(toolFolder);
        ASSERT_TRUE(arguments);
        // That folder, by identity (on Windows it goes in by its short
        // name): a picture of it, or its pattern where the job is one run.
        const QFileInfo first(arguments->value(0));
        const bool pattern = first.fileName() == QStringLiteral("*.bmp");
        EXPECT_TRUE(pattern || first.fileName() == QStringLiteral("beach.bmp") ||
                    first.fileName() == QStringLiteral("dune.bmp"))
            << first.filePath().toStdString();
        EXPECT_EQ(fileIdentity(first.absolutePath()), fileIdentity(summer)) << first.filePath().toStdString();
        // The next way starts afresh: once each picture's run has written
        // its output (after its record), neither is there any more.
        const QDir out(path(QStringLiteral("out")));
        const QDeadlineTimer deadline(10000);
        while (!pattern && out.entryList(QDir::Files).size() < 2 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_EQ(out.entryList(QDir::Files).size(), pattern ? 0 : 2);
        ASSERT_TRUE(QFile::remove(toolFolder + QStringLiteral("/bright.record")));
        for (const QString& output : out.entryList(QDir::Files))
            QFile::remove(out.filePath(output));
        // The single source's folder is what was stored, in its own form.
        EXPECT_EQ(stored(settingkeys::loadPath), summer + sep());
    }
}

// A file URL, as some programs pass a file on or a terminal pastes it, and
// "~" for the home folder, as the file dialog takes it, name the file.
TEST_F(SourceFolderTest, FileUrlsAndTheHomeFolderAreTakenAsPaths)
{
    env.writeFile(QStringLiteral("pics/tree one.bmp"), "BM");
    const QString file = path(QStringLiteral("pics/tree one.bmp"));
    const QString url = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
    ASSERT_TRUE(url.contains(QStringLiteral("%20")));

    start();
    typeInto("txtSource", url);
    pressEnterIn("txtSource");
    EXPECT_TRUE(env.messages.messages.empty());
    EXPECT_EQ(text("txtSource"), file);

    start().openStartPath(QDir::toNativeSeparators(QFileInfo(localPathOf(url)).absoluteFilePath()));
    EXPECT_EQ(text("txtSource"), file);

    start();
    EXPECT_TRUE(dropText(url + QLatin1Char('\n')));
    EXPECT_EQ(text("txtSource"), file);

    // A folder of the test's own in the home folder, so that "~" leads there.
    QTemporaryDir inHome(QDir::homePath() + QStringLiteral("/tintwell-test-XXXXXX"));
    ASSERT_TRUE(inHome.isValid());
    const QString homeFile = QDir::toNativeSeparators(inHome.filePath(QStringLiteral("rock.bmp")));
    QFile(homeFile).open(QIODevice::WriteOnly);
    start();
    typeInto("txtSource", QStringLiteral("~/") + QFileInfo(inHome.path()).fileName() + QStringLiteral("/rock.bmp"));
    pressEnterIn("txtSource");
    EXPECT_TRUE(env.messages.messages.empty());
    EXPECT_EQ(text("txtSource"), homeFile);
    EXPECT_EQ(window->state().loadPath, QDir::toNativeSeparators(inHome.path()) + sep());
}

#ifdef Q_OS_UNIX
// A Latin-1 name under a UTF-8 locale reaches the program with U+FFFD for
// its invalid bytes; every way in says that the name is the trouble, not
// that the file is missing.
TEST_F(SourceFolderTest, ANameTheEncodingCannotCarryIsSaidSo)
{
    if (QFile::decodeName(QByteArray("\xc3\xa9")) != QStringLiteral("\u00e9"))
        GTEST_SKIP() << "needs a UTF-8 locale";
    const QByteArray rawName = QFile::encodeName(path(QStringLiteral("pics"))) + "/\xe9t\xe9.bmp";
    {
        QFile raw;
        ASSERT_TRUE(raw.open(::fopen(rawName.constData(), "w"), QIODevice::WriteOnly, QFile::AutoCloseHandle));
    }
    const QString seen = QFile::decodeName(rawName);
    ASSERT_TRUE(seen.contains(QChar::ReplacementCharacter));
    const auto expectBox = [this, &seen]() {
        ASSERT_EQ(env.messages.messages.size(), 1u);
        const QString said = env.messages.messages[0].text;
        EXPECT_TRUE(said.contains(QStringLiteral("character encoding"))) << said.toStdString();
        EXPECT_TRUE(said.contains(seen)) << said.toStdString();
        EXPECT_TRUE(window->state().imageBaseName.isEmpty());
        env.messages.messages.clear();
    };
    start().openStartPath(seen);
    expectBox();
    // Pasted, as no keyboard types it.
    control<QLineEdit>("txtSource")->setText(seen);
    pressEnterIn("txtSource");
    expectBox();
    env.picker.willPick(seen);
    click("cmdSource");
    expectBox();
    EXPECT_TRUE(drop({QUrl::fromLocalFile(seen)}));
    expectBox();

    // A missing file with a plain name is still just missing.
    start().openStartPath(path(QStringLiteral("pics/gone.bmp")));
    ASSERT_EQ(env.messages.messages.size(), 1u);
    EXPECT_FALSE(env.messages.messages[0].text.contains(QStringLiteral("character encoding")));
    ::unlink(rawName.constData());
}
#endif

}  // namespace
}  // namespace tintwell::test
