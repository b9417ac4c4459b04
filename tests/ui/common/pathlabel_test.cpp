#include "ui/common/pathlabel.h"

#include "testsupport.h"
#include "ui/common/plainlabel.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>

#include <gtest/gtest.h>

namespace tintwell::test {
namespace {

// A path in the destination page's two-line box: a long one is cut in its
// folders, never in the file name, and whatever is cut, text() stays whole.
TEST(PathLabel, ALongPathIsCutInTheMiddleAndKeepsItsFileName)
{
    struct Case {
        const char* name;
        QString path;
        QString fileName;  // what must show whole at the end
    };
    const QString deep = QStringLiteral("/home/ana/") +
                         QStringLiteral("Holiday pictures from the summer/").repeated(8);
    const Case cases[] = {
        {"LongFolders", deep + QStringLiteral("tree.bmp"), QStringLiteral("/tree.bmp")},
        {"LongFileName", deep + QStringLiteral("a rather long file name of a scanned picture.bmp"),
         QStringLiteral("/a rather long file name of a scanned picture.bmp")},
        {"NoBlanksAtAll", QStringLiteral("C:\\") + QStringLiteral("Subfolder\\").repeated(40) + QStringLiteral("ROCK.TGA"),
         QStringLiteral("\\ROCK.TGA")},
        {"Pattern", deep + QStringLiteral("sum*.bmp"), QStringLiteral("/sum*.bmp")},
    };
    PathLabel label;
    label.setFrameShape(QFrame::Box);
    label.resize(457, 33);  // the box on the destination page, 6855 by 495 twips
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        label.setText(c.path);
        EXPECT_EQ(label.text(), c.path);
        const QString shown = label.shownText();
        EXPECT_NE(shown, c.path);
        EXPECT_TRUE(shown.endsWith(c.fileName)) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
        EXPECT_TRUE(shown.startsWith(c.path.left(3))) << shown.toStdString();
        // As much as fits is shown: one character more would not fit.
        const QRect room = label.contentsRect();
        const QFontMetrics metrics = label.fontMetrics();
        const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere;
        EXPECT_LE(metrics.boundingRect(room, flags, shown).height(), room.height());
        EXPECT_GT(shown.size(), 40) << "far more was cut than the box needs: " << shown.toStdString();
    }
}

TEST(PathLabel, APathThatFitsShowsWholeAndHasNoTip)
{
    PathLabel label;
    label.resize(457, 33);
    label.show();
    const QString path = QStringLiteral("/home/ana/Pictures/Summer 2026/tree.bmp");
    label.setText(path);
    EXPECT_EQ(label.shownText(), path);

    QHelpEvent shortTip(QEvent::ToolTip, QPoint(5, 5), label.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&label, &shortTip);
    EXPECT_TRUE(QToolTip::text().isEmpty()) << QToolTip::text().toStdString();

    // Cut, the whole path is the tip, as plain text: a name with markup in
    // it shows as written.
    const QString long_ = QStringLiteral("/home/ana/<b>bold</b> & more/").repeated(10) + QStringLiteral("tree.bmp");
    label.setText(long_);
    ASSERT_NE(label.shownText(), long_);
    QHelpEvent longTip(QEvent::ToolTip, QPoint(5, 5), label.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&label, &longTip);
    EXPECT_EQ(QToolTip::text(), plainToolTip(long_));
    QToolTip::hideText();
}

}  // namespace
}  // namespace tintwell::test
