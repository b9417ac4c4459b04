#include "ui/common/classicfont.h"

#include <QApplication>
#include <QComboBox>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

namespace tintwell {
namespace {

// Every kind of widget the windows hold is laid out for the classic font.
// A platform may give some kinds fonts of their own (Windows does for menu
// bars, menus and lists, and gives them again with every new style); the
// program's look replaces them all. The Windows build also runs this under
// the windows platform, where those fonts exist.
TEST(ProgramLook, EveryKindOfWidgetGetsTheClassicFont)
{
    const QFont savedFont = QApplication::font();
    const QString savedStyle = QApplication::style()->name();
    useProgramLook(*qApp);
    const QFont classic = QApplication::font();
    EXPECT_DOUBLE_EQ(classic.pointSizeF(), 8.25);

    QMenuBar bar;
    QMenu menu;
    QTreeView tree;
    QListView list;
    QComboBox combo;
    for (QWidget* widget : std::initializer_list<QWidget*>{&bar, &menu, &tree, &list, &combo}) {
        // A style gives a widget its fonts when it polishes it, as showing it does.
        widget->ensurePolished();
        EXPECT_EQ(widget->font().family(), classic.family()) << widget->metaObject()->className();
        EXPECT_DOUBLE_EQ(widget->font().pointSizeF(), classic.pointSizeF()) << widget->metaObject()->className();
    }

    QApplication::setStyle(QStyleFactory::create(savedStyle));
    QApplication::setFont(savedFont);
}

}  // namespace
}  // namespace tintwell
