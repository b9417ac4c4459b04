#include <QApplication>

#include <gtest/gtest.h>

// What the sanitizer build of every test binary runs with, compiled in: ctest
// hands a discovered test only the first of the environment variables given
// to gtest_discover_tests, so these could not come from there. A refused
// allocation answers null, as the program's allocator does, and the
// allocations the system libraries keep for the life of the process are no
// leaks. ASAN_OPTIONS and LSAN_OPTIONS set by the caller still win.
extern "C" const char* __asan_default_options() { return "detect_leaks=1:allocator_may_return_null=1"; }
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\nleak:libdbus\nleak:libglib\n"; }

// One QApplication for every test in the binary, on the headless platform
// unless the caller chose another.
int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
