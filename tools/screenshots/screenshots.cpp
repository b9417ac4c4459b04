// Opens every window on a small staged job and saves a picture of each page
// into the output folder. Run by scripts/screenshots.sh, which lays out the
// staged folder tree and starts a window manager under Xvfb; the pictures in
// docs/ come from here.
//
//   tintwell_screenshots <output folder> <staged folder>
//
// The staged folder (a user's home) holds "Pictures/Summer 2026" (the input
// pictures) and "Pictures/Converted" (the output folder), and may hold
// "Bright/bright.exe", a stand-in Windows
// tool: then the English pictures include the tool output window after two
// runs of it through Wine, one that works and one whose picture is missing.
// On an X server each picture is cut from the screen
// around the window's frame, so the title bar the window manager draws is in
// it; without one (the offscreen platform) the window's inside is saved.

#include "core/launcherstate.h"
#include "core/messagesink.h"
#include "core/picturejob.h"
#include "core/processlauncher.h"
#include "core/programinfo.h"
#include "core/settingsstore.h"
#include "ui/common/filedialog.h"
#include "ui/common/listingfiledialog.h"
#include "ui/common/services.h"
#include "ui/common/tabcontrol.h"
#include "ui/common/classicfont.h"
#include "ui/help/helpfiles.h"
#include "ui/main/mainwindow.h"
#include "ui/output/picturelist.h"
#include "ui/output/tooloutputwindow.h"
#include "ui/preview/picturecanvas.h"
#include "ui/preview/previewwindow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <span>
#include <memory>

namespace {

class PrintedMessages final : public tintwell::MessageSink {
public:
    void show(tintwell::MessageLevel, const QString&, const QString& text) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }
};

// Browse always picks the same file: the staged tree.bmp unless told; or,
// with `showDialog`, opens the program's own file dialog in the windows'
// language.
class FixedPicker final : public tintwell::FilePicker {
public:
    explicit FixedPicker(QString file) : file(std::move(file)) {}
    void applyLanguage(const tintwell::LangText& texts) override { dialogs_.applyLanguage(texts); }
    tintwell::FilePickerAnswer pick(QWidget* parent, const QString& initialDir, const QString& title,
                                    const QString& filter) override
    {
        if (showDialog)
            return dialogs_.pick(parent, initialDir, title, filter);
        return {tintwell::DialogResult::Picked, file, {}};
    }
    // The pictures show no save.
    tintwell::FilePickerAnswer pickSave(QWidget*, const QString&, const QString&,
                                        const tintwell::ReplaceQuestion&) override
    {
        return {tintwell::DialogResult::Cancelled, {}, {}};
    }

    QString file;
    bool showDialog = false;

private:
    tintwell::ListingFilePicker dialogs_;
};

bool failed = false;

void save(QWidget* widget, const QString& folder, const QString& name)
{
    widget->activateWindow();
    widget->raise();
    if (!QTest::qWaitForWindowExposed(widget))
        std::fprintf(stderr, "%s was never shown\n", qPrintable(name));
    QTest::qWait(500);  // let the folder lists fill and the window manager draw its frame
    const QString file = QDir(folder).filePath(name);
    const QString import = QStandardPaths::findExecutable(QStringLiteral("import"));
    bool saved = false;
    if (QGuiApplication::platformName() == QLatin1String("xcb") && !import.isEmpty()) {
        // The window manager reports the frame's size a moment after it maps
        // or raises the window, and now and then later than the wait above.
        const bool framed =
            QTest::qWaitFor([widget] { return widget->frameGeometry() != widget->geometry(); }, 3000);
        const QRect frame = widget->frameGeometry();
        if (!framed) {
            std::fprintf(stderr, "%s: no window frame (is a window manager running?)\n", qPrintable(name));
            failed = true;
        }
        const QString crop =
            QStringLiteral("%1x%2+%3+%4").arg(frame.width()).arg(frame.height()).arg(frame.x()).arg(frame.y());
        saved = QProcess::execute(import, {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                                           crop, QStringLiteral("+repage"), file}) == 0;
    } else {
        saved = widget->grab().save(file);
    }
    if (!saved) {
        std::fprintf(stderr, "could not save %s\n", qPrintable(file));
        failed = true;
    }
}

template <typename T = QWidget>
T* find(QObject* parent, const char* name)
{
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    if (!found) {
        std::fprintf(stderr, "no %s\n", name);
        failed = true;
    }
    return found;
}

