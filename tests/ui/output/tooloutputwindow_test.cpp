// Go! on POSIX through the real window, the real launcher and stand-in
// tools, and what the tool output window then shows.
#include "mainwindowtest.h"

#include "core/launchplan.h"
#include "core/picturejob.h"
#include "core/product.h"
#include "core/toolrun.h"
#include "lang/languagefile.h"
#include "ui/lists/folderlist.h"
#include "ui/common/classicfont.h"
#include "ui/output/fileprogress.h"
#include "ui/output/outputfeed.h"
#include "ui/output/picturelist.h"
#include "ui/output/tooloutputwindow.h"

#include "core/picturejob.h"
#include "ui/output/picturelist.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScopeGuard>
#include <QTimer>
#include <QFile>
#include <QFontMetrics>
#include <QStyle>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QDateTime>
#include <QTemporaryDir>
#include <QAbstractTextDocumentLayout>
#include <QTextLayout>
#include <QtMath>
#include <QTextBlock>
#include <QTextDocumentFragment>

#include <csignal>
#include <functional>

namespace tintwell::test {
namespace {


// A tip as the user reads it: its text, whatever markup carries it.
QString shownTip(const QString& tip) { return QTextDocumentFragment::fromHtml(tip).toPlainText(); }

// Where the output window opens the first time: beside the wizard, which
// the next job needs, covering as little of it as the screen allows.
TEST(PlaceBeside, CoversAsLittleOfTheOwnerAsTheScreenAllows)
{
    const QSize owner(578, 410);
    const QSize frame(736, 512);
    const struct {
        const char* name;
        QRect screen;
        QPoint ownerCorner;
        QPoint expected;
        bool clear;  // the owner stays wholly in sight
    } cases[] = {
        {"right", {0, 0, 1920, 1080}, {100, 100}, {686, 100}, true},
        {"below", {0, 0, 1280, 1024}, {351, 40}, {351, 458}, true},
        {"left", {0, 0, 1920, 1080}, {1300, 300}, {556, 300}, true},
        {"above", {0, 0, 1280, 1024}, {351, 600}, {351, 80}, true},
        // The wizard centred on a common screen: a strip of it covered.
        {"centredOnAWideScreen", {0, 0, 1920, 1080}, {671, 335}, {1184, 335}, false},
        {"centredOnASmallerScreen", {0, 0, 1280, 1024}, {351, 330}, {351, 0}, false},
        // A second screen right of the first.
        {"onASecondScreen", {1920, 0, 800, 600}, {1950, 50}, {1950, 88}, false},
        {"screenSmallerThanTheWindow", {0, 0, 640, 480}, {30, 20}, {0, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect ownerRect(c.ownerCorner, owner);
        const QRect placed = placeBeside(ownerRect, frame, c.screen);
        EXPECT_EQ(placed, QRect(c.expected, frame));
        EXPECT_TRUE(c.screen.contains(placed.topLeft()));
        EXPECT_EQ(placed.intersects(ownerRect), !c.clear);
    }
}

// With a control to keep in sight (Go!) and the least size the window may
// have: a smaller window beside the owner rather than over it, and never
// over the control while the screen has room for the least size.
TEST(PlaceBeside, LeavesGoInSightAndShrinksToStayBeside)
{
    const QSize owner(578, 410);
    const QSize frame(736, 512);
    // Go! at the owner's lower right, as the wizard has it.
    const auto goOf = [](const QRect& ownerRect) { return QRect(ownerRect.topLeft() + QPoint(440, 360), QSize(130, 35)); };
    const struct {
        const char* name;
        QRect screen;
        QPoint ownerCorner;
        QSize frame;
        QSize minimum;
        QRect expected;
    } cases[] = {
        // The whole window does not fit beside, a smaller one does.
        {"smallerBesideOnAWideScreen", {0, 0, 1920, 1080}, {671, 335}, frame, {600, 400}, {1257, 335, 663, 512}},
        // Nothing fits beside: over the left of the owner, where no Go! is
        // (on the right it would cover Go!).
        {"leftOfGoOn1280x800", {0, 0, 1280, 800}, {351, 195}, frame, {520, 360}, {0, 195, 736, 512}},
        {"smallerThanTheOwnersSideTooWide", {0, 0, 1920, 1080}, {671, 335}, frame, {700, 400}, {0, 335, 736, 512}},
        // Every whole window would cover Go!: a smaller one left of it.
        {"smallerLeftOfGo", {0, 0, 1024, 768}, {223, 179}, {736, 600}, {520, 360}, {0, 168, 655, 600}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect ownerRect(c.ownerCorner, owner);
        const QRect go = goOf(ownerRect);
        const QRect placed = placeBeside(ownerRect, c.frame, c.screen, go, c.minimum);
        EXPECT_EQ(placed, c.expected);
        EXPECT_FALSE(placed.intersects(go));
        EXPECT_TRUE(c.screen.contains(placed));
        // Without Go! to keep in sight the choice would have covered it.
        if (QString::fromLatin1(c.name) != QLatin1String("smallerBesideOnAWideScreen"))
            EXPECT_TRUE(placeBeside(ownerRect, c.frame, c.screen).intersects(go));
    }
}

#ifndef Q_OS_WIN

class ToolOutputTest : public MainWindowTest {
protected:
    ToolOutputTest()
    {
        env.writeFile(QStringLiteral("My Pictures/tree.bmp"), "BM");
        QDir().mkpath(path(QStringLiteral("Out Folder")));
    }

    // Makes a stand-in tool from a shell script, picked through Set path.
    void pickScriptTool(const QByteArray& body)
    {
        const QString tool = path(QStringLiteral("Script Tool/bright.exe"));
        env.writeFile(QStringLiteral("Script Tool/bright.exe"), "#!/bin/sh\n" + body);
        QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        pickTool(tool);
    }
    void pickTool(const QString& tool)
    {
        env.picker.willPick(tool);
        menuItem("mnuPath")->trigger();
    }

    // A single-file job from "My Pictures" to "Out Folder", through the
    // pages as a user goes; Go! is left to the test.
    void prepareJob(const QString& name = QStringLiteral("small"))
    {
        env.picker.willPick(path(QStringLiteral("My Pictures/tree.bmp")));
        click("cmdSource");
        click("cmdNext");
        ASSERT_TRUE(control<FolderList>("Dir1")->setPath(path(QStringLiteral("Out Folder"))));
        typeInto("txtName", name);
    }

    ToolOutputWindow* output() const { return window->toolOutput(); }
    QString shownOutput() const { return output()->outputView->toPlainText(); }
    // Go!, then the new run, ended.
    ToolRun* goAndWait()
    {
        const int before = output()->runs().count();
        click("cmdReduce");
        EXPECT_TRUE(env.messages.messages.empty()) << env.messages.messages.front().text.toStdString();
        if (output()->runs().count() != before + 1) {
            ADD_FAILURE() << "Go! started no run";
            return nullptr;
        }
        ToolRun* run = output()->runs().at(before);
        EXPECT_TRUE(CollectingRunSink::waitForEnd(*run)) << "the run never ended";
        return run;
    }
};

TEST_F(ToolOutputTest, FoldersWithBlanksArriveWholeAndTheRunShowsInTheOutputWindow)
{
    start();
    EXPECT_FALSE(output()->isVisible());
    prepareJob();
    click("chkOverw");
    ToolRun* run = goAndWait();
    ASSERT_TRUE(run);

    const QStringList expected{path(QStringLiteral("My Pictures/tree.bmp")), path(QStringLiteral("Out Folder/small.bmp")),
                               QStringLiteral("-bmp"), QStringLiteral("-o")};
    const auto arguments = TestEnvironment::waitForToolArguments(toolFolder);
    ASSERT_TRUE(arguments);
    EXPECT_EQ(*arguments, expected);

    EXPECT_TRUE(output()->isVisible());
    EXPECT_FALSE(output()->isModal());
    EXPECT_EQ(output()->shownRun(), run);
    EXPECT_EQ(output()->commandBox->toPlainText(),
              commandBoxText(QStringList{path(QStringLiteral("tool/bright.exe"))} + expected));
    EXPECT_TRUE(output()->commandBox->toPlainText().contains(QStringLiteral("'") + path(QStringLiteral("My Pictures/tree.bmp")) +
                                                      QStringLiteral("'")));
    EXPECT_TRUE(output()->endLabel->text().startsWith(QStringLiteral("exit code 0, ")))
        << output()->endLabel->text().toStdString();
    EXPECT_EQ(output()->runList->item(0)->text(), QStringLiteral("Run 1: exit code 0"));
    EXPECT_EQ(shownTip(output()->runList->item(0)->toolTip()), output()->endLabel->text());
    EXPECT_FALSE(output()->stopButton->isEnabled());
    // The wizard stays where it was, ready for the next job.
    EXPECT_EQ(page(), 1);
}

TEST_F(ToolOutputTest, ToolPickedAsBrightExeInCapitalsRuns)
{
    const QString folder = path(QStringLiteral("Tools"));
    QDir().mkpath(folder);
    QFile::rename(toolFolder + QStringLiteral("/bright.exe"), folder + QStringLiteral("/Bright.exe"));
    start();
    pickTool(folder + QStringLiteral("/Bright.exe"));
    prepareJob();
    ASSERT_TRUE(goAndWait());
    const auto arguments = TestEnvironment::waitForToolArguments(folder);
    ASSERT_TRUE(arguments);
    EXPECT_EQ(arguments->first(), path(QStringLiteral("My Pictures/tree.bmp")));
}

TEST_F(ToolOutputTest, TypedShellCharactersArriveLiterally)
{
    start();
    const QString work = path(QStringLiteral("work"));
    QDir().mkpath(work);
    const QString previous = QDir::currentPath();
    QDir::setCurrent(work);
    prepareJob(QStringLiteral("a;touch PWNED $(touch PWNED) 'q' \"d\" `touch PWNED` |x &"));
    ToolRun* run = goAndWait();
    QDir::setCurrent(previous);
    ASSERT_TRUE(run);
    const auto arguments = TestEnvironment::waitForToolArguments(toolFolder);
    ASSERT_TRUE(arguments);
    EXPECT_EQ(arguments->at(1),
              path(QStringLiteral("Out Folder/a;touch PWNED $(touch PWNED) 'q' \"d\" `touch PWNED` |x &.bmp")));
    EXPECT_FALSE(QFileInfo::exists(work + QStringLiteral("/PWNED")));
}

// What the tool writes shows as it is, markup and all, with how it ended;
// anything but a clean exit is told apart from success.
TEST_F(ToolOutputTest, OutputErrorsAndTheEndShow)
{
    const struct {
        const char* name;
        QByteArray script;
        QString shown;
        QString end;
        bool success;
        QString row;  // in the list of runs
    } cases[] = {
        {"success", "echo 'converted <b>1</b> file'\necho 'note: &amp; kept' >&2\n",
         QStringLiteral("converted <b>1</b> file\nnote: &amp; kept"), QStringLiteral("exit code 0, "), true,
         QStringLiteral("Run 1: exit code 0")},
        {"failure", "echo 'reading'\necho 'cannot open the input' >&2\nexit 3\n",
         QStringLiteral("reading\ncannot open the input"), QStringLiteral("exit code 3, "), false,
         QStringLiteral("Run 1: failed, exit code 3")},
        {"killed", "echo 'half way'\nkill -9 $$\n", QStringLiteral("half way"),
         QStringLiteral("ended by signal 9 (Killed), "), false, QStringLiteral("Run 1: failed, ended by signal 9")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        pickScriptTool(c.script);
        prepareJob();
        ToolRun* run = goAndWait();
        ASSERT_TRUE(run);
        EXPECT_EQ(shownOutput(), c.shown);
        EXPECT_TRUE(output()->endLabel->text().startsWith(c.end)) << output()->endLabel->text().toStdString();
        EXPECT_TRUE(output()->endLabel->text().endsWith(QStringLiteral(" s")));
        const QColor endColour = output()->endLabel->palette().color(QPalette::WindowText);
        EXPECT_EQ(endColour == QColor(170, 0, 0), !c.success);
        // The row says it failed, in words and in red.
        const QListWidgetItem* row = output()->runList->item(0);
        EXPECT_EQ(row->text(), c.row);
        EXPECT_EQ(row->foreground().style() != Qt::NoBrush && row->foreground().color() == QColor(170, 0, 0),
                  !c.success);
        // Errors in red, output in the view's own colour.
        const QTextBlock firstBlock = output()->outputView->document()->firstBlock();
        const QTextBlock lastBlock = firstBlock.next();
        if (lastBlock.isValid() && !lastBlock.text().isEmpty()) {
            EXPECT_NE(firstBlock.charFormat().foreground().color(), QColor(170, 0, 0));
            EXPECT_EQ(lastBlock.begin().fragment().charFormat().foreground().color(), QColor(170, 0, 0));
        }
    }
}

TEST_F(ToolOutputTest, ARunningToolCanBeStoppedAndEachGoGetsItsOwnRun)
{
    // In the program's font, set before the windows exist as the program
    // sets it, so that the rows are measured as they are drawn.
    const QFont savedFont = QApplication::font();
    useClassicDialogFont(*qApp);
    const auto restoreFont = qScopeGuard([&] {
        stopKeepingProgramFont(*qApp);
        QApplication::setFont(savedFont);
    });
    start();
    pickScriptTool("echo \"job for $2\"\ncase \"$2\" in *slow*) exec sleep 30;; *killed*) kill -9 $$;; "
                   "*failing*) exit 127;; esac\n");
    prepareJob(QStringLiteral("quick"));
    ToolRun* first = goAndWait();
    ASSERT_TRUE(first);

    typeInto("txtName", QStringLiteral("slow"));
    click("cmdReduce");
    ASSERT_EQ(output()->runs().count(), 2);
    ToolRun* second = output()->runs().at(1);
    EXPECT_EQ(output()->shownRun(), second);
    ASSERT_TRUE(waitUntil([&] { return second->output().endLine() == 1; }));
    EXPECT_TRUE(output()->stopButton->isEnabled());
    EXPECT_EQ(output()->runList->item(1)->text(), QStringLiteral("Run 2: running"));
    EXPECT_EQ(output()->endLabel->text(), QStringLiteral("running"));

    clickButton(output()->stopButton);
    ASSERT_TRUE(CollectingRunSink::waitForEnd(*second, 10000));
    EXPECT_TRUE(output()->endLabel->text().startsWith(QStringLiteral("stopped, ended by signal 15 (Terminated), ")))
        << output()->endLabel->text().toStdString();
    EXPECT_EQ(output()->runList->item(1)->text(), QStringLiteral("Run 2: stopped"));
    EXPECT_EQ(output()->runList->item(1)->foreground().color(), QColor(150, 80, 0));
    EXPECT_EQ(output()->runList->item(0)->foreground().style(), Qt::NoBrush);
    EXPECT_EQ(shownTip(output()->runList->item(1)->toolTip()), output()->endLabel->text());
    EXPECT_FALSE(output()->stopButton->isEnabled());

    // The longest rows: failures.
    for (const char* name : {"killed", "failing"}) {
        typeInto("txtName", QString::fromLatin1(name));
        click("cmdReduce");
        ASSERT_TRUE(CollectingRunSink::waitForEnd(*output()->runs().at(output()->runs().count() - 1), 10000));
    }
    EXPECT_EQ(output()->runList->item(2)->text(), QStringLiteral("Run 3: failed, ended by signal 9"));
    EXPECT_EQ(output()->runList->item(3)->text(), QStringLiteral("Run 4: failed, exit code 127"));

    // The narrow list shows each row whole in every shipped language; the
    // full status, longer, is in the line below.
    for (const char* language : {"mnuLang_1", "mnuLang_2", "mnuLang_0"}) {
        menuItem(language)->trigger();
        QListWidget* list = output()->runList;
        for (int row = 0; row < list->count(); ++row) {
            const QString text = list->item(row)->text();
            const int room = list->visualItemRect(list->item(row)).width();
            // The style keeps its focus frame's margin and a pixel on each side.
            const int margins = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
            EXPECT_LE(QFontMetrics(list->font()).horizontalAdvance(text) + margins, qMin(room, list->viewport()->width()))
                << language << ": " << text.toStdString();
        }
    }

    // The first run keeps its own command and output.
    output()->runList->setCurrentRow(0);
    EXPECT_EQ(output()->shownRun(), first);
    EXPECT_EQ(shownOutput(), QStringLiteral("job for ") + path(QStringLiteral("Out Folder/quick.bmp")));
    EXPECT_TRUE(output()->commandBox->toPlainText().contains(QStringLiteral("quick.bmp")));
    EXPECT_TRUE(output()->runList->item(0)->text().startsWith(QStringLiteral("Run 1: exit code 0")));
}

TEST_F(ToolOutputTest, OpenOutputFolderAsksTheDesktopAndSaysWhenItCannot)
{
    start();
    prepareJob();
    ASSERT_TRUE(goAndWait());
    clickButton(output()->openFolderButton);
    ASSERT_EQ(env.openedFolders.size(), 1u);
    EXPECT_EQ(env.openedFolders[0], QUrl::fromLocalFile(path(QStringLiteral("Out Folder"))));
    EXPECT_TRUE(env.messages.messages.empty());

    // A desktop that could not open it, with xdg-open there.
    const QByteArray oldPath = qgetenv("PATH");
    const auto restorePath = qScopeGuard([&] { qputenv("PATH", oldPath); });
    env.writeFile(QStringLiteral("bin/xdg-open"), "#!/bin/sh\nexit 1\n");
    QFile::setPermissions(path(QStringLiteral("bin/xdg-open")), QFile::ReadOwner | QFile::ExeOwner);
    qputenv("PATH", QFile::encodeName(path(QStringLiteral("bin"))));
    env.folderOpens = false;
    clickButton(output()->openFolderButton);
    ASSERT_EQ(env.messages.messages.size(), 1u);
    EXPECT_EQ(env.messages.messages[0].level, MessageLevel::Error);
    EXPECT_EQ(env.messages.messages[0].title, productName());
    EXPECT_EQ(env.messages.messages[0].text,
              QStringLiteral("The output folder could not be opened in a file manager:\r") +
                  path(QStringLiteral("Out Folder")));

    // Without xdg-open the box names the package that brings it, in the
    // language in use; the other box is translated too.
    env.messages.messages.clear();
    QTemporaryDir emptyPath;
    ASSERT_TRUE(emptyPath.isValid());
    qputenv("PATH", QFile::encodeName(emptyPath.path()));
    ASSERT_FALSE(folderOpenerInstalled());
    clickButton(output()->openFolderButton);
    ASSERT_EQ(env.messages.messages.size(), 1u);
    EXPECT_EQ(env.messages.messages[0].level, MessageLevel::Error);
    EXPECT_TRUE(env.messages.messages[0].text.contains(QStringLiteral("xdg-utils")));
    EXPECT_TRUE(env.messages.messages[0].text.contains(path(QStringLiteral("Out Folder"))));
    menuItem("mnuLang_2")->trigger();
    ASSERT_EQ(window->state().currentLanguage, QStringLiteral("German"));
    clickButton(output()->openFolderButton);
    ASSERT_EQ(env.messages.messages.size(), 2u);
    EXPECT_TRUE(env.messages.messages[1].text.startsWith(
        QStringLiteral("Der Ausgabeordner ") + path(QStringLiteral("Out Folder")) + QStringLiteral(" kann nicht")))
        << env.messages.messages[1].text.toStdString();
    qputenv("PATH", QFile::encodeName(path(QStringLiteral("bin"))));
    clickButton(output()->openFolderButton);
    ASSERT_EQ(env.messages.messages.size(), 3u);
    EXPECT_EQ(env.messages.messages[2].text,
              QStringLiteral("Der Ausgabeordner konnte nicht in einer Dateiverwaltung geöffnet werden:\r") +
                  path(QStringLiteral("Out Folder")));
    menuItem("mnuLang_0")->trigger();

    // Close hides the window; the next Go! brings it back.
    env.messages.messages.clear();
    clickButton(output()->closeButton);
    EXPECT_FALSE(output()->isVisible());
    ASSERT_TRUE(goAndWait());
    EXPECT_TRUE(output()->isVisible());
    EXPECT_EQ(output()->runs().count(), 2);
}

// The window the first time, beside the wizard as the real windows are,
// on the screens of common laptops and desktops and with a window manager's
// frame around each window: never over Go!, which the next job needs, never
// off the screen, never smaller than the window shows whole.
TEST_F(ToolOutputTest, OpensBesideTheWizardAndNeverOverGoOnCommonScreens)
{
    start();
    ToolOutputWindow* shown = output();
    const QWidget* go = control<QWidget>("cmdReduce");
    const QRect goInWizard(go->mapTo(window.get(), QPoint(0, 0)), go->size());
    const struct {
        const char* name;
        QSize screen;
        bool roomBeside;  // the window at its least size fits beside the wizard
    } screens[] = {
        {"1280x800", {1280, 800}, false},
        {"1366x768", {1366, 768}, false},
        {"1024x768", {1024, 768}, false},
        {"1920x1080", {1920, 1080}, true},
    };
    const struct {
        const char* name;
        QMargins frame;  // what the window manager adds around a window
    } frames[] = {{"noFrame", {}}, {"titleBar", {1, 24, 1, 1}}, {"thickFrame", {4, 30, 4, 4}}};
    for (const auto& screen : screens) {
        for (const auto& frame : frames) {
            SCOPED_TRACE(std::string(screen.name) + " " + frame.name);
            const QSize extra(frame.frame.left() + frame.frame.right(), frame.frame.top() + frame.frame.bottom());
            // Centred, as desktops open a window of a fixed size.
            const QRect available(QPoint(0, 0), screen.screen);
            QRect wizard(QPoint(0, 0), window->size() + extra);
            wizard.moveCenter(available.center());
            const QRect goOnScreen = goInWizard.translated(wizard.topLeft() + QPoint(frame.frame.left(), frame.frame.top()));
            const QSize least = shown->minimumSizeHint().expandedTo(shown->minimumSize()) + extra;
            const QRect placed = placeBeside(wizard, shown->size() + extra, available, goOnScreen, least);
            EXPECT_TRUE(available.contains(placed));
            EXPECT_FALSE(placed.intersects(goOnScreen)) << "Go! covered";
            EXPECT_GE(placed.width(), least.width());
            EXPECT_GE(placed.height(), least.height());
            if (screen.roomBeside)
                EXPECT_FALSE(placed.intersects(wizard));
        }
    }
    // No room beside Go! at the least size: as before, as little of the
    // wizard covered as the screen allows.
    const QRect tiny(0, 0, 640, 480);
    const QRect wizard(QPoint(30, 20), window->size());
    const QRect placed = placeBeside(wizard, shown->size(), tiny, goInWizard.translated(wizard.topLeft()),
                                     shown->minimumSize());
    EXPECT_EQ(placed, QRect(QPoint(0, 0), shown->size()));
}

// The window the user moved and made bigger opens there again for the next
// run, after it was closed; the first run's placing never covers Go!.
TEST_F(ToolOutputTest, TheWindowStaysWhereTheUserPutIt)
{
    start();
    prepareJob();
    ASSERT_TRUE(goAndWait());
    ToolOutputWindow* shown = output();
    ASSERT_TRUE(shown->isVisible());
    const QWidget* go = control<QWidget>("cmdReduce");
    const QRect goOnScreen(go->mapToGlobal(QPoint(0, 0)), go->size());
    EXPECT_FALSE(shown->frameGeometry().intersects(goOnScreen))
        << "on a screen of " << shown->screen()->availableGeometry().width() << "x"
        << shown->screen()->availableGeometry().height();

    const QRect chosen(QPoint(40, 30), shown->minimumSize() + QSize(70, 50));
    shown->setGeometry(chosen);
    QApplication::processEvents();
    ASSERT_EQ(shown->geometry(), chosen);
    clickButton(shown->closeButton);
    ASSERT_FALSE(shown->isVisible());
    ASSERT_TRUE(goAndWait());
    ASSERT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->geometry(), chosen);
    // A Go! while it is open leaves it where it is too.
    ASSERT_TRUE(goAndWait());
    EXPECT_EQ(shown->geometry(), chosen);
}

// When a run starts, the keyboard is in the answer line: a "y" typed at
// once reaches the tool. Escape then closes the window as Close does,
// wherever the focus is, and the run goes on.
TEST_F(ToolOutputTest, TheAnswerLineHasTheFocusAndEscapeClosesTheWindow)
{
    start();
    pickScriptTool("printf 'Overwrite (y/n)? '\nread answer\necho \"answer=[$answer]\"\nsleep 30\n");
    prepareJob();
    click("cmdReduce");
    ASSERT_EQ(output()->runs().count(), 1);
    ToolRun* run = output()->runs().at(0);
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == output()->inputLine; }))
        << "the focus is in " << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("y"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return shownOutput().contains(QStringLiteral("answer=[y]")); })) << shownOutput().toStdString();
    // Alt with a letter is an access key or nothing, never an answer: Clear
    // is disabled while the run goes on, Q belongs to no control.
    ASSERT_FALSE(output()->clearButton->isEnabled());
    for (Qt::Key key : {Qt::Key_L, Qt::Key_Q}) {
        QTest::keyClick(output()->inputLine, key, Qt::AltModifier);
        EXPECT_EQ(output()->inputLine->text(), QString()) << "Alt+" << QKeySequence(key).toString().toStdString();
    }

