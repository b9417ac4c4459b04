#include "ui/common/appicon.h"

#include "core/textfile.h"

#include <QImage>
#include <QPixmap>

namespace tintwell {

namespace {
// A 32 x 32 picture takes a few kilobytes; more than this is not our icon.
constexpr qint64 maxIconBytes = 4 * 1024 * 1024;
}  // namespace

QIcon applicationIcon(const QString& programFolder)
{
    constexpr int side = 32;
    // Read through the same open as every other file of the program folder,
    // so a pipe under the icon's name cannot hold up the start.
    const TextFileRead file = readTextFile(programFolder + QStringLiteral("/tintwell.png"), maxIconBytes);
    if (file.status != TextFileRead::Status::Read || !file.complete)
        return QIcon();
    QImage image = QImage::fromData(file.bytes);
    if (image.isNull())
        return QIcon();
    // The windows place the picture in a 32 x 32 cell; another size would be
    // cropped or stretched there.
    if (image.size() != QSize(side, side))
        image = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return QIcon(QPixmap::fromImage(image));
}

}  // namespace tintwell
