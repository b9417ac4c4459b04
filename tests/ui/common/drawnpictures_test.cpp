#include "ui/common/drawnpictures.h"
#include "ui/common/readablecolour.h"

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QStyleFactory>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace tintwell {
namespace {

QImage rendered(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    widget.render(&image);
    return image;
}

// The largest difference in any colour channel between two pictures of one size.
int largestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

// A group box drawn by the program looks like the one Fusion draws from its
// picture, with a title, without one, and checkable, at sizes whose edges
// stretch the picture in both directions.
TEST(DrawnPicturesStyle, GroupBoxFramesLookLikeFusionsOwn)
{
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
    ASSERT_TRUE(fusion);
    DrawnPicturesStyle drawn(QStyleFactory::create(QStringLiteral("fusion")));

    struct Case {
        const char* title;
        bool checkable;
        QSize size;
    } const cases[] = {
        {"Source for multiple files", false, {361, 193}},
        {"", false, {120, 60}},
        {"Destination", true, {473, 305}},
        {"x", false, {14, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const auto frameIn = [&](QStyle* style) {
            QGroupBox box(QString::fromLatin1(c.title));
            box.setStyle(style);
            box.setCheckable(c.checkable);
            box.resize(c.size);
            box.ensurePolished();
            return rendered(box);
        };
        const QImage own = frameIn(fusion.get());
        const QImage ours = frameIn(&drawn);
        ASSERT_EQ(own.size(), ours.size());
        // Blending rounds a little differently; a frame in the wrong place
        // or colour differs by far more.
        EXPECT_LE(largestDifference(own, ours), 2);
        // Not two blank pictures: the frame's bottom line is darker than
        // the inside.
        const int middle = c.size.width() / 2;
        EXPECT_LT(qGray(ours.pixel(middle, c.size.height() - 1)) + 10, qGray(ours.pixel(middle, c.size.height() - 4)));
    }
}

// In Fusion a list and a text box that have the focus show a ring in the
// highlight colour, as a line edit does, in a light and a dark palette;
// without the focus their frame is Fusion's own. On the dark base every
// ring, the line edit's too, is made light enough to stand out.
TEST(DrawnPicturesStyle, ListsAndTextBoxesShowAFocusRingInFusion)
{
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
    ASSERT_TRUE(fusion);
    DrawnPicturesStyle direct(QStyleFactory::create(QStringLiteral("fusion")));
    // As under qt6ct, which puts a proxy of its own over the style.
    DrawnPicturesStyle behindAProxy(new QProxyStyle(QStyleFactory::create(QStringLiteral("fusion"))));
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(53, 53, 53));
    dark.setColor(QPalette::Base, QColor(35, 35, 35));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Highlight, QColor(0x12, 0x60, 0x8a));  // qt6ct's darker scheme
    const std::pair<const char*, QPalette> palettes[] = {{"light", fusion->standardPalette()}, {"dark", dark}};
    for (const auto& [name, palette] : palettes) {
      for (DrawnPicturesStyle* drawn : {&direct, &behindAProxy}) {
        SCOPED_TRACE(std::string(name) + (drawn == &direct ? " direct" : " behind a proxy"));
        QWidget window;
        window.setPalette(palette);
        auto* layout = new QVBoxLayout(&window);
        auto* list = new QListWidget;
        auto* box = new QPlainTextEdit;
        auto* line = new QLineEdit;
        auto* other = new QLineEdit;
        for (QWidget* control : std::initializer_list<QWidget*>{list, box, line, other}) {
            control->setStyle(drawn);
            layout->addWidget(control);
        }
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        for (QWidget* control : std::initializer_list<QWidget*>{list, box, line}) {
            SCOPED_TRACE(control->metaObject()->className());
            other->setFocus();
            QApplication::processEvents();
            const QImage without = control->grab().toImage();
            control->setFocus();
            QApplication::processEvents();
            ASSERT_TRUE(control->hasFocus());
            const QImage with = control->grab().toImage();
            const QColor highlight = palette.color(QPalette::Highlight);
            const QColor edge = with.pixelColor(0, with.height() / 2);
            // The ring is the highlight's hue, and stands out from the base.
            EXPECT_NEAR(edge.hslHue(), highlight.hslHue(), 3) << qPrintable(edge.name());
            EXPECT_NE(without.pixelColor(0, without.height() / 2), edge);
            EXPECT_GE(contrastRatio(edge, palette.color(QPalette::Base)), 3.0) << qPrintable(edge.name());
        }
      }
    }
}

// Outside Fusion the style's own frame is left alone.
TEST(DrawnPicturesStyle, OtherStylesKeepTheirGroupBoxFrame)
{
    const std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("windows")));
    if (!windows)
        GTEST_SKIP() << "no Windows style in this Qt";
    DrawnPicturesStyle drawn(QStyleFactory::create(QStringLiteral("windows")));
    const auto frameIn = [](QStyle* style) {
        QGroupBox box(QStringLiteral("Destination"));
        box.setStyle(style);
        box.resize(200, 100);
        return rendered(box);
    };
    EXPECT_EQ(frameIn(windows.get()), frameIn(&drawn));
}

// The menu bar's overflow arrows: a drawn icon in the text colour, the
// vertical one the horizontal one turned a quarter.
TEST(DrawnPicturesStyle, OverflowArrowsAreDrawn)
{
    DrawnPicturesStyle drawn(QStyleFactory::create(QStringLiteral("fusion")));
    const QImage across =
        drawn.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton).pixmap(16, 16).toImage().convertToFormat(
            QImage::Format_ARGB32);
    const QImage down =
        drawn.standardIcon(QStyle::SP_ToolBarVerticalExtensionButton).pixmap(16, 16).toImage().convertToFormat(
            QImage::Format_ARGB32);
    ASSERT_EQ(across.size(), QSize(16, 16));
    int inked = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            if (qAlpha(across.pixel(x, y)) > 128)
                ++inked;
            // (Antialiasing rounds a turned line a little differently.)
            EXPECT_NEAR(qAlpha(across.pixel(x, y)), qAlpha(down.pixel(15 - y, x)), 2) << x << "," << y;
        }
    EXPECT_GT(inked, 8);
    EXPECT_LT(inked, 80);
    // Any other icon is the style's own.
    EXPECT_FALSE(drawn.standardIcon(QStyle::SP_DirIcon).isNull());
}

}  // namespace
}  // namespace tintwell
