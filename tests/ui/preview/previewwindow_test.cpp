// The preview window on real pictures, headless, with simulated input:
// what it says of each picture, both sides zoomed and panned together, the
// palette's swatches and a picture that cannot be read.
#include "preview/picturedecode.h"
#include "testsupport.h"
#include "ui/preview/picturecanvas.h"
#include "ui/preview/previewwindow.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolTip>

#include <gtest/gtest.h>

namespace tintwell::test {
namespace {

QString fixture(const QString& name) { return QStringLiteral(TINTWELL_PREVIEW_FIXTURES "/") + name; }

QJsonObject manifest()
{
    QFile file(fixture(QStringLiteral("manifest.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

class PreviewWindowTest : public ::testing::Test {
protected:
    void SetUp() override { setPreviewPluginFolder(QStringLiteral(TINTWELL_PREVIEW_PLUGINS)); }

    // Shows the two pictures and waits until both are read and counted.
    void showAndWait(const QString& original, const QString& result)
    {
        window.showPictures(original, result);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The window a user's keys go to.
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        ASSERT_TRUE(waitUntil([&] { return window.picturesRead(); }, 30000)) << "the pictures were never read";
        // The colours of a picture that was read are counted, at once or later.
        ASSERT_TRUE(waitUntil(
            [&] {
                for (auto side : {PreviewWindow::Side::Original, PreviewWindow::Side::Result}) {
                    if (window.factsLine(side)->text().contains(QStringLiteral("counting")))
                        return false;
                }
                return true;
            },
            30000));
    }
    // A big picture with stripes one pixel wide, so that each side can be
    // scrolled at every zoom.
    QString writeStriped(const QString& name, QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                image.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(20, 40, 60));
        const QString path = scratch.filePath(name);
        EXPECT_TRUE(image.save(path, "BMP"));
        return path;
    }
    void chooseZoom(const QString& text)
    {
        // As a user does: Alt+Z to the zoom box, then the row by its text.
        QTest::keyClick(&window, Qt::Key_Z, Qt::AltModifier);
        auto* box = window.findChild<QComboBox*>(QStringLiteral("cboZoom"));
        ASSERT_EQ(QApplication::focusWidget(), box);
        const int row = box->findText(text);
        ASSERT_GE(row, 0) << text.toStdString();
        while (box->currentIndex() < row)
            QTest::keyClick(box, Qt::Key_Down);
        while (box->currentIndex() > row)
            QTest::keyClick(box, Qt::Key_Up);
    }

    QTemporaryDir scratch;
    PreviewWindow window;
};

// What each side says of its picture: the manifest's size, depth and
// colour count, and the file's size; the result's palette as its swatches.
TEST_F(PreviewWindowTest, ShowsEachFixturesFactsAndTheResultsPalette)
{
    const QJsonObject all = manifest();
    ASSERT_FALSE(all.isEmpty()) << "no manifest in " TINTWELL_PREVIEW_FIXTURES;
    const char* shownFixtures[] = {"bmp-1bit.bmp",  "bmp-8bit-rle.bmp", "bmp-24bit.bmp", "tga-8bit-rle.tga",
                                   "tga-32bit.tga", "pcx-4bit-planes.pcx", "pcx-8bit.pcx", "pcx-24bit.pcx"};
    const QLocale locale;
    for (const char* name : shownFixtures) {
        SCOPED_TRACE(name);
        const QJsonObject expected = all[QLatin1String(name)].toObject();
        ASSERT_FALSE(expected.isEmpty());
        // The original a true-colour picture, the result the fixture.
        showAndWait(fixture(QStringLiteral("bmp-24bit.bmp")), fixture(QLatin1String(name)));
        const QString facts = window.factsLine(PreviewWindow::Side::Result)->text();
        const QString wanted = QString::fromUtf8("%1 × %2 pixels, %3 bits per pixel, %4 colours, %5")
                                   .arg(expected[QLatin1String("width")].toInt())
                                   .arg(expected[QLatin1String("height")].toInt())
                                   .arg(expected[QLatin1String("bits")].toInt())
                                   .arg(expected[QLatin1String("colours")].toInt())
                                   .arg(locale.formattedDataSize(QFileInfo(fixture(QLatin1String(name))).size()));
        EXPECT_EQ(facts, wanted);
        QList<QRgb> palette;
        for (const QJsonValue& colour : expected[QLatin1String("palette")].toArray())
            palette << QRgb(colour.toString().toUInt(nullptr, 16));
        EXPECT_EQ(window.paletteGrid()->colours(), palette);
        EXPECT_EQ(window.paletteGrid()->isVisible(), !palette.isEmpty());
    }
}

// Both sides keep one zoom and one scroll position: after each zoom step,
// after the bars of either side are moved, and after a drag on a picture.
TEST_F(PreviewWindowTest, ZoomAndPanKeepBothSidesTogether)
{
    const QString original = writeStriped(QStringLiteral("before.bmp"), {300, 200});
    const QString result = writeStriped(QStringLiteral("after.bmp"), {300, 200});
    window.resize(700, 500);
    showAndWait(original, result);
    QScrollArea* left = window.view(PreviewWindow::Side::Original);
    QScrollArea* right = window.view(PreviewWindow::Side::Result);
    const auto together = [&] {
        EXPECT_EQ(window.canvas(PreviewWindow::Side::Original)->zoom(),
                  window.canvas(PreviewWindow::Side::Result)->zoom());
        EXPECT_EQ(left->horizontalScrollBar()->value(), right->horizontalScrollBar()->value());
        EXPECT_EQ(left->verticalScrollBar()->value(), right->verticalScrollBar()->value());
    };

    const struct {
        const char* row;
        double zoom;
    } steps[] = {{"2×", 2.0}, {"8×", 8.0}, {"1:1", 1.0}, {"4×", 4.0}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.row);
        chooseZoom(QString::fromUtf8(step.row));
        EXPECT_EQ(window.zoom(), step.zoom);
        EXPECT_EQ(window.canvas(PreviewWindow::Side::Result)->size(), QSize(300, 200) * step.zoom);
        together();
    }
    // At 4x the middle of the picture stays in the middle.
    const int middle = left->horizontalScrollBar()->value() + left->viewport()->width() / 2;
    EXPECT_NEAR(middle, 300 * 4 / 2, 4);

    // The bars of either side move both.
    right->horizontalScrollBar()->setValue(123);
    right->verticalScrollBar()->setValue(77);
    EXPECT_EQ(left->horizontalScrollBar()->value(), 123);
    together();
    left->verticalScrollBar()->setValue(150);
    EXPECT_EQ(right->verticalScrollBar()->value(), 150);
    // A drag on the original pans both by as far as the pointer went.
    PictureCanvas* canvas = window.canvas(PreviewWindow::Side::Original);
    const QPoint from = canvas->mapFromGlobal(left->viewport()->mapToGlobal(left->viewport()->rect().center()));
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(from - QPoint(40, 30)), canvas->mapToGlobal(QPointF(from - QPoint(40, 30))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, from - QPoint(40, 30));
    EXPECT_EQ(right->horizontalScrollBar()->value(), 163);
    EXPECT_EQ(right->verticalScrollBar()->value(), 180);
    together();

    // Fit shows the whole picture on both, with square pixels.
    chooseZoom(QStringLiteral("Fit to window"));
    const QSize shown = window.canvas(PreviewWindow::Side::Result)->size();
    EXPECT_LE(shown.width(), right->viewport()->width());
    EXPECT_LE(shown.height(), right->viewport()->height());
    EXPECT_EQ(window.zoom(), std::floor(window.zoom()));
    together();
    // Ctrl++ steps on to 1:1 from there, as image viewers do.
    QTest::keyClick(&window, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(window.zoomChoice(), PreviewWindow::Zoom::Actual);
}

// A swatch's tip gives its index and colour as plain text, whatever markup
// a translation holds; the keys reach every swatch too.
TEST_F(PreviewWindowTest, ASwatchTellsItsIndexAndColourAsPlainText)
{
    LangText texts;
    texts.setEntry(langentry::previewSwatch, QStringLiteral("<b>%1</b> = %2/%3/%4"));
    window.applyLanguage(texts);
    const QString file = fixture(QStringLiteral("bmp-8bit.bmp"));
    showAndWait(file, file);
    PaletteGrid* grid = window.paletteGrid();
    ASSERT_GE(grid->colours().size(), 3);
    const QRgb third = grid->colours().at(2);
    const QString wanted = QStringLiteral("<b>2</b> = %1/%2/%3").arg(qRed(third)).arg(qGreen(third)).arg(qBlue(third));

    QHelpEvent hover(QEvent::ToolTip, grid->swatchCentre(2), grid->mapToGlobal(grid->swatchCentre(2)));
    QApplication::sendEvent(grid, &hover);
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QTextDocumentFragment::fromHtml(QToolTip::text()).toPlainText(), wanted);
    QToolTip::hideText();

    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Home);
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Right);
    auto* line = window.findChild<QLabel*>(QStringLiteral("lblSwatch"));
    EXPECT_EQ(line->textFormat(), Qt::PlainText);
    EXPECT_EQ(line->text(), wanted);
}

// A picture that cannot be read gets the reader's line, naming the file, in
// its place; the other side shows as ever.
TEST_F(PreviewWindowTest, AnUnreadablePictureGetsItsLineAndTheOtherShows)
{
    QFile good(fixture(QStringLiteral("pcx-8bit.pcx")));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();
    const struct {
        const char* name;
        QByteArray bytes;
    } broken[] = {
        {"cut.pcx", bytes.left(80)},
        {"noise.bmp", QByteArray("BM") + QByteArray(60, '\xff')},
        {"empty.tga", QByteArray()},
    };
    for (const auto& c : broken) {
        SCOPED_TRACE(c.name);
        const QString path = scratch.filePath(QString::fromLatin1(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        showAndWait(fixture(QStringLiteral("pcx-8bit.pcx")), path);
        const QLabel* line = window.factsLine(PreviewWindow::Side::Result);
        EXPECT_TRUE(line->text().contains(QDir::toNativeSeparators(path))) << line->text().toStdString();
        EXPECT_FALSE(line->text().contains(QStringLiteral("pixels")));
        EXPECT_TRUE(window.canvas(PreviewWindow::Side::Result)->image().isNull());
        EXPECT_TRUE(window.factsLine(PreviewWindow::Side::Original)->text().startsWith(QString::fromUtf8("9 × 4 pixels")));
    }
}

TEST_F(PreviewWindowTest, UseTheseSwitchesClosesAndGoAsksForTheJob)
{
    const QString file = fixture(QStringLiteral("bmp-8bit.bmp"));
    showAndWait(file, file);
    QSignalSpy go(&window, &PreviewWindow::goPressed);
    QSignalSpy closed(&window, &PreviewWindow::closed);
    // An access key clicks its button as a short animation.
    QTest::keyClick(&window, Qt::Key_G, Qt::AltModifier);
    EXPECT_TRUE(waitUntil([&] { return go.count() == 1; }, 5000));
    EXPECT_TRUE(window.isVisible());
    QTest::keyClick(&window, Qt::Key_U, Qt::AltModifier);
    EXPECT_TRUE(waitUntil([&] { return closed.count() == 1; }, 5000));
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(go.count(), 1);
}

}  // namespace
}  // namespace tintwell::test
