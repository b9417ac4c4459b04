#include "ui/common/classicfont.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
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
    stopKeepingProgramFont(*qApp);
    QApplication::setFont(savedFont);
}

#ifndef Q_OS_WIN
// On Linux the windows are laid out in the family the package depends on;
// the tests see only that family and Debian's base fonts, so without the
// dependency this fails instead of falling back to a wider font unnoticed.
TEST(ProgramLook, TheClassicFontIsThePackagesFontDependency)
{
    const QFont classic = classicDialogFont(QApplication::font());
    EXPECT_EQ(QFontInfo(classic).family(), QStringLiteral(TINTWELL_FONT_FAMILY))
        << "is the package " TINTWELL_FONT_PACKAGE " installed?";
    // Nothing else: Debian's base fonts stand in for whatever this machine
    // has besides.
    const QString dependency = QStringLiteral(TINTWELL_FONT_FAMILY).section(QLatin1Char(' '), 0, 0);
    const QStringList genericNames{QStringLiteral("Sans Serif"), QStringLiteral("Serif"), QStringLiteral("Monospace")};
    for (const QString& family : QFontDatabase::families()) {
        if (genericNames.contains(family))
            continue;  // fontconfig's names for its defaults, not fonts
        EXPECT_TRUE(family.startsWith(QLatin1String("DejaVu")) || family.startsWith(dependency))
            << family.toStdString() << ": a font outside the package's dependencies is visible to the tests";
    }
}
#endif

}  // namespace
}  // namespace tintwell
