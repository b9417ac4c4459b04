/*
 * Checks how bar-separated filter strings become Qt filters, and how FileOpenDialog passes on what
 * a picker answers. A scripted picker takes the place of a real dialog: its answer is set just
 * before the open() call that uses it, and it records the requests so the test can read back what
 * it was asked for.
 */
#include "ui/common/filedialog.h"

#include "testsupport.h"

#include <gtest/gtest.h>

namespace tintwell {
namespace {

TEST(QtFileDialogFilter, TurnsBarSeparatedPairsIntoQtFilters)
{
    // Descriptions and patterns alternate, and the resulting filters are joined by ";;". In "Other
    // (x)|*.tga" the brackets hold x and not *.tga, so the pattern is still added.
    const struct {
        const char* bars;
        const char* qt;
    } cases[] = {
        // Descriptions that already name their pattern keep it once.
        {"Bitmap (*.bmp)|*.bmp|Truevision Targa (*.tga)|*.tga|ZSoft Paintbrush (*.pcx)|*.pcx",
         "Bitmap (*.bmp);;Truevision Targa (*.tga);;ZSoft Paintbrush (*.pcx)"},
        {"Bright Executable (bright.exe)|bright.exe", "Bright Executable (bright.exe)"},
        // Otherwise the pattern is added, several of them joined by blanks.
        {"Palettes|*.bmp;*.pcx", "Palettes (*.bmp *.pcx)"},
        {"Other (x)|*.tga", "Other (x) (*.tga)"},
        // A description without a pattern is dropped; nothing at all stays nothing.
        {"Lonely", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qtFileDialogFilter(QString::fromUtf8(c.bars)), QString::fromUtf8(c.qt)) << c.bars;
}

TEST(FileOpenDialog, ReportsEachOutcomeAndKeepsTheLastPick)
{
    test::ScriptedFilePicker picker;
    FileOpenDialog dialog(picker, QStringLiteral("dlgTest"), nullptr);
    dialog.setInitialDir(QStringLiteral("/start"));
    dialog.setTitle(QStringLiteral("Pick one"));
    dialog.setFilter(QStringLiteral("Bitmap (*.bmp)|*.bmp"));

    picker.willPick(QStringLiteral("/pics/tree.bmp"));
    EXPECT_EQ(dialog.open(nullptr), DialogResult::Picked);
    EXPECT_EQ(dialog.fileName(), QStringLiteral("/pics/tree.bmp"));
    EXPECT_EQ(dialog.fileTitle(), QStringLiteral("tree.bmp"));

    picker.willCancel();
    EXPECT_EQ(dialog.open(nullptr), DialogResult::Cancelled);
    picker.willFail(QStringLiteral("no dialog today"));
    EXPECT_EQ(dialog.open(nullptr), DialogResult::Failed);
    EXPECT_EQ(dialog.errorDescription(), QStringLiteral("no dialog today"));
    // Neither the cancel nor the failure has touched the name from the first pick.
    EXPECT_EQ(dialog.fileName(), QStringLiteral("/pics/tree.bmp"));

    // Cancelled and failed calls count as requests too. The filter arrives still in its bar form,
    // so converting it is left to the picker.
    ASSERT_EQ(picker.requests.size(), 3u);
    EXPECT_EQ(picker.requests[0].initialDir, QStringLiteral("/start"));
    EXPECT_EQ(picker.requests[0].title, QStringLiteral("Pick one"));
    EXPECT_EQ(picker.requests[0].filter, QStringLiteral("Bitmap (*.bmp)|*.bmp"));
}

#ifndef Q_OS_WIN
TEST(FileOpenDialog, BackslashIsPartOfAFileTitleOnPosix)
{
    test::ScriptedFilePicker picker;
    FileOpenDialog dialog(picker, QStringLiteral("dlgTest"), nullptr);
    // The escaped literal holds one backslash. Splitting there as well as at the slash would give
    // "b.bmp".
    picker.willPick(QStringLiteral("/pics/a\\b.bmp"));
    ASSERT_EQ(dialog.open(nullptr), DialogResult::Picked);
    EXPECT_EQ(dialog.fileTitle(), QStringLiteral("a\\b.bmp"));
}
#endif

}  // namespace
}  // namespace tintwell
