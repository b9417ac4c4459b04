#include <QApplication>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#define TINTWELL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TINTWELL_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef TINTWELL_ADDRESS_SANITIZER
// The sanitizer settings of every test binary, built in so that they hold
// however the binary is started (ctest, by hand, under a debugger); options
// in ASAN_OPTIONS or LSAN_OPTIONS still come on top.
//
// A refused allocation answers null, as it does in the program: Qt's settings
// parser asks for whatever length a damaged value claims and copes with the
// refusal (tests/core/corpus holds such files). The program never touches
// that room, but the sanitizer marks all of it at once (2.5 GiB and 9 s for
// a 20 GiB claim), so a single request above 1 GiB is refused here, as a
// smaller machine would refuse it.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=1:allocator_may_return_null=1:max_allocation_size_mb=1024";
}

extern "C" const char* __lsan_default_options() { return "suppressions=" TINTWELL_LSAN_SUPPRESSIONS; }
#endif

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
