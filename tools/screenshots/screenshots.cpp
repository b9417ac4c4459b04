// Opens every window with a small demonstration job and saves a picture of
// each page into the folder given as the only argument. Run by
// scripts/screenshots.sh; the pictures in docs/ come from here.

#include "core/messagesink.h"
#include "core/processlauncher.h"
#include "core/programinfo.h"
#include "core/settingsstore.h"
#include "ui/common/filedialog.h"
#include "ui/common/services.h"
#include "ui/common/tabcontrol.h"
#include "ui/common/classicfont.h"
#include "ui/main/frmMain.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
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
        return {tintwell::DialogResult::Picked, QStringLiteral("/home/maria/Pictures/tree.bmp"), {}};
    }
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
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    tintwell::useClassicDialogFont(app);
    QTemporaryDir settings;
    tintwell::QSettingsStore store(settings.filePath(QStringLiteral("settings.ini")));
    store.write(QStringLiteral("Paths"), QStringLiteral("savePath"), QDir::tempPath());
    tintwell::SystemProcessLauncher launcher(tintwell::SystemProcessLauncher::Terminal::Never);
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
