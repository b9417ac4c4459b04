#include "ui/common/appicon.h"

#include <QImage>
#include <QImageReader>
#include <QPixmap>

namespace tintwell {

QIcon applicationIcon(const QString& programFolder)
{
    constexpr int side = 32;
    QImageReader reader(programFolder + QStringLiteral("/tintwell.png"));
    QImage image = reader.read();
    if (image.isNull())
        return QIcon();
    // The windows place the picture in a 32 x 32 cell; another size would be
    // cropped or stretched there.
    if (image.size() != QSize(side, side))
        image = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return QIcon(QPixmap::fromImage(image));
}

}  // namespace tintwell
