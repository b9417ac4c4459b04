#include "core/processlauncher.h"
#include "core/product.h"
#include "core/programinfo.h"
#include "core/settingsstore.h"
#include "ui/common/listingfiledialog.h"
#include "ui/common/messagebox.h"
#include "ui/common/services.h"
#include "ui/common/classicfont.h"
#include "ui/main/mainwindow.h"
#include "programexit.h"
#include "startupprobe.h"
#include "terminationsignals.h"

#include <QApplication>

#ifdef Q_OS_WIN
#include "core/toolconsole.h"

#include <windows.h>
#endif

int main(int argc, char* argv[])
{
#ifdef Q_OS_WIN
    // Started by Tintwell to hold a tool's console open: no window, no Qt.
    if (const auto request = tintwell::parseToolConsoleCommandLine(QString::fromWCharArray(GetCommandLineW())))
        return tintwell::runToolConsole(*request);
#endif
    tintwell::chooseFontEngineForWine();
    QApplication app(argc, argv);
    QApplication::setApplicationName(tintwell::productName());
    QApplication::setApplicationVersion(tintwell::versionFull());

    tintwell::useProgramLook(app);
    tintwell::quitOnTerminationSignals(app);
    int code = 0;
    {
        tintwell::QSettingsStore store;
        tintwell::SystemProcessLauncher launcher(nullptr, QCoreApplication::applicationFilePath());
        tintwell::QMessageBoxSink messages;
        tintwell::DesktopFilePicker filePicker;
        tintwell::Services services{tintwell::programFolder(), store, launcher, messages, filePicker};

        tintwell::MainWindow window(services);
        // Ending the program closes every window and stops at once; nothing
        // is saved at that moment, since each command stored its own
        // settings.
        QObject::connect(&window, &tintwell::MainWindow::programEnded, &app, &QApplication::quit,
                         Qt::QueuedConnection);
        tintwell::armStartupProbe();
        window.show();
        code = app.exec();
    }
    // The windows and services are gone, each as its owner decided; what
    // is left (the application object, static objects, a listing thread
    // still sorting a big folder) is ended with the process, unwaited for.
    tintwell::endProgramProcess(code);
}
