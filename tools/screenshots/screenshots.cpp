// Opens every window with a small demonstration job and saves a picture of
// each page into the folder given as the first argument. With a tool file as
// the second argument it also runs two jobs with that tool and saves the
// tool output window. Run by scripts/screenshots.sh; the pictures in docs/
// come from here.

#include "core/messagesink.h"
#include "core/processlauncher.h"
#include "core/programinfo.h"
#include "core/settingsstore.h"
#include "core/toolrun.h"
#include "ui/common/filedialog.h"
#include "ui/common/services.h"
#include "ui/common/tabcontrol.h"
#include "ui/common/classicfont.h"
#include "ui/lists/folderlist.h"
#include "ui/main/frmMain.h"
#include "ui/output/frmToolOutput.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

class SilentMessages final : public tintwell::MessageSink {
public:
    void show(tintwell::MessageLevel, const QString&, const QString& text) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }
};

class FixedPicker final : public tintwell::FilePicker {
public:
    tintwell::FilePickerAnswer pick(QWidget*, const QString&, const QString&, const QString&) override
    {
        return {tintwell::DialogResult::Picked, next, {}};
    }
    QString next = QStringLiteral("/home/maria/Pictures/tree.bmp");
};

void save(QWidget* widget, const QString& folder, const QString& name)
{
    QTest::qWait(300);  // let the folder lists finish and the window settle
    const QString file = QDir(folder).filePath(name);
    if (!widget->grab().save(file))
        std::fprintf(stderr, "could not save %s\n", qPrintable(file));
}

template <typename T = QWidget>
T* find(QObject* parent, const char* name)
{
    return parent->findChild<T*>(QString::fromLatin1(name));
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s <output folder> [tool file]\n", argv[0]);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    tintwell::useClassicDialogFont(app);
    QTemporaryDir settings;
    tintwell::QSettingsStore store(settings.filePath(QStringLiteral("settings.ini")));
    store.write(QStringLiteral("Paths"), QStringLiteral("savePath"), QDir::tempPath());
    tintwell::SystemProcessLauncher launcher;
    SilentMessages messages;
    FixedPicker picker;
    tintwell::Services services{tintwell::programFolder(), store, launcher, messages, picker};

    tintwell::frmMain window(services);
    window.show();
    QTest::mouseClick(find<QAbstractButton>(&window, "cmdSource"), Qt::LeftButton);
    save(&window, out, QStringLiteral("screenshot-source.png"));

    QTest::mouseClick(find<QAbstractButton>(&window, "cmdNext"), Qt::LeftButton);
    find<QLineEdit>(&window, "txtName")->setText(QStringLiteral("small"));
    save(&window, out, QStringLiteral("screenshot-destination.png"));

    QTest::mouseClick(find<QAbstractButton>(&window, "cmdSwitches"), Qt::LeftButton);
    if (auto* switches = find<QDialog>(&window, "frmSwitches")) {
        auto* tabs = find<tintwell::TabControl>(switches, "SSTab1");
        for (int page = 0; tabs && page < tabs->count(); ++page) {
            tabs->setTab(page);
            save(switches, out, QStringLiteral("screenshot-switches-%1.png").arg(page));
        }
        switches->close();
    }

    find<QAction>(&window, "mnuHow")->trigger();
    if (auto* help = find<QDialog>(&window, "frmHelp")) {
        save(help, out, QStringLiteral("screenshot-help.png"));
        help->close();
    }
    find<QAction>(&window, "mnuAbout")->trigger();
    if (auto* about = find<QDialog>(&window, "frmAbout")) {
        save(about, out, QStringLiteral("screenshot-about.png"));
        about->close();
    }

    if (argc == 3) {
        // Two jobs with the tool given, from a folder with a blank in its
        // name: one that works and one whose picture is missing.
        QTemporaryDir demo(QDir::tempPath() + QStringLiteral("/tintwell-demo-XXXXXX"));
        QDir(demo.path()).mkpath(QStringLiteral("My Pictures"));
        QDir(demo.path()).mkpath(QStringLiteral("Converted Pictures"));
        QDir(demo.path()).mkpath(QStringLiteral("Bright"));
        QFile picture(demo.filePath(QStringLiteral("My Pictures/tree.bmp")));
        if (picture.open(QIODevice::WriteOnly))
            picture.write("BM");
        picture.close();
        QFile::copy(QString::fromLocal8Bit(argv[2]), demo.filePath(QStringLiteral("Bright/bright.exe")));
        picker.next = demo.filePath(QStringLiteral("Bright/bright.exe"));
        find<QAction>(&window, "mnuPath")->trigger();

        tintwell::frmToolOutput* output = window.toolOutput();
        const auto job = [&](const QString& picture, const QString& name) {
            find<tintwell::TabControl>(&window, "SSTab1")->setTab(0);
            picker.next = demo.filePath(picture);
            QTest::mouseClick(find<QAbstractButton>(&window, "cmdSource"), Qt::LeftButton);
            QTest::mouseClick(find<QAbstractButton>(&window, "cmdNext"), Qt::LeftButton);
            find<tintwell::FolderList>(&window, "Dir1")->setPath(demo.filePath(QStringLiteral("Converted Pictures")));
            find<QLineEdit>(&window, "txtName")->setText(name);
            const int runs = output->runCount();
            QTest::mouseClick(find<QAbstractButton>(&window, "cmdReduce"), Qt::LeftButton);
            if (output->runCount() == runs)
                return;
            tintwell::ToolRun* run = output->run(runs);
            if (!QTest::qWaitFor([run] { return run->end().has_value(); }, 60000))
                std::fprintf(stderr, "a run of the tool did not end\n");
        };
        job(QStringLiteral("My Pictures/tree.bmp"), QStringLiteral("small"));
        job(QStringLiteral("My Pictures/rock.bmp"), QStringLiteral("rock"));
        output->runList->setCurrentRow(0);
        output->move(window.x() + 40, window.y() + 40);
        save(output, out, QStringLiteral("screenshot-output.png"));
        output->close();
    }

    // The same window in a shipped translation.
    for (QAction* item : window.findChildren<QAction*>()) {
        if (item->objectName().startsWith(QLatin1String("mnuLang_")) && item->text() == QLatin1String("Suomi"))
            item->trigger();
        if (item->objectName().startsWith(QLatin1String("mnuLang_")) && item->text() == QLatin1String("Finnish"))
            item->trigger();
    }
    find<tintwell::TabControl>(&window, "SSTab1")->setTab(0);
    save(&window, out, QStringLiteral("screenshot-translated.png"));
    return 0;
}
