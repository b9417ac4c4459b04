#include "ui/common/appicon.h"

#include "testsupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstdlib>

namespace tintwell {
namespace {

const int iconSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};

QString iconFile(const QString& name)
{
    return QDir(QStringLiteral(TINTWELL_DATA_DIR)).filePath(QStringLiteral("icons/") + name);
}

QImage premultiplied(const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32_Premultiplied); }

// How far two pictures of one size lie apart: the mean difference of their
// premultiplied channels, from 0 (the same) to 255.
double meanDifference(const QImage& a, const QImage& b)
{
    const QImage left = premultiplied(a);
    const QImage right = premultiplied(b);
    double total = 0;
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x) {
            const QRgb p = left.pixel(x, y);
            const QRgb q = right.pixel(x, y);
            total += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) +
                     std::abs(qAlpha(p) - qAlpha(q));
        }
    }
    return total / (4.0 * left.width() * left.height());
}

// The icon built into the program is the 32 x 32 picture shipped for the
// desktop's menus, pixel for pixel: redrawing one without the other shows
// here.
TEST(applicationIcon, IsTheShippedPicture)
{
    const QIcon icon = applicationIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(32, 32)});
    const QImage built = premultiplied(icon.pixmap(QSize(32, 32)).toImage());
    const QImage shipped = premultiplied(QImage(iconFile(QStringLiteral("tintwell-32.png"))));
    ASSERT_EQ(shipped.size(), QSize(32, 32));
    EXPECT_EQ(built, shipped);
    // (Compared premultiplied, as a pixmap holds them.) A drawn picture, not
    // one flat colour.
    EXPECT_NE(built.pixel(16, 8), built.pixel(8, 12));
}

// Each size is the same picture: every one lies close to the 512 x 512 one
// scaled down to its size (a picture mirrored or of another shape lies over
// 25 apart), and its corners are clear, as a palette board's are.
TEST(IconPictures, AreOnePictureAtEverySize)
{
    const QImage largest(iconFile(QStringLiteral("tintwell-512.png")));
    ASSERT_EQ(largest.size(), QSize(512, 512));
    for (int size : iconSizes) {
        SCOPED_TRACE(size);
        const QImage picture(iconFile(QStringLiteral("tintwell-%1.png").arg(size)));
        ASSERT_EQ(picture.size(), QSize(size, size));
        EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(picture.pixel(size - 1, size - 1)), 0);
        const QImage scaled = largest.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_LT(meanDifference(picture, scaled), 4.0);
    }
}

// The scalable icon draws as the pictures do, in both readers a desktop
// may use: Qt's own SVG renderer and librsvg. Where neither is installed
// there is nothing to compare with.
TEST(IconPictures, ScalableIconDrawsAsThePictures)
{
    const QString svg = iconFile(QStringLiteral("tintwell.svg"));
    int readers = 0;
    for (int size : {16, 48, 256}) {
        SCOPED_TRACE(size);
        const QImage expected(iconFile(QStringLiteral("tintwell-%1.png").arg(size)));
        if (QImageReader::supportedImageFormats().contains("svg")) {
            QImageReader reader(svg);
            reader.setScaledSize(QSize(size, size));
            const QImage drawn = reader.read();
            ASSERT_FALSE(drawn.isNull()) << reader.errorString().toStdString();
            EXPECT_LT(meanDifference(drawn, expected), 6.0) << "Qt's SVG renderer";
            ++readers;
        }
        const QString rsvg = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
        if (!rsvg.isEmpty()) {
            QProcess convert;
            convert.start(rsvg, {QStringLiteral("-w"), QString::number(size), QStringLiteral("-h"),
                                 QString::number(size), svg});
            ASSERT_TRUE(convert.waitForFinished(30000));
            ASSERT_EQ(convert.exitCode(), 0) << convert.readAllStandardError().toStdString();
            const QImage drawn = QImage::fromData(convert.readAllStandardOutput(), "PNG");
            ASSERT_EQ(drawn.size(), QSize(size, size));
            EXPECT_LT(meanDifference(drawn, expected), 6.0) << "librsvg";
            ++readers;
        }
    }
    if (readers == 0)
        GTEST_SKIP() << "no SVG reader: neither Qt's svg image plugin nor rsvg-convert (librsvg2-bin)";
}

// The Windows icon file holds every size up to 256, each the picture of that
// size, as Explorer reads it: the entries are found through the file's own
// directory and decoded one by one.
TEST(IconPictures, WindowsIconHoldsEverySizeUpTo256)
{
    QFile file(iconFile(QStringLiteral("tintwell.ico")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    ASSERT_GE(data.size(), 6);
    const auto word = [&](qsizetype at) { return qFromLittleEndian<quint16>(data.constData() + at); };
    const auto dword = [&](qsizetype at) { return qFromLittleEndian<quint32>(data.constData() + at); };
    ASSERT_EQ(word(0), 0);
    ASSERT_EQ(word(2), 1);  // an icon, not a cursor
    const int count = word(4);
    ASSERT_GE(data.size(), 6 + 16 * count);
    QList<int> sizes;
    for (int entry = 0; entry < count; ++entry) {
        const qsizetype at = 6 + 16 * entry;
        const int side = quint8(data.at(at)) == 0 ? 256 : quint8(data.at(at));
        sizes.append(side);
        const quint32 length = dword(at + 8);
        const quint32 offset = dword(at + 12);
        ASSERT_LE(qsizetype(offset) + qsizetype(length), data.size());
        // One entry as an icon file of its own, for Qt's reader.
        QByteArray single;
        single.append(data.left(4));
        single.append("\x01\x00", 2);
        QByteArray directory = data.mid(at, 16);
        qToLittleEndian<quint32>(6 + 16, directory.data() + 12);
        single.append(directory);
        single.append(data.mid(offset, length));
        const QImage picture = QImage::fromData(single, "ICO");
        SCOPED_TRACE(side);
        ASSERT_EQ(picture.size(), QSize(side, side));
        EXPECT_EQ(premultiplied(picture), premultiplied(QImage(iconFile(QStringLiteral("tintwell-%1.png").arg(side)))));
    }
    EXPECT_EQ(sizes, (QList<int>{16, 24, 32, 48, 64, 128, 256}));
}

}  // namespace
}  // namespace tintwell