    for (QWidget* focus : {static_cast<QWidget*>(output()->inputLine), static_cast<QWidget*>(output()->runList)}) {
        SCOPED_TRACE(focus->objectName().toStdString());
        output()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(output()));
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Escape);
        EXPECT_FALSE(output()->isVisible());
    }
    EXPECT_TRUE(run->isRunning()) << "closing the window ends no run";
    run->stop();
    ASSERT_TRUE(CollectingRunSink::waitForEnd(*run));
}

// A tool that asks and waits: a moment after it wrote an unfinished line
// the status says it may be waiting; what it writes next, or an answer,
// makes it "running" again. A whole line and silence is not a question.
// Alt+N (the answer line's label) takes the keys to the answer line.
TEST_F(ToolOutputTest, AToolSilentAfterAnUnfinishedLineMayBeWaitingForAnAnswer)
{
    start();
    pickScriptTool("echo working\nsleep 1.2\nprintf 'Overwrite (y/n)? '\nread answer\n"
                   "printf 'converting'\nsleep 0.2\necho ' done'\nprintf 'Again (y/n)? '\nread again\n"
                   "echo \"again=[$again]\"\nsleep 30\n");
    prepareJob();
    click("cmdReduce");
    ASSERT_EQ(output()->runs().count(), 1);
    ToolRun* run = output()->runs().at(0);
    ToolOutputWindow* shown = output();
    const QString running = QStringLiteral("running");
    const QString waiting = QStringLiteral("running, may be waiting for an answer");
    const auto status = [&] { return shown->endLabel->text(); };
    ASSERT_TRUE(waitUntil([&] { return shownOutput().contains(QStringLiteral("working")); }));
    QTest::qWait(900);
    EXPECT_EQ(status(), running) << "a whole line and silence is no question";

    ASSERT_TRUE(waitUntil([&] { return status() == waiting; }, 5000)) << status().toStdString();
    EXPECT_TRUE(shownOutput().endsWith(QStringLiteral("Overwrite (y/n)? ")));
    EXPECT_EQ(shown->runList->item(0)->text(), QStringLiteral("Run 1: ") + waiting);

    shown->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(shown));
    shown->runList->setFocus();
    QTest::keyClick(shown, Qt::Key_N, Qt::AltModifier);
    ASSERT_EQ(QApplication::focusWidget(), shown->inputLine);
    QTest::keyClicks(shown->inputLine, QStringLiteral("y"));
    QTest::keyClick(shown->inputLine, Qt::Key_Return);
    EXPECT_EQ(status(), running) << "an answer sent";
    // "converting" is an unfinished line too, but the tool goes on within
    // the moment; then it asks again.
    ASSERT_TRUE(waitUntil([&] { return shownOutput().contains(QStringLiteral("converting done")); }));
    EXPECT_EQ(status(), running);
    ASSERT_TRUE(waitUntil([&] { return status() == waiting; }, 5000)) << status().toStdString();

    // In German, and back to running once the input is closed.
    menuItem("mnuLang_2")->trigger();
    EXPECT_EQ(status(), QStringLiteral("läuft, wartet vielleicht auf eine Antwort"));
    clickButton(shown->closeInputButton);
    ASSERT_TRUE(waitUntil([&] { return shownOutput().contains(QStringLiteral("again=[]")); }));
    EXPECT_EQ(status(), QStringLiteral("läuft"));
    run->stop();
    ASSERT_TRUE(CollectingRunSink::waitForEnd(*run));
}

