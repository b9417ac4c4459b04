#pragma once

#include "core/langtext.h"

#include <QImage>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QSize>
#include <QString>

#include <memory>

namespace tintwell {

// What a picture file says about itself, read from its header before any
// pixel is decoded, and the colours it was found to hold.
struct PictureFacts {
    QString path;
    QString format;           // "bmp", "tga", "pcx", by the file's suffix
    QSize size;               // pixels, from the header
    int bitsPerPixel = 0;     // as the file stores it (1, 4, 8, 15, 16, 24, 32)
    qint64 fileBytes = 0;
    qint64 colourCount = -1;  // distinct colours; -1 while not counted yet
    QList<QRgb> palette;      // the file's own palette; empty for true colour
};

struct ReadPicture {
    PictureFacts facts;
    QImage image;   // the picture, or scaled down to fit the limit asked for
    bool scaled = false;
    QString error;  // empty when read; else a plain sentence naming what is wrong
};

// Reads pictures off the calling thread, one request at a time per reader
// (requests made while one is read are read after it, in order); the
// results arrive as signals on the reader's thread. Deleting the reader
// while it works is safe (the result is dropped).
//
// BMP is read by Qt itself; TGA and PCX by the two image plugins in the
// program's own plugin folder, loaded on the first read that needs them.
class PictureReader : public QObject {
    Q_OBJECT
public:
    explicit PictureReader(QObject* parent = nullptr);
    ~PictureReader() override;

    // The language the error sentences are given in; English until set.
    void setLanguageTexts(const LangText& texts);

    // `limit`: the most pixels the returned image holds (a huge picture is
    // scaled down to fit, keeping its facts exact).
    void read(const QString& path, QSize limit = QSize(4096, 4096));

signals:
    void pictureRead(const tintwell::ReadPicture& picture);
    // A count that came after pictureRead (counting a big picture takes a while).
    void coloursCounted(const QString& path, qint64 count);

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

}  // namespace tintwell

Q_DECLARE_METATYPE(tintwell::ReadPicture)
