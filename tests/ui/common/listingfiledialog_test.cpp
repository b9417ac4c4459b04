/*
 * Drives the file dialog through its own widgets: keys and clicks go in, and the tests read back
 * the lists, the status line, the result and the selected file. A fixture builds a temporary
 * picture folder and opens the dialog on it before each of its tests, while the plain tests make a
 * dialog of their own. The lists can still be filling after a folder or file type is chosen, so a
 * test waits for them before it reads names. Paths are compared in native form. The last test goes
 * through the picker, which runs the same dialog modally.
 */
#include "ui/common/listingfiledialog.h"

#include "lang/loadlanguage.h"
#include "listfixture.h"
#include "testsupport.h"
#include "ui/lists/filelist.h"
#include "ui/lists/folderlist.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

namespace tintwell {
namespace {

using test::waitUntil;
using test::waitUntilListed;

// Captions and patterns take turns between the '|' signs, so these four fields make two rows in
// the type box: index 0 lists *.bmp and index 1 lists *.tga.
const QString sourceFilter = QStringLiteral("Bitmap (*.bmp)|*.bmp|Truevision Targa (*.tga)|*.tga");

// The dialog is shown on Linux and other Unix systems. This folder holds
// names that only they allow, with '*' and '?', and a dot-file they hide.
#ifndef Q_OS_WIN
// A picture folder with a blank in its name holding pictures of mixed
// letter case, a name with wildcard characters, a name with letters beyond
// ASCII, a text file, a hidden file and a subfolder with a blank.
class ListingFileDialogTest : public ::testing::Test {
public:
    // The folder is filled before the dialog opens, so the first listing already holds every name
    // the tests expect. A failed assertion in here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        pictures = QDir(temp.path()).filePath(QStringLiteral("My Pictures"));
        ASSERT_TRUE(test::makeFolders(pictures, {"sub folder", "Other Folder"}));
        ASSERT_TRUE(test::makeFiles(pictures, {"tree.bmp", "Tree 2.BMP", "star*name?.bmp", "\u00e9t\u00e9 \u00fc.tga",
                                               "notes.txt", ".hidden.bmp", "sub folder/deep.bmp"}));
        dialog.setup(QStringLiteral("Select file"), QDir::toNativeSeparators(pictures), sourceFilter);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        ASSERT_TRUE(listed());
    }