// The tool asks before it replaces a file; the user answers in the input
// line, and the answer reaches the tool with its line end, echoed among the
// output. Ctrl+D then gives it the end of its input, and once the run has
// ended the line takes no more.
TEST_F(ToolOutputTest, AnAnswerTypedInTheInputLineReachesTheTool)
{
    start();
    pickScriptTool("printf '%s exists. Overwrite (y/n)? ' \"$2\"\nread answer\necho \"answer=[$answer]\"\n"
                   "while read line; do echo \"more=[$line]\"; done\necho 'end of input'\n");
    prepareJob();
    click("cmdReduce");
    ASSERT_EQ(output()->runs().count(), 1);
    ToolRun* run = output()->runs().at(0);
    auto* input = output()->findChild<QLineEdit*>(QStringLiteral("txtToolInput"));
    ASSERT_EQ(input, output()->inputLine);
    EXPECT_TRUE(input->isEnabled());
    EXPECT_TRUE(output()->closeInputButton->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return shownOutput().endsWith(QStringLiteral("(y/n)? ")); }));

    input->setFocus();
    QTest::keyClicks(input, QStringLiteral("y"));
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_TRUE(input->text().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return shownOutput().contains(QStringLiteral("answer=")); }));
    QTest::keyClicks(input, QStringLiteral("two words"));
    QTest::keyClick(input, Qt::Key_Enter);
    QTest::keyClick(input, Qt::Key_D, Qt::ControlModifier);
    EXPECT_FALSE(input->isEnabled());
    ASSERT_TRUE(CollectingRunSink::waitForEnd(*run));

    const QString outputFile = path(QStringLiteral("Out Folder/small.bmp"));
    // Each answer is a line of its own, as every channel keeps to its own
    // lines.
    EXPECT_EQ(shownOutput(), outputFile + QStringLiteral(" exists. Overwrite (y/n)? \ny\nanswer=[y]\ntwo words\n"
                                                         "more=[two words]\nend of input"));
    EXPECT_EQ(run->text(ToolRun::Channel::Output),
              outputFile + QStringLiteral(" exists. Overwrite (y/n)? answer=[y]\nmore=[two words]\nend of input\n"));
    EXPECT_TRUE(output()->endLabel->text().startsWith(QStringLiteral("exit code 0, ")));
    EXPECT_FALSE(input->isEnabled());
    EXPECT_FALSE(output()->closeInputButton->isEnabled());
}

