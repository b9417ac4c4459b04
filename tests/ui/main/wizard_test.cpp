// The main window driven the way a user drives it: start-up, the source
// page, the destination page and Go!, with the fixture tool recording what
// it received.

#include "mainwindowtest.h"

#include "core/product.h"
#include "core/programinfo.h"
#include "ui/common/tabcontrol.h"
#include "ui/lists/drivelist.h"
#include "ui/lists/filelist.h"
#include "ui/lists/folderlist.h"

#include <QAbstractItemModel>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QMenu>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tintwell::test {

// Returns whether the window accepted the drag. What the drop did has to be read from the window's
// state, which is why the tests also look at txtSource, the stored folder or the summary.
bool MainWindowTest::drop(const QList<QUrl>& urls)
{
    // A drag is offered first; the window takes the drop only when it
    // accepted the drag, as the platform's drag and drop does.
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent() delivers before it returns and does not take the event over. So the events and
    // the data they point to can live on the stack, and the window's answer is already in `enter`
    // afterwards.
    QCoreApplication::sendEvent(window.get(), &enter);
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &event);
    return enter.isAccepted();
}

namespace {

// Waits for a folder list to finish listing, then double-clicks the entry
// named `name`, as a user opens a subfolder.
void openSubfolder(FolderList* folders, const QString& name)
{
    // The rows are complete only when the listing has finished. The spy is set up just for a
    // listing still under way; for an idle list it would wait 5 seconds for a signal that had
    // already been sent.
    if (folders->isListing()) {
        QSignalSpy finished(folders, &FolderList::listingFinished);
        ASSERT_TRUE(finished.wait(5000));
    }
    QAbstractItemModel* model = folders->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        // The shown text may have blanks around the name, so it is trimmed first. The first match
        // wins, and the rows of the parent folders come before the subfolders, so `name` must not
        // also be the name of a parent.
        if (model->data(index).toString().trimmed() != name)
            continue;
        folders->scrollTo(index);
        const QPoint centre = folders->visualRect(index).center();
        QTest::mouseClick(folders->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(folders->viewport(), Qt::LeftButton, {}, centre);
        return;
    }
    // FAIL leaves this helper but not the test that called it. The caller notices a folder that
    // was not opened by its own check of savePath.
    FAIL() << "no entry " << name.toStdString() << " in " << folders->path().toStdString();
}

}  // namespace

TEST_F(MainWindowTest, StartsInSingleFileModeOnTheSourcePageWithNextDisabled)
{
    start();
    // The title is put together from the product name and version, so a new version needs no
    // change here.
    EXPECT_EQ(window->windowTitle(), productName() + QLatin1Char(' ') + versionMajorMinor());
    EXPECT_EQ(page(), 0);
    EXPECT_TRUE(control<QRadioButton>("optFileS")->isChecked());
    EXPECT_FALSE(control<QAbstractButton>("cmdNext")->isEnabled());
    // The frame for many files is off, yet its type option is already chosen and File1 already has
    // its pattern. A switch to multiple-file mode therefore works with "*.bmp" without a further
    // choice, as MultipleFileModeIsNeverStoppedAtTheTabs relies on.
    EXPECT_FALSE(control<QGroupBox>("frameSourceM")->isEnabled());
    EXPECT_TRUE(control<QRadioButton>("optTypeI1_0")->isChecked());
    EXPECT_TRUE(control<QRadioButton>("optTYpe1")->isChecked());
    EXPECT_FALSE(control<FileList>("File1")->isEnabled());
    EXPECT_EQ(control<FileList>("File1")->pattern(), QStringLiteral("*.bmp"));
    EXPECT_EQ(window->state().fileMode, FileMode::Single);
    EXPECT_EQ(window->state().inputExtension, QStringLiteral(".bmp"));
    EXPECT_TRUE(env.messages.messages.empty());
}

// A window of one fixed size offers no maximise button; it can still be
// minimised and closed.
TEST_F(MainWindowTest, FixedSizeWindowHasNoMaximiseButton)
{
    start();
    // Equal minimum and maximum sizes are how Qt expresses a fixed size.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint) << "without it the platform adds every button";
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    // With CustomizeWindowHint the window gets just the parts it asks for, so the minimise button,
    // the close button and the title each need a flag of their own and are checked one by one.
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
}

