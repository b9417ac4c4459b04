#include "testsupport.h"

#include <QApplication>
#include <QFont>

#include <gtest/gtest.h>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

// The sanitizer build's settings for every test binary, compiled in: ctest
// cannot carry them, since the test discovery of CMake 3.25 splits a list of
// environment variables into separate properties and keeps only the first.
// A refused allocation answers null, as it does in the program, because Qt's
// settings parser asks for whatever length a damaged value claims and copes
// with the refusal (tests/core/corpus holds such files). The program never
// touches that room, but the sanitizer marks all of it at once (2.5 GiB and
// 9 s for a 20 GiB claim), so a single request above 1 GiB is refused here,
// as a smaller machine would refuse it. The system libraries' lifelong
// allocations are not leaks of ours. Settings given in the environment still
// come after these and win.
extern "C" {
const char* __asan_default_options() { return "detect_leaks=1:allocator_may_return_null=1:max_allocation_size_mb=1024"; }
const char* __lsan_default_options() { return "suppressions=" TINTWELL_LSAN_SUPPRESSIONS; }
}

namespace {
QFont startFont;
}

QFont tintwell::test::fontAtStart() { return startFont; }

// One QApplication for every test in the binary, on the headless platform
// unless the caller chose another.
int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef TINTWELL_TEST_FONTCONFIG
    // Only the fonts every user of the package has (see fonts.conf.in).
    qputenv("FONTCONFIG_FILE", TINTWELL_TEST_FONTCONFIG);
#endif
#ifdef Q_OS_WIN
    // In a Windows build the offscreen platform reads font files from one
    // folder, by default one inside Qt's own prefix that holds none. Without
    // fonts every text measures as boxes. The system's font folder serves
    // unless the caller named another (under Wine, as WINEQT_QPA_FONTDIR:
    // Wine keeps Unix variables that start with QT_ to itself).
    if (qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR")) {
        wchar_t windows[MAX_PATH];
        const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
        if (length > 0 && length < MAX_PATH)
            qputenv("QT_QPA_FONTDIR", (QString::fromWCharArray(windows, int(length)) + QStringLiteral("\\Fonts")).toLocal8Bit());
    }
#endif
    QApplication app(argc, argv);
    startFont = QApplication::font();
#ifdef Q_OS_WIN
    // The default family of the offscreen platform, "Sans Serif", is a
    // fontconfig alias; Linux resolves it to DejaVu Sans. A Windows build
    // has no fontconfig and would take whatever family it finds first, which
    // no layout figure was meant for, so it gets the same family by name.
    QFont::insertSubstitutions(QApplication::font().family(),
                               {QStringLiteral("DejaVu Sans"), QStringLiteral("Arial")});
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
