// Times a file-open dialog opened on a big folder over a shown window: how
// long opening takes to return, how long until the window first answers
// again, the longest gap between the ticks of a 5 ms timer while the dialog
// fills (the window's longest stall), how long until the dialog lists every
// file, how long closing it stalls the window, and the peak memory. Prints
// its figures; asserts nothing.
//
//   bench_filedialog [--dialog qt|native|tintwell] [--files N] [--runs N] [--watch S]
//
// "qt" is Qt's own widget dialog (QFileDialog without the native one, as Qt
// shows it on a Linux desktop without a platform theme); "native" is
// QFileDialog with the platform theme's dialog (GTK's, under
// QT_QPA_PLATFORMTHEME=gtk3), which is watched for S seconds (60) since Qt
// cannot count its files; "tintwell" is the dialog the program shows on
// Linux.

#include "benchsupport.h"
#include "ui/common/listingfiledialog.h"
#include "ui/lists/filelist.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QListView>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using tintwell::bench::median;
using tintwell::bench::msSince;
using tintwell::bench::peakRssMegabytes;
using tintwell::bench::runEventLoopFor;
using tintwell::bench::StallProbe;

// Runs the event loop until `done` holds, checking every 20 ms; false when
// `timeoutMs` passed first.
bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    poll.start();
    loop.exec();
    return done();
}

// One kind of dialog: opened window-modal over `parent` on a folder, asked
// how many files it shows (-1 when it cannot tell), closed.
class Subject {
public:
    virtual ~Subject() = default;
    virtual void open(QWidget* parent, const QString& folder) = 0;
    virtual qsizetype shownFiles() const = 0;
    virtual void close() = 0;
};

const QString title = QStringLiteral("Select file");
const QString barFilter = QStringLiteral("Bitmap (*.bmp)|*.bmp|Truevision Targa (*.tga)|*.tga");

// Qt's file dialog as QFileDialog::getOpenFileName builds it: its own widget
// dialog, or the native one that the platform theme offers (GTK's with the
// gtk3 theme), whose files Qt cannot count.
class QtDialog final : public Subject {
public:
    explicit QtDialog(bool native) : native_(native) {}
    void open(QWidget* parent, const QString& folder) override
    {
        dialog_ = std::make_unique<QFileDialog>(parent, title, folder,
                                                QStringLiteral("Bitmap (*.bmp);;Truevision Targa (*.tga)"));
        dialog_->setOption(QFileDialog::DontUseNativeDialog, !native_);
        dialog_->setFileMode(QFileDialog::ExistingFile);
        dialog_->open();
    }
    qsizetype shownFiles() const override
    {
        if (native_)
            return -1;
        const auto* view = dialog_ ? dialog_->findChild<QListView*>(QStringLiteral("listView")) : nullptr;
        return view && view->model() ? view->model()->rowCount(view->rootIndex()) : 0;
    }
    void close() override
    {
        dialog_->reject();
        dialog_.reset();
    }

private:
    bool native_;
    std::unique_ptr<QFileDialog> dialog_;
};

class TintwellDialog final : public Subject {
public:
    void open(QWidget* parent, const QString& folder) override
    {
        dialog_ = std::make_unique<tintwell::ListingFileDialog>(parent);
        dialog_->setup(title, folder, barFilter);
        dialog_->open();
    }
    qsizetype shownFiles() const override
    {
        const auto* files = dialog_ ? dialog_->findChild<tintwell::FileList*>() : nullptr;
        return files && !files->isListing() ? files->model()->rowCount() : 0;
    }
    void close() override
    {
        dialog_->reject();
        dialog_.reset();
    }

private:
    std::unique_ptr<tintwell::ListingFileDialog> dialog_;
};

struct Figures {
    double openMs = 0;        // the open call, until it returns to the event loop
    double firstAnswerMs = 0;  // from the open call until the window's first timer tick
    double stallMs = 0;       // longest gap between ticks, until 500 ms after the dialog lists every file
    double completeMs = 0;    // until the dialog lists every file; -1 when it cannot tell
    double closeMs = 0;       // closing and destroying the dialog
    double closeStallMs = 0;  // longest gap between ticks from the close until 500 ms later
    bool timedOut = false;
};