// A single-file job as a user starts it: Browse picks `picture`, Next,
// the output name, Go!; the run it started, or null (marked failed).
tintwell::ToolRun* startSingleFileJob(tintwell::MainWindow& window, FixedPicker& picker, const QString& picture,
                                      const QString& name)
{
    tintwell::ToolOutputWindow* output = window.toolOutput();
    if (auto* tabs = find<tintwell::TabControl>(&window, "SSTab1"))
        tabs->setCurrentIndex(0);
    picker.file = picture;
    if (auto* browse = find<QAbstractButton>(&window, "cmdSource"))
        QTest::mouseClick(browse, Qt::LeftButton);
    if (auto* next = find<QAbstractButton>(&window, "cmdNext"))
        QTest::mouseClick(next, Qt::LeftButton);
    if (auto* box = find<QLineEdit>(&window, "txtName"))
        box->setText(name);
    const int runs = output->runs().count();
    if (auto* reduce = find<QAbstractButton>(&window, "cmdReduce"))
        QTest::mouseClick(reduce, Qt::LeftButton);
    if (output->runs().count() == runs) {
        std::fprintf(stderr, "Go! started no run of %s\n", qPrintable(window.state().brightPath));
        failed = true;
        return nullptr;
    }
    return output->runs().at(runs);
}

// Two Go!s with the stand-in tool, the second with a picture that is not
// there, then the output window showing the first.
void runTheStandIn(tintwell::MainWindow& window, FixedPicker& picker, const QString& standIn, const QString& pictures,
                   const QString& out)
{
    window.state().brightPath = standIn;
    tintwell::ToolOutputWindow* output = window.toolOutput();
    const auto go = [&](const QString& picture, const QString& name) {
        tintwell::ToolRun* run = startSingleFileJob(window, picker, QDir(pictures).filePath(picture), name);
        if (!run)
            return;
        if (!QTest::qWaitFor([run] { return run->end().has_value(); }, 60000)) {
            std::fprintf(stderr, "a run of the stand-in tool did not end\n");
            failed = true;
        }
    };
    go(QStringLiteral("tree.bmp"), QStringLiteral("tree-64"));
    go(QStringLiteral("rock.bmp"), QStringLiteral("rock-64"));
    output->runList->setCurrentRow(0);
    save(output, out, QStringLiteral("screenshot-output.png"));
    output->close();
    picker.file = QDir(pictures).filePath(QStringLiteral("tree.bmp"));
}

// Writes a stand-in shell script to `path`, executable; the path, or
// empty (and the run marked failed) when it cannot be written.
QString writeScript(const QString& path, const char* content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        failed = true;
        return {};
    }
    script.write(content);
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// A multiple-file job on the staged pictures, picture by picture with a
// slow shell stand-in, pictured while one picture is done and two convert.
void runAMultipleFileJob(tintwell::MainWindow& window, const QString& staged, const QString& out)
{
    // One picture a run, two runs at once: the forest is quick, the others
    // take their time, so that the list shows more than one status.
    const QString tool = writeScript(QDir(staged).filePath(QStringLiteral("Slow tool/bright.exe")),
                                     "#!/bin/sh\n"
                                     "name=$(basename \"$1\")\n"
                                     "printf 'reading %s ... ' \"$name\"\n"
                                     "case $name in forest*) sleep 0.3 ;; *) sleep 0.8 ;; esac\n"
                                     "printf 'palette of 64 colours\\n' >&2\n"
                                     "case $name in forest*) ;; *) sleep 30 ;; esac\n"
                                     "cp \"$1\" \"$2\"\n"
                                     "printf '\\033[32mwrote\\033[0m %s\\n' \"$(basename \"$2\")\"\n");
    if (tool.isEmpty())
        return;
    window.state().brightPath = tool;
    window.state().parallelRuns = 2;

    tintwell::ToolOutputWindow* output = window.toolOutput();
    if (auto* tabs = find<tintwell::TabControl>(&window, "SSTab1"))
        tabs->setCurrentIndex(0);
    // click(): a radio button takes a mouse click only on its caption.
    if (auto* multiple = find<QAbstractButton>(&window, "optFileM"))
        multiple->click();
    if (auto* next = find<QAbstractButton>(&window, "cmdNext"))
        QTest::mouseClick(next, Qt::LeftButton);
    if (auto* pcx = find<QAbstractButton>(&window, "optType3"))
        pcx->click();
    const int runs = output->runs().count();
    if (auto* reduce = find<QAbstractButton>(&window, "cmdReduce"))
        QTest::mouseClick(reduce, Qt::LeftButton);
    tintwell::PictureJob* job = output->runs().count() > runs ? output->runs().jobAt(runs) : nullptr;
    if (!job) {
        std::fprintf(stderr, "Go! started no job of pictures\n");
        failed = true;
        return;
    }
    // The forest done, the other two converting, one of them shown.
    if (!QTest::qWaitFor([job] { return job->isListed() && job->counts().done == 1 && job->runsGoing() == 2; }, 30000)) {
        std::fprintf(stderr, "the job of pictures showed no progress\n");
        failed = true;
    }
    output->pictureList->setCurrentIndex(output->pictureModel()->index(1));
    QTest::qWait(1200);
    save(output, out, QStringLiteral("screenshot-output-progress.png"));
    job->stop();
    if (!QTest::qWaitFor([job] { return !job->isRunning(); }, 30000)) {
        std::fprintf(stderr, "the job of pictures did not end after Stop\n");
        failed = true;
    }
    window.state().parallelRuns = 0;
    output->close();
    if (auto* tabs = find<tintwell::TabControl>(&window, "SSTab1"))
        tabs->setCurrentIndex(0);
    if (auto* single = find<QAbstractButton>(&window, "optFileS"))
        single->click();
}

