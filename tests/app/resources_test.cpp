#include <gtest/gtest.h>

#include <QList>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace tintwell {
namespace {

// The Windows executable carries its icon in every size Explorer and the
// taskbar ask for, as the first icon group, which is the one they show.
TEST(ProgramResources, CarryTheIconInEverySizeUpTo256)
{
#ifndef Q_OS_WIN
    GTEST_SKIP() << "an executable's resources are a Windows matter";
#else
    const HMODULE program = LoadLibraryExW(L"" TINTWELL_PROGRAM_DIR "/tintwell.exe", nullptr,
                                           LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(program, nullptr) << GetLastError();
    const HRSRC found = FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
    ASSERT_NE(found, nullptr) << GetLastError();
    const auto* group = static_cast<const unsigned char*>(LockResource(LoadResource(program, found)));
    ASSERT_NE(group, nullptr);
    // A group: three words (reserved, type 1, count), then 14 bytes per
    // picture, the first its width (0 for 256).
    const int count = group[4] | (group[5] << 8);
    QList<int> sizes;
    for (int entry = 0; entry < count; ++entry) {
        const int width = group[6 + 14 * entry];
        sizes.append(width == 0 ? 256 : width);
    }
    EXPECT_EQ(sizes, (QList<int>{16, 24, 32, 48, 64, 128, 256}));
    FreeLibrary(program);
#endif
}

}  // namespace
}  // namespace tintwell
