// Its own test program: the settings folder that Qt writes to is fixed at the
// first use of QSettings in a process, and this test must choose it first.

#include "mainwindowtest.h"
#include "ui/common/listingfiledialog.h"
#include "ui/lists/folderlist.h"
#include "ui/output/tooloutputwindow.h"

#include <QScopeGuard>
#include <QPushButton>
#include <QSignalSpy>

#include <QDirIterator>
#include <QFileDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace tintwell {
namespace {

#if !defined(Q_OS_WIN) && !defined(Q_OS_MACOS)
QStringList filesUnder(const QString& folder)
{
    QStringList found;
    QDirIterator entry(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (entry.hasNext())
        found << QDir(folder).relativeFilePath(entry.next());
    return found;
}

// Qt's file dialog writes its own state file, QtProject.conf, under the
// user's configuration folder whenever one closes. A Browse and a Save
// output... through the program's dialogs leave nothing there.
TEST(FileDialogState, ABrowseAndASaveLeaveNoStateFileWhereQtsDialogWouldLeaveOne)
{
    QTemporaryDir configHome;
    ASSERT_TRUE(configHome.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome.path()));
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(configHome.path()));
    const auto restoreHome = qScopeGuard([&] { qputenv("HOME", oldHome); });

    test::TestEnvironment env;
    env.installShippedData();
    ASSERT_TRUE(QDir(env.folder()).mkpath(QStringLiteral("my pics")));
    ASSERT_TRUE(QDir(env.folder()).mkpath(QStringLiteral("out")));
    env.writeFile(QStringLiteral("my pics/tree.bmp"), {});
    writeSetting(env.store(), settingkeys::brightPath, env.installFixtureTool(QStringLiteral("tool")));
    DesktopFilePicker picker;
    Services services{env.folder(), env.store(), env.launcher, env.messages, picker};
    MainWindow window(services);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const QString tree = env.path(QStringLiteral("my pics/tree.bmp"));
    bool found = false;
    test::whenModalDialogOpens<ListingFileDialog>(
        [&](ListingFileDialog& dialog) {
            auto* fileName = dialog.findChild<QLineEdit*>(QStringLiteral("fileName"));
            QTest::keyClicks(fileName, tree);
            QTest::keyClick(fileName, Qt::Key_Return);
        },
        found);
    test::clickButton(window.findChild<QAbstractButton*>(QStringLiteral("cmdSource")));
    ASSERT_TRUE(found);
    ASSERT_EQ(window.findChild<QLineEdit*>(QStringLiteral("txtSource"))->text(), tree);
    EXPECT_EQ(filesUnder(configHome.path()), QStringList());

    // A run, and its output saved through the save dialog.
    test::clickButton(window.findChild<QAbstractButton*>(QStringLiteral("cmdNext")));
    ASSERT_TRUE(window.findChild<FolderList*>(QStringLiteral("Dir1"))->setPath(env.path(QStringLiteral("out"))));
    QTest::keyClicks(window.findChild<QLineEdit*>(QStringLiteral("txtName")), QStringLiteral("small"));
    test::clickButton(window.findChild<QAbstractButton*>(QStringLiteral("cmdReduce")));
    ToolOutputWindow* output = window.toolOutput();
    ASSERT_EQ(output->runs().count(), 1) << (env.messages.messages.empty() ? std::string()
                                                                         : env.messages.messages.front().text.toStdString());
    ASSERT_TRUE(test::CollectingRunSink::waitForEnd(*output->runs().at(0)));
    const QString saved = env.path(QStringLiteral("out/saved run.txt"));
    found = false;
    test::whenModalDialogOpens<ListingFileDialog>(
        [&](ListingFileDialog& dialog) {
            auto* fileName = dialog.findChild<QLineEdit*>(QStringLiteral("fileName"));
            fileName->selectAll();
            QTest::keyClicks(fileName, QStringLiteral("saved run.txt"));
            QTest::keyClick(fileName, Qt::Key_Return);
        },
        found);
    QSignalSpy done(output, &ToolOutputWindow::outputSaved);
    test::clickButton(output->saveButton);
    ASSERT_TRUE(found) << "Save output... showed no dialog of the program's";
    ASSERT_TRUE(done.count() == 1 || done.wait(10000));
    EXPECT_EQ(done.first().at(0).toString(), saved);
    EXPECT_EQ(done.first().at(1).toString(), QString());
    EXPECT_TRUE(QFile::exists(saved));
    EXPECT_EQ(filesUnder(configHome.path()), QStringList());

    // The folder looked at is the one Qt writes to: its own dialog leaves
    // its file there.
    { QFileDialog qtDialog; }
    EXPECT_EQ(filesUnder(configHome.path()), QStringList{QStringLiteral("QtProject.conf")});
}
#endif

#ifdef Q_OS_WIN
// Qt's settings of every program of the user, its file dialog's among them.
constexpr const wchar_t* qtProjectKey = L"Software\\QtProject";

bool qtProjectKeyExists()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, qtProjectKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// Qt's file dialog writes its state under HKEY_CURRENT_USER\Software\QtProject
// whenever one closes, also when it shows the system's dialog. A Browse
// through the system's dialog, called directly, writes nothing there.
TEST(FileDialogState, ABrowseLeavesNoQtStateInTheRegistryWhereQtsDialogWouldLeaveIt)
{
    RegDeleteTreeW(HKEY_CURRENT_USER, qtProjectKey);
    ASSERT_FALSE(qtProjectKeyExists());

    test::TestEnvironment env;
    env.installShippedData();
    ASSERT_TRUE(QDir(env.folder()).mkpath(QStringLiteral("my pics")));
    env.writeFile(QStringLiteral("my pics/tree.bmp"), {});
    DesktopFilePicker picker;
    Services services{env.folder(), env.store(), env.launcher, env.messages, picker};
    MainWindow window(services);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const QString tree = env.path(QStringLiteral("my pics/tree.bmp"));
    const QString title = window.findChild<FileOpenDialog*>(QStringLiteral("dlgOpen"))->title();
    std::atomic<bool> found{false};
    std::thread user = test::answerSystemFileDialog(title.toStdWString(), tree.toStdWString(), found);
    test::clickButton(window.findChild<QAbstractButton*>(QStringLiteral("cmdSource")));
    user.join();
    ASSERT_TRUE(found);
    ASSERT_EQ(window.findChild<QLineEdit*>(QStringLiteral("txtSource"))->text().toLower(), tree.toLower());
    EXPECT_FALSE(qtProjectKeyExists());

    // The key looked at is the one Qt writes: its own dialog leaves it.
    { QFileDialog qtDialog; }
    EXPECT_TRUE(qtProjectKeyExists());
    RegDeleteTreeW(HKEY_CURRENT_USER, qtProjectKey);
}
#endif

}  // namespace
}  // namespace tintwell