// The close button ends the input too; a run that ends on its own leaves
// its line disabled, also when it is shown again later.
TEST_F(ToolOutputTest, TheInputLineFollowsTheShownRun)
{
    start();
    pickScriptTool("case \"$2\" in *ask*) if read line; then echo \"got $line\"; else echo 'no answer'; fi;; esac\n");
    prepareJob(QStringLiteral("ask"));
    click("cmdReduce");
    ASSERT_EQ(output()->runs().count(), 1);
    ToolRun* asking = output()->runs().at(0);
    EXPECT_TRUE(output()->inputLine->isEnabled());

    typeInto("txtName", QStringLiteral("quiet"));
    ToolRun* quiet = goAndWait();
    ASSERT_TRUE(quiet);
    EXPECT_EQ(output()->shownRun(), quiet);
    EXPECT_FALSE(output()->inputLine->isEnabled());

    output()->runList->setCurrentRow(0);
    EXPECT_TRUE(output()->inputLine->isEnabled());
    clickButton(output()->closeInputButton);
    ASSERT_TRUE(CollectingRunSink::waitForEnd(*asking));
    EXPECT_EQ(shownOutput(), QStringLiteral("no answer"));
    EXPECT_FALSE(output()->inputLine->isEnabled());
    EXPECT_FALSE(output()->closeInputButton->isEnabled());
}

// Go! for the job that is still running brings its run into view, says so
// in it and starts nothing; another job starts at once.
TEST_F(ToolOutputTest, GoForAJobStillRunningStartsNothingAndSaysSo)
{
    start();
    pickScriptTool("echo \"job for $2\"\nexec sleep 30\n");
    prepareJob(QStringLiteral("first"));
    click("cmdReduce");
    ASSERT_EQ(output()->runs().count(), 1);
    ToolRun* first = output()->runs().at(0);
    ASSERT_TRUE(waitUntil([&] { return first->output().endLine() > 0; }));

    typeInto("txtName", QStringLiteral("second"));
    click("cmdReduce");
    ASSERT_EQ(output()->runs().count(), 2);
    EXPECT_EQ(output()->shownRun(), output()->runs().at(1));

    output()->close();
    typeInto("txtName", QStringLiteral("first"));
    click("cmdReduce");
    EXPECT_TRUE(env.messages.messages.empty());
    EXPECT_EQ(output()->runs().count(), 2);
    EXPECT_TRUE(output()->isVisible());
    EXPECT_EQ(output()->shownRun(), first);
    EXPECT_TRUE(shownOutput().endsWith(QStringLiteral("\nThis job is still running, so Go! started nothing new. "
                                                      "Stop ends it.")))
        << shownOutput().toStdString();

    // Once it has ended, the same job runs again.
    clickButton(output()->stopButton);
    ASSERT_TRUE(CollectingRunSink::waitForEnd(*first, 10000));
    click("cmdReduce");
    EXPECT_EQ(output()->runs().count(), 3);
}

// The second press of a double-click on Go! starts nothing, even when the
// first run has ended already.
TEST_F(ToolOutputTest, ADoubleClickOnGoStartsOneRun)
{
    start();
    prepareJob();
    QPushButton* go = control<QPushButton>("cmdReduce");
    const QPoint centre = go->rect().center();
    QTest::mousePress(go, Qt::LeftButton, {}, centre);
    QTest::mouseRelease(go, Qt::LeftButton, {}, centre);
    ASSERT_EQ(output()->runs().count(), 1);
    ASSERT_TRUE(CollectingRunSink::waitForEnd(*output()->runs().at(0)));
    // What the platform sends for the second press of a double-click.
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(centre), go->mapToGlobal(QPointF(centre)),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(go, &doubleClick);
    QTest::mouseRelease(go, Qt::LeftButton, {}, centre);
    EXPECT_EQ(output()->runs().count(), 1);
}

// A tool that cannot start gets its box, and the output window stays shut.
TEST_F(ToolOutputTest, ARefusedStartShowsItsBoxAndNoRun)
{
    QByteArray dos(128, '\0');
    dos[0] = 'M';
    dos[1] = 'Z';
    dos[0x3c] = 0x40;
    env.writeFile(QStringLiteral("Dos Tool/bright.exe"), dos);
    start();
    pickTool(path(QStringLiteral("Dos Tool/bright.exe")));
    prepareJob();
    click("cmdReduce");
    EXPECT_EQ(output()->runs().count(), 0);
    EXPECT_FALSE(output()->isVisible());
    ASSERT_EQ(env.messages.messages.size(), 1u);
    EXPECT_EQ(env.messages.messages[0].text, refusal::dosProgram(path(QStringLiteral("Dos Tool/bright.exe"))));
}

// The window is built when the first run comes, not at start-up, and then
// speaks the language chosen before it.
TEST_F(ToolOutputTest, TheWindowIsBuiltForTheFirstRunInTheLanguageInUse)
{
    start();
    EXPECT_EQ(window->findChild<ToolOutputWindow*>(), nullptr);
    menuItem("mnuLang_2")->trigger();
    ASSERT_EQ(window->state().currentLanguage, QStringLiteral("German"));
    prepareJob();
    EXPECT_EQ(window->findChild<ToolOutputWindow*>(), nullptr);
    click("cmdReduce");
    auto* built = window->findChild<ToolOutputWindow*>();
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built, output());
    ASSERT_EQ(built->runs().count(), 1);
    EXPECT_TRUE(CollectingRunSink::waitForEnd(*built->runs().at(0))) << "the run never ended";
    EXPECT_TRUE(built->isVisible());
    EXPECT_EQ(built->windowTitle(), QStringLiteral("Ausgabe des Werkzeugs"));
    EXPECT_EQ(built->stopButton->text(), QStringLiteral("&Abbrechen"));
    EXPECT_EQ(built->windowIcon().cacheKey(), window->windowIcon().cacheKey());
}

