#include "core/processlauncher.h"
#include "core/product.h"
#include "core/programinfo.h"
#include "core/settingsstore.h"
#include "ui/common/listingfiledialog.h"
#include "ui/common/messagebox.h"
#include "ui/common/services.h"
#include "ui/common/classicfont.h"
#include "ui/help/helpfiles.h"
#include "ui/main/mainwindow.h"
#include "commandline.h"
#include "displaycheck.h"
#include "programexit.h"
#include "spoolcleanup.h"
#include "startupprobe.h"
#include "terminationsignals.h"
#ifdef TINTWELL_SINGLE_INSTANCE
#include "singleinstance.h"
#endif

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QTimer>
#include <QLocale>

#include <optional>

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
    QString startPath;
#ifdef TINTWELL_SINGLE_INSTANCE
    std::optional<tintwell::SingleInstance> instance(std::in_place, tintwell::sessionInstanceAddress());
#endif
    if (argc > 1) {
        // The command line is read before the window system is touched, so
        // that --help and --version need no display and no platform plugin.
        QCoreApplication reader(argc, argv);
        QCoreApplication::setApplicationName(tintwell::productName());
        QCoreApplication::setApplicationVersion(tintwell::versionFull());
        const tintwell::CommandLine command = tintwell::readCommandLine(QCoreApplication::arguments());
        switch (command.request) {
        case tintwell::CommandLine::Request::Help:
        case tintwell::CommandLine::Request::Version:
            tintwell::printForUser(command.text, false);
            return 0;
        case tintwell::CommandLine::Request::Error:
            tintwell::printForUser(command.text + QStringLiteral("\nTry 'tintwell --help'."), true);
            return 2;
        case tintwell::CommandLine::Request::Run:
            startPath = command.path;
            break;
        }
    }
#ifdef TINTWELL_SINGLE_INSTANCE
    // A start that hands its picture to the running Tintwell costs none of
    // the window system.
    if (instance->claim(startPath) == tintwell::SingleInstance::Claim::HandedOver)
        return 0;
#endif

    if (!tintwell::windowSystemNamed(argc, argv)) {
        tintwell::printForUser(tintwell::noDisplayMessage(), true);
        return 1;
    }
    tintwell::chooseFontEngineForWine();
    std::optional<tintwell::DisplayOpenGuard> displayGuard(std::in_place);
    QApplication app(argc, argv);
    displayGuard.reset();
    QApplication::setApplicationName(tintwell::productName());
    QApplication::setApplicationVersion(tintwell::versionFull());

    tintwell::useProgramLook(app);
    tintwell::quitOnTerminationSignals(app);
    // Leftovers of a Tintwell that was killed are looked for once the window
    // is up: the look through the temporary folder is no part of the start.
    QTimer::singleShot(1000, &app, [] { tintwell::removeSpoolLeftoversInBackground(QDir::tempPath()); });
    int code = 0;
    {
        tintwell::QSettingsStore store;
        tintwell::SystemProcessLauncher launcher(nullptr, QCoreApplication::applicationFilePath());
        tintwell::QMessageBoxSink messages;
        tintwell::DesktopFilePicker filePicker;
        tintwell::Services services{tintwell::programFolder(), store, launcher, messages, filePicker};
        services.startFolder = tintwell::startFolderFor(services.programFolder);
        services.userDataFolder = tintwell::userDataFolder();
        services.desktopLanguages = QLocale::system().uiLanguages();

        tintwell::MainWindow window(services);
        // Ending the program closes every window and stops at once; nothing
        // is saved at that moment, since each command stored its own
        // settings.
        QObject::connect(&window, &tintwell::MainWindow::programEnded, &app, &QApplication::quit,
                         Qt::QueuedConnection);
#ifdef TINTWELL_SINGLE_INSTANCE
        // A later start's picture or folder opens here, as its own command
        // line would have, and the window comes to the front for it.
        QObject::connect(&*instance, &tintwell::SingleInstance::startRequested, &window,
                         [&window](const QString& path) { window.openHandedOverPath(path); });
        instance->listen();
#endif
        tintwell::armStartupProbe();
        window.show();
        if (!startPath.isEmpty())
            window.openStartPath(startPath);
        code = app.exec();
    }
#ifdef TINTWELL_SINGLE_INSTANCE
    // Its socket file goes now: the end below runs no destructors.
    instance.reset();
#endif
    // The windows and services are gone, each as its owner decided. A save
    // of a run's output is the user's file: it gets a few seconds to end,
    // whether the window was closed or a signal came. What is left (the
    // application object, static objects, a listing thread still sorting a
    // big folder) is ended with the process, unwaited for.
    constexpr int saveWaitMs = 5000;
    tintwell::endSavesAndSpool(saveWaitMs, stderr);
    tintwell::endProgramProcess(code);
}
