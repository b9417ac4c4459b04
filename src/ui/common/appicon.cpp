/*
 * Wraps the built-in 32-bit ARGB pixels in an image without copying them, then copies them into
 * the icon's pixmap.
 */
#include "ui/common/appicon.h"

#include "ui/common/appiconpixels.h"

#include <QImage>
#include <QPixmap>

namespace tintwell {

QIcon applicationIcon()
{
    const QImage image(reinterpret_cast<const uchar*>(appIconPixels), appIconSide, appIconSide,
                       QImage::Format_ARGB32);
    return QIcon(QPixmap::fromImage(image));
}

}  // namespace tintwell
