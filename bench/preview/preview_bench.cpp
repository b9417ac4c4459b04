// The preview's readers on big pictures, as a preview reads the tool's
// result: the time from the tool's end (read() called) to pictureRead and
// to the colour count, the longest the window thread's event loop stalled
// meanwhile, and the process's own peak memory.
//
//   bench_preview write FOLDER     writes the pictures (4096 x 4096 of each
//                                  type, the biggest the budget takes whole,
//                                  and 20,000 x 20,000, read in bands)
//   bench_preview read FILE [N] [whole]
//                                  reads FILE N times (default 2: the first
//                                  read loads the plugin, as a first preview
//                                  does) in this process; `whole` has the
//                                  reader decode a big coded PCX from its
//                                  first row to its last alone, as before
//                                  it was decoded in bands on several threads
#include "benchsupport.h"

#include "preview/picturedecode.h"
#include "preview/picturereader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>

#include <cstdio>
#include <limits>
#include <optional>

namespace {

using namespace tintwell;
using tintwell::bench::StallProbe;
using tintwell::bench::msSince;
using tintwell::bench::ownPeakMegabytes;

// Many colours and no long runs, as a dithered photograph gives: the worst
// case for run-length coding and for counting.
QImage trueColour(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            line[x] = qRgb((x * 255 / width) ^ (seed >> 29), (y * 255 / height) ^ ((seed >> 26) & 7), (seed >> 16) & 0xff);
        }
    }
    return image;
}

QImage withAlpha(const QImage& image)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            line[x] = (line[x] & 0xffffff) | (quint32((x + y) & 1 ? 255 : 128) << 24);
    }
    return out;
}

QImage palette8(int width, int height)
{
    QImage image(width, height, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < 256; ++i)
        table.append(qRgb(i, (i * 7) & 0xff, 255 - i));
    image.setColorTable(table);
    quint32 seed = 777;
    for (int y = 0; y < height; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            line[x] = uchar(((x >> 4) + (y >> 4) + ((seed >> 30) & 1)) & 0xff);
        }
    }
    return image;
}

bool save(const QImage& image, const QString& path, const char* format)
{
    QImageWriter writer(path, format);
    if (!writer.write(image)) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
        return false;
    }
    std::printf("wrote %s (%lld MB)\n", qPrintable(QFileInfo(path).fileName()), QFileInfo(path).size() / 1000000);
    return true;
}

// A 24-bit BMP of noise written row by row: the picture whole would take
// 1.6 GB to hold before writing.
bool writeBigBmp24(const QString& path, int width, int height)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const qint64 stride = (qint64(width) * 24 + 31) / 32 * 4;
    QByteArray header(54, '\0');
    auto put32 = [&](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            header[at + i] = char((v >> (8 * i)) & 0xff);
    };
    header[0] = 'B';
    header[1] = 'M';
    put32(2, quint32(54 + stride * height));
    put32(10, 54);
    put32(14, 40);
    put32(18, quint32(width));
    put32(22, quint32(height));
    put32(26, 1 | (24 << 16));
    put32(34, quint32(stride * height));
    bool ok = file.write(header) == header.size();
    QByteArray row(stride, '\0');
    quint32 seed = 4242;
    for (int y = 0; y < height && ok; ++y) {
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            row[3 * x] = char((seed >> 16) & 0xff);
            row[3 * x + 1] = char((y * 255 / height) ^ ((seed >> 26) & 7));
            row[3 * x + 2] = char((x * 255 / width) ^ (seed >> 29));
        }
        ok = file.write(row) == row.size();
    }
    std::printf("wrote %s (%lld MB)\n", qPrintable(QFileInfo(path).fileName()), file.size() / 1000000);
    return ok;
}