TEST_F(MainWindowTest, TypicalSingleFileJobReachesTheTool)
{
    start();
    // The answer is set before the click, because Browse asks the picker during the click and the
    // results are checked right after it.
    env.picker.willPick(path(QStringLiteral("pics/tree.bmp")));
    click("cmdSource");
    EXPECT_EQ(window->state().imageBaseName, QStringLiteral("tree"));
    EXPECT_EQ(window->state().imageExtension, QStringLiteral(".bmp"));
    // Browse leaves the input folder with a trailing separator, so folder, base name and extension
    // join directly: "pics/" + "tree" + ".bmp". A folder chosen in Dir2 comes without the
    // separator, as the multiple-file test shows; code that joins paths has to cope with both.
    EXPECT_EQ(window->state().loadPath, path(QStringLiteral("pics")) + sep());
    EXPECT_EQ(stored(settingkeys::loadPath), path(QStringLiteral("pics")) + sep());
    EXPECT_EQ(text("txtSource"), path(QStringLiteral("pics/tree.bmp")));
    EXPECT_TRUE(control<QAbstractButton>("cmdNext")->isEnabled());

    click("cmdNext");
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(text("lblInput"), path(QStringLiteral("pics/tree.bmp")));

    auto* Dir1 = control<FolderList>("Dir1");
    // The list is first put on the parent folder, so that "out" is a row that can be
    // double-clicked.
    ASSERT_TRUE(Dir1->setPath(env.folder()));
    openSubfolder(Dir1, QStringLiteral("out"));
    EXPECT_EQ(window->state().savePath, path(QStringLiteral("out")));
    EXPECT_EQ(text("lblOPath"), path(QStringLiteral("out")));
    typeInto("txtName", QStringLiteral("small"));
    // This option gives the extension .pcx. The arguments expected below hold no type switch for
    // it, whereas optType2 adds -tga in the multiple-file test.
    click("optType3");

    click("cmdSwitches");
    // The click returns while the dialog is still open, so the test can find it by name and work
    // its controls from the same function.
    auto* dialog = window->findChild<QDialog*>(QStringLiteral("frmSwitches"));
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->findChild<QAbstractButton*>(QStringLiteral("chkColors")), Qt::LeftButton);
    auto* colours = dialog->findChild<QLineEdit*>(QStringLiteral("txtColors"));
    // Selecting all makes the typed digits replace whatever the box holds; otherwise 64 would be
    // added to it.
    colours->selectAll();
    QTest::keyClicks(colours, QStringLiteral("64"));
    QTest::mouseClick(dialog->findChild<QAbstractButton*>(QStringLiteral("cmdOk")), Qt::LeftButton);
    // Each switch has a blank in front, so the string can be put behind a command as it is. The
    // test ticks chkColors alone, so -ycc comes from the dialog's own starting state. The tool
    // later receives the string as three arguments: -colors, 64 and -ycc.
    EXPECT_EQ(window->state().switchString, QStringLiteral(" -colors 64 -ycc"));

    click("cmdReduce");
    // The tool runs as a process of its own and writes its record in its own time, so the
    // arguments are waited for. The result is empty if none came, hence the check before it is
    // dereferenced.
    const auto arguments = TestEnvironment::waitForToolArguments(toolFolder);
    ASSERT_TRUE(arguments);
    EXPECT_EQ(*arguments, (QStringList{path(QStringLiteral("pics/tree.bmp")), path(QStringLiteral("out/small.pcx")),
                                       QStringLiteral("-colors"), QStringLiteral("64"), QStringLiteral("-ycc")}));
    EXPECT_EQ(page(), 1);
    EXPECT_TRUE(env.messages.messages.empty());
    // Go! is what stores the output folder and the two check boxes, and a box without a tick is
    // stored as "0".
    EXPECT_EQ(stored(settingkeys::savePath), path(QStringLiteral("out")));
    EXPECT_EQ(stored(settingkeys::origName), QStringLiteral("0"));
    EXPECT_EQ(stored(settingkeys::overwrite), QStringLiteral("0"));
}

namespace {

// The option of `caption` among the option buttons inside `frame`, read as
// a user reads it (without its access key mark); fails unless there is
// exactly one.
QRadioButton* typeOption(QWidget* frame, const char* caption)
{
    QList<QRadioButton*> found;
    // findChildren() searches all levels below the frame, so an option inside a nested container
    // counts too.
    for (QRadioButton* option : frame->findChildren<QRadioButton*>()) {
        if (QString(option->text()).remove(QLatin1Char('&')) == QLatin1String(caption))
            found << option;
    }
    EXPECT_EQ(found.size(), 1) << caption;
    // value(0) gives a null pointer for an empty list, where first() must not be called. With two
    // matches the failure is already recorded and the first one is returned, so the caller has to
    // check for null but not for duplicates.
    return found.value(0);
}

}  // namespace

// Each input and output type of the type tables has one option with its
// caption, and choosing it reaches the tool: the input type's files are
// listed, the output type's extension ends the new name and its switch
// follows. A type whose option row were missing has no button to click.
TEST_F(MainWindowTest, EveryTypeHasOneOptionThatReachesTheTool)
{
    env.writeFile(QStringLiteral("pics/tree.bmp"), "x");
    start();
    click("optFileM");
    // The loop runs over the type table itself, so a type added there without a matching button
    // fails here with its caption in the trace.
    for (const InputTypeInfo& type : inputTypes()) {
        SCOPED_TRACE(type.caption);
        QRadioButton* option = typeOption(control("frameSourceM"), type.caption);
        ASSERT_NE(option, nullptr);
        clickButton(option);
        EXPECT_EQ(control<FileList>("File1")->pattern(), QLatin1Char('*') + QLatin1String(type.extension));
        EXPECT_EQ(window->state().inputExtension, QLatin1String(type.extension));
    }

    // The output half needs single-file mode, because txtName is disabled for a job of many files
    // and the typed name is what each extension is put behind.
    click("optFileS");
    env.picker.willPick(path(QStringLiteral("pics/tree.bmp")));
    click("cmdSource");
    click("cmdNext");
    ASSERT_TRUE(control<FolderList>("Dir1")->setPath(path(QStringLiteral("out"))));
    typeInto("txtName", QStringLiteral("small"));
    for (const OutputTypeInfo& type : outputTypes()) {
        SCOPED_TRACE(type.caption);
        QRadioButton* option = typeOption(control("frameDestination"), type.caption);
        ASSERT_NE(option, nullptr);
        clickButton(option);
        // A record left by the type before could be taken for this one's, so it goes before the
        // tool is started again.
        QFile::remove(toolFolder + QStringLiteral("/bright.record"));
        click("cmdReduce");
        const auto arguments = TestEnvironment::waitForToolArguments(toolFolder);
        ASSERT_TRUE(arguments);
        QStringList expected{path(QStringLiteral("pics/tree.bmp")),
                             path(QStringLiteral("out/small")) + QLatin1String(type.extension)};
        // A type with an empty switch adds no argument at all, not an empty one. The switch is
        // trimmed because the tool receives it as a separate argument, without blanks around it.
        if (*type.toolSwitch)
            expected << QString::fromLatin1(type.toolSwitch).trimmed();
        EXPECT_EQ(*arguments, expected);
    }
    EXPECT_TRUE(env.messages.messages.empty());
}

