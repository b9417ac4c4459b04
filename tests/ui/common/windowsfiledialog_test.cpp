/*
 * Checks the Windows file dialog's helpers as plain functions, then the picker against the real
 * system dialog. A second thread plays the user, because pick() does not return until the dialog
 * is answered.
 */
#include "ui/common/windowsfiledialog.h"

#ifdef Q_OS_WIN

#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace tintwell {
namespace {

TEST(WindowsDialogFilter, EndsEachPartAndTheListInANul)
{
    using namespace std::string_literals;
    // The s suffix keeps the whole literal with its inner NULs; as a plain wide pointer it would
    // end at the first one.
    EXPECT_EQ(windowsDialogFilter(QStringLiteral("Bitmap (*.bmp)|*.bmp|Targa|*.tga;*.vda")),
              L"Bitmap (*.bmp)\0*.bmp\0Targa\0*.tga;*.vda\0\0"s);
    EXPECT_EQ(windowsDialogFilter(QStringLiteral("Bright Executable (bright.exe)|bright.exe")),
              L"Bright Executable (bright.exe)\0bright.exe\0\0"s);
    EXPECT_EQ(windowsDialogFilter(QString()), L""s);
    // A caption with no pattern after it makes no pair, so the result is as empty as for no
    // filter.
    EXPECT_EQ(windowsDialogFilter(QStringLiteral("Lonely")), L""s);
}

TEST(FileDialogErrorText, NamesKnownCodesAndShowsOthers)
{
    EXPECT_EQ(fileDialogErrorText(0x3003), QStringLiteral("The name of the chosen file is too long."));
    EXPECT_EQ(fileDialogErrorText(0x1234), QStringLiteral("The file dialog failed (error 0x1234)."));
}

TEST(WindowsFilePicker, ReportsAPickAndACancelFromTheSystemDialog)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString tree = QDir::toNativeSeparators(temp.filePath(QStringLiteral("my tree.bmp")));
    QFile file(tree);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    WindowsFilePicker picker;

    std::atomic<bool> found{false};
    std::thread user = test::answerSystemFileDialog(L"Pick one", L"my tree.bmp", found);
    const FilePickerAnswer picked =
        picker.pick(nullptr, temp.path(), QStringLiteral("Pick one"), QStringLiteral("Bitmap (*.bmp)|*.bmp"));
    // Joined before the assertion: a failing ASSERT returns at once, and destroying a thread still
    // joinable ends the program.
    user.join();
    ASSERT_TRUE(found);
    EXPECT_EQ(picked.result, DialogResult::Picked);
    EXPECT_EQ(picked.fileName.toLower(), tree.toLower());

    // Reset before the second thread starts, or the true left by the first dialog would pass for
    // this one.
    found = false;
    user = test::answerSystemFileDialog(L"Pick again", std::wstring(), found);
    const FilePickerAnswer cancelled =
        picker.pick(nullptr, temp.path(), QStringLiteral("Pick again"), QStringLiteral("Bitmap (*.bmp)|*.bmp"));
    user.join();
    ASSERT_TRUE(found);
    EXPECT_EQ(cancelled.result, DialogResult::Cancelled);
    EXPECT_TRUE(cancelled.fileName.isEmpty());
}

}  // namespace
}  // namespace tintwell

#endif
