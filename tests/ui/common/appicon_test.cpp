#include "ui/common/appicon.h"

#include "testsupport.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

namespace tintwell {
namespace {

// The icon built into the program is the picture shipped for the desktop's
// menu, pixel for pixel: redrawing one without the other shows here.
TEST(applicationIcon, IsTheShippedPicture)
{
    const QIcon icon = applicationIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(32, 32)});
    const QImage built = icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage shipped =
        QImage(QDir(QStringLiteral(TINTWELL_DATA_DIR)).filePath(QStringLiteral("tintwell.png")))
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(shipped.size(), QSize(32, 32));
    EXPECT_EQ(built, shipped);
    // (Compared premultiplied, as a pixmap holds them.) A drawn picture, not
    // one flat colour.
    EXPECT_NE(built.pixel(16, 8), built.pixel(8, 12));
}

}  // namespace
}  // namespace tintwell