// The switches chosen under Advanced ride along with every later job; the
// Advanced button says which, as its tooltip and to assistive technology,
// and says nothing once they are empty again.
TEST_F(MainWindowTest, AdvancedButtonShowsTheSwitchesInForce)
{
    start();
    // Multiple-file mode has Next enabled without a chosen file, which makes it the short way to
    // the Advanced button.
    click("optFileM");
    click("cmdNext");
    auto* advanced = control<QAbstractButton>("cmdSwitches");
    EXPECT_TRUE(advanced->toolTip().isEmpty());
    EXPECT_TRUE(advanced->accessibleDescription().isEmpty());

    // Opens the dialog, checks `box` with `value` in `valueBox` (when given)
    // and closes it with `closer`.
    const auto runDialog = [&](const char* box, const char* valueBox, const QString& value, const char* closer) {
        click("cmdSwitches");
        auto* dialog = window->findChild<QDialog*>(QStringLiteral("frmSwitches"));
        ASSERT_NE(dialog, nullptr);
        if (box)
            clickButton(dialog->findChild<QAbstractButton*>(QString::fromLatin1(box)));
        if (valueBox) {
            auto* edit = dialog->findChild<QLineEdit*>(QString::fromLatin1(valueBox));
            edit->selectAll();
            QTest::keyClicks(edit, value);
        }
        clickButton(dialog->findChild<QAbstractButton*>(QString::fromLatin1(closer)));
        // deleteLater() takes effect in the event loop, so a closed dialog could still be a child
        // of the window. The next findChild() might then return the old frmSwitches instead of the
        // new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };

    runDialog("chkColors", "txtColors", QStringLiteral("64"), "cmdOk");
    ASSERT_EQ(window->state().switchString, QStringLiteral(" -colors 64 -ycc"));
    EXPECT_EQ(advanced->accessibleDescription(), QStringLiteral("-colors 64 -ycc"));
    // The angle brackets around the switches show that they stand between tags: the tooltip is
    // rich text. The accessible description is plain text, so it holds the switches without tags
    // and without their leading blank.
    EXPECT_TRUE(advanced->toolTip().contains(QStringLiteral(">-colors 64 -ycc<"))) << advanced->toolTip().toStdString();

    runDialog(nullptr, nullptr, {}, "cmdCancel");  // Cancel leaves no switches
    EXPECT_TRUE(window->state().switchString.isEmpty());
    EXPECT_TRUE(advanced->toolTip().isEmpty());
    EXPECT_TRUE(advanced->accessibleDescription().isEmpty());

    // A typed value shows as typed, never as markup.
    runDialog("chkWritepal", "txtWritepal", QStringLiteral("<b>ramp</b>.bmp"), "cmdOk");
    // The 64 colours of the first run are gone, because the cancelled dialog emptied the switches
    // and this run starts from there. The description repeats the typed characters unchanged,
    // while the tooltip must escape them.
    EXPECT_EQ(advanced->accessibleDescription(), QStringLiteral("-ycc -writepal <b>ramp</b>.bmp"));
    EXPECT_TRUE(advanced->toolTip().contains(QStringLiteral("&lt;b&gt;ramp&lt;/b&gt;.bmp")))
        << advanced->toolTip().toStdString();
    EXPECT_FALSE(advanced->toolTip().contains(QStringLiteral("<b>")));
}

TEST_F(MainWindowTest, MultipleFileJobPassesPatternAndOutputFolder)
{
    // One picture of each type, so that the type and the typed beginning both have something to
    // leave out: "tr*.tga" takes tree.tga and not rock.bmp.
    env.writeFile(QStringLiteral("pics/tree.tga"), "x");
    env.writeFile(QStringLiteral("pics/rock.bmp"), "x");
    start();
    click("optFileM");
    EXPECT_TRUE(control<QGroupBox>("frameSourceM")->isEnabled());
    EXPECT_FALSE(control<QGroupBox>("frameSourceS")->isEnabled());
    EXPECT_TRUE(control<QAbstractButton>("cmdNext")->isEnabled());
    // The output takes the names of the pictures in a job of many files, so a new name and the
    // original-name box have no use and are off.
    EXPECT_FALSE(control<QLineEdit>("txtName")->isEnabled());
    EXPECT_FALSE(control<QCheckBox>("chkName")->isEnabled());

    ASSERT_TRUE(control<FolderList>("Dir2")->setPath(path(QStringLiteral("pics"))));
    // Dir2 reports the folder without a trailing separator, and the choice is stored at once,
    // before any job is started.
    EXPECT_EQ(window->state().loadPath, path(QStringLiteral("pics")));
    EXPECT_EQ(stored(settingkeys::loadPath), path(QStringLiteral("pics")));
    typeInto("txtContains", QStringLiteral("tr"));
    click("optTypeI1_1");
    auto* File1 = control<FileList>("File1");
    // File1's pattern holds the type alone. The typed "tr" is put in front of it in the summary,
    // which reads folder, separator, "tr" and then "*.tga".
    EXPECT_EQ(File1->pattern(), QStringLiteral("*.tga"));
    // Choosing the type can start a new listing, and the names are complete only when that has
    // ended.
    if (File1->isListing()) {
        QSignalSpy finished(File1, &FileList::listingFinished);
        EXPECT_TRUE(finished.wait(5000));
    }
    EXPECT_EQ(File1->fileNames(), QStringList{QStringLiteral("tree.tga")});

    click("cmdNext");
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(text("lblInput"), path(QStringLiteral("pics")) + sep() + QStringLiteral("tr*.tga"));
    ASSERT_TRUE(control<FolderList>("Dir1")->setPath(path(QStringLiteral("out"))));
    click("optType2");
    click("chkOverw");
    click("cmdReduce");

    // The one picture the pattern takes, in the tool's single-file form.
    const auto arguments = TestEnvironment::waitForToolArguments(toolFolder);
    ASSERT_TRUE(arguments);
    // Of the switches, -tga belongs to optType2 and -o to chkOverw. The output keeps the picture's
    // name in the other folder.
    EXPECT_EQ(*arguments, (QStringList{path(QStringLiteral("pics")) + sep() + QStringLiteral("tree.tga"),
                                       path(QStringLiteral("out")) + sep() + QStringLiteral("tree.tga"),
                                       QStringLiteral("-tga"), QStringLiteral("-o")}));
    EXPECT_EQ(stored(settingkeys::overwrite), QStringLiteral("1"));
    EXPECT_TRUE(env.messages.messages.empty());
}

TEST_F(MainWindowTest, StartUpRestoresStoredFoldersAndCheckBoxes)
{
    // The window reads the store when it is created, so the values have to be there before
    // start().
    store(settingkeys::savePath, path(QStringLiteral("out")));
    store(settingkeys::loadPath, path(QStringLiteral("pics")) + sep());
    store(settingkeys::origName, QStringLiteral("1"));
    store(settingkeys::overwrite, QStringLiteral("1"));
    start();
    EXPECT_EQ(window->state().savePath, path(QStringLiteral("out")));
    EXPECT_EQ(control<FolderList>("Dir1")->path(), path(QStringLiteral("out")));
    EXPECT_EQ(text("lblOPath"), path(QStringLiteral("out")));
    // The folder list reports the folder without its trailing separator; the
    // start stores nothing, so the store keeps the text as it was written.
    EXPECT_EQ(window->state().loadPath, path(QStringLiteral("pics")));
    EXPECT_EQ(stored(settingkeys::loadPath), path(QStringLiteral("pics")) + sep());
    EXPECT_TRUE(control<QCheckBox>("chkName")->isChecked());
    EXPECT_TRUE(control<QCheckBox>("chkOverw")->isChecked());
}

// A folder name with a comma, written into the settings file by hand
// without quotes: the start-up opens that folder and keeps the value.
TEST_F(MainWindowTest, HandEditedFolderWithACommaIsKept)
{
    // The folder must exist, since a stored folder that is gone does not get into the folder list.
    QDir(env.folder()).mkpath(QStringLiteral("a,b"));
    const QString folder = path(QStringLiteral("a,b"));
    QFile ini(env.iniFile());
    // Appending keeps what the fixture has already stored in the file, such as the tool's folder.
    ASSERT_TRUE(ini.open(QIODevice::Append));
    // In the INI format a backslash (every separator of a Windows path) is
    // written twice.
    const QByteArray written = QFile::encodeName(folder).replace("\\", "\\\\");
    // QSettings takes an unquoted comma in an INI value as a separator between list items. Read
    // plainly, ".../a,b" would be the two items ".../a" and "b", so the store has to give it back
    // as one folder.
    ini.write("\n[Paths]\nloadPath=" + written + "\nsavePath=" + written + "\n");
    // Closing writes the buffered bytes out, so that the window finds them when it reads the file.
    ini.close();
    start();
    EXPECT_EQ(window->state().loadPath, folder);
    EXPECT_EQ(control<FolderList>("Dir1")->path(), folder);
    EXPECT_EQ(stored(settingkeys::loadPath), folder);
    EXPECT_EQ(stored(settingkeys::savePath), folder);
}

#ifdef Q_OS_UNIX
// A folder whose name is no valid text here is listed, and opening it gives
// an error box that says why instead of nothing.
TEST_F(MainWindowTest, AFolderThatCannotBeEnteredGivesABox)
{
    // The byte E9 starts a longer sequence in UTF-8, but the "t" after it cannot continue one, so
    // the name does not decode. A QString could not carry these bytes, which is why the folder is
    // made and removed with the system calls.
    const QByteArray badName = QFile::encodeName(path(QStringLiteral("pics"))) + "/\xE9t\xE9";
    ASSERT_EQ(::mkdir(badName.constData(), 0755), 0);
    store(settingkeys::loadPath, path(QStringLiteral("pics")));
    start();
    click("optFileM");
    auto* Dir2 = control<FolderList>("Dir2");
    if (Dir2->isListing()) {
        QSignalSpy finished(Dir2, &FolderList::listingFinished);
        ASSERT_TRUE(finished.wait(5000));
    }
    // The parent folders fill the rows from 0 to ancestorCount() - 1, so this is the row of the
    // first subfolder.
    const int row = Dir2->ancestorCount();
    ASSERT_LT(row, Dir2->model()->rowCount());
    // The replacement character proves that this row is the undecodable folder. It also explains
    // the refusal: the shown path no longer matches the bytes on the disk.
    ASSERT_TRUE(Dir2->folderAt(row).contains(QChar::ReplacementCharacter));
    Dir2->setCurrentIndex(Dir2->model()->index(row, 0));
    Dir2->setFocus();
    // Here the folder is opened by keyboard, which needs the current row and the focus set first.
    QTest::keyClick(Dir2, Qt::Key_Return);
    ::rmdir(badName.constData());

    EXPECT_EQ(window->state().loadPath, path(QStringLiteral("pics")));
    ASSERT_EQ(env.messages.messages.size(), 1u);
    EXPECT_EQ(env.messages.messages[0].level, MessageLevel::Error);
    EXPECT_EQ(env.messages.messages[0].title, QStringLiteral("Tintwell"));
    EXPECT_TRUE(env.messages.messages[0].text.contains(QStringLiteral("not valid text")))
        << env.messages.messages[0].text.toStdString();
}
#endif

TEST_F(MainWindowTest, FirstRunUsesTheProgramFolderEverywhere)
{
    start();
    EXPECT_EQ(window->state().brightPath, toolFolder);  // stored by the fixture
    // No input or output folder is in the store, so both fall back to the same folder, and the
    // state holds it without a trailing separator.
    EXPECT_EQ(window->state().savePath, env.folder());
    EXPECT_EQ(text("lblOPath"), env.folder());
    EXPECT_EQ(window->state().loadPath, env.folder());
    EXPECT_FALSE(control<QCheckBox>("chkName")->isChecked());
    EXPECT_FALSE(control<QCheckBox>("chkOverw")->isChecked());
    EXPECT_EQ(window->state().currentLanguage, QStringLiteral("English"));
}

TEST_F(MainWindowTest, StoredFoldersThatNoLongerExistStayInTheStateButNotInTheLists)
{
    const QString goneOut = path(QStringLiteral("gone-out"));
    const QString goneIn = path(QStringLiteral("gone-in"));
    store(settingkeys::savePath, goneOut);
    store(settingkeys::loadPath, goneIn);
    start();
    EXPECT_EQ(window->state().savePath, goneOut);
    EXPECT_EQ(text("lblOPath"), goneOut);
    // The list cannot stand on a folder that is gone, so for a while the list and the state name
    // different folders. Code that needs the output folder has to take it from the state.
    EXPECT_NE(control<FolderList>("Dir1")->path(), goneOut);
    EXPECT_EQ(window->state().loadPath, goneIn);
    EXPECT_FALSE(recordingStore.writes.contains(QStringLiteral("Paths/loadPath=") + goneIn));
    // Not one value may be written under this key. The folder that the list shows instead of the
    // missing one is no choice of the user's, and storing it would lose the path that was kept.
    EXPECT_TRUE(recordingStore.writes.filter(QStringLiteral("Paths/loadPath=")).isEmpty());
}

TEST_F(MainWindowTest, BrowseOutcomesOtherThanAPickChangeNothing)
{
    start();
    // This is a copy, so it keeps the values from before the three attempts while the window's
    // state can change.
    const LauncherState before = window->state();

    env.picker.willCancel();
    click("cmdSource");
    EXPECT_TRUE(env.messages.messages.empty());

    env.picker.willFail(QStringLiteral("The dialog could not open"));
    click("cmdSource");
    ASSERT_EQ(env.messages.messages.size(), 1u);
    EXPECT_EQ(env.messages.messages[0].level, MessageLevel::Error);
    EXPECT_EQ(env.messages.messages[0].title, productName());
    EXPECT_EQ(env.messages.messages[0].text, QStringLiteral("The dialog could not open"));

    // A title too short to hold an extension has no base name.
    env.picker.willPick(path(QStringLiteral("pics/a.b")));
    click("cmdSource");
    ASSERT_EQ(env.messages.messages.size(), 2u);
    // The extension is the last four characters of a name, and "a.b" has three. The picked file is
    // refused with an error and its folder is not taken over either.
    EXPECT_EQ(env.messages.messages[1].level, MessageLevel::Error);

    EXPECT_EQ(window->state().loadPath, before.loadPath);
    EXPECT_EQ(window->state().imageBaseName, before.imageBaseName);
    EXPECT_EQ(text("txtSource"), QString());
    EXPECT_FALSE(control<QAbstractButton>("cmdNext")->isEnabled());
    // All three clicks reached the picker, so neither the cancelled nor the failed dialog stops a
    // later one.
    ASSERT_EQ(env.picker.requests.size(), 3u);
    EXPECT_EQ(env.picker.requests[0].initialDir, before.loadPath);
    // English gives the dialog its title from the frame caption's entry,
    // without the frame's access key.
    EXPECT_EQ(env.picker.requests[0].title, titleFromCaption(window->state().languageTexts.entry(20)));
    // The filter is a row of pairs, a caption and its pattern, with a bar between all parts: three
    // types make six parts.
    EXPECT_EQ(env.picker.requests[0].filter,
              QStringLiteral("Bitmap (*.bmp)|*.bmp|Truevision Targa (*.tga)|*.tga|ZSoft Paintbrush (*.pcx)|*.pcx"));
}

TEST_F(MainWindowTest, FourLetterExtensionKeepsTheDotInTheBaseName)
{
    start();
    env.picker.willPick(path(QStringLiteral("pics/photo.jpeg")));
    click("cmdSource");
    // The name is cut four characters from its end, wherever the dot is. "photo.jpeg" has ten
    // characters, so the first six, "photo.", are the base name and "jpeg" is the extension; put
    // together again they give the full name.
    EXPECT_EQ(window->state().imageBaseName, QStringLiteral("photo."));
    EXPECT_EQ(window->state().imageExtension, QStringLiteral("jpeg"));
    // Browse takes this file and its folder over, while the same name given to openStartPath()
    // gets a warning.
    EXPECT_EQ(window->state().loadPath, path(QStringLiteral("pics")) + sep());
}

TEST_F(MainWindowTest, EmptySingleSourceSendsTheUserBackToTheSourcePage)
{
    start();
    // Next stays enabled once something was typed, even after emptying.
    typeInto("txtSource", QStringLiteral("x"));
    typeInto("txtSource", QString());
    ASSERT_TRUE(control<QAbstractButton>("cmdNext")->isEnabled());

    click("cmdNext");
    EXPECT_EQ(page(), 0);
    // The destination tab clicked directly gets the same answer.
    auto* tabs = control<TabControl>("SSTab1");
    // A real click on the tab goes the user's way through the tab bar. The position is in the tab
    // bar's own coordinates, as tabRect() gives it.
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
    EXPECT_EQ(page(), 0);

    // One box for Next and one for the tab, so neither way warns twice or stays silent.
    ASSERT_EQ(env.messages.messages.size(), 2u);
    for (const auto& message : env.messages.messages) {
        EXPECT_EQ(message.level, MessageLevel::Warning);
        EXPECT_EQ(message.title, productName());
        // Without a name there is nothing to show in brackets.
        EXPECT_EQ(message.text, window->state().languageTexts.entry(66));
    }
    // Were this entry empty, the comparisons above would pass for a box without text.
    EXPECT_FALSE(window->state().languageTexts.entry(66).isEmpty());
}

TEST_F(MainWindowTest, MultipleFileModeIsNeverStoppedAtTheTabs)
{
    start();
    click("optFileM");
    auto* tabs = control<TabControl>("SSTab1");
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
    EXPECT_EQ(page(), 1);
    // The stored folder may or may not end in a separator, so the expected text adds one only
    // where it is lacking. Nothing was typed into txtContains, hence the plain "*.bmp".
    EXPECT_EQ(text("lblInput"), withTrailingSeparator(window->state().loadPath) + QStringLiteral("*.bmp"));
    click("cmdPrev");
    EXPECT_EQ(page(), 0);
    EXPECT_TRUE(env.messages.messages.empty());
}

// The source box names the input: after a detour through multiple-file
// mode, whose folder list moved the input folder, the file the box shows is
// what the summary and the job use.
TEST_F(MainWindowTest, SwitchingModesKeepsTheFileTheSourceBoxNames)
{
    env.writeFile(QStringLiteral("pics/tree.bmp"), "BM");
    start();
    env.picker.willPick(path(QStringLiteral("pics/tree.bmp")));
    click("cmdSource");
    typeInto("txtName", QStringLiteral("kept"));
    click("chkName");
    click("optFileM");
    // This moves the input folder to "out", although the source box still names the file in
    // "pics".
    ASSERT_TRUE(control<FolderList>("Dir2")->setPath(path(QStringLiteral("out"))));
    click("optFileS");
    EXPECT_TRUE(control<QLineEdit>("txtName")->isEnabled());
    EXPECT_EQ(text("txtName"), QStringLiteral("kept"));
    EXPECT_TRUE(control<QCheckBox>("chkName")->isChecked());
    click("cmdNext");
    EXPECT_EQ(text("lblInput"), path(QStringLiteral("pics/tree.bmp")));
    // The input folder is back at the one in the source box, separator included. Had it stayed at
    // "out", the job would look for tree.bmp in the wrong folder.
    EXPECT_EQ(window->state().loadPath, path(QStringLiteral("pics")) + sep());
}

TEST_F(MainWindowTest, EmptyOutputNameWarnsAndStoresNothing)
{
    start();
    env.picker.willPick(path(QStringLiteral("pics/tree.bmp")));
    click("cmdSource");
    click("cmdNext");
    ASSERT_TRUE(control<FolderList>("Dir1")->setPath(path(QStringLiteral("out"))));
    // Browse has already stored the input folder. The list is emptied so that it shows what Go!
    // itself writes.
    recordingStore.writes.clear();
    // A control can have the keyboard focus only in the active window, and the focus is checked
    // below.
    activate();
    click("cmdReduce");
    ASSERT_EQ(env.messages.messages.size(), 1u);
    EXPECT_EQ(env.messages.messages[0].level, MessageLevel::Warning);
    EXPECT_EQ(env.messages.messages[0].text, window->state().languageTexts.entry(67));
    // The box is about the name, so the name box has the focus: typing
    // goes there, not into the folder list.
    EXPECT_TRUE(hasFocus("txtName"));
    EXPECT_TRUE(recordingStore.writes.isEmpty());
    // That nothing was started can be seen only by waiting, so the wait is cut to half a second
    // and has to end without a result.
    EXPECT_FALSE(TestEnvironment::waitForToolArguments(toolFolder, 500).has_value());
}

TEST_F(MainWindowTest, OutputFolderIsStoredOnlyByGo)
{
    store(settingkeys::savePath, path(QStringLiteral("out")));
    start();
    ASSERT_TRUE(control<FolderList>("Dir1")->setPath(path(QStringLiteral("pics"))));
    EXPECT_EQ(window->state().savePath, path(QStringLiteral("pics")));
    EXPECT_EQ(text("lblOPath"), path(QStringLiteral("pics")));
    // The state and the label follow the list at once, but the store still has the old folder. The
    // input folder behaves differently: Dir2 stores it as soon as it is chosen.
    EXPECT_EQ(stored(settingkeys::savePath), path(QStringLiteral("out")));
}

TEST_F(MainWindowTest, ExitEndsTheProgramAndWritesNothing)
{
    for (const char* how : {"button", "menu", "close"}) {
        SCOPED_TRACE(how);
        start();
        // A changed output folder that was not stored gives the exit something it could write, so
        // an empty list of writes means something.
        ASSERT_TRUE(control<FolderList>("Dir1")->setPath(path(QStringLiteral("out"))));
        recordingStore.writes.clear();
        QSignalSpy ended(window.get(), &MainWindow::programEnded);
        if (QLatin1String(how) == QLatin1String("button"))
            click("cmdExit");
        else if (QLatin1String(how) == QLatin1String("menu"))
            menuItem("mnuExit")->trigger();
        else
            window->close();
        // Exactly one signal is expected on each way out, so the button and the menu must not
        // report the end a second time when the window closes.
        EXPECT_EQ(ended.count(), 1);
        EXPECT_FALSE(window->isVisible());
        EXPECT_TRUE(recordingStore.writes.isEmpty());
    }
}

TEST_F(MainWindowTest, SetPathStoresTheToolsFullFileNameAndTheNextCommandUsesIt)
{
    // A second tool in a folder of its own shows which one was started, because each leaves its
    // record in its own folder.
    const QString otherTool = env.installFixtureTool(QStringLiteral("other"));
    store(settingkeys::savePath, path(QStringLiteral("out")));
    start();
    env.picker.willPick(otherTool + sep() + QStringLiteral("bright.exe"));
    menuItem("mnuPath")->trigger();
    // brightPath now holds the full file name, whereas the fixture stored the tool's folder. Both
    // forms have to work: for a folder the program's file name is added, as
    // MissingToolIsReportedAndTheJobSettingsStayStored shows with "nowhere/bright.exe".
    EXPECT_EQ(window->state().brightPath, otherTool + sep() + QStringLiteral("bright.exe"));
    EXPECT_EQ(stored(settingkeys::brightPath), otherTool + sep() + QStringLiteral("bright.exe"));
    ASSERT_EQ(env.picker.requests.size(), 1u);
    EXPECT_EQ(env.picker.requests[0].initialDir, toolFolder);
    EXPECT_EQ(env.picker.requests[0].title, QStringLiteral("Set path for Bright.exe"));  // entry 2 without "&" and "..."
    EXPECT_EQ(env.picker.requests[0].filter, QStringLiteral("Bright Executable (bright.exe)|bright.exe"));

    click("optFileM");
    click("cmdNext");
    click("cmdReduce");
    EXPECT_TRUE(TestEnvironment::waitForToolArguments(otherTool).has_value());
    EXPECT_TRUE(env.messages.messages.empty());

    // The dialog's folder was set once at start-up and stays.
    env.picker.willCancel();
    menuItem("mnuPath")->trigger();
    EXPECT_EQ(env.picker.requests.back().initialDir, toolFolder);
    env.picker.willFail(QStringLiteral("broken"));
    menuItem("mnuPath")->trigger();
    EXPECT_EQ(window->state().brightPath, otherTool + sep() + QStringLiteral("bright.exe"));
    // The cancelled dialog gave no box and the failed one gave one; neither changed the path.
    ASSERT_EQ(env.messages.messages.size(), 1u);
    EXPECT_EQ(env.messages.messages[0].text, QStringLiteral("broken"));
}

TEST_F(MainWindowTest, MissingToolIsReportedAndTheJobSettingsStayStored)
{
    store(settingkeys::brightPath, path(QStringLiteral("nowhere")));
    store(settingkeys::savePath, path(QStringLiteral("out")));
    start();
    click("optFileM");
    click("cmdNext");
    click("chkOverw");
    click("cmdReduce");
    // This box is a question and not a plain message, so the recorder keeps it in the other list
    // and `messages` stays empty.
    ASSERT_EQ(env.messages.questions.size(), 1u);
    EXPECT_TRUE(env.messages.messages.empty());
    EXPECT_EQ(env.messages.questions[0].level, MessageLevel::Error);
    const LangText& texts = window->state().languageTexts;
    // Three language entries joined by carriage returns. The last one has the full file name that
    // was looked for, so the user sees which path is wrong.
    EXPECT_EQ(env.messages.questions[0].text,
              texts.entry(68) + QLatin1Char('\r') + texts.entry(69) + QLatin1Char('\r') +
                  texts.entry(langentry::toolLookedFor).arg(path(QStringLiteral("nowhere/bright.exe"))));
    // The setting is stored although no tool ran, so Go! must write the settings whether or not
    // the start succeeds.
    EXPECT_EQ(stored(settingkeys::overwrite), QStringLiteral("1"));
    EXPECT_EQ(page(), 1);
}

TEST_F(MainWindowTest, DestinationDriveMovesTheFolderListOrStaysWithAnError)
{
    // The box is in the language in use.
    store(settingkeys::language, QStringLiteral("German"));
    start();
    ASSERT_EQ(window->state().currentLanguage, QStringLiteral("German"));
    auto* Drive1 = control<DriveList>("Drive1");
    auto* Dir1 = control<FolderList>("Dir1");
    ASSERT_TRUE(Dir1->setPath(path(QStringLiteral("out"))));

    // A drive that is listed but cannot be read.
    const QString deadDrive = path(QStringLiteral("no-medium"));
    // The folder was never created, so the entry behaves like a drive that cannot be read. The
    // path is both the shown text and the item's data.
    Drive1->addItem(deadDrive, deadDrive);
    Drive1->setCurrentIndex(Drive1->count() - 1);
    // QComboBox sends activated() for a choice made by the user and not for setCurrentIndex(), so
    // the test sends it itself.
    emit Drive1->activated(Drive1->count() - 1);
    ASSERT_EQ(env.messages.messages.size(), 1u);
    EXPECT_EQ(env.messages.messages[0].level, MessageLevel::Error);
    EXPECT_EQ(env.messages.messages[0].text,
              QStringLiteral("Das Laufwerk %1 kann nicht gelesen werden.").arg(deadDrive));
    EXPECT_EQ(Dir1->path(), path(QStringLiteral("out")));
    EXPECT_EQ(window->state().savePath, path(QStringLiteral("out")));
    // The drive box must not stay on the entry that failed, or it would name another place than
    // the folder list beside it.
    EXPECT_NE(Drive1->drive(), deadDrive);

    // A readable one: the folder list, savePath and the label follow at once.
    const QString liveDrive = path(QStringLiteral("pics"));
    Drive1->addItem(liveDrive, liveDrive);
    Drive1->setCurrentIndex(Drive1->count() - 1);
    emit Drive1->activated(Drive1->count() - 1);
    EXPECT_EQ(Dir1->path(), liveDrive);
    EXPECT_EQ(window->state().savePath, liveDrive);
    EXPECT_EQ(text("lblOPath"), liveDrive);
}

TEST_F(MainWindowTest, SourceDriveMovesTheSourceFolderList)
{
    start();
    click("optFileM");
    auto* Drive2 = control<DriveList>("Drive2");
    const QString drive = path(QStringLiteral("pics"));
    Drive2->addItem(drive, drive);
    Drive2->setCurrentIndex(Drive2->count() - 1);
    emit Drive2->activated(Drive2->count() - 1);
    EXPECT_EQ(control<FolderList>("Dir2")->path(), drive);
    EXPECT_EQ(window->state().loadPath, drive);
    // The input folder is stored as soon as the drive is chosen, just as when a folder is picked
    // in Dir2.
    EXPECT_EQ(stored(settingkeys::loadPath), drive);
}

TEST_F(MainWindowTest, MenusStartInTheirBuiltInState)
{
    // Without a language list only the built-in English item shows.
    QFile::remove(path(QStringLiteral("languages.txt")));
    start();
    EXPECT_EQ(menuItem("mnuLang_0")->text(), QStringLiteral("English"));
    EXPECT_TRUE(menuItem("mnuLang_0")->isVisible());
    EXPECT_FALSE(menuItem("mnuLang_0")->isChecked());
    EXPECT_TRUE(env.messages.messages.empty());
    // The language items exist from the start as hidden actions without text, one for each index
    // below maxLanguages. Code that looks one up by its number finds an action even when no
    // language belongs to it.
    for (int index = 1; index < maxLanguages; ++index) {
        auto* item = window->findChild<QAction*>(QStringLiteral("mnuLang_%1").arg(index));
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->isVisible());
        EXPECT_TRUE(item->text().isEmpty());
    }
    EXPECT_EQ(menuItem("mnuHow")->shortcut(), QKeySequence(Qt::Key_F1));
}

