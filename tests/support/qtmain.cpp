#include <QApplication>

#include <gtest/gtest.h>

// The sanitizer build's settings for every test binary, compiled in: ctest
// cannot carry them, since the test discovery of CMake 3.25 splits a list of
// environment variables into separate properties and keeps only the first.
// A refused allocation answers null, as it does in the program, because Qt's
// settings parser asks for whatever length a damaged value claims and copes
// with the refusal (tests/core/corpus holds such a file); and the system
// libraries' lifelong allocations are not leaks of ours. Settings given in
// the environment still come after these and win.
extern "C" {
const char* __asan_default_options() { return "detect_leaks=1:allocator_may_return_null=1"; }
const char* __lsan_default_options() { return "suppressions=" TINTWELL_LSAN_SUPPRESSIONS; }
}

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
