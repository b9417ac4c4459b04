#pragma once

// What must hold for any bytes read as a picture, shared by the fuzz target
// (fuzz/preview_fuzz.cpp) and the test that replays its corpus: a read
// gives either a picture or a sentence naming the file, never both; a
// picture fits the limit asked for, and its facts and colour count agree
// with it.

#include "preview/picturedecode.h"

#include <QDir>
#include <QString>

namespace tintwell::previewcheck {

// An empty string when `path`, read with `limit`, keeps every promise;
// otherwise what broke.
inline QString check(const QString& path, QSize limit)
{
    const LangText english;
    DecodedPicture decoded = decodePicture(path, limit, english);
    const ReadPicture& picture = decoded.picture;
    const PictureFacts& facts = picture.facts;
    if (!picture.error.isEmpty()) {
        if (!picture.image.isNull() || !decoded.full.isNull() || decoded.countLater)
            return QStringLiteral("a picture came with an error");
        if (!picture.error.contains(QDir::toNativeSeparators(path)))
            return QStringLiteral("the error names no file: ") + picture.error;
        return {};
    }
    if (picture.image.isNull())
        return QStringLiteral("neither a picture nor an error");
    if (picture.image.width() > limit.width() || picture.image.height() > limit.height())
        return QStringLiteral("the picture exceeds the limit");
    if (picture.scaled == (picture.image.size() == facts.size))
        return QStringLiteral("scaled says otherwise than the sizes");
    if (facts.size.isEmpty() || facts.bitsPerPixel <= 0)
        return QStringLiteral("facts without a size or depth");
    if (facts.palette.size() > 256)
        return QStringLiteral("a palette of more than 256 entries");
    const qint64 pixels = qint64(facts.size.width()) * facts.size.height();
    if (!decoded.full.isNull() && decoded.countLater)
        return QStringLiteral("two ways to count later");
    const qint64 count = decoded.countLater ? decoded.countLater(nullptr)
        : decoded.full.isNull()             ? facts.colourCount
                                            : countColours(decoded.full);
    if (count < 1 || count > pixels)
        return QStringLiteral("a colour count out of range: %1").arg(count);
    if ((!decoded.full.isNull() || decoded.countLater) && facts.colourCount != -1)
        return QStringLiteral("a count both at once and later");
    return {};
}

}  // namespace tintwell::previewcheck