// The captions come from entries after 70; a file of today's 70 records
// still loads, and the window then shows its built-in English.
TEST_F(ToolOutputTest, CaptionsFollowTheLanguageAndSeventyRecordFilesKeepTheBuiltInEnglish)
{
    start();
    prepareJob();
    ASSERT_TRUE(goAndWait());
    menuItem("mnuLang_2")->trigger();
    ASSERT_EQ(window->state().currentLanguage, QStringLiteral("German"));
    EXPECT_EQ(output()->windowTitle(), QStringLiteral("Ausgabe des Werkzeugs"));
    EXPECT_EQ(output()->stopButton->text(), QStringLiteral("&Abbrechen"));
    EXPECT_TRUE(output()->endLabel->text().startsWith(QStringLiteral("Exit-Code 0, ")));
    EXPECT_EQ(output()->runList->item(0)->text(), QStringLiteral("Lauf 1: Exit-Code 0"));

    // German cut to its 70 records.
    QFile german(path(QStringLiteral("German.txt")));
    ASSERT_TRUE(german.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = german.readAll().split('\n');
    german.close();
    QByteArray seventy;
    for (int i = 0; i < 70; ++i)
        seventy += lines[i] + '\n';
    env.writeFile(QStringLiteral("German.txt"), seventy);
    menuItem("mnuLang_0")->trigger();
    menuItem("mnuLang_2")->trigger();
    EXPECT_TRUE(env.messages.messages.empty());
    EXPECT_EQ(control<QAbstractButton>("cmdReduce")->text(), QStringLiteral("&Los!"));
    EXPECT_EQ(output()->windowTitle(), QStringLiteral("Tool output"));
    EXPECT_EQ(output()->stopButton->text(), QStringLiteral("&Stop"));
    EXPECT_TRUE(output()->endLabel->text().startsWith(QStringLiteral("exit code 0, ")));
}

// The window can be made bigger and smaller. At its least size, in every
// shipped language, each caption fits its control, no control lies over
// another or across the edge, and the longest end line (a stopped run)
// fits its line; made bigger, the output box takes the room.
TEST_F(ToolOutputTest, AtItsLeastSizeEveryLanguageShowsWholeAndTheOutputBoxTakesTheRoom)
{
    start();
    pickScriptTool("exec sleep 30\n");
    prepareJob();
    click("cmdReduce");
    ASSERT_EQ(output()->runs().count(), 1);
    clickButton(output()->stopButton);
    ASSERT_TRUE(CollectingRunSink::waitForEnd(*output()->runs().at(0), 10000));
    ToolOutputWindow* shown = output();
    EXPECT_LT(shown->minimumWidth(), shown->maximumWidth());
    EXPECT_LT(shown->minimumHeight(), shown->maximumHeight());

    for (const char* language : {"mnuLang_0", "mnuLang_1", "mnuLang_2"}) {
        menuItem(language)->trigger();
        SCOPED_TRACE(window->state().currentLanguage.toStdString());
        ASSERT_TRUE(env.messages.messages.empty());
        shown->resize(1, 1);  // as small as it lets itself be made
        QApplication::processEvents();
        ASSERT_EQ(shown->size(), shown->minimumSize());
        const QRect surface = shown->rect();
        for (QPushButton* button : shown->findChildren<QPushButton*>()) {
            EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
            EXPECT_GE(button->height(), button->sizeHint().height()) << button->text().toStdString();
        }
        QList<QWidget*> controls;
        for (QWidget* control : shown->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (control->isVisible())
                controls << control;
        for (QWidget* control : controls) {
            EXPECT_TRUE(surface.contains(control->geometry())) << control->objectName().toStdString();
            for (QWidget* other : controls) {
                if (other != control)
                    EXPECT_FALSE(control->geometry().intersects(other->geometry()))
                        << control->objectName().toStdString() << " over " << other->objectName().toStdString();
            }
        }
        for (QLabel* label : {shown->runsLabel, shown->commandLabel, shown->outputLabel, shown->answerLabel})
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        // The end line may wrap, and shows whole; the longest it can be too.
        QLabel* end = shown->endLabel;
        EXPECT_TRUE(end->text().contains(QStringLiteral(" 15 ")));
        EXPECT_LE(end->heightForWidth(end->width()), end->height()) << end->text().toStdString();
        const QString shownEnd = end->text();
        end->setText(shownEnd + QStringLiteral("9"));
        EXPECT_LE(end->heightForWidth(end->width()), end->height()) << end->text().toStdString();
        end->setText(shownEnd);
        EXPECT_GE(shown->outputView->viewport()->height(), 4 * shown->outputView->fontMetrics().lineSpacing());
    }

    // Bigger: the output box takes the room, the list of runs the height
    // alone (the command box may lose its scroll bar across).
    const QSize list = shown->runList->size();
    const QSize box = shown->outputView->size();
    const int commandHeight = shown->commandBox->height();
    shown->resize(shown->size() + QSize(300, 200));
    QTest::qWait(20);
    EXPECT_EQ(shown->outputView->width(), box.width() + 300);
    EXPECT_EQ(shown->outputView->height(), box.height() + 200 + commandHeight - shown->commandBox->height());
    EXPECT_EQ(shown->runList->size(), list + QSize(0, 200));
}

// The text of the output box as lines, and its first line.
QStringList shownLines(const ToolOutputWindow& window)
{
    return window.outputView->toPlainText().split(QLatin1Char('\n'));
}

bool waitUntilShown(ToolOutputWindow& window) { return waitUntil([&] { return window.isOutputShown(); }); }

QByteArray numberedLines(int first, int last)
{
    QByteArray text;
    for (int i = first; i <= last; ++i)
        text += QByteArray::number(i) + '\n';
    return text;
}

// A tool that writes more than a run keeps: the box shows the newest lines
// under one line saying what was dropped, and Save output writes all of it.
TEST_F(ToolOutputTest, ARunKeepsItsNewestLinesAndSavesAllOfThem)
{
    start();
    pickScriptTool("seq 1 30000\n");
    prepareJob();
    ToolRun* run = goAndWait();
    ASSERT_TRUE(run);
    ASSERT_TRUE(waitUntilShown(*output()));
    const QStringList lines = shownLines(*output());
    ASSERT_EQ(lines.size(), 10001);
    // Lines 1 to 20,000 and their line ends: 108,894 characters.
    EXPECT_EQ(lines.first(), QLocale().toString(20000) +
                                 QStringLiteral(" earlier lines (106.3 KiB) are not shown here; Save output... saves them."));
    EXPECT_EQ(lines.at(1), QStringLiteral("20001"));
    EXPECT_EQ(lines.last(), QStringLiteral("30000"));
    EXPECT_TRUE(output()->outputView->document()->firstBlock().charFormat().fontItalic() ||
                output()->outputView->document()->firstBlock().begin().fragment().charFormat().fontItalic());

    env.picker.saveAnswer = path(QStringLiteral("saved output.txt"));
    QSignalSpy saved(output(), &ToolOutputWindow::outputSaved);
    clickButton(output()->saveButton);
    ASSERT_TRUE(saved.count() == 1 || saved.wait(10000));
    EXPECT_EQ(saved.first().at(1).toString(), QString());
    ASSERT_EQ(env.picker.saveSuggestions.size(), 1u);
    EXPECT_EQ(env.picker.saveSuggestions[0], path(QStringLiteral("Out Folder/Run 1.txt")));
    QFile file(env.picker.saveAnswer);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), numberedLines(1, 30000));
    EXPECT_TRUE(env.messages.messages.empty());

    // Cancel saves nothing; a place that cannot be written says why.
    env.picker.saveAnswer.clear();
    clickButton(output()->saveButton);
    QTest::qWait(50);
    EXPECT_EQ(saved.count(), 1);
    env.picker.saveAnswer = path(QStringLiteral("no such folder/x.txt"));
    clickButton(output()->saveButton);
    ASSERT_TRUE(saved.wait(10000));
    ASSERT_EQ(env.messages.messages.size(), 1u);
    EXPECT_TRUE(env.messages.messages[0].text.startsWith(QStringLiteral("The output could not be saved to:\r") +
                                                         path(QStringLiteral("no such folder/x.txt")) +
                                                         QLatin1Char('\r')));
}

// A line of any length shows in pieces the box can lay out, and is whole in
// the saved output.
TEST_F(ToolOutputTest, ALongLineShowsInPiecesAndIsSavedWhole)
{
    start();
    pickScriptTool("head -c 50000 /dev/zero | tr '\\0' x\necho\necho after\n");
    prepareJob();
    ASSERT_TRUE(goAndWait());
    ASSERT_TRUE(waitUntilShown(*output()));
    const QStringList lines = shownLines(*output());
    ASSERT_EQ(lines.size(), 26);
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(lines.at(i), QString(2000, QLatin1Char('x'))) << i;
    EXPECT_EQ(lines.last(), QStringLiteral("after"));

    env.picker.saveAnswer = path(QStringLiteral("long.txt"));
    QSignalSpy saved(output(), &ToolOutputWindow::outputSaved);
    clickButton(output()->saveButton);
    ASSERT_TRUE(saved.count() == 1 || saved.wait(10000));
    QFile file(env.picker.saveAnswer);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(50000, 'x') + "\nafter\n");
}

// All runs together stay under the total, the oldest finished run giving
// way first; a finished run can be cleared, its saved copy with it.
TEST_F(ToolOutputTest, RunsStayUnderATotalAndAFinishedRunCanBeCleared)
{
    start();
    pickScriptTool("seq 1 1000\n");
    prepareJob();
    ASSERT_TRUE(goAndWait());
    OutputLimits limits;
    limits.keptLines = 1000;
    const qsizetype oneRun = output()->runs().at(0)->output().keptBytes();
    output()->runs().setOutputLimits(limits, oneRun * 5 / 2);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(goAndWait());
    ASSERT_EQ(output()->runs().count(), 4);
    EXPECT_LE(output()->runs().keptOutputBytes(), output()->runs().totalOutputLimit());
    EXPECT_EQ(output()->runs().at(0)->output().keptBytes(), 0);
    EXPECT_EQ(output()->runs().at(0)->output().droppedLines(), 1000);
    EXPECT_GT(output()->runs().at(1)->output().droppedLines(), 0);
    EXPECT_EQ(output()->runs().at(2)->output().droppedLines(), 0);
    EXPECT_EQ(output()->runs().at(3)->output().droppedLines(), 0);

    // The oldest, emptied run shows only what was dropped, and still saves whole.
    output()->runList->setCurrentRow(0);
    ASSERT_TRUE(waitUntilShown(*output()));
    EXPECT_EQ(output()->outputView->toPlainText(),
              QLocale().toString(1000) +
                  QStringLiteral(" earlier lines (3.8 KiB) are not shown here; Save output... saves them."));
    const QString copy = output()->runs().at(0)->spool().path();
    ASSERT_TRUE(QFileInfo::exists(copy));

    EXPECT_TRUE(output()->clearButton->isEnabled());
    clickButton(output()->clearButton);
    ASSERT_EQ(output()->runs().count(), 3);
    EXPECT_FALSE(QFileInfo::exists(copy));
    // The others keep their numbers.
    EXPECT_EQ(output()->runList->item(0)->text(), QStringLiteral("Run 2: exit code 0"));
    EXPECT_EQ(output()->runList->currentRow(), 0);

    // A run still going is not cleared.
    pickScriptTool("echo going\nexec sleep 30\n");
    click("cmdReduce");
    ASSERT_EQ(output()->runs().count(), 4);
    EXPECT_FALSE(output()->clearButton->isEnabled());
    clickButton(output()->clearButton);
    EXPECT_EQ(output()->runs().count(), 4);
    clickButton(output()->stopButton);
    ASSERT_TRUE(CollectingRunSink::waitForEnd(*output()->runs().at(3), 10000));
    EXPECT_TRUE(output()->clearButton->isEnabled());
}

