#pragma once

#include "preview/picturereader.h"

#include <atomic>
#include <functional>
#include <optional>

class QIODevice;

namespace tintwell {

// The most bytes a decoded picture may take at once. It is Qt's own
// allocation limit, which Qt's readers apply at 32 bits a pixel whatever
// the depth: up to 32 million pixels (a 5792 x 5792 picture), fewer for a
// TGA, whose reader holds the file's pixels besides the picture. A bigger
// picture is decoded in bands of rows, each scaled into the view's copy as
// it comes, where its rows can be cut apart (every type, run-length coded
// ones by walking their codes; not a run-length BMP whose codes run past a
// row's end or move down past a band's end, which is refused). With the
// scaled copy (at most 64 MiB for a 4096 x 4096 view) the preview stays
// within about 200 MiB.
inline constexpr qint64 defaultPreviewDecodeBudget = qint64(128) * 1024 * 1024;
qint64 previewDecodeBudget();
// Tests lower it, so that a small picture counts as a big one.
void setPreviewDecodeBudget(qint64 bytes);

// A picture of at least this many pixels within the budget is decoded in
// bands of rows on several threads and put together, rather than by the
// reader alone from its first row to its last, where its rows can be told
// apart: uncompressed BMP, TGA and PCX, and a run-length PCX.
inline constexpr qint64 defaultParallelBandPixels = qint64(1) << 21;
qint64 previewParallelBandPixels();
// Tests lower it, so that a small picture is decoded so too.
void setPreviewParallelBandPixels(qint64 pixels);

// Pictures up to this many pixels have their colours counted before the
// picture is handed over; bigger ones after it.
inline constexpr qint64 countAtOnceLimit = qint64(1) << 20;

// The facts a picture's header gives: its size, how many bits a pixel
// takes in the file and its palette. `head` is the start of the file (at
// least its header), `tail` its last bytes (a 256-colour PCX keeps its
// palette there). Nothing here decodes a pixel.
struct HeaderFacts {
    QSize size;
    int bitsPerPixel = 0;
    QList<QRgb> palette;
    // Bytes a decoded picture takes in memory, as the readers lay it out.
    qint64 decodedBytes = 0;
    // The least a whole file takes, where its pixels are stored
    // uncompressed; 0 where that cannot be told from the header.
    qint64 leastFileBytes = 0;
};
std::optional<HeaderFacts> readHeaderFacts(const QString& format, const QByteArray& head,
                                           const QByteArray& tail);

// The picture's format from its file name: "bmp", "tga" or "pcx"; empty for
// any other name.
QString formatForPath(const QString& path);

struct DecodedPicture {
    ReadPicture picture;
    QImage full;               // the whole picture while its colours are still to count
    // For a picture read in bands whose colours are still to count: counts
    // them (reading the file again), -1 when cancelled or when the file no
    // longer reads as it did.
    std::function<qint64(const std::atomic<bool>*)> countLater;
    // How many bands of rows the picture was decoded in; 0 when the reader
    // decoded the whole file at once.
    int bands = 0;
};

// Reads `path` on the calling thread: the header's facts, then the picture,
// scaled down to fit `limit`. Pictures of up to countAtOnceLimit pixels come
// with their colours counted; for bigger ones `full` holds the picture to
// count, or, for one read in bands, `countLater` counts them when the bands'
// own count could not tell (translucent pixels). `cancelled`, when given and
// set, stops the work early.
DecodedPicture decodePicture(const QString& path, QSize limit, const LangText& texts,
                             const std::atomic<bool>* cancelled = nullptr);

// The number of distinct colours (ARGB values) in `image`; -1 when
// cancelled. Takes a few MiB whatever the picture's size.
qint64 countColours(const QImage& image, const std::atomic<bool>* cancelled = nullptr);

// The folder the TGA and PCX plugins are loaded from: `imageformats` beside
// the program, unless set (tests, benchmarks).
QString previewPluginFolder();
void setPreviewPluginFolder(const QString& folder);

}  // namespace tintwell
