#include <QApplication>
#include <QFont>

#include <gtest/gtest.h>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

// One QApplication for every test in the binary, on the headless platform
// unless the caller chose another.
int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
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
