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

#include <QApplication>

int main(int argc, char* argv[])
{
    tintwell::chooseFontEngineForWine();
    QApplication app(argc, argv);
    QApplication::setApplicationName(tintwell::productName());
    QApplication::setApplicationVersion(tintwell::versionFull());

    tintwell::useProgramLook(app);
    int code = 0;
    {
        tintwell::QSettingsStore store;
        tintwell::SystemProcessLauncher launcher;
        tintwell::QMessageBoxSink messages;
        tintwell::DesktopFilePicker filePicker;
        tintwell::Services services{tintwell::programFolder(), store, launcher, messages, filePicker};
        services.startFolder = tintwell::startFolderFor(services.programFolder);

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