TEST_F(MainWindowTest, F1OpensTheHelpWindow)
{
    start();
    window->activateWindow();
    // A shortcut works only in the active window, and activation may come later than the call that
    // asks for it. Without the wait the key could be lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_F1);
    auto* help = window->findChild<QDialog*>(QStringLiteral("frmHelp"));
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    // The help window is modal, yet the key press has already returned, so it was opened without
    // blocking the caller.
    EXPECT_TRUE(help->isModal());
    help->close();
}

TEST_F(MainWindowTest, DroppingOneImageActsAsBrowse)
{
    env.writeFile(QStringLiteral("pics/tree.bmp"), "BM");
    env.writeFile(QStringLiteral("pics/notes.txt"), "x");
    start();
    // Three kinds of drag are refused: a file of another type, more than one file even if one is a
    // picture, and an address that is not a local file. The checks after them show that no refused
    // file left a trace.
    EXPECT_FALSE(drop({QUrl::fromLocalFile(path(QStringLiteral("pics/notes.txt")))}));
    EXPECT_FALSE(drop({QUrl::fromLocalFile(path(QStringLiteral("pics/tree.bmp"))),
                       QUrl::fromLocalFile(path(QStringLiteral("pics/notes.txt")))}));
    EXPECT_FALSE(drop({QUrl(QStringLiteral("https://example.com/tree.bmp"))}));
    EXPECT_TRUE(text("txtSource").isEmpty());
    EXPECT_TRUE(window->state().imageBaseName.isEmpty());

    EXPECT_TRUE(drop({QUrl::fromLocalFile(path(QStringLiteral("pics/tree.bmp")))}));
    EXPECT_EQ(text("txtSource"), path(QStringLiteral("pics/tree.bmp")));
    EXPECT_EQ(window->state().imageBaseName, QStringLiteral("tree"));
    EXPECT_EQ(stored(settingkeys::loadPath), path(QStringLiteral("pics")) + sep());
}

