// Starts the real main window, a bare QMainWindow or a bare one with a line
// of text, each built the same way, and prints when its first frame was painted and the peak memory by
// then. startup_bench.py runs both and compares them.

#if !defined(TINTWELL_BARE_WINDOW) && !defined(TINTWELL_LABEL_WINDOW)
#include "core/processlauncher.h"
#include "core/programinfo.h"
#include "core/settingsstore.h"
#include "ui/common/filedialog.h"
#include "ui/common/messagebox.h"
#include "ui/common/services.h"
#include "ui/common/classicfont.h"
#include "ui/main/frmMain.h"
#endif

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <ctime>
#include <memory>

namespace {

// Reports the first paint of the watched window, then ends the run.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QTimer::singleShot(0, [] {
                timespec now{};
                clock_gettime(CLOCK_REALTIME, &now);
                rusage usage{};
                getrusage(RUSAGE_SELF, &usage);
                std::printf("shown_ns=%lld maxrss_kb=%ld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec,
                            usage.ru_maxrss);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool seen_ = false;
};

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    FirstPaint probe;
#if defined(TINTWELL_BARE_WINDOW)
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("bare"));
#elif defined(TINTWELL_LABEL_WINDOW)
    // The bare window plus one line of text: it pays for loading the font
    // database, which the bare window never needs and every real window does.
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("label"));
    window.setCentralWidget(new QLabel(QStringLiteral("Tintwell")));
#else
    tintwell::useClassicDialogFont(app);
    // Settings in a throw-away file, so a benchmark never touches the user's.
    QTemporaryDir settingsFolder;
    tintwell::QSettingsStore store(settingsFolder.filePath(QStringLiteral("settings.ini")));
    tintwell::SystemProcessLauncher launcher;
    tintwell::QMessageBoxSink messages;
    tintwell::QtFilePicker picker;
    tintwell::Services services{tintwell::programFolder(), store, launcher, messages, picker};
    tintwell::frmMain window(services);
#endif
    window.installEventFilter(&probe);
    window.show();
    return app.exec();
}