// A single-file job whose stand-in asks before it replaces the output
// file, as the tool does without -o, answered through the input line and
// pictured once the tool has taken the answer.
// Saves the whole screen, so that a picture shows where the windows are.
void saveScreen(const QString& folder, const QString& name)
{
    const QString import = QStandardPaths::findExecutable(QStringLiteral("import"));
    if (QGuiApplication::platformName() != QLatin1String("xcb") || import.isEmpty())
        return;
    QTest::qWait(300);
    if (QProcess::execute(import, {QStringLiteral("-window"), QStringLiteral("root"), QDir(folder).filePath(name)}) !=
        0) {
        std::fprintf(stderr, "could not save %s\n", qPrintable(name));
        failed = true;
    }
}

void runAQuestion(tintwell::MainWindow& window, FixedPicker& picker, const QString& staged, const QString& pictures,
                  const QString& out, const QString& suffix)
{
    const QString tool = writeScript(QDir(staged).filePath(QStringLiteral("Asking tool/bright.exe")),
                                     "#!/bin/sh\n"
                                     "printf 'reading %s\\n' \"$1\"\n"
                                     "printf '%s exists. Overwrite (y/n)? ' \"$2\"\n"
                                     "read answer\n"
                                     "case \"$answer\" in y*) printf 'writing %s, 64 colours\\n' \"$2\"; sleep 3 ;;\n"
                                     "  *) printf 'not replaced\\n' >&2; exit 1 ;; esac\n");
    if (tool.isEmpty())
        return;
    window.state().brightPath = tool;

    tintwell::ToolOutputWindow* output = window.toolOutput();
    // Without overwrite the tool asks before it replaces the file.
    if (auto* overwrite = find<QAbstractButton>(&window, "chkOverw"))
        overwrite->setChecked(false);
    tintwell::ToolRun* run = startSingleFileJob(window, picker, QDir(pictures).filePath(QStringLiteral("tree.bmp")),
                                                QStringLiteral("tree-64"));
    if (!run)
        return;
    const auto says = [run](const char* words) {
        return QTest::qWaitFor(
            [&] { return run->text(tintwell::ToolRun::Channel::Output).contains(QLatin1String(words)); }, 30000);
    };
    if (!says("(y/n)?")) {
        std::fprintf(stderr, "the asking tool asked nothing\n");
        failed = true;
        return;
    }
    QTest::keyClicks(output->inputLine, QStringLiteral("y"));
    QTest::keyClick(output->inputLine, Qt::Key_Return);
    if (!says("writing")) {
        std::fprintf(stderr, "the asking tool did not take the answer\n");
        failed = true;
    }
    QTest::qWait(300);
    save(output, out, QStringLiteral("screenshot-output-question%1.png").arg(suffix));
    // The output window where it opened the first time, beside the wizard.
    window.raise();
    output->raise();
    saveScreen(out, QStringLiteral("screenshot-output-beside%1.png").arg(suffix));
    if (!QTest::qWaitFor([run] { return run->end().has_value(); }, 30000)) {
        std::fprintf(stderr, "a run did not end after its picture\n");
        failed = true;
    }
    output->close();
}