TEST_F(MainWindowTest, DropsCountOnlyWhereBrowseCanBePressed)
{
    env.writeFile(QStringLiteral("pics/tree.bmp"), "BM");
    env.writeFile(QStringLiteral("out/rock.bmp"), "BM");
    start();
    auto dropAccepted = [this](const QString& file) { return drop({QUrl::fromLocalFile(file)}); };
    ASSERT_TRUE(dropAccepted(path(QStringLiteral("pics/tree.bmp"))));

    // On the destination page the summary would no longer name the file used.
    click("cmdNext");
    // The file is a picture that exists, so the page is the reason for the refusal.
    EXPECT_FALSE(dropAccepted(path(QStringLiteral("out/rock.bmp"))));
    EXPECT_EQ(text("lblInput"), path(QStringLiteral("pics/tree.bmp")));

    // In multiple-file mode the folder list names the input folder, which
    // followed the dropped file.
    click("cmdPrev");
    click("optFileM");
    ASSERT_EQ(control<FolderList>("Dir2")->path(), path(QStringLiteral("pics")));
    EXPECT_FALSE(dropAccepted(path(QStringLiteral("out/rock.bmp"))));
    // Had the drop been taken, the folder would now be "out". The separator is still there too, so
    // the switch to multiple-file mode did not write the folder again in the list's form.
    EXPECT_EQ(window->state().loadPath, path(QStringLiteral("pics")) + sep());
    EXPECT_EQ(stored(settingkeys::loadPath), path(QStringLiteral("pics")) + sep());
    EXPECT_EQ(window->state().imageBaseName, QStringLiteral("tree"));
}