// Colour sequences show as colour, never as characters; a piece of one
// stream never continues the other one's open line.
TEST_F(ToolOutputTest, ColoursShowAsColourAndStreamsKeepToTheirOwnLines)
{
    start();
    pickScriptTool("printf 'half a line'\nsleep 0.3\nprintf 'an error\\n' >&2\nsleep 0.3\n"
                   "printf ' rest\\n'\nprintf '\\033[32mgreen\\033[0m plain \\033[1;31mbold red\\033[m\\n'\n"
                   "printf 'open error' >&2\nsleep 0.3\nprintf 'last\\n'\n");
    prepareJob();
    ASSERT_TRUE(goAndWait());
    ASSERT_TRUE(waitUntilShown(*output()));
    EXPECT_EQ(shownOutput(), QStringLiteral("half a line\nan error\n rest\ngreen plain bold red\nopen error\nlast"));
    const QTextBlock colours = output()->outputView->document()->findBlockByNumber(3);
    std::vector<std::pair<QString, QBrush>> fragments;
    for (auto it = colours.begin(); !it.atEnd(); ++it)
        fragments.emplace_back(it.fragment().text(), it.fragment().charFormat().foreground());
    ASSERT_EQ(fragments.size(), 3u);
    EXPECT_EQ(fragments[0].first, QStringLiteral("green"));
    EXPECT_EQ(fragments[0].second.color(), OutputFeed::terminalColour(2));
    EXPECT_EQ(fragments[1].first, QStringLiteral(" plain "));
    EXPECT_EQ(fragments[1].second.style(), Qt::NoBrush);
    EXPECT_EQ(fragments[2].first, QStringLiteral("bold red"));
    EXPECT_EQ(fragments[2].second.color(), OutputFeed::terminalColour(1));
    const QTextBlock error = output()->outputView->document()->findBlockByNumber(1);
    EXPECT_EQ(error.begin().fragment().charFormat().foreground().color(), QColor(170, 0, 0));
}

// A tool's progress bar, backspaces and line-break characters show as a
// terminal shows them: one line for the bar, with the lines before it kept.
TEST_F(ToolOutputTest, CarriageReturnsAndBackspacesShowAsOnATerminal)
{
    start();
    pickScriptTool("echo start\ni=0\nwhile [ $i -lt 300 ]; do printf '%3d%%\\r' $((i % 100)); i=$((i + 1)); done\n"
                   "printf '100%%\\r\\n'\nsleep 0.3\nprintf 'abc\\b\\bX\\n'\nprintf 'downloading'\nsleep 0.3\n"
                   "printf '\\r\\033[Kdone\\nU+2029 \\342\\200\\251 U+2028 \\342\\200\\250\\n'\n");
    prepareJob();
    ASSERT_TRUE(goAndWait());
    ASSERT_TRUE(waitUntilShown(*output()));
    EXPECT_EQ(shownOutput(), QStringLiteral("start\n100%\naXc\ndone\nU+2029 \u00b6 U+2028 \u21b5"));
}

// The command box shows the command whole: one word to a line, none
// wrapped, and only whole lines in sight.
TEST_F(ToolOutputTest, TheCommandBoxNeverBreaksAWord)
{
    start();
    prepareJob(QStringLiteral("a rather long output name with blanks to fill a line"));
    click("chkOverw");
    ASSERT_TRUE(goAndWait());
    const auto arguments = TestEnvironment::waitForToolArguments(toolFolder);
    ASSERT_TRUE(arguments);
    const QStringList words = QStringList{path(QStringLiteral("tool/bright.exe"))} + *arguments;
    QPlainTextEdit* box = output()->commandBox;
    QTextDocument* document = box->document();
    ASSERT_EQ(document->blockCount(), words.size());
    for (int i = 0; i < words.size(); ++i) {
        const QTextBlock block = document->findBlockByNumber(i);
        QString line = block.text().trimmed();
        if (i + 1 < words.size()) {
            EXPECT_TRUE(line.endsWith(QStringLiteral(" \\"))) << line.toStdString();
            line.chop(2);
        }
        EXPECT_EQ(line, shellQuoted({words.at(i)}));
        ASSERT_TRUE(block.layout());
        EXPECT_LE(block.layout()->lineCount(), 1) << line.toStdString();
    }
    EXPECT_TRUE(document->toPlainText().contains(QStringLiteral("\n  -bmp \\\n")));
}

// The command box is as high as the command's lines, up to six, and shows
// each of them whole; a longer command scrolls, and a scroll bar across
// comes only with a line too wide for the box.
TEST_F(ToolOutputTest, TheCommandBoxIsAsHighAsItsLinesUpToSix)
{
    start();
    prepareJob();
    ASSERT_TRUE(goAndWait());
    ToolOutputWindow* shown = output();
    QPlainTextEdit* box = shown->commandBox;
    // The run's own command, of a few lines: the box was narrower for a
    // moment before the window was laid out, which once left both scroll
    // bars on for good, each leaving too little room for the other.
    QTest::qWait(20);
    ASSERT_LE(box->document()->blockCount(), 6);
    EXPECT_FALSE(box->verticalScrollBar()->isVisible());
    EXPECT_EQ(box->horizontalScrollBar()->isVisible(),
              box->document()->documentLayout()->documentSize().width() > box->viewport()->width());
    const QString wide(300, QLatin1Char('w'));
    const struct {
        const char* name;
        int lines;
        bool wideLine;
    } cases[] = {
        {"one", 1, false}, {"three", 3, false}, {"six", 6, false},
        {"seven", 7, false}, {"forty", 40, false}, {"threeOneWide", 3, true}, {"tenOneWide", 10, true},
    };
    const int line = box->fontMetrics().height();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList words;
        for (int i = 0; i < c.lines; ++i)
            words << (c.wideLine && i == 1 ? wide : QStringLiteral("-word%1").arg(i));
        box->setPlainText(commandBoxText(words));
        // The scroll bars come and go at the next turns of the event loop.
        QTest::qWait(20);
        const int shownLines = std::min(c.lines, 6);
        EXPECT_EQ(box->verticalScrollBar()->isVisible(), c.lines > 6);
        EXPECT_EQ(box->horizontalScrollBar()->isVisible(), c.wideLine);
        // The lines start below the top margin; each shown one is whole.
        const int room = box->viewport()->height() - int(box->document()->documentMargin());
        EXPECT_GE(room, shownLines * line);
        EXPECT_LT(room, (shownLines + 1) * line) << "room for part of one more line";
        if (c.lines <= 6)
            EXPECT_EQ(box->verticalScrollBar()->maximum(), 0);
        else
            EXPECT_GT(box->verticalScrollBar()->maximum(), 0);
    }
}

// A multiple-file job of one run shows how many of its files have their
// output yet; an output file that was there before counts only once the job
// remade it.
TEST_F(ToolOutputTest, AMultipleFileJobShowsHowManyFilesAreDone)
{
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp", "other.tga"})
        env.writeFile(QStringLiteral("pics/") + QLatin1String(name), "BM");
    env.writeFile(QStringLiteral("Out Folder/a.pcx"), "from an earlier job");
    const QString gates = path(QStringLiteral("gates"));
    QDir().mkpath(gates);
    start();
    pickScriptTool("for n in a b c; do\n"
                   "  while [ ! -e '" + QFile::encodeName(gates) + "'/$n ]; do sleep 0.02; done\n"
                   "  echo made > '" + QFile::encodeName(path(QStringLiteral("Out Folder"))) + "'/$n.pcx\n"
                   "done\n");
    click("optFileM");
    ASSERT_TRUE(control<FolderList>("Dir2")->setPath(path(QStringLiteral("pics"))));
    click("cmdNext");
    ASSERT_TRUE(control<FolderList>("Dir1")->setPath(path(QStringLiteral("Out Folder"))));
    click("optType3");
    // A common palette keeps the job one run of the tool's own loop, and
    // the run says why in a line of its own.
    window->state().switchString = QStringLiteral(" -common");
    click("cmdReduce");
    ASSERT_EQ(output()->runs().count(), 1);
    ToolRun* run = output()->runs().at(0);
    ASSERT_TRUE(run);
    EXPECT_TRUE(run->text(ToolRun::Channel::Note)
                    .contains(QStringLiteral("-common ties the pictures together, so bright.exe converts them all in "
                                             "one run, one after another.")))
        << run->text(ToolRun::Channel::Note).toStdString();
    ASSERT_TRUE(output()->shownProgress());
    output()->shownProgress()->setInterval(20);

    ASSERT_TRUE(waitUntil([&] { return output()->progressLabel->isVisible(); }))
        << output()->shownProgress()->total() << " " << output()->shownProgress()->done();
    EXPECT_EQ(output()->progressLabel->text(), QStringLiteral("0 of 3"));
    EXPECT_EQ(output()->progressBar->maximum(), 3);
    EXPECT_EQ(output()->progressBar->value(), 0);
    for (const char* name : {"a", "b"}) {
        env.writeFile(QStringLiteral("gates/") + QLatin1String(name), "");
        const QString expected = QStringLiteral("%1 of 3").arg(name[0] == 'a' ? 1 : 2);
        EXPECT_TRUE(waitUntil([&] { return output()->progressLabel->text() == expected; }))
            << output()->progressLabel->text().toStdString();
        EXPECT_EQ(output()->progressBar->value(), name[0] == 'a' ? 1 : 2);
        EXPECT_TRUE(run->isRunning());
    }
    env.writeFile(QStringLiteral("gates/c"), "");
    ASSERT_TRUE(CollectingRunSink::waitForEnd(*run));
    EXPECT_TRUE(waitUntil([&] { return output()->progressLabel->text() == QStringLiteral("3 of 3"); }))
        << output()->progressLabel->text().toStdString();

    // A single-file job shows none.
    click("cmdPrev");
    click("optFileS");
    pickScriptTool("echo one\n");
    prepareJob();
    ASSERT_TRUE(goAndWait());
    EXPECT_EQ(output()->shownProgress(), nullptr);
    EXPECT_FALSE(output()->progressLabel->isVisible());
    EXPECT_FALSE(output()->progressBar->isVisible());
    // Back to the multiple-file run, its progress shows again.
    output()->runList->setCurrentRow(0);
    EXPECT_TRUE(output()->progressLabel->isVisible());
    EXPECT_EQ(output()->progressLabel->text(), QStringLiteral("3 of 3"));
}