// A preview of forest.bmp with a stand-in that really reduces it to 16
// colours (ImageMagick, in the type its output name asks for), at 4x with
// the keys on the palette's last swatch. The wizard stays on the
// destination page.
void runAPreview(tintwell::MainWindow& window, FixedPicker& picker, const QString& staged, const QString& pictures,
                 const QString& out, const QString& suffix)
{
    const QString tool = writeScript(QDir(staged).filePath(QStringLiteral("Reducing tool/bright.exe")),
                                     "#!/bin/sh\n"
                                     "printf 'reading %s\\n' \"$1\"\n"
                                     "convert \"$1\" -dither FloydSteinberg -colors 16 -type Palette \"$2\"\n"
                                     "printf 'wrote %s, 16 colours\\n' \"$2\"\n");
    if (tool.isEmpty())
        return;
    const QString keptTool = window.state().brightPath;
    window.state().brightPath = tool;
    if (auto* tabs = find<tintwell::TabControl>(&window, "SSTab1"))
        tabs->setCurrentIndex(0);
    picker.file = QDir(pictures).filePath(QStringLiteral("forest.bmp"));
    if (auto* browse = find<QAbstractButton>(&window, "cmdSource"))
        QTest::mouseClick(browse, Qt::LeftButton);
    if (auto* next = find<QAbstractButton>(&window, "cmdNext"))
        QTest::mouseClick(next, Qt::LeftButton);
    if (auto* preview = find<QAbstractButton>(&window, "cmdPreview"))
        QTest::mouseClick(preview, Qt::LeftButton);
    if (!QTest::qWaitFor([&] { return !window.previewWindows().empty(); }, 30000)) {
        std::fprintf(stderr, "the preview showed no window\n");
        failed = true;
        return;
    }
    tintwell::PreviewWindow* view = window.previewWindows().back();
    QTest::qWaitFor([view] { return view->picturesRead(); }, 30000);
    view->resize(960, 600);
    view->setZoom(tintwell::PreviewWindow::Zoom::FourTimes);
    if (tintwell::PaletteGrid* grid = view->paletteGrid()) {
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_End);
    }
    window.toolOutput()->close();
    QTest::qWait(300);
    save(view, out, QStringLiteral("screenshot-preview%1.png").arg(suffix));
    view->close();
    window.state().brightPath = keptTool;
    picker.file = QDir(pictures).filePath(QStringLiteral("tree.bmp"));
}

// Browse's file dialog as it opens on the pictures, with a picture chosen
// in its list; closed again without a pick.
void shootTheFileDialog(tintwell::MainWindow& window, FixedPicker& picker, const QString& out, const QString& name)
{
    auto* browse = find<QAbstractButton>(&window, "cmdSource");
    if (!browse)
        return;
    bool shown = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        auto* dialog = qobject_cast<tintwell::ListingFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll.stop();
        shown = true;
        QTest::qWait(500);  // the file list is filled on a worker thread
        if (auto* files = dialog->findChild<QAbstractItemView*>(QStringLiteral("fileList"))) {
            for (int row = 0; row < files->model()->rowCount(); ++row) {
                const QModelIndex index = files->model()->index(row, 0);
                if (index.data().toString() == QLatin1String("tree.bmp"))
                    files->setCurrentIndex(index);
            }
        }
        save(dialog, out, name);
        dialog->reject();
    });
    poll.start(20);
    // A dialog the poll never saw is closed, so that the pictures go on.
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, &giveUp, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    giveUp.start(20000);
    picker.showDialog = true;
    QTest::mouseClick(browse, Qt::LeftButton);
    picker.showDialog = false;
    if (!shown) {
        std::fprintf(stderr, "%s: the file dialog never came up\n", qPrintable(name));
        failed = true;
    }
}

struct Shots {
    const char* language;
    const char* suffix;  // added to each file name: "" for English
    bool secondaryWindows;
    bool switchesPages;
    bool question;  // the output window answering the tool, alone and beside the wizard
    bool preview;
    bool fileDialog;  // Browse's file dialog
};