    // The lookup goes by object name and widget class together, so a child that is renamed or
    // given another class in the dialog fails here under the name that was asked for.
    template <typename Widget>
    Widget* part(const char* name)
    {
        auto* found = dialog.findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    FileList* files() { return part<FileList>("fileList"); }
    FolderList* folders() { return part<FolderList>("folderList"); }
    QLineEdit* fileName() { return part<QLineEdit>("fileName"); }
    QString status() { return part<QLabel>("status")->text(); }

    // Waits for the files first and for the folders only if that went well. Call it after anything
    // that changes the folder or the file type, before reading names.
    bool listed() { return waitUntilListed(*files()) && waitUntilListed(*folders()); }

    // Types `text` into the name box and presses Enter, as a user would.
    void typeAndEnter(const QString& text)
    {
        fileName()->setFocus();
        // Selecting all first makes the typed text replace what an earlier step or a clicked file
        // left in the box.
        fileName()->selectAll();
        QTest::keyClicks(fileName(), text);
        QTest::keyClick(fileName(), Qt::Key_Return);
    }

    // Takes the position in fileNames() as the row in the model, so both must keep the same order.
    // A name that is not listed fails with row -1.
    QModelIndex fileRow(const QString& name)
    {
        const QStringList names = files()->fileNames();
        const qsizetype row = names.indexOf(name);
        EXPECT_GE(row, 0) << name.toStdString();
        return files()->model()->index(int(row), 0);
    }
    // The events go to the viewport, because an item view takes its mouse input there and
    // visualRect() is given in its coordinates. With `twice` the double click follows a single
    // click, as it does with a real mouse.
    void clickFile(const QString& name, bool twice = false)
    {
        const QModelIndex index = fileRow(name);
        const QPoint where = files()->visualRect(index).center();
        QTest::mouseClick(files()->viewport(), Qt::LeftButton, {}, where);
        if (twice)
            QTest::mouseDClick(files()->viewport(), Qt::LeftButton, {}, where);
    }
    // Finds the row by its full native path, so ancestors of the current folder can be opened as
    // well as subfolders, and opens it with Enter. It does not wait for the new listing; callers
    // do that with listed(). A folder without a row is a failure, but the test goes on.
    void openFolderRow(const QString& native)
    {
        for (int row = 0; row < folders()->model()->rowCount(); ++row) {
            if (folders()->folderAt(row) == native) {
                folders()->setFocus();
                folders()->setCurrentIndex(folders()->model()->index(row, 0));
                QTest::keyClick(folders(), Qt::Key_Return);
                return;
            }
        }
        ADD_FAILURE() << "no folder row " << native.toStdString();
    }

    // Turns a name relative to the picture folder into the form the dialog reports: "sub
    // folder/deep.bmp" becomes the full path of that file with the system's separators.
    QString native(const QString& relative) const
    {
        return QDir::toNativeSeparators(QDir(pictures).filePath(relative));
    }

    // Declared before the dialog, and so destroyed after it: the folder is still there while the
    // dialog and its lists go away.
    QTemporaryDir temp;
    QString pictures;
    ListingFileDialog dialog;
};

TEST_F(ListingFileDialogTest, OpensOnItsFolderAndListsTheFirstFileTypeThenTheOneChosen)
{
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select file"));
    EXPECT_EQ(dialog.folder(), QDir::toNativeSeparators(pictures));
    EXPECT_EQ(part<QLabel>("folderPath")->text(), QDir::toNativeSeparators(pictures));
    // The expected order ignores case, and "Tree 2.BMP" comes before "tree.bmp" because a blank
    // sorts before a dot. The pattern ignores case too, and .hidden.bmp is left out although it
    // matches.
    EXPECT_EQ(files()->fileNames(), (QStringList{"star*name?.bmp", "Tree 2.BMP", "tree.bmp"}));
    EXPECT_EQ(folders()->subfolderNames(), (QStringList{"Other Folder", "sub folder"}));

    auto* type = part<QComboBox>("fileType");
    ASSERT_EQ(type->count(), 2);
    EXPECT_EQ(type->itemText(0), QStringLiteral("Bitmap (*.bmp)"));
    type->setFocus();
    // A key press counts as the user's choice, which setCurrentIndex() alone would not: QComboBox
    // sends activated() only for the former.
    QTest::keyClick(type, Qt::Key_Down);
    ASSERT_TRUE(listed());
    EXPECT_EQ(files()->fileNames(), QStringList{QStringLiteral("\u00e9t\u00e9 \u00fc.tga")});

    // A pattern typed into the name box lists by it, until another type is chosen.
    typeAndEnter(QStringLiteral("*.txt"));
    ASSERT_TRUE(listed());
    EXPECT_EQ(files()->fileNames(), QStringList{QStringLiteral("notes.txt")});
    EXPECT_TRUE(dialog.isVisible());
    // Goes from index 1 back to index 0. Three names mean that the bitmap pattern is in force
    // again and the typed *.txt is forgotten.
    QTest::keyClick(type, Qt::Key_Up);
    ASSERT_TRUE(listed());
    EXPECT_EQ(files()->fileNames().size(), 3);
}

TEST_F(ListingFileDialogTest, MovesIntoAndOutOfFoldersByListAndByTypedName)
{
    openFolderRow(native(QStringLiteral("sub folder")));
    ASSERT_TRUE(listed());
    EXPECT_EQ(dialog.folder(), native(QStringLiteral("sub folder")));
    EXPECT_EQ(files()->fileNames(), QStringList{QStringLiteral("deep.bmp")});

    // Resolved against the folder shown, not the one the dialog was opened on: from "sub folder"
    // it leads to the picture folder.
    typeAndEnter(QStringLiteral(".."));
    ASSERT_TRUE(listed());
    EXPECT_EQ(dialog.folder(), QDir::toNativeSeparators(pictures));
    // A typed folder is used up by going into it, so the box is empty for a file name.
    EXPECT_TRUE(fileName()->text().isEmpty());

    typeAndEnter(QDir::toNativeSeparators(temp.path()));
    ASSERT_TRUE(listed());
    EXPECT_EQ(dialog.folder(), QDir::toNativeSeparators(temp.path()));
    EXPECT_EQ(folders()->subfolderNames(), QStringList{QStringLiteral("My Pictures")});
    // The temporary folder itself holds only "My Pictures"; files deeper down must not show up
    // here.
    EXPECT_TRUE(files()->fileNames().isEmpty());

    // The ancestor rows lead back up.
    openFolderRow(QDir::toNativeSeparators(QDir::rootPath()));
    ASSERT_TRUE(listed());
    EXPECT_EQ(dialog.folder(), QDir::toNativeSeparators(QDir::rootPath()));
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(ListingFileDialogTest, PicksAFileByClickAndEnterByDoubleClickAndByTypedName)
{
    // Each way of picking runs on the same dialog and has to end alike: accepted, closed, and with
    // the full path of the file. The last two cases show that neither the chosen file type nor the
    // hiding of dot-files limits what may be typed.
    const struct {
        const char* how;
        std::function<void(ListingFileDialogTest&)> act;
        const char* picked;
    } cases[] = {
        {"click, then Enter in the list",
         [](ListingFileDialogTest& t) {
             t.clickFile(QStringLiteral("Tree 2.BMP"));
             // A single click only copies the name into the box; it takes the Enter that follows
             // to accept it.
             EXPECT_EQ(t.fileName()->text(), QStringLiteral("Tree 2.BMP"));
             QTest::keyClick(t.files(), Qt::Key_Return);
         },
         "Tree 2.BMP"},
        {"double-click", [](ListingFileDialogTest& t) { t.clickFile(QStringLiteral("tree.bmp"), true); }, "tree.bmp"},
        // Taken from the list, a name with '*' and '?' is that file, not a pattern.
        {"click, then Open",
         [](ListingFileDialogTest& t) {
             t.clickFile(QStringLiteral("star*name?.bmp"));
             QTest::mouseClick(t.part<QPushButton>("open"), Qt::LeftButton);
         },
         "star*name?.bmp"},
        {"typed name", [](ListingFileDialogTest& t) { t.typeAndEnter(QStringLiteral("tree.bmp")); }, "tree.bmp"},
        {"typed name of another type and in a subfolder",
         [](ListingFileDialogTest& t) { t.typeAndEnter(QStringLiteral("sub folder/deep.bmp")); },
         "sub folder/deep.bmp"},
        {"typed hidden name", [](ListingFileDialogTest& t) { t.typeAndEnter(QStringLiteral(".hidden.bmp")); },
         ".hidden.bmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // The previous pass left the dialog accepted and hidden, and perhaps in another state of
        // its lists, so each pass sets it up and shows it afresh.
        dialog.setup(QStringLiteral("Select file"), QDir::toNativeSeparators(pictures), sourceFilter);
        dialog.show();
        ASSERT_TRUE(listed());
        c.act(*this);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.selectedFile(), native(QString::fromUtf8(c.picked)));
    }
}

// Alt with a letter that is no access key of the dialog types nothing into
// the name box.
TEST_F(ListingFileDialogTest, AltWithALetterTypesNothingIntoTheName)
{
    fileName()->setFocus();
    fileName()->clear();
    QTest::keyClick(fileName(), Qt::Key_J, Qt::AltModifier);
    // The plain letter shows that the box still takes input. Had Alt+J typed something, the text
    // would be "ja" and not "a".
    QTest::keyClick(fileName(), Qt::Key_A);
    EXPECT_EQ(fileName()->text(), QStringLiteral("a"));
}

TEST_F(ListingFileDialogTest, RefusesNamesThatAreNoFileAndSaysWhyInPlainText)
{
    // The second name holds a '/', so as a path it means "b>.bmp" in a folder "<b>bold<". The
    // message must still show it whole, tags included, which is why the label has to be plain
    // text.
    const struct {
        const char* typed;
        const char* says;
    } cases[] = {
        {"missing.bmp", "was not found"},
        {"<b>bold</b>.bmp", "<b>bold</b>.bmp was not found"},
        {"no such folder/tree.bmp", "was not found"},
    };
    for (const auto& c : cases) {
        typeAndEnter(QString::fromUtf8(c.typed));
        // Each refusal leaves the dialog open, so the next name can be typed without setting it up
        // again.
        EXPECT_TRUE(dialog.isVisible()) << c.typed;
        EXPECT_TRUE(status().contains(QString::fromUtf8(c.says))) << c.typed << ": " << status().toStdString();
    }
    EXPECT_EQ(part<QLabel>("status")->textFormat(), Qt::PlainText);
    EXPECT_TRUE(dialog.selectedFile().isEmpty());

    // Moving to another folder clears the old complaint.
    openFolderRow(native(QStringLiteral("sub folder")));
    // Checked before the wait, because the complaint must go as soon as the folder changes. The
    // line may hold the note about listing at this point, so it is expected to be empty only after
    // the wait.
    EXPECT_FALSE(status().contains(QStringLiteral("was not found"))) << status().toStdString();
    ASSERT_TRUE(listed());
    EXPECT_TRUE(status().isEmpty()) << status().toStdString();
}

#ifdef Q_OS_UNIX
TEST_F(ListingFileDialogTest, ANameNotValidInTheSystemEncodingIsListedAndExplained)
{
    // Built from bytes, since 0xff and 0xfe occur in no valid UTF-8 text and a QString could not
    // carry them to the file system unchanged.
    const QByteArray odd = QFile::encodeName(pictures) + "/odd \xff\xfe name.bmp";
    const int fd = ::open(odd.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // The picture folder was listed before this file existed. Going into a subfolder and back
    // makes the dialog read it again.
    openFolderRow(native(QStringLiteral("sub folder")));
    openFolderRow(QDir::toNativeSeparators(pictures));
    ASSERT_TRUE(listed());
    // Looked up by its readable beginning, so the test does not depend on how the list displays
    // the two bad bytes.
    QString shown;
    for (const QString& name : files()->fileNames())
        if (name.startsWith(QStringLiteral("odd ")))
            shown = name;
    ASSERT_FALSE(shown.isEmpty()) << "the odd name is not listed";

    clickFile(shown, true);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(status().contains(QStringLiteral("not valid in this system's encoding"))) << status().toStdString();
    ::unlink(odd.constData());  // QTemporaryDir cannot name it to remove it
}

// A folder in the folder list that cannot be entered leaves the dialog where
// it is, and its line says why in the dialog's language.
TEST_F(ListingFileDialogTest, AFolderThatCannotBeOpenedIsExplainedInTheLanguage)
{
    LangText german;
    ASSERT_TRUE(loadLanguage(QStringLiteral(TINTWELL_DATA_DIR), QStringLiteral("German"), german).apply);
    dialog.applyLanguage(german);
    // Made after the first listing, so the folder is left and entered again below to give both of
    // them a row.
    ASSERT_TRUE(test::makeFolders(pictures, {"gone", "locked"}));
    openFolderRow(native(QStringLiteral("sub folder")));
    openFolderRow(QDir::toNativeSeparators(pictures));
    ASSERT_TRUE(listed());
    // Removed only once it is listed: its row stays while the folder behind it is gone. Done
    // before the listing, there would be no row to open.
    ASSERT_TRUE(QDir(native(QStringLiteral("gone"))).removeRecursively());
    const QByteArray locked = QFile::encodeName(native(QStringLiteral("locked")));
    ASSERT_EQ(::chmod(locked.constData(), 0), 0);

    const struct {
        const char* folder;
        const char* says;
        bool needsPermissions;
    } cases[] = {
        {"gone", "existiert nicht mehr", false},
        {"locked", "Sie haben keine Berechtigung, ihn zu lesen", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        // Lives for one pass of the loop and is made before the probe below, so the probe and the
        // dialog meet the same permissions.
        test::PermissionsEnforced permissions;
        if (c.needsPermissions) {
            // If the folder opens in spite of mode 0, the dialog would not be refused either. The
            // mode is put back before the skip, because GTEST_SKIP returns at once and the chmod
            // after the loop would not run.
            if (DIR* readable = ::opendir(locked.constData())) {
                ::closedir(readable);
                ::chmod(locked.constData(), 0755);
                GTEST_SKIP() << "this user reads a folder without read permission, even with root's file "
                                "privileges dropped, so the refusal cannot be shown here";
            }
        }
        openFolderRow(native(QString::fromUtf8(c.folder)));
        EXPECT_TRUE(dialog.isVisible());
        // The folder list must stay on the picture folder too, and not only the dialog stay open;
        // the next case needs its rows.
        EXPECT_EQ(folders()->path(), QDir::toNativeSeparators(pictures));
        EXPECT_TRUE(status().startsWith(QStringLiteral("Der Ordner %1 ").arg(native(QString::fromUtf8(c.folder)))))
            << status().toStdString();
        EXPECT_TRUE(status().contains(QString::fromUtf8(c.says))) << status().toStdString();
    }
    ::chmod(locked.constData(), 0755);
}
#endif

TEST_F(ListingFileDialogTest, CancelAndEscapeCloseWithoutAPick)
{
    QTest::mouseClick(part<QPushButton>("cancel"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());

    // Shown again without setup(), so it comes up after a rejected run. The clicked file fills the
    // name box, yet Escape must leave selectedFile() empty: a selection is not a pick.
    dialog.show();
    clickFile(QStringLiteral("tree.bmp"));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(dialog.selectedFile().isEmpty());
}

#endif  // Q_OS_WIN

TEST(ListingFileDialog, StartsInTheHomeFolderWhenItsFolderIsGoneAndListsEveryFileWithoutAFilter)
{
    QTemporaryDir temp;
    ListingFileDialog dialog;
    // The folder is a path inside the temporary folder that was never created, and the filter is
    // empty. The tags in the title must come back unchanged.
    dialog.setup(QStringLiteral("<i>Palette</i>"), temp.filePath(QStringLiteral("gone")), QString());
    dialog.show();
    EXPECT_EQ(dialog.folder(), QDir::toNativeSeparators(QDir::homePath()));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("<i>Palette</i>"));
    auto* type = dialog.findChild<QComboBox*>(QStringLiteral("fileType"));
    ASSERT_NE(type, nullptr);
    // Without a filter there is no type to choose between, so the box is disabled.
    EXPECT_FALSE(type->isEnabled());

    ASSERT_TRUE(test::makeFiles(temp.path(), {"palette.act", "readme"}));
    QLineEdit* fileName = dialog.findChild<QLineEdit*>(QStringLiteral("fileName"));
    // Entering the folder's path moves the dialog there from the home folder. Both files must be
    // listed, "readme" without any extension included.
    fileName->setText(QDir::toNativeSeparators(temp.path()));
    QTest::keyClick(fileName, Qt::Key_Return);
    auto* files = dialog.findChild<FileList*>(QStringLiteral("fileList"));
    ASSERT_TRUE(waitUntilListed(*files));
    EXPECT_EQ(files->fileNames(), (QStringList{"palette.act", "readme"}));
}

// The dialog takes input before its lists are filled: nothing it shows
// waits for a folder to be read. While the files are read it says so, and
// the note goes once they are listed.
TEST(ListingFileDialog, AnswersBeforeABigFolderIsListed)
{
    QTemporaryDir temp;
    QStringList names;
    // Enough files that the listing is still under way when the checks right after show() are
    // made.
    for (int i = 0; i < 10000; ++i)
        names << QStringLiteral("photo %1.bmp").arg(i);
    ASSERT_TRUE(test::makeFiles(temp.path(), names));

    ListingFileDialog dialog;
    dialog.setup(QStringLiteral("Select file"), temp.path(), sourceFilter);
    dialog.show();
    auto* files = dialog.findChild<FileList*>(QStringLiteral("fileList"));
    auto* status = dialog.findChild<QLabel*>(QStringLiteral("status"));
    // Read with no wait after show(): a dialog that filled its list before returning would fail
    // here.
    EXPECT_TRUE(files->isListing());
    EXPECT_EQ(status->text(), QStringLiteral("Listing the files..."));
    ASSERT_TRUE(waitUntilListed(*files));
    EXPECT_EQ(files->fileNames().size(), 10000);
    EXPECT_TRUE(status->text().isEmpty());

    // Another file type is read again, with the note while it is.
    auto* fileType = dialog.findChild<QComboBox*>(QStringLiteral("fileType"));
    fileType->setCurrentIndex(1);
    // setCurrentIndex() does not send activated(), so the signal a user's choice would bring is
    // sent by hand, after the index is set so that both agree.
    emit fileType->activated(1);
    EXPECT_TRUE(files->isListing());
    EXPECT_EQ(status->text(), QStringLiteral("Listing the files..."));
    ASSERT_TRUE(waitUntilListed(*files));
    // All 10000 files are bitmaps, so the Targa type lists nothing. The note must go for an empty
    // result as well.
    EXPECT_TRUE(files->fileNames().isEmpty());
    EXPECT_TRUE(status->text().isEmpty());

    fileType->setCurrentIndex(0);
    emit fileType->activated(0);
    QLineEdit* fileName = dialog.findChild<QLineEdit*>(QStringLiteral("fileName"));
    // Typed with no wait after the type was changed back: a full name has to be accepted whether
    // or not the list is ready.
    QTest::keyClicks(fileName, QStringLiteral("photo 9999.bmp"));
    QTest::keyClick(fileName, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.selectedFile(), QDir::toNativeSeparators(temp.filePath(QStringLiteral("photo 9999.bmp"))));
}

#ifndef Q_OS_WIN
// As a save dialog on the fixture's folder: the suggested name in the name
// box, every file listed, a new name taken at once, a name that is there
// only after the question, whose No keeps the dialog open for another name
// and whose Cancel closes it; a folder typed is gone into, a missing one
// named.
TEST_F(ListingFileDialogTest, SavesANewNameAndAsksBeforeReplacingOne)
{
    // The question callback records each file it is asked about in `asked` and takes its replies
    // from `answers`. It holds both by reference, so each case can refill them before the dialog
    // is set up again.
    std::vector<QString> asked;
    std::deque<Answer> answers;
    const auto setUpSave = [&] {
        dialog.setupSave(QStringLiteral("Save the tool's output"), native(QStringLiteral("Run 1.txt")),
                         [&](const QString& file) {
                             asked.push_back(file);
                             // With no reply left the answer is Cancel, so a question the test did
                             // not expect closes the dialog instead of agreeing to a replacement;
                             // the number in `asked` then shows it.
                             const Answer answer = answers.empty() ? Answer::Cancel : answers.front();
                             if (!answers.empty())
                                 answers.pop_front();
                             return answer;
                         });
        dialog.show();
        ASSERT_TRUE(listed());
    };
    setUpSave();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Save the tool's output"));
    EXPECT_EQ(fileName()->text(), QStringLiteral("Run 1.txt"));
    EXPECT_EQ(part<QPushButton>("open")->text(), QStringLiteral("&Save"));
    EXPECT_TRUE(files()->fileNames().contains(QStringLiteral("notes.txt"))) << "every file is listed";
    // "Run 1.txt" does not exist yet, so Enter on the suggested name accepts it without a
    // question.
    QTest::keyClick(fileName(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.selectedFile(), native(QStringLiteral("Run 1.txt")));
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(QFile::exists(native(QStringLiteral("Run 1.txt")))) << "the dialog writes nothing";

    // Each row gives what is typed, the replies, and how the dialog must end. For "notes.txt" with
    // No, one question is asked, nothing is accepted and the dialog stays open. With Yes it closes
    // and names the file.
    const struct {
        const char* name;
        const char* typed;
        std::vector<Answer> answers;
        bool accepted;
        bool stillOpen;
        const char* selected;  // relative to the folder
        int questions;
    } cases[] = {
        {"replaceOnYes", "notes.txt", {Answer::Yes}, true, false, "notes.txt", 1},
        {"noKeepsTheDialogOpen", "notes.txt", {Answer::No}, false, true, "", 1},
        {"cancelClosesIt", "notes.txt", {Answer::Cancel}, false, false, "", 1},
        {"intoASubfolder", "sub folder/new.txt", {}, true, false, "sub folder/new.txt", 0},
        {"aFolderIsGoneInto", "sub folder", {}, false, true, "", 0},
        {"missingFolderNamed", "no such folder/new.txt", {}, false, true, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        asked.clear();
        answers.assign(c.answers.begin(), c.answers.end());
        setUpSave();
        typeAndEnter(QString::fromUtf8(c.typed));
        EXPECT_EQ(int(asked.size()), c.questions);
        if (c.questions > 0)
            EXPECT_EQ(asked.front(), native(QString::fromUtf8(c.typed)));
        EXPECT_EQ(dialog.isVisible(), c.stillOpen);
        // The result is looked at only once the dialog has closed; while it is open there is no
        // outcome to compare.
        if (!c.stillOpen)
            EXPECT_EQ(dialog.result(), c.accepted ? QDialog::Accepted : QDialog::Rejected);
        if (c.accepted)
            EXPECT_EQ(dialog.selectedFile(), native(QString::fromUtf8(c.selected)));
        // The message must name the folder that is missing, not the whole path with new.txt.
        if (QLatin1String(c.name) == QLatin1String("missingFolderNamed"))
            EXPECT_TRUE(status().contains(native(QStringLiteral("no such folder")))) << status().toStdString();
        if (QLatin1String(c.name) == QLatin1String("aFolderIsGoneInto"))
            EXPECT_EQ(folders()->path(), native(QStringLiteral("sub folder")));
        // Some cases leave the dialog open on purpose. Hiding it lets the next one start from a
        // closed dialog, as the others do.
        dialog.hide();
    }
    EXPECT_EQ(QFile(native(QStringLiteral("notes.txt"))).size(), 0) << "the dialog writes nothing";
}
#endif

TEST(ListingFilePicker, ReportsAPickAndACancelFromTheModalDialog)
{
    QTemporaryDir temp;
    ASSERT_TRUE(test::makeFiles(temp.path(), {"a b.bmp"}));
    ListingFilePicker picker;

    bool found = false;
    // Arranged before pick() is called, because pick() returns only when its modal dialog has
    // closed; nothing after the call could type into it.
    test::whenModalDialogOpens<ListingFileDialog>(
        [](ListingFileDialog& dialog) {
            auto* fileName = dialog.findChild<QLineEdit*>(QStringLiteral("fileName"));
            QTest::keyClicks(fileName, QStringLiteral("a b.bmp"));
            QTest::keyClick(fileName, Qt::Key_Return);
        },
        found);
    const FilePickerAnswer picked = picker.pick(nullptr, temp.path(), QStringLiteral("Select file"), sourceFilter);
    // Checked first, so that an answer given without the expected dialog ever opening does not
    // count as a pick.
    ASSERT_TRUE(found);
    EXPECT_EQ(picked.result, DialogResult::Picked);
    EXPECT_EQ(picked.fileName, QDir::toNativeSeparators(temp.filePath(QStringLiteral("a b.bmp"))));

    // Set back so that the true from the first run cannot stand in for the second.
    found = false;
    test::whenModalDialogOpens<ListingFileDialog>(
        [](ListingFileDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }, found);
    // The same picker is used again: the file picked before must not show up in the cancelled
    // answer.
    const FilePickerAnswer cancelled = picker.pick(nullptr, temp.path(), QStringLiteral("Select file"), sourceFilter);
    ASSERT_TRUE(found);
    EXPECT_EQ(cancelled.result, DialogResult::Cancelled);
    EXPECT_TRUE(cancelled.fileName.isEmpty());
}

}  // namespace
}  // namespace tintwell
