// The reference windows the start-up benchmark holds the real program
// against, stopped and measured by the same probe:
//
//   bench_startup_shape  Tintwell's own shape with no logic: the menu bar,
//                        a tab widget with two pages, the same kinds and
//                        number of widgets at the same places with the same
//                        captions and fonts, three empty list views and two
//                        one-item drop-down lists.
//   bench_startup_tabs   a plain window with a tab widget and about thirty
//                        widgets in layouts.

#include "startupprobe.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

#if defined(TINTWELL_SHAPE_WINDOW)

// Fifteen twips to the pixel, as the real window places its controls.
QRect tw(int left, int top, int width, int height) { return {left / 15, top / 15, width / 15, height / 15}; }

// Makes one widget under `parent` at `rect`, which is in the parent's own coordinates. The parent
// owns and deletes it, so callers may drop the returned pointer or use it at once to set the state
// that differs. Line edits, list views and combo boxes ignore `text`; callers pass {} for them.
template <typename Widget>
Widget* put(QWidget* parent, const QString& text, const QRect& rect)
{
    auto* widget = new Widget(parent);
    // The choice has to be made at compile time: a group box, a list view and a combo box have no
    // setText(), so a plain `if` would not compile for them.
    if constexpr (std::is_base_of_v<QGroupBox, Widget>)
        widget->setTitle(text);
    else if constexpr (!std::is_base_of_v<QLineEdit, Widget> && !std::is_base_of_v<QListView, Widget> &&
                       !std::is_base_of_v<QComboBox, Widget>)
        widget->setText(text);
    widget->setGeometry(rect);
    return widget;
}

// The page origin inside the tab widget: the real window places page
// controls in tab-widget coordinates.
QRect onPage(const QRect& rect) { return rect.translated(-4, -26); }