TEST_F(MainWindowTest, OriginalNameIsUsedInAnotherFolderAndBothBoxesAreStored)
{
    start();
    env.picker.willPick(path(QStringLiteral("pics/tree.bmp")));
    click("cmdSource");
    click("cmdNext");
    ASSERT_TRUE(control<FolderList>("Dir1")->setPath(path(QStringLiteral("out"))));
    typeInto("txtName", QStringLiteral("other"));
    // The ticked box wins over the name typed before: the output is "tree" with the chosen type's
    // extension, and "other" is not used.
    click("chkName");
    click("cmdReduce");
    const auto arguments = TestEnvironment::waitForToolArguments(toolFolder);
    ASSERT_TRUE(arguments);
    // The tool's second argument is the output file. value() gives an empty string if it is
    // lacking, so the test fails here instead of reading past the end.
    EXPECT_EQ(arguments->value(1), path(QStringLiteral("out/tree.bmp")));
    EXPECT_EQ(stored(settingkeys::origName), QStringLiteral("1"));
    EXPECT_EQ(stored(settingkeys::overwrite), QStringLiteral("0"));
}

TEST_F(MainWindowTest, PathsWithMarkupShowAsPlainText)
{
#ifdef Q_OS_WIN
    // Windows forbids < and > in names; an entity is markup too.
    const QString name = QStringLiteral("a &amp; b");
#else
    // The slash in the closing tag is a path separator, so mkpath() makes one folder inside
    // another. The path still ends with the whole name, which the last check needs.
    const QString name = QStringLiteral("<b>bold</b>");
#endif
    QDir(env.folder()).mkpath(name);
    store(settingkeys::savePath, path(name));
    start();
    // A QLabel left to itself guesses whether its text is markup. text() returns the same
    // characters either way, so the format has to be checked as well as the text.
    EXPECT_EQ(control<QLabel>("lblOPath")->textFormat(), Qt::PlainText);
    EXPECT_EQ(control<QLabel>("lblInput")->textFormat(), Qt::PlainText);
    EXPECT_TRUE(text("lblOPath").endsWith(name));
}