void takeShots(const Shots& shots, const QString& out, const QString& staged)
{
    const QString pictures = QDir(staged).filePath(QStringLiteral("Pictures/Summer 2026"));
    QTemporaryDir settings;
    tintwell::QSettingsStore store(settings.filePath(QStringLiteral("settings.ini")));
    tintwell::writeSetting(store, tintwell::settingkeys::loadPath, pictures + QLatin1Char('/'));
    tintwell::writeSetting(store, tintwell::settingkeys::savePath,
                           QDir(staged).filePath(QStringLiteral("Pictures/Converted")));
    tintwell::writeSetting(store, tintwell::settingkeys::language, QString::fromLatin1(shots.language));
    tintwell::SystemProcessLauncher launcher;
    PrintedMessages messages;
    FixedPicker picker(QDir(pictures).filePath(QStringLiteral("tree.bmp")));
    tintwell::Services services{tintwell::programFolder(), store, launcher, messages, picker};
    services.userDataFolder = tintwell::userDataFolder();
    const QString suffix = QString::fromLatin1(shots.suffix);
    auto named = [&](const char* base) { return QStringLiteral("screenshot-%1%2.png").arg(QLatin1String(base), suffix); };

    auto window = std::make_unique<tintwell::MainWindow>(services);
    window->show();
    if (auto* browse = find<QAbstractButton>(window.get(), "cmdSource"))
        QTest::mouseClick(browse, Qt::LeftButton);
    save(window.get(), out, named("source"));
    if (shots.fileDialog)
        shootTheFileDialog(*window, picker, out, named("filedialog"));

    if (auto* next = find<QAbstractButton>(window.get(), "cmdNext"))
        QTest::mouseClick(next, Qt::LeftButton);
    if (auto* name = find<QLineEdit>(window.get(), "txtName"))
        name->setText(QStringLiteral("tree-64"));
    save(window.get(), out, named("destination"));

    const QString standIn = QDir(staged).filePath(QStringLiteral("Bright/bright.exe"));
    if (shots.secondaryWindows && QFileInfo::exists(standIn))
        runTheStandIn(*window, picker, standIn, pictures, out);
    if (shots.secondaryWindows)
        runAMultipleFileJob(*window, staged, out);
    if (shots.question)
        runAQuestion(*window, picker, staged, pictures, out, suffix);
    if (shots.preview)
        runAPreview(*window, picker, staged, pictures, out, suffix);

    if (shots.switchesPages) {
        if (auto* advanced = find<QAbstractButton>(window.get(), "cmdSwitches"))
            QTest::mouseClick(advanced, Qt::LeftButton);
        if (auto* switches = find<QDialog>(window.get(), "frmSwitches")) {
            auto* tabs = find<tintwell::TabControl>(switches, "SSTab1");
            for (int page = 0; tabs && page < tabs->count(); ++page) {
                tabs->setCurrentIndex(page);
                save(switches, out, named(qPrintable(QStringLiteral("switches-%1").arg(page))));
            }
            switches->close();
        }
    }

    if (shots.secondaryWindows) {
        if (auto* how = find<QAction>(window.get(), "mnuHow"))
            how->trigger();
        if (auto* help = find<QDialog>(window.get(), "frmHelp")) {
            save(help, out, named("help"));
            help->close();
        }
        if (auto* about = find<QAction>(window.get(), "mnuAbout"))
            about->trigger();
        if (auto* box = find<QDialog>(window.get(), "frmAbout")) {
            save(box, out, named("about"));
            box->close();
        }
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const bool dark = argc == 4 && std::strcmp(argv[3], "dark") == 0;
    if (argc != 3 && !dark) {
        std::fprintf(stderr, "usage: %s <output folder> <staged folder> [dark]\n", argv[0]);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString staged = QString::fromLocal8Bit(argv[2]);
    tintwell::useProgramLook(app);

    const Shots everyShot[] = {
        {"English", "", true, true, true, true, true},
        {"German", "-de", false, true, true, true, true},
        {"Finnish", "-fi", false, false, true, false, true},
    };
    // Under a dark theme the pages, the output window answering a tool and
    // the preview, in English.
    const Shots darkShots[] = {{"English", "-dark", false, false, true, true, false}};
    for (const Shots& shots : dark ? std::span<const Shots>(darkShots) : std::span<const Shots>(everyShot))
        takeShots(shots, out, staged);
    return failed ? 1 : 0;
}