// A job of pictures is one entry: its pictures listed below the runs, each
// with its status, "k of N" with the failures apart while it runs, the
// summary at its end; a picture selected shows its own command (with how
// many more go alike) and its output, and Stop ends the whole job.
TEST_F(ToolOutputTest, AJobOfPicturesListsEachPictureWithItsStatus)
{
    for (const char* name : {"a", "b", "c", "d", "e"})
        env.writeFile(QStringLiteral("pics/") + QLatin1String(name) + QStringLiteral(".bmp"),
                      name[0] == 'c' ? "FAIL" : "BM");
    const QString gate = path(QStringLiteral("gate"));
    start();
    pickScriptTool("case $(head -c 4 \"$1\") in FAIL) echo \"cannot read $1\" >&2; exit 1 ;; esac\n"
                   "case $1 in *e.bmp) while [ ! -e '" + QFile::encodeName(gate) + "' ]; do sleep 0.02; done ;; esac\n"
                   "echo \"converted $1\"\ncp \"$1\" \"$2\"\n");
    window->state().parallelRuns = 2;
    click("optFileM");
    ASSERT_TRUE(control<FolderList>("Dir2")->setPath(path(QStringLiteral("pics"))));
    click("cmdNext");
    ASSERT_TRUE(control<FolderList>("Dir1")->setPath(path(QStringLiteral("Out Folder"))));
    click("optType3");
    click("cmdReduce");
    ASSERT_TRUE(env.messages.messages.empty()) << env.messages.messages.front().text.toStdString();
    ASSERT_EQ(output()->runs().count(), 1);
    PictureJob* job = output()->runs().jobAt(0);
    ASSERT_TRUE(job);
    EXPECT_EQ(output()->runs().at(0), nullptr);
    EXPECT_EQ(output()->shownJob(), job);
    output()->pictureModel()->setInterval(10);

    const auto row = [&](int index) { return output()->pictureModel()->index(index).data().toString(); };
    ASSERT_TRUE(waitUntil([&] { return job->counts().finished() == 4; }));
    ASSERT_TRUE(waitUntil([&] { return output()->progressLabel->text() == QStringLiteral("4 of 5, 1 failed"); }))
        << output()->progressLabel->text().toStdString();
    EXPECT_TRUE(output()->pictureList->isVisible());
    EXPECT_TRUE(output()->picturesLabel->isVisible());
    ASSERT_EQ(output()->pictureModel()->rowCount(), 5);
    EXPECT_EQ(row(0), QStringLiteral("a.bmp: done"));
    EXPECT_EQ(row(2), QStringLiteral("c.bmp: failed"));
    EXPECT_EQ(row(4), QStringLiteral("e.bmp: converting"));
    EXPECT_EQ(output()->runList->item(0)->text(), QStringLiteral("Run 1: 4 of 5, 1 failed"));
    EXPECT_TRUE(output()->stopButton->isEnabled());
    EXPECT_FALSE(output()->clearButton->isEnabled());

    // The picture still converting shows as running.
    output()->pictureList->setCurrentIndex(output()->pictureModel()->index(4));
    EXPECT_EQ(output()->shownRun(), job->runAt(4));
    EXPECT_EQ(output()->endLabel->text(), QStringLiteral("running"));

    // The failed picture: its own command and what the tool said of it.
    output()->pictureList->setCurrentIndex(output()->pictureModel()->index(2));
    EXPECT_EQ(output()->shownRun(), job->runAt(2));
    EXPECT_TRUE(waitUntil([&] { return shownOutput().contains(QStringLiteral("cannot read ")); })) << shownOutput().toStdString();
    const QString command = output()->commandBox->toPlainText();
    EXPECT_TRUE(command.startsWith(commandBoxText(job->pictureCommand(2)))) << command.toStdString();
    EXPECT_TRUE(command.contains(path(QStringLiteral("pics/c.bmp"))));
    EXPECT_TRUE(command.endsWith(QStringLiteral("\n# ... and 4 more like it"))) << command.toStdString();
    EXPECT_TRUE(output()->endLabel->text().startsWith(QStringLiteral("exit code 1, ")))
        << output()->endLabel->text().toStdString();

    // The last picture goes on until let through; then the summary.
    env.writeFile(QStringLiteral("gate"), "");
    ASSERT_TRUE(CollectingRunSink::waitForEnd(*job));
    EXPECT_TRUE(waitUntil([&] {
        return output()->progressLabel->text() == QStringLiteral("Converted 4, failed 1, skipped 0.");
    })) << output()->progressLabel->text().toStdString();
    EXPECT_EQ(row(4), QStringLiteral("e.bmp: done"));
    EXPECT_FALSE(output()->stopButton->isEnabled());
    EXPECT_TRUE(output()->clearButton->isEnabled());
    for (const char* name : {"a", "b", "d", "e"})
        EXPECT_TRUE(QFile::exists(path(QStringLiteral("Out Folder/") + QLatin1String(name) + QStringLiteral(".pcx"))));

    // A single-file job after it hides the pictures; back to the job, they show.
    click("cmdPrev");
    click("optFileS");
    prepareJob();
    click("chkOverw");
    ASSERT_TRUE(goAndWait());
    EXPECT_FALSE(output()->pictureList->isVisible());
    output()->runList->setCurrentRow(0);
    EXPECT_TRUE(output()->pictureList->isVisible());
    EXPECT_EQ(output()->progressLabel->text(), QStringLiteral("Converted 4, failed 1, skipped 0."));
    // A finished job is cleared as a run is.
    click("cmdClear");
    EXPECT_EQ(output()->runs().count(), 1);
    EXPECT_EQ(output()->runs().jobAt(0), nullptr);
    EXPECT_FALSE(output()->pictureList->isVisible());
}

// Stop on a job of pictures ends every run of it and starts no more.
TEST_F(ToolOutputTest, StopEndsTheWholeJobOfPictures)
{
    for (int k = 0; k < 8; ++k)
        env.writeFile(QStringLiteral("pics/p%1.bmp").arg(k), "BM");
    start();
    pickScriptTool("sleep 30\n");
    window->state().parallelRuns = 3;
    click("optFileM");
    ASSERT_TRUE(control<FolderList>("Dir2")->setPath(path(QStringLiteral("pics"))));
    click("cmdNext");
    ASSERT_TRUE(control<FolderList>("Dir1")->setPath(path(QStringLiteral("Out Folder"))));
    click("cmdReduce");
    ASSERT_EQ(output()->runs().count(), 1);
    PictureJob* job = output()->runs().jobAt(0);
    ASSERT_TRUE(job);
    ASSERT_TRUE(waitUntil([&] { return job->runsGoing() == 3; }));
    std::vector<ToolRun*> started;
    for (int index = 0; index < job->count(); ++index)
        if (job->runAt(index))
            started.push_back(job->runAt(index));
    ASSERT_EQ(started.size(), 3u);
    click("cmdStop");
    ASSERT_TRUE(CollectingRunSink::waitForEnd(*job, 10000));
    for (ToolRun* run : started)
        EXPECT_FALSE(run->processes().anyAlive());
    EXPECT_EQ(job->counts().stopped, 8);
    int runs = 0;
    for (int index = 0; index < job->count(); ++index)
        runs += job->runAt(index) ? 1 : 0;
    EXPECT_EQ(runs, 3);
}

// What Save output... writes is what the tool wrote, byte for byte: both
// streams in the order they came, carriage returns, escapes and bytes that
// are no UTF-8 as they were; no answer echoed and no note of ours.
TEST_F(ToolOutputTest, SaveOutputWritesExactlyTheBytesTheToolWrote)
{
    start();
    pickScriptTool("printf 'Reading\\r\\n\\033[1;32m 10%%\\r 90%%\\r100%%\\033[0m\\n' \nsleep 0.2\n"
                   "printf 'caf\\351 \\377 warning\\r\\n' >&2\nsleep 0.2\nprintf 'Go on (y/n)? '\nread answer\n"
                   "printf 'got %s\\tdone\\b\\n' \"$answer\"\n");
    prepareJob();
    click("cmdReduce");
    ASSERT_EQ(output()->runs().count(), 1);
    ToolRun* run = output()->runs().at(0);
    ASSERT_TRUE(waitUntil([&] { return shownOutput().endsWith(QStringLiteral("(y/n)? ")); }));
    // Go! once more for the same job puts a note of the program's in the run.
    click("cmdReduce");
    EXPECT_TRUE(run->text(OutputChannel::Note).contains(QStringLiteral("still running")));
    output()->inputLine->setFocus();
    QTest::keyClicks(output()->inputLine, QStringLiteral("y"));
    QTest::keyClick(output()->inputLine, Qt::Key_Return);
    ASSERT_TRUE(CollectingRunSink::waitForEnd(*run));
    env.messages.messages.clear();

    env.picker.saveAnswer = path(QStringLiteral("exact.txt"));
    QSignalSpy saved(output(), &ToolOutputWindow::outputSaved);
    clickButton(output()->saveButton);
    ASSERT_TRUE(saved.count() == 1 || saved.wait(10000));
    EXPECT_EQ(saved.first().at(1).toString(), QString());
    QFile file(env.picker.saveAnswer);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("Reading\r\n\x1b[1;32m 10%\r 90%\r100%\x1b[0m\n"
                                         "caf\xe9 \xff warning\r\nGo on (y/n)? got y\tdone\b\n"));
    file.close();
    EXPECT_TRUE(env.messages.messages.empty());
    ASSERT_EQ(env.picker.saveSuggestions.size(), 1u);
    EXPECT_EQ(env.picker.saveSuggestions[0], path(QStringLiteral("Out Folder/Run 1.txt")));

    // A file that is there is replaced only after the question, asked in
    // the language in use; No and Cancel leave it as it was.
    menuItem("mnuLang_2")->trigger();
    const QString kept = path(QStringLiteral("kept.txt"));
    env.writeFile(QStringLiteral("kept.txt"), "mine");
    env.picker.saveAnswer = kept;
    for (const Answer answer : {Answer::No, Answer::Cancel}) {
        env.messages.answers = {answer};
        clickButton(output()->saveButton);
        QTest::qWait(50);
        EXPECT_EQ(saved.count(), 1);
    }
    ASSERT_EQ(env.messages.questions.size(), 2u);
    EXPECT_EQ(env.messages.questions[0].text,
              QStringLiteral("Die Datei ") + kept +
                  QStringLiteral(" gibt es schon. Soll sie durch die Ausgabe des Werkzeugs ersetzt werden? Ja ersetzt "
                                 "sie, Nein lässt Sie einen anderen Namen wählen, Abbrechen speichert nichts."));
    QFile mine(kept);
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), QByteArray("mine"));
    mine.close();
    env.messages.answers = {Answer::Yes};
    clickButton(output()->saveButton);
    ASSERT_TRUE(saved.count() == 2 || saved.wait(10000));
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_TRUE(mine.readAll().startsWith("Reading\r\n"));
}