TEST_F(MainWindowTest, ControlsSitAtTheirTableGeometry)
{
    start();
    struct Row {
        const char* name;
        QRect rect;
    };
    // Controls inside a frame, measured from the frame.
    const Row rows[] = {
        {"txtSource", twipsRect(120, 480, 5655, 285)},  {"cmdSource", twipsRect(5880, 480, 885, 285)},
        {"Drive2", twipsRect(240, 360, 2535, 315)},     {"Dir2", twipsRect(240, 720, 2535, 1890)},
        {"File1", twipsRect(2880, 1680, 2295, 870)},    {"txtName", twipsRect(3000, 600, 3735, 285)},
        {"cmdPreview", twipsRect(4080, 2520, 1335, 495)}, {"cmdReduce", twipsRect(5520, 2520, 1215, 495)},
        {"lblOPath", twipsRect(120, 3960, 6855, 495)},
    };
    // EXPECT lets the loop go on, so one run names all controls that are out of place. The table
    // is in twips, 1440 to the inch: at 96 dots per inch 15 of them make a pixel, so 120 twips are
    // 8 pixels.
    for (const Row& row : rows)
        EXPECT_EQ(control<QWidget>(row.name)->geometry(), row.rect) << row.name;

    // Controls on a page, measured from the tab control's corner.
    auto* tabs = control<TabControl>("SSTab1");
    auto* next = control<QWidget>("cmdNext");
    // geometry() counts from the direct parent, which for this button is not the tab control, so
    // its corner is mapped to the tab control first.
    EXPECT_EQ(QRect(next->mapTo(tabs, QPoint(0, 0)), next->size()), twipsRect(5760, 2400, 1455, 375));
    auto* exitButton = control<QWidget>("cmdExit");
    // The button lies within the tab control's rectangle: its right edge is at 7260 + 1275 = 8535
    // of 8655 and its lower edge at 4680 + 375 = 5055 of 5175. A change to either size has to keep
    // that in mind.
    EXPECT_EQ(exitButton->geometry(), twipsRect(7260, 4680, 1275, 375));
    EXPECT_TRUE(exitButton->isVisible());
    EXPECT_EQ(tabs->geometry(), twipsRect(0, 0, 8655, 5175));
}

}  // namespace tintwell::test