int writeCase(const QString& folder)
{
    QDir().mkpath(folder);
    const QDir dir(folder);
    // The plugins write PCX (run-length coded) and TGA (uncompressed) too.
    QCoreApplication::addLibraryPath(QFileInfo(QStringLiteral(TINTWELL_PREVIEW_PLUGINS)).path());
    bool ok = true;
    {
        const QImage rgb = trueColour(4096, 4096);
        ok &= save(rgb, dir.filePath(QStringLiteral("bmp-24bit-4096.bmp")), "bmp");
        ok &= save(rgb, dir.filePath(QStringLiteral("tga-24bit-4096.tga")), "tga");
        ok &= save(withAlpha(rgb), dir.filePath(QStringLiteral("tga-32bit-4096.tga")), "tga");
        ok &= save(rgb, dir.filePath(QStringLiteral("pcx-24bit-4096.pcx")), "pcx");
    }
    {
        const QImage indexed = palette8(4096, 4096);
        ok &= save(indexed, dir.filePath(QStringLiteral("bmp-8bit-4096.bmp")), "bmp");
        ok &= save(indexed, dir.filePath(QStringLiteral("pcx-8bit-4096.pcx")), "pcx");
    }
    // The biggest square the budget takes at 32 bits a pixel.
    ok &= save(trueColour(5792, 5792), dir.filePath(QStringLiteral("bmp-24bit-5792.bmp")), "bmp");
    ok &= save(palette8(5792, 5792), dir.filePath(QStringLiteral("pcx-8bit-5792.pcx")), "pcx");
    ok &= save(palette8(20000, 20000), dir.filePath(QStringLiteral("pcx-8bit-20000.pcx")), "pcx");
    ok &= save(palette8(20000, 20000), dir.filePath(QStringLiteral("bmp-8bit-20000.bmp")), "bmp");
    ok &= writeBigBmp24(dir.filePath(QStringLiteral("bmp-24bit-20000.bmp")), 20000, 20000);
    return ok ? 0 : 1;
}

int readCase(const QString& path, int rounds)
{
    setPreviewPluginFolder(QStringLiteral(TINTWELL_PREVIEW_PLUGINS));
    StallProbe probe;
    PictureReader reader;
    for (int round = 1; round <= rounds; ++round) {
        std::optional<ReadPicture> picture;
        std::optional<qint64> later;
        double readMs = 0, countMs = 0;
        QElapsedTimer clock;
        QObject::connect(&reader, &PictureReader::pictureRead, &reader, [&](const ReadPicture& read) {
            readMs = msSince(clock);
            picture = read;
        }, Qt::SingleShotConnection);
        QObject::connect(&reader, &PictureReader::coloursCounted, &reader, [&](const QString&, qint64 count) {
            countMs = msSince(clock);
            later = count;
        }, Qt::SingleShotConnection);
        tintwell::bench::runEventLoopFor(50);
        probe.reset();
        clock.start();
        reader.read(path);
        while (!picture || (picture->error.isEmpty() && picture->facts.colourCount < 0 && !later)) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (clock.elapsed() > 120000)
                break;
        }
        if (!picture) {
            std::printf("%s: no picture within 120 s\n", qPrintable(QFileInfo(path).fileName()));
            return 1;
        }
        const PictureFacts& facts = picture->facts;
        std::printf("%-22s round %d: picture %7.1f ms, colours %7.1f ms (%lld), %dx%d %d-bit%s, longest stall %5.1f ms, peak %6.1f MiB%s%s\n",
                    qPrintable(QFileInfo(path).fileName()), round, readMs,
                    later ? countMs : readMs, later ? *later : facts.colourCount, facts.size.width(), facts.size.height(),
                    facts.bitsPerPixel, picture->scaled ? " scaled" : "", probe.longestMs(), ownPeakMegabytes(),
                    picture->error.isEmpty() ? "" : ": ", qPrintable(picture->error));
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() >= 3 && arguments[1] == QLatin1String("write"))
        return writeCase(arguments[2]);
    if (arguments.size() >= 3 && arguments[1] == QLatin1String("read")) {
        if (arguments.size() >= 5 && arguments[4] == QLatin1String("whole"))
            setPreviewParallelBandPixels(std::numeric_limits<qint64>::max());
        return readCase(arguments[2], arguments.size() >= 4 ? arguments[3].toInt() : 2);
    }
    std::fprintf(stderr, "usage: bench_preview write FOLDER | read FILE [rounds] [whole]\n");
    return 2;
}