// A temporary folder that cannot take a run's copy is told in the run as it
// starts, and Save names that cause without asking for a file; a finished
// run whose copy gave way to newer runs says so in a line of its own.
TEST_F(ToolOutputTest, SpoolProblemsAreToldInTheRunAndBySave)
{
    start();
    const QString tool = path(QStringLiteral("Script Tool/bright.exe"));
    env.writeFile(QStringLiteral("Script Tool/bright.exe"), "#!/bin/sh\nhead -c \"$1\" /dev/zero | tr '\\0' x\n");
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const auto startRun = [&](const std::shared_ptr<SpoolFolder>& folder, int bytes) {
        auto* run = new ToolRun(tool, {QString::number(bytes)}, path(QStringLiteral("Out Folder")));
        run->setSpoolFolder(folder);
        EXPECT_FALSE(run->start());
        output()->runs().adoptRun(run);
        EXPECT_TRUE(CollectingRunSink::waitForEnd(*run));
        return run;
    };

    // A "%2" in the folder's name stays as it is in the note.
    const QString missing = path(QStringLiteral("no temporary folder %2"));
    ToolRun* unsaved = startRun(std::make_shared<SpoolFolder>(missing), 10);
    EXPECT_EQ(shownLines(*output()).first(),
              QStringLiteral("Save output... cannot save this run: no copy of its output could be kept in the "
                             "temporary folder ") +
                  missing + QStringLiteral(" (No such file or directory)."));
    EXPECT_EQ(unsaved->text(OutputChannel::Output), QString(10, QLatin1Char('x')) + QString());
    clickButton(output()->saveButton);
    EXPECT_TRUE(env.picker.saveSuggestions.empty());
    ASSERT_EQ(env.messages.messages.size(), 1u);
    EXPECT_EQ(env.messages.messages[0].text, shownLines(*output()).first());
    env.messages.messages.clear();

    const auto shared = std::make_shared<SpoolFolder>(path(QString()), 1000);
    ToolRun* older = startRun(shared, 700);
    ToolRun* newer = startRun(shared, 500);
    EXPECT_EQ(newer->spool().size(), 500);
    EXPECT_TRUE(older->text(OutputChannel::Note).contains(
        QStringLiteral("The copy of this run's output was removed from the temporary folder ")))
        << older->text(OutputChannel::Note).toStdString();
    EXPECT_TRUE(older->text(OutputChannel::Note).contains(QStringLiteral("(all runs together may take 1000 B)")));
    EXPECT_TRUE(newer->text(OutputChannel::Note).isEmpty());
    // A run going past the limit: the finished run before it gives way,
    // its own copy stops at the limit and says so, and Save saves what it
    // kept with a word that it is not all.
    ToolRun* cut = startRun(shared, 1200);
    EXPECT_EQ(cut->spool().size(), 1000);
    EXPECT_TRUE(newer->text(OutputChannel::Note).contains(QStringLiteral("was removed")));
    EXPECT_TRUE(cut->text(OutputChannel::Note).contains(QStringLiteral("this run's copy stopped after 1000 B")));
    env.picker.saveAnswer = path(QStringLiteral("cut.txt"));
    QSignalSpy saved(output(), &ToolOutputWindow::outputSaved);
    clickButton(output()->saveButton);
    ASSERT_TRUE(saved.count() == 1 || saved.wait(10000));
    QFile file(env.picker.saveAnswer);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(1000, 'x'));
    ASSERT_EQ(env.messages.messages.size(), 1u);
    EXPECT_EQ(env.messages.messages[0].level, MessageLevel::Warning);
    EXPECT_TRUE(env.messages.messages[0].text.contains(QStringLiteral("stopped after 1000 B")));
}

// The answer line keeps no undo history of what it sent; pasted lines go to
// the tool one by one, each echoed, as at a terminal; a paste of any length
// with a line end is sent whole, and one too long to stay in the line is
// refused with a word instead of being cut.
TEST_F(ToolOutputTest, PastesIntoTheAnswerLineAreSentLineByLineAndNeverCut)
{
    start();
    pickScriptTool("while read line; do echo \"got ${#line}: $(printf %s \"$line\" | head -c 20)\"; done\n");
    prepareJob();
    click("cmdReduce");
    ASSERT_EQ(output()->runs().count(), 1);
    ToolRun* run = output()->runs().at(0);
    QLineEdit* input = output()->inputLine;
    input->setFocus();

    QTest::keyClicks(input, QStringLiteral("typed"));
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_TRUE(input->text().isEmpty());
    EXPECT_FALSE(input->isUndoAvailable());

    // Without a line end a paste goes in where the cursor is.
    QTest::keyClicks(input, QStringLiteral("ab"));
    input->setCursorPosition(1);
    QGuiApplication::clipboard()->setText(QStringLiteral("XY"));
    QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(input->text(), QStringLiteral("aXYb"));
    input->setText(QStringLiteral("ab"));

    // Pasted into the middle of what was typed: the first line takes what
    // the line held around it, the last stays to be edited.
    input->setCursorPosition(1);
    QGuiApplication::clipboard()->setText(QStringLiteral("one\ntwo\r\nthree"));
    QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(input->text(), QStringLiteral("three"));
    ASSERT_TRUE(waitUntil([&] { return run->text(OutputChannel::Output).count(u'\n') == 3; }));
    EXPECT_EQ(run->text(OutputChannel::Output), QStringLiteral("got 5: typed\ngot 5: aoneb\ngot 3: two\n"));
    EXPECT_EQ(run->text(OutputChannel::Input), QStringLiteral("typed\naoneb\ntwo\n"));
    input->setText(QString());

    // Longer than a line edit takes: whole when a line end follows it,
    // refused when it would stay in the line.
    const QString huge(200000, QLatin1Char('h'));
    QGuiApplication::clipboard()->setText(huge + QLatin1Char('\n'));
    QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return run->text(OutputChannel::Output).contains(QStringLiteral("got 200000: ")); }));
    EXPECT_TRUE(input->text().isEmpty());
    EXPECT_TRUE(env.messages.messages.empty());
    QGuiApplication::clipboard()->setText(huge);
    QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(input->text().isEmpty());
    ASSERT_EQ(env.messages.messages.size(), 1u);
    EXPECT_EQ(env.messages.messages[0].text,
              QStringLiteral("The pasted text is %1 characters long on one line; the answer line takes at most %2. "
                             "Nothing was pasted.")
                  .arg(QLocale().toString(200000), QLocale().toString(ToolOutputWindow::inputLineChars)));

    // The line's own menu pastes the same way.
    QGuiApplication::clipboard()->setText(QStringLiteral("menu\nrest"));
    bool found = false;
    QTimer::singleShot(0, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->isVisible())
                for (QAction* action : menu->actions())
                    if (action->text().endsWith(QStringLiteral("\tCtrl+V"))) {
                        found = true;
                        action->trigger();
                        menu->close();
                    }
    });
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), input->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(input, &menuEvent);
    ASSERT_TRUE(waitUntil([&] { return found; }));
    EXPECT_EQ(input->text(), QStringLiteral("rest"));
    ASSERT_TRUE(waitUntil([&] { return run->text(OutputChannel::Output).contains(QStringLiteral("got 4: menu")); }));
    clickButton(output()->closeInputButton);
    ASSERT_TRUE(CollectingRunSink::waitForEnd(*run));
}

// A tool that ends while a child it started goes on writing (and ignores
// SIGTERM): the line below the output says so, Stop stays, and the child's
// lines show; Stop then ends the child, and the run ends as the tool did.
TEST_F(ToolOutputTest, AToolThatEndsBeforeItsChildSaysSoAndKeepsStop)
{
    start();
    pickScriptTool("( trap '' TERM; while :; do echo child still writing; sleep 0.1; done ) &\n"
                   "echo tool done\nexit 0\n");
    prepareJob();
    click("cmdReduce");
    ASSERT_EQ(output()->runs().count(), 1);
    ToolRun* run = output()->runs().at(0);
    ASSERT_TRUE(waitUntil([&] { return run->toolEnd().has_value(); }));
    // Said once the look at what the tool left has found the child.
    EXPECT_TRUE(waitUntil([&] {
        return output()->endLabel->text() ==
               QStringLiteral("tool ended (exit code 0), processes it started still running");
    })) << output()->endLabel->text().toStdString();
    EXPECT_EQ(output()->runList->item(0)->text(), QStringLiteral("Run 1: running"));
    EXPECT_TRUE(output()->stopButton->isEnabled());
    EXPECT_FALSE(output()->clearButton->isEnabled());
    EXPECT_FALSE(output()->inputLine->isEnabled());
    const int linesAtTheToolsEnd = int(run->text(ToolRun::Channel::Output).count(QLatin1Char('\n')));
    EXPECT_TRUE(waitUntil([&] {
        return shownOutput().count(QStringLiteral("child still writing")) >= linesAtTheToolsEnd + 2;
    })) << shownOutput().toStdString();

    clickButton(output()->stopButton);
    ASSERT_TRUE(CollectingRunSink::waitForEnd(*run, 10000));
    EXPECT_TRUE(output()->endLabel->text().startsWith(QStringLiteral("stopped, exit code 0, ")))
        << output()->endLabel->text().toStdString();
    EXPECT_FALSE(output()->stopButton->isEnabled());
    EXPECT_TRUE(output()->clearButton->isEnabled());
    EXPECT_TRUE(run->processes().alive().empty());
}

#endif

}  // namespace
}  // namespace tintwell::test
