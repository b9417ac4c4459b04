#include "ui/common/appicon.h"

#include "testsupport.h"

#include <QImage>

#include <gtest/gtest.h>

namespace tintwell {
namespace {

TEST(applicationIcon, LoadsTheShippedPicture)
{
    const QIcon icon = applicationIcon(QStringLiteral(TINTWELL_DATA_DIR));
    ASSERT_FALSE(icon.isNull());
    const QImage image = icon.pixmap(QSize(32, 32)).toImage();
    EXPECT_EQ(image.size(), QSize(32, 32));
    // A drawn picture, not one flat colour.
    EXPECT_NE(image.pixel(16, 8), image.pixel(8, 12));
}

TEST(applicationIcon, MissingOrBrokenFileGivesNoIcon)
{
    test::TestEnvironment env;
    EXPECT_TRUE(applicationIcon(env.folder()).isNull());

    env.writeFile(QStringLiteral("tintwell.png"), "not a picture at all");
    EXPECT_TRUE(applicationIcon(env.folder()).isNull());

    // A real PNG header with the rest missing.
    env.writeFile(QStringLiteral("tintwell.png"), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    EXPECT_TRUE(applicationIcon(env.folder()).isNull());
}

TEST(applicationIcon, OtherSizesAreFittedToThirtyTwo)
{
    test::TestEnvironment env;
    QImage big(128, 64, QImage::Format_ARGB32);
    big.fill(Qt::blue);
    ASSERT_TRUE(big.save(env.path(QStringLiteral("tintwell.png"))));
    const QIcon icon = applicationIcon(env.folder());
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(32, 16)});
}

}  // namespace
}  // namespace tintwell