void buildShape(QMainWindow& window)
{
    // Works on a copy of the application font, so family() in the list below is still the system's
    // own family and ends up as the last fallback. This comes before the widgets are made, as the
    // Go button later derives its font from the result.
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Tahoma"),
                      QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"),
                      QStringLiteral("DejaVu Sans"), font.family()});
    font.setPointSizeF(8.25);
    QApplication::setFont(font);

    window.setWindowTitle(QStringLiteral("Tintwell 2.2"));
    auto* central = new QWidget(&window);
    // 577 by 345 pixels. The fixed size also decides the window's size hint, which the last line
    // of this function relies on.
    central->setFixedSize(8655 / 15, 5175 / 15);
    window.setCentralWidget(central);
    auto* tabs = new QTabWidget(central);
    tabs->setGeometry(tw(0, 0, 8655, 5175));
    // The pages start without a parent; addTab() takes them over.
    auto* source = new QWidget;
    auto* destination = new QWidget;
    tabs->addTab(source, QStringLiteral("Input (source)"));
    tabs->addTab(destination, QStringLiteral("Output (destination)"));

    // Worked through: tw() gives (16, 40, 193, 17), and onPage() moves that to (12, 14). Radio
    // buttons exclude each other among siblings, so this pair is independent of the file type
    // buttons inside the group boxes.
    put<QRadioButton>(source, QStringLiteral("Work with single file"), onPage(tw(240, 600, 2895, 255)))->setChecked(true);
    put<QRadioButton>(source, QStringLiteral("Work with multiple files"), onPage(tw(3120, 600, 4095, 255)));
    auto* single = put<QGroupBox>(source, QStringLiteral("Source for single file"), onPage(tw(120, 960, 7095, 1095)));
    // Children of a group box are placed relative to the box, so they go without onPage().
    put<QLineEdit>(single, {}, tw(120, 480, 5655, 285));
    put<QPushButton>(single, QStringLiteral("Browse..."), tw(5880, 480, 885, 285));
    auto* multiple =
        put<QGroupBox>(source, QStringLiteral("Source for multiple files"), onPage(tw(120, 2160, 5415, 2895)));
    // The first item added to an empty combo box becomes the current one, so "/" shows without
    // being selected.
    put<QComboBox>(multiple, {}, tw(240, 360, 2535, 315))->addItem(QStringLiteral("/"));
    put<QListView>(multiple, {}, tw(240, 720, 2535, 1890));
    put<QLabel>(multiple, QStringLiteral("Input filenames start with (leave empty for all)"), tw(2880, 240, 2175, 555))
        ->setWordWrap(true);
    put<QLineEdit>(multiple, {}, tw(2880, 720, 2295, 285));
    put<QLabel>(multiple, QStringLiteral("Filetype"), tw(2880, 1080, 600, 195));
    put<QRadioButton>(multiple, QStringLiteral("BMP"), tw(2880, 1320, 735, 255))->setChecked(true);
    put<QRadioButton>(multiple, QStringLiteral("TGA"), tw(3720, 1320, 735, 255));
    put<QRadioButton>(multiple, QStringLiteral("PCX"), tw(4560, 1320, 735, 255));
    put<QListView>(multiple, {}, tw(2880, 1680, 2295, 870))->setEnabled(false);
    // Disables everything inside the box as well. The list view above was also disabled by itself
    // and would stay so if the box were enabled again.
    multiple->setEnabled(false);
    put<QPushButton>(source, QStringLiteral("&Next >"), onPage(tw(5760, 2400, 1455, 375)))->setEnabled(false);

    auto* frame = put<QGroupBox>(destination, QStringLiteral("Destination"), onPage(tw(120, 480, 7095, 4575)));
    put<QComboBox>(frame, {}, tw(120, 360, 2775, 315))->addItem(QStringLiteral("/"));
    put<QListView>(frame, {}, tw(120, 720, 2775, 2115));
    put<QLabel>(frame, QStringLiteral("Name for new (single) file"), tw(3000, 360, 2000, 195));
    put<QLineEdit>(frame, {}, tw(3000, 600, 3735, 285));
    put<QCheckBox>(frame, QStringLiteral("Use original name when saving in different location"),
                   tw(3000, 960, 3975, 495));
    put<QCheckBox>(frame, QStringLiteral("Overwrite files without warning"), tw(3000, 1320, 2655, 375));
    put<QLabel>(frame, QStringLiteral("Output type:"), tw(3000, 1800, 1000, 195));
    put<QRadioButton>(frame, QStringLiteral("BMP"), tw(3000, 2040, 735, 255))->setChecked(true);
    put<QRadioButton>(frame, QStringLiteral("TGA"), tw(3000, 2280, 735, 255));
    put<QRadioButton>(frame, QStringLiteral("PCX"), tw(3000, 2520, 735, 255));
    put<QPushButton>(frame, QStringLiteral("Advanced..."), tw(4080, 2040, 1335, 375));
    put<QPushButton>(frame, QStringLiteral("< &Previous"), tw(5520, 2040, 1215, 375));
    auto* go = put<QPushButton>(frame, QStringLiteral("&Go!"), tw(4080, 2520, 2655, 495));
    // font() hands out a copy, so the changes count only once setFont() is called.
    QFont goFont = go->font();
    goFont.setFamilies({QStringLiteral("MS Sans Serif"), goFont.family()});
    goFont.setPointSize(12);
    goFont.setBold(true);
    go->setFont(goFont);
    put<QLabel>(frame, QStringLiteral("Input:"), tw(120, 2880, 600, 195));
    put<QLabel>(frame, {}, tw(120, 3120, 6855, 495))->setFrameShape(QFrame::Box);
    put<QLabel>(frame, QStringLiteral("Output path:"), tw(120, 3720, 1000, 195));
    put<QLabel>(frame, QStringLiteral("/home"), tw(120, 3960, 6855, 495))->setFrameShape(QFrame::Box);

    // A child of the central widget, not of a page, so it stays in view on both tabs. The tab
    // widget fills the same area, and the button must lie above it to be seen.
    put<QPushButton>(central, QStringLiteral("Exit"), tw(7260, 4680, 1275, 375))->raise();

    QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("Set &path for Bright.exe..."));
    QMenu* languages = file->addMenu(QStringLiteral("&Languages"));
    const QStringList shipped{QStringLiteral("English"), QStringLiteral("Finnish"), QStringLiteral("German")};
    // Ten entries are made, but only the first three get a name and are visible; the index check
    // also keeps at() inside the list. English, at index 0, starts checked.
    for (int index = 0; index < 10; ++index) {
        QAction* item = languages->addAction(index < shipped.size() ? shipped.at(index) : QString());
        item->setCheckable(true);
        item->setChecked(index == 0);
        item->setVisible(index < shipped.size());
    }
    file->addSeparator();
    file->addAction(QStringLiteral("Exit"));
    QMenu* help = window.menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(QStringLiteral("How to &use?..."))->setShortcut(QKeySequence(Qt::Key_F1));
    help->addSeparator();
    help->addAction(QStringLiteral("&About Tintwell..."));
    // Comes last because the hint includes the menu bar's height, which depends on the menus added
    // above.
    window.setFixedSize(window.sizeHint());
}

#else

// Each page holds seven labels, seven line edits and a button, thirty widgets over both pages. The
// layouts position them, unlike the fixed rectangles of the other window.
void buildTabs(QMainWindow& window)
{
    window.setWindowTitle(QStringLiteral("tabs"));
    auto* tabs = new QTabWidget;
    for (int page = 0; page < 2; ++page) {
        auto* widget = new QWidget;
        auto* form = new QFormLayout(widget);
        // Given a string, addRow() creates the label itself.
        for (int row = 0; row < 7; ++row)
            form->addRow(QStringLiteral("Setting %1").arg(row + 1), new QLineEdit);
        form->addRow(new QPushButton(QStringLiteral("Apply")));
        tabs->addTab(widget, QStringLiteral("Page %1").arg(page + 1));
    }
    window.setCentralWidget(tabs);
}

#endif

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Declared after the application object, so it is destroyed first, as widgets must be, and
    // takes its children with it.
    QMainWindow window;
#if defined(TINTWELL_SHAPE_WINDOW)
    buildShape(window);
#else
    buildTabs(window);
#endif
    // Armed once the window is complete but before show(), ahead of any painting.
    tintwell::armStartupProbe();
    window.show();
    return app.exec();
}