// A dialog that cannot count its files is watched for `watchMs` instead.
Figures measure(Subject& subject, QWidget& window, StallProbe& probe, const QString& folder, qsizetype files,
                int watchMs)
{
    runEventLoopFor(300);  // let the previous run's freeing settle
    Figures figures;
    probe.reset();
    QElapsedTimer clock;
    clock.start();
    subject.open(&window, folder);
    figures.openMs = msSince(clock);
    if (subject.shownFiles() < 0) {
        runEventLoopFor(watchMs);
        figures.completeMs = -1;
    } else {
        figures.timedOut = !waitFor([&] { return subject.shownFiles() >= files; }, 180000);
        figures.completeMs = msSince(clock);
    }
    runEventLoopFor(500);
    figures.firstAnswerMs = probe.firstTickMs();
    figures.stallMs = probe.longestMs();

    probe.reset();
    clock.restart();
    subject.close();
    figures.closeMs = msSince(clock);
    runEventLoopFor(500);
    figures.closeStallMs = probe.longestMs();
    return figures;
}

void report(const std::vector<Figures>& runs)
{
    std::vector<double> open, first, stall, complete, close, closeStall;
    for (size_t i = 0; i < runs.size(); ++i) {
        const Figures& f = runs[i];
        std::printf("  run %zu: open %8.1f ms | first answer %8.1f ms | longest stall %8.1f ms | all files %9.1f ms%s"
                    " | close %7.1f ms, its stall %7.1f ms\n",
                    i + 1, f.openMs, f.firstAnswerMs, f.stallMs, f.completeMs, f.timedOut ? " (TIMED OUT)" : "",
                    f.closeMs, f.closeStallMs);
        open.push_back(f.openMs);
        first.push_back(f.firstAnswerMs);
        stall.push_back(f.stallMs);
        complete.push_back(f.completeMs);
        close.push_back(f.closeMs);
        closeStall.push_back(f.closeStallMs);
    }
    std::printf("  median: open %8.1f ms | first answer %8.1f ms | longest stall %8.1f ms (worst %.1f) | all files"
                " %9.1f ms | close %7.1f ms, its stall %7.1f ms\n",
                median(open), median(first), median(stall), *std::max_element(stall.begin(), stall.end()),
                median(complete), median(close), median(closeStall));
    std::printf("  peak RSS: %.1f MB\n", peakRssMegabytes());
    std::fflush(stdout);
}

QString argument(const QStringList& arguments, const QString& name, const QString& fallback)
{
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : fallback;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Qt's dialog writes its own state file when it closes; keep it away
    // from the user's configuration.
    QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome.path()));

    const QStringList arguments = app.arguments();
    const QString dialogKind = argument(arguments, QStringLiteral("--dialog"), QStringLiteral("tintwell"));
    const qsizetype fileCount = argument(arguments, QStringLiteral("--files"), QStringLiteral("100000")).toLongLong();
    const int runs = std::max(1, argument(arguments, QStringLiteral("--runs"), QStringLiteral("3")).toInt());
    const int watchMs = 1000 * argument(arguments, QStringLiteral("--watch"), QStringLiteral("60")).toInt();
    std::unique_ptr<Subject> subject;
    if (dialogKind == QLatin1String("qt"))
        subject = std::make_unique<QtDialog>(false);
    else if (dialogKind == QLatin1String("native"))
        subject = std::make_unique<QtDialog>(true);
    else if (dialogKind == QLatin1String("tintwell"))
        subject = std::make_unique<TintwellDialog>();
    else {
        std::fprintf(stderr, "--dialog is qt, native or tintwell\n");
        return 2;
    }

    QTemporaryDir temp;
    if (!temp.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    const QString folder = temp.filePath(QStringLiteral("files"));
    QElapsedTimer making;
    making.start();
    const auto nameOf = [](qsizetype i) {
        return QString::fromLatin1(i % 2 ? "Photo %1.bmp" : "photo_%1.bmp").arg(i);
    };
    if (!tintwell::bench::makeEmptyFiles(folder, fileCount, nameOf)) {
        std::fprintf(stderr, "cannot make the benchmark files in %s\n", qPrintable(folder));
        return 1;
    }

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("The window behind the dialog"), &window));
    window.resize(640, 480);
    window.show();
    StallProbe probe;
    runEventLoopFor(200);
    probe.reset();
    runEventLoopFor(1000);
    std::printf("file dialog benchmark, %s dialog on %s: %lld files, %d runs (files made in %.1f s)\n",
                qPrintable(dialogKind), qPrintable(QApplication::platformName()), static_cast<long long>(fileCount),
                runs, double(making.elapsed()) / 1000.0);
    std::printf("idle event loop: longest gap %.1f ms, peak RSS %.1f MB\n", probe.longestMs(), peakRssMegabytes());

    std::vector<Figures> figures;
    for (int i = 0; i < runs; ++i)
        figures.push_back(measure(*subject, window, probe, folder, fileCount, watchMs));
    report(figures);
    return 0;
}
