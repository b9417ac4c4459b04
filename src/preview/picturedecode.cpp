#include "preview/picturedecode.h"

#include "core/readonlyfile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageIOHandler>
#include <QImageIOPlugin>
#include <QImageReader>
#include <QMutex>
#include <QPluginLoader>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <vector>

namespace tintwell {

namespace {

quint16 u16(const QByteArray& b, int at)
{
    return quint16(uchar(b[at]) | (uchar(b[at + 1]) << 8));
}

quint32 u32(const QByteArray& b, int at)
{
    return quint32(u16(b, at)) | (quint32(u16(b, at + 2)) << 16);
}

// A row of `bits`-bit pixels as QImage lays it out: 32-bit aligned.
qint64 imageStride(qint64 width, int bits)
{
    return (width * bits + 31) / 32 * 4;
}

// A BMP header may claim 2^31 pixels each way, whose bytes at 4 a pixel
// are more than 64 bits count; such a product stops at a bound beyond any
// file or memory, so that sums and comparisons of them stay right.
qint64 boundedProduct(qint64 a, qint64 b)
{
    constexpr qint64 bound = qint64(1) << 56;
    qint64 product = 0;
    if (__builtin_mul_overflow(a, b, &product) || product > bound)
        return bound;
    return product;
}

std::optional<HeaderFacts> bmpFacts(const QByteArray& head)
{
    if (head.size() < 26 || head[0] != 'B' || head[1] != 'M')
        return std::nullopt;
    const quint32 infoSize = u32(head, 14);
    HeaderFacts facts;
    int entryBytes = 4;
    qint64 colourEntries = 0;
    if (infoSize == 12) {
        // The old OS/2 header: 16-bit sizes, three-byte palette entries.
        facts.size = QSize(u16(head, 18), u16(head, 20));
        facts.bitsPerPixel = u16(head, 24);
        entryBytes = 3;
    } else if (infoSize >= 40 && head.size() >= 54) {
        const qint32 width = qint32(u32(head, 18));
        const qint32 height = qint32(u32(head, 22));
        if (width <= 0 || height == 0 || height == std::numeric_limits<qint32>::min())
            return std::nullopt;
        facts.size = QSize(width, height < 0 ? -height : height);
        facts.bitsPerPixel = u16(head, 28);
        colourEntries = u32(head, 46);
    } else {
        return std::nullopt;
    }
    const int bits = facts.bitsPerPixel;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return std::nullopt;
    if (bits <= 8) {
        const qint64 most = qint64(1) << bits;
        if (colourEntries <= 0 || colourEntries > most)
            colourEntries = most;
        const qint64 first = 14 + qint64(infoSize);
        for (qint64 i = 0; i < colourEntries && first + (i + 1) * entryBytes <= head.size(); ++i) {
            const qint64 at = first + i * entryBytes;
            facts.palette.append(qRgb(uchar(head[at + 2]), uchar(head[at + 1]), uchar(head[at])));
        }
    }
    // Uncompressed rows lie at known places: a file that ends before the
    // last of them is cut short, which Qt's reader would not say.
    const quint32 compression = infoSize >= 40 ? u32(head, 30) : 0;
    if (compression == 0 || compression == 3)
        facts.leastFileBytes =
            qint64(u32(head, 10)) + boundedProduct(imageStride(facts.size.width(), bits), facts.size.height());
    // A run-length coded one says how many bytes its runs take.
    else if (compression == 1 || compression == 2)
        facts.leastFileBytes = qint64(u32(head, 10)) + u32(head, 34);
    // Qt's reader gives a 1-bit picture as 1-bit, 4- and 8-bit ones as 8-bit
    // and the rest as 32-bit.
    const int decodedBits = bits == 1 ? 1 : bits <= 8 ? 8 : 32;
    facts.decodedBytes = boundedProduct(imageStride(facts.size.width(), decodedBits), facts.size.height());
    return facts;
}

std::optional<HeaderFacts> tgaFacts(const QByteArray& head)
{
    if (head.size() < 18)
        return std::nullopt;
    const int idLength = uchar(head[0]);
    const int mapType = uchar(head[1]);
    const int imageType = uchar(head[2]);
    const int mapLength = u16(head, 5);
    const int mapBits = uchar(head[7]);
    HeaderFacts facts;
    facts.size = QSize(u16(head, 12), u16(head, 14));
    facts.bitsPerPixel = uchar(head[16]);
    // 1, 2, 3: palette, true colour, grey; 9, 10, 11 the same run-length
    // coded.
    const int kind = imageType & 7;
    if ((imageType & ~8) < 1 || (imageType & ~8) > 3 || facts.size.isEmpty() || mapType > 1)
        return std::nullopt;
    const int bits = facts.bitsPerPixel;
    if (bits != 8 && bits != 15 && bits != 16 && bits != 24 && bits != 32)
        return std::nullopt;
    if (kind == 1) {
        if (mapType != 1 || mapLength == 0)
            return std::nullopt;
        const int entryBytes = (mapBits + 7) / 8;
        const qint64 first = 18 + idLength;
        for (int i = 0; i < std::min(mapLength, 256) && entryBytes >= 2 && entryBytes <= 4; ++i) {
            const qint64 at = first + qint64(i) * entryBytes;
            if (at + entryBytes > head.size())
                break;
            if (entryBytes == 2) {
                const quint16 v = u16(head, int(at));
                facts.palette.append(qRgb(((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31, (v & 31) * 255 / 31));
            } else if (entryBytes == 3) {
                facts.palette.append(qRgb(uchar(head[at + 2]), uchar(head[at + 1]), uchar(head[at])));
            } else {
                facts.palette.append(qRgba(uchar(head[at + 2]), uchar(head[at + 1]), uchar(head[at]), uchar(head[at + 3])));
            }
        }
    }
    if (imageType < 8) {
        const qint64 map = mapType == 1 ? qint64(mapLength) * ((mapBits + 7) / 8) : 0;
        facts.leastFileBytes = 18 + idLength + map + qint64(facts.size.width()) * facts.size.height() * ((bits + 7) / 8);
    }
    // The reader decodes into a buffer of the file's pixels, then into a
    // 32-bit picture.
    facts.decodedBytes = qint64(facts.size.width()) * facts.size.height() * ((bits + 7) / 8)
        + imageStride(facts.size.width(), 32) * facts.size.height();
    return facts;
}

std::optional<HeaderFacts> pcxFacts(const QByteArray& head, const QByteArray& tail)
{
    if (head.size() < 128 || uchar(head[0]) != 10)
        return std::nullopt;
    const int bitsPerPlane = uchar(head[3]);
    const int planes = uchar(head[65]);
    const int xMin = u16(head, 4), yMin = u16(head, 6), xMax = u16(head, 8), yMax = u16(head, 10);
    if (xMax < xMin || yMax < yMin)
        return std::nullopt;
    HeaderFacts facts;
    facts.size = QSize(xMax - xMin + 1, yMax - yMin + 1);
    facts.bitsPerPixel = bitsPerPlane * planes;
    const int bits = facts.bitsPerPixel;
    const bool known = (bitsPerPlane == 1 && (planes == 1 || planes == 3 || planes == 4))
        || (bitsPerPlane == 2 && planes == 1) || (bitsPerPlane == 4 && planes == 1)
        || (bitsPerPlane == 8 && (planes == 1 || planes == 3 || planes == 4));
    if (!known)
        return std::nullopt;
    if (bits <= 4) {
        for (int i = 0; i < (1 << bits); ++i)
            facts.palette.append(qRgb(uchar(head[16 + 3 * i]), uchar(head[17 + 3 * i]), uchar(head[18 + 3 * i])));
        // A 1-bit picture whose header leaves its two colours alike is
        // black and white, as its reader shows it.
        if (bits == 1 && facts.palette[0] == facts.palette[1])
            facts.palette = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    } else if (bits == 8 && tail.size() >= 769 && uchar(tail[tail.size() - 769]) == 12) {
        const qint64 first = tail.size() - 768;
        for (int i = 0; i < 256; ++i)
            facts.palette.append(qRgb(uchar(tail[first + 3 * i]), uchar(tail[first + 3 * i + 1]),
                                      uchar(tail[first + 3 * i + 2])));
    }
    if (uchar(head[2]) == 0)
        facts.leastFileBytes = 128 + qint64(u16(head, 66)) * planes * facts.size.height();
    const int decodedBits = bits == 1 ? 1 : bits <= 8 ? 8 : 32;
    facts.decodedBytes = imageStride(facts.size.width(), decodedBits) * facts.size.height();
    return facts;
}

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString upper(const QString& format)
{
    return format.toUpper();
}

// The plugins, loaded once and kept for the rest of the run: Qt never
// unloads an image plugin either, and a handler made by one may still be
// reading on another thread.
struct PluginShelf {
    QMutex mutex;
    QString folder;
    bool folderSet = false;
    std::map<QString, QImageIOPlugin*> loaded;
    std::vector<QPluginLoader*> loaders;  // kept, so the libraries stay loaded
};

PluginShelf& pluginShelf()
{
    static PluginShelf* const shelf = new PluginShelf;
    return *shelf;
}

QString pluginFileName(const QString& format)
{
#ifdef Q_OS_WIN
    return QStringLiteral("kimg_%1.dll").arg(format);
#else
    // CMake names a module .so on macOS too.
    return QStringLiteral("kimg_%1.so").arg(format);
#endif
}

// The plugin for `format`, or nullptr with `error` saying why. A plugin
// linked into the program (the fuzzing build) serves first.
QImageIOPlugin* pluginFor(const QString& format, QString* where, QString* error)
{
    PluginShelf& shelf = pluginShelf();
    QMutexLocker lock(&shelf.mutex);
    auto found = shelf.loaded.find(format);
    if (found != shelf.loaded.end())
        return found->second;
    const QByteArray key = format.toLatin1();
    for (QObject* instance : QPluginLoader::staticInstances()) {
        auto* plugin = qobject_cast<QImageIOPlugin*>(instance);
        if (plugin && (plugin->capabilities(nullptr, key) & QImageIOPlugin::CanRead)) {
            shelf.loaded[format] = plugin;
            return plugin;
        }
    }
    const QString folder = shelf.folderSet
        ? shelf.folder
        : QCoreApplication::applicationDirPath() + QStringLiteral("/imageformats");
    const QString file = QDir(folder).filePath(pluginFileName(format));
    *where = nativePath(file);
    auto* loader = new QPluginLoader(file);
    QObject* instance = loader->instance();
    auto* plugin = qobject_cast<QImageIOPlugin*>(instance);
    if (!plugin || !(plugin->capabilities(nullptr, key) & QImageIOPlugin::CanRead)) {
        *error = instance ? QStringLiteral("it reads no %1").arg(upper(format)) : loader->errorString();
        delete loader;
        return nullptr;
    }
    shelf.loaded[format] = plugin;
    shelf.loaders.push_back(loader);
    return plugin;
}

// Reads the picture from `file` with the handler `handler` (the plugin's)
// or, for BMP, Qt's own reader.
bool decodeDevice(QIODevice& file, const QString& format, QImageIOPlugin* plugin, QSize expected, QImage* image)
{
    if (!plugin) {
        // Where the BMP header is, before the reader moves past it.
        const QByteArray start = file.peek(34);
        const quint32 compression = start.size() >= 34 && start.startsWith("BM") ? u32(start, 30) : 0;
        QImageReader reader(&file, format.toLatin1());
        reader.setDecideFormatFromContent(false);
        // Qt's reader gives a picture stored top row first (a negative
        // height in the file) a negative height.
        const QSize size = reader.size();
        if (QSize(size.width(), std::abs(size.height())) != expected)
            return false;
        // Run-length codes may skip pixels (a move, a line ended early),
        // which Qt's reader leaves as the memory held them. It decodes into
        // a picture of the right size and format that it is given, so it
        // gets one whose pixels are all the first palette entry.
        if (compression == 1 || compression == 2) {
            *image = QImage(expected, QImage::Format_Indexed8);
            if (!image->isNull())
                image->fill(0);
        }
        return reader.read(image);
    }
    std::unique_ptr<QImageIOHandler> handler(plugin->create(&file, format.toLatin1()));
    if (!handler || !handler->canRead())
        return false;
    // The budget was judged by the header as read here; a reader that sees
    // another size sees another picture.
    if (handler->supportsOption(QImageIOHandler::Size) && handler->option(QImageIOHandler::Size).toSize() != expected)
        return false;
    return handler->read(image) && !image->isNull();
}

// The pixels a PCX line's bytes cover: its header's bytes per line and
// bits per plane; the width when the header says nothing of either.
qint64 pcxCoveredWidth(const QByteArray& head, int width)
{
    const int bitsPerPlane = head.size() > 3 ? int(uchar(head[3])) : 0;
    const qint64 lineBytes = head.size() > 67 ? u16(head, 66) : 0;
    return bitsPerPlane > 0 && lineBytes > 0 ? lineBytes * 8 / bitsPerPlane : width;
}

// Where a PCX line's bytes cover fewer pixels than its width, the reader
// leaves the pixels past them as the memory held them: they are set to
// the first palette entry (black in true colour), so that the view never
// shows stale memory and two reads of one file agree.
void blankPastCoveredWidth(QImage& image, qint64 covered)
{
    const int width = image.width();
    if (covered >= width || image.isNull())
        return;
    const int from = int(std::max<qint64>(0, covered));
    for (int y = 0; y < image.height(); ++y) {
        uchar* line = image.scanLine(y);
        switch (image.format()) {
        case QImage::Format_Mono:
        case QImage::Format_MonoLSB:
            for (int x = from; x < width; ++x) {
                const int bit = image.format() == QImage::Format_Mono ? 7 - (x & 7) : (x & 7);
                line[x >> 3] = uchar(line[x >> 3] & ~(1 << bit));
            }
            break;
        case QImage::Format_Indexed8:
            std::fill(line + from, line + width, uchar(0));
            break;
        default:
            for (int x = from; x < width; ++x)
                image.setPixel(x, y, qRgb(0, 0, 0));
            break;
        }
    }
}

bool isCancelled(const std::atomic<bool>* cancelled)
{
    return cancelled && cancelled->load(std::memory_order_relaxed);
}

std::atomic<qint64> decodeBudget{defaultPreviewDecodeBudget};

// ---- Reading a big picture in bands ----
//
// None of the readers decodes part of a picture, but for most variants a
// band of rows can be handed to them as a picture of its own: the file's
// header with the height (and the sizes that follow from it) set to the
// band's, then the band's rows as the file stores them. The reader decodes
// each band, which is scaled into the view's copy and counted, and let go.

// Where a picture's rows lie and how a band's header is made.
struct BandPlan {
    QString path;
    QString format;
    QImageIOPlugin* plugin = nullptr;
    QSize size;
    QByteArray header;       // the file's bytes before its first row
    QByteArray tail;         // bytes the reader looks for after the rows (a PCX palette)
    qint64 rowBytes = 0;     // bytes a row takes in the file, where fixed
    bool bottomUp = false;   // the file stores the last row first
    bool pcxRuns = false;    // run-length coded PCX: rows found by walking the runs
    bool tgaRuns = false;    // run-length coded TGA: rows found by walking the packets
    bool bmpRuns = false;    // run-length coded BMP: rows found by walking the codes
    int pcxLineBytes = 0;    // a PCX plane's bytes in a row, decoded
    int pcxPlanes = 0;
    int tgaPixelBytes = 0;   // as the reader counts them: 1 to 4
    int bandRows = 0;
};

// The band's own header: the file's, with its height and the sizes that
// depend on it set to `rows` rows of `dataBytes`.
QByteArray bandHeader(const BandPlan& plan, int rows, qint64 dataBytes)
{
    QByteArray h = plan.header;
    auto put16 = [&](int at, quint32 v) {
        h[at] = char(v & 0xff);
        h[at + 1] = char((v >> 8) & 0xff);
    };
    auto put32 = [&](int at, quint32 v) {
        put16(at, v & 0xffff);
        put16(at + 2, v >> 16);
    };
    if (plan.format == QLatin1String("bmp")) {
        put32(2, quint32(h.size() + dataBytes));
        if (u32(h, 14) == 12) {
            put16(20, quint32(rows));
        } else {
            // A negative height stores the first row first; the band keeps it.
            put32(22, quint32(plan.bottomUp ? rows : -rows));
            put32(34, quint32(dataBytes));
        }
    } else if (plan.format == QLatin1String("tga")) {
        put16(14, quint32(rows));
    } else {
        put16(6, 0);
        put16(10, quint32(rows - 1));
    }
    return h;
}

// How `format`'s picture is cut into bands, or nothing where it cannot be.
std::optional<BandPlan> planBands(const QString& format, const QByteArray& head, const HeaderFacts& facts,
                                  QFile& file, qint64 budget)
{
    BandPlan plan;
    plan.format = format;
    plan.size = facts.size;
    const qint64 width = facts.size.width();
    qint64 dataOffset = 0;
    // What one row takes besides its decoded form: the band's file bytes
    // and, for a TGA, its reader's copy of them.
    qint64 rowExtra = 0;
    if (format == QLatin1String("bmp")) {
        const quint32 infoSize = u32(head, 14);
        const quint32 compression = infoSize >= 40 ? u32(head, 30) : 0;
        // 1 and 2: 8- and 4-bit run-length codes, whose rows are found by
        // walking the codes.
        plan.bmpRuns = (compression == 1 && facts.bitsPerPixel == 8) || (compression == 2 && facts.bitsPerPixel == 4);
        if (compression != 0 && compression != 3 && !plan.bmpRuns)
            return std::nullopt;
        dataOffset = u32(head, 10);
        plan.rowBytes = imageStride(width, facts.bitsPerPixel);
        plan.bottomUp = infoSize == 12 || qint32(u32(head, 22)) > 0;
        // A coded row takes at most two bytes a pixel and its end of line.
        rowExtra = plan.bmpRuns ? 2 * width + 2 : plan.rowBytes;
    } else if (format == QLatin1String("tga")) {
        const int imageType = uchar(head[2]);
        // A coded one's rows are found by walking its packets.
        plan.tgaRuns = imageType >= 8;
        const qint64 map = uchar(head[1]) == 1 ? qint64(u16(head, 5)) * ((uchar(head[7]) + 7) / 8) : 0;
        dataOffset = 18 + uchar(head[0]) + map;
        plan.rowBytes = width * ((facts.bitsPerPixel + 7) / 8);
        plan.bottomUp = !(uchar(head[17]) & 0x20);
        plan.tgaPixelBytes = facts.bitsPerPixel / 8;
        // The reader's copy of the file's pixels, and the band's bytes: a
        // coded pixel takes at most a packet's byte besides its own.
        rowExtra = plan.rowBytes + (plan.tgaRuns ? width * ((facts.bitsPerPixel + 7) / 8 + 1) : plan.rowBytes);
    } else {
        dataOffset = 128;
        plan.pcxLineBytes = u16(head, 66);
        plan.pcxPlanes = uchar(head[65]);
        // The reader decodes runs where the encoding byte is 1 and takes
        // the bytes as they are for any other value.
        plan.pcxRuns = uchar(head[2]) == 1;
        if (!plan.pcxRuns)
            plan.rowBytes = qint64(plan.pcxLineBytes) * plan.pcxPlanes;
        // A coded row takes at most two bytes for each of its bytes.
        rowExtra = 2 * qint64(plan.pcxLineBytes) * plan.pcxPlanes;
        // The 256-colour palette follows the rows, at the file's end.
        if (facts.bitsPerPixel == 8 && file.size() >= 128 + 769) {
            file.seek(file.size() - 769);
            plan.tail = file.read(769);
        }
    }
    // Bands of at most an eighth of the budget, so that a band, the view's
    // copy and the count stay well within it.
    const qint64 perRow = imageStride(width, 32) + rowExtra;
    const qint64 rows = std::min<qint64>(facts.size.height(), (budget / 8) / std::max<qint64>(perRow, 1));
    if (rows < 1 || dataOffset > (1 << 20) || dataOffset < 14)
        return std::nullopt;
    plan.bandRows = int(rows);
    if (dataOffset <= head.size()) {
        plan.header = head.left(int(dataOffset));
    } else {
        file.seek(0);
        plan.header = file.read(dataOffset);
    }
    if (plan.header.size() != dataOffset)
        return std::nullopt;
    return plan;
}

enum class BandsRead { Done, Cancelled, Damaged, CannotCut };

// Finds where each row of a run-length coded PCX ends by counting the
// bytes its runs give, without decoding a pixel. A run that crosses the
// end of a plane's line is cut there, as the reader cuts it.
class PcxRowWalker {
public:
    PcxRowWalker(QFile& file, int lineBytes, int planes) : file_(file), lineBytes_(lineBytes), planes_(planes) {}

    // Appends the coded bytes of the next `rows` rows to `out`.
    BandsRead take(int rows, QByteArray* out)
    {
        out_ = out;
        const BandsRead taken = walk(rows);
        keep();
        out_ = nullptr;
        return taken;
    }

private:
    BandsRead walk(int rows)
    {
        for (int row = 0; row < rows; ++row) {
            for (int plane = 0; plane < planes_; ++plane) {
                qint64 given = 0;
                while (given < lineBytes_) {
                    int byte = next();
                    if (byte < 0)
                        return BandsRead::Damaged;
                    // As the reader counts: above 0xc0 a run of the next byte.
                    if (byte > 0xc0) {
                        const int count = byte - 0xc0;
                        if (next() < 0)
                            return BandsRead::Damaged;
                        given += count;
                    } else {
                        ++given;
                    }
                }
            }
        }
        return BandsRead::Done;
    }

    // The bytes walked since the last keep() go to the band.
    void keep()
    {
        out_->append(buffer_.constData() + kept_, at_ - kept_);
        kept_ = at_;
    }

    int next()
    {
        if (at_ == buffer_.size()) {
            keep();
            buffer_ = file_.read(1 << 20);
            at_ = 0;
            kept_ = 0;
            if (buffer_.isEmpty())
                return -1;
        }
        return uchar(buffer_[at_++]);
    }

    QFile& file_;
    const int lineBytes_;
    const int planes_;
    QByteArray buffer_;
    qsizetype at_ = 0;
    qsizetype kept_ = 0;
    QByteArray* out_ = nullptr;
};

// A file's bytes, read in pieces of 1 MiB.
class ByteSource {
public:
    explicit ByteSource(QFile& file) : file_(file) {}

    // The next byte, or -1 at the file's end.
    int next()
    {
        if (at_ == buffer_.size() && !refill())
            return -1;
        return uchar(buffer_.constData()[at_++]);
    }

    // Appends up to `bytes` of the next bytes to `out`; how many there were.
    qint64 take(qint64 bytes, QByteArray* out)
    {
        qint64 got = 0;
        while (got < bytes && (at_ < buffer_.size() || refill())) {
            const qint64 n = std::min<qint64>(bytes - got, buffer_.size() - at_);
            out->append(buffer_.constData() + at_, n);
            at_ += n;
            got += n;
        }
        return got;
    }

private:
    bool refill()
    {
        buffer_ = file_.read(1 << 20);
        at_ = 0;
        return !buffer_.isEmpty();
    }

    QFile& file_;
    QByteArray buffer_;
    qsizetype at_ = 0;
};

// Finds a run-length coded TGA's rows by walking its packets, without
// decoding a pixel. A packet may code the end of one row and the start of
// the next; where it goes on past a band's last row it is split in two
// packets of the same kind, the first ending the band and the second
// starting the next one: a run's pixel with each part's count, a raw
// packet's pixels divided. The reader refuses a packet past the picture's
// end and fills the pixels missing from a file cut short within the
// picture's last packet; the bands do the same.
class TgaPacketWalker {
public:
    TgaPacketWalker(QFile& file, int pixelBytes) : source_(file), pixelBytes_(pixelBytes) {}

    // Appends the packets of the next `pixels` pixels to `out`; `last`
    // when they end the picture.
    BandsRead take(qint64 pixels, bool last, QByteArray* out)
    {
        while (pixels > 0) {
            Packet& p = pending_;
            if (p.count == 0) {
                const int head = source_.next();
                if (head < 0)
                    return BandsRead::Damaged;
                p.run = head & 0x80;
                p.count = (head & 0x7f) + 1;
                p.bytes.clear();
                const qint64 wanted = p.run ? pixelBytes_ : qint64(p.count) * pixelBytes_;
                p.whole = source_.take(wanted, &p.bytes) == wanted;
            }
            if (p.count > pixels) {
                if (last || !p.whole)
                    return BandsRead::Damaged;
                const int first = int(pixels);
                out->append(char((p.run ? 0x80 : 0) | (first - 1)));
                if (p.run) {
                    out->append(p.bytes);
                } else {
                    out->append(p.bytes.constData(), qsizetype(first) * pixelBytes_);
                    p.bytes.remove(0, qsizetype(first) * pixelBytes_);
                }
                p.count -= first;
                return BandsRead::Done;
            }
            if (!p.whole && !(last && p.count == pixels))
                return BandsRead::Damaged;
            out->append(char((p.run ? 0x80 : 0) | (p.count - 1)));
            out->append(p.bytes);
            pixels -= p.count;
            p.count = 0;
        }
        return BandsRead::Done;
    }

private:
    // The packet being placed, or what is left of it after a split.
    struct Packet {
        bool run = false;
        int count = 0;     // pixels still to place; 0 when none is pending
        QByteArray bytes;  // a run's pixel, or a raw packet's pixels left
        bool whole = true; // false where the file ended within it
    };

    ByteSource source_;
    const int pixelBytes_;
    Packet pending_;
};

// Finds a run-length coded BMP's rows by walking its codes (runs, raw
// pixels with their padding to a whole word, ends of line, moves), without
// decoding a pixel. Qt's reader writes a code that goes past its row's end
// on into the row before it in memory, which a band's first row does not
// have, and a move down may skip a band's end: such pictures cannot be
// cut. The reader stops at the end of the bitmap or of the data and
// leaves the rows after it unset; before the last row, that is a picture
// cut short.
class BmpRunWalker {
public:
    BmpRunWalker(QFile& file, int width, bool fourBits) : source_(file), width_(width), fourBits_(fourBits) {}

    // Appends the codes of the next `rows` rows to `out`; `last` when
    // they end the picture.
    BandsRead take(int rows, bool last, QByteArray* out)
    {
        int row = 0;
        while (row < rows && !ended_) {
            const int first = source_.next();
            const int second = first < 0 ? -1 : source_.next();
            if (first < 0 || (first == 0 && (second < 0 || second == 1))) {
                ended_ = true;
                break;
            }
            if (second < 0)
                return BandsRead::CannotCut;
            out->append(char(first));
            out->append(char(second));
            if (first > 0) {
                if (x_ + first > width_)
                    return BandsRead::CannotCut;
                x_ += first;
            } else if (second == 0) {
                x_ = 0;
                ++row;
            } else if (second == 2) {
                const int right = source_.next();
                const int down = right < 0 ? -1 : source_.next();
                if (down < 0)
                    return BandsRead::CannotCut;
                out->append(char(right));
                out->append(char(down));
                x_ = std::min(x_ + right, width_ - 1);
                row += down;
                // The reader stops a move at the last row; so does the
                // last band, at the same row.
                if (row >= rows) {
                    if (!last)
                        return BandsRead::CannotCut;
                    row = rows - 1;
                }
            } else {
                if (x_ + second > width_)
                    return BandsRead::CannotCut;
                const qint64 bytes = fourBits_ ? (second + 1) / 2 : second;
                const qint64 padded = bytes + (bytes & 1);
                const qint64 got = source_.take(padded, out);
                if (got < bytes)
                    return BandsRead::Damaged;
                if (got < padded)
                    ended_ = true;
                x_ += second;
            }
        }
        // Rows the codes never reach are left unset by the reader: the
        // picture is cut short.
        if (ended_ && (!last || row < rows - 1))
            return BandsRead::Damaged;
        return BandsRead::Done;
    }

private:
    ByteSource source_;
    const int width_;
    const bool fourBits_;
    int x_ = 0;
    bool ended_ = false;  // the end of the bitmap or of the data was met
};

bool decodeDevice(QIODevice& device, const QString& format, QImageIOPlugin* plugin, QSize expected, QImage* image);

// Decodes the picture band by band, from the top, handing each band and
// its first row to `visit`.
BandsRead forEachBand(const BandPlan& plan, const std::atomic<bool>* cancelled,
                      const std::function<void(const QImage&, int)>& visit)
{
    QFile file(plan.path);
    if (!file.open(QIODevice::ReadOnly))
        return BandsRead::Damaged;
    const int height = plan.size.height();
    std::optional<PcxRowWalker> walker;
    std::optional<TgaPacketWalker> packets;
    std::optional<BmpRunWalker> codes;
    if (plan.bmpRuns) {
        file.seek(plan.header.size());
        codes.emplace(file, plan.size.width(), u16(plan.header, 28) == 4);
    } else if (plan.pcxRuns) {
        file.seek(plan.header.size());
        walker.emplace(file, plan.pcxLineBytes, plan.pcxPlanes);
    } else if (plan.tgaRuns) {
        file.seek(plan.header.size());
        packets.emplace(file, plan.tgaPixelBytes);
    }
    for (int y = 0; y < height; y += plan.bandRows) {
        if (isCancelled(cancelled))
            return BandsRead::Cancelled;
        const int rows = std::min(plan.bandRows, height - y);
        QByteArray data;
        // The band's first row in the picture: a bottom-up coded TGA's or
        // BMP's bands come from the bottom, in the file's order.
        int firstRow = y;
        if (walker) {
            const BandsRead taken = walker->take(rows, &data);
            if (taken != BandsRead::Done)
                return taken;
        } else if (codes) {
            const BandsRead taken = codes->take(rows, y + rows >= height, &data);
            if (taken != BandsRead::Done)
                return taken;
            if (plan.bottomUp)
                firstRow = height - y - rows;
        } else if (packets) {
            const BandsRead taken = packets->take(qint64(rows) * plan.size.width(), y + rows >= height, &data);
            if (taken != BandsRead::Done)
                return taken;
            if (plan.bottomUp)
                firstRow = height - y - rows;
        } else {
            const qint64 first = plan.bottomUp ? height - y - rows : y;
            const qint64 bytes = plan.rowBytes * rows;
            if (!file.seek(plan.header.size() + first * plan.rowBytes))
                return BandsRead::Damaged;
            data = file.read(bytes);
            if (data.size() != bytes)
                return BandsRead::Damaged;
        }
        QByteArray bytes = bandHeader(plan, rows, data.size());
        bytes.append(data);
        data = QByteArray();
        bytes.append(plan.tail);
        QBuffer band(&bytes);
        band.open(QIODevice::ReadOnly);
        QImage image;
        if (!decodeDevice(band, plan.format, plan.plugin, QSize(plan.size.width(), rows), &image)
            || image.size() != QSize(plan.size.width(), rows))
            return BandsRead::Damaged;
        visit(image, firstRow);
    }
    return BandsRead::Done;
}

// ---- Decoding a big picture on several threads ----
//
// The readers decode a picture one row after the other, on one thread (a
// coded PCX one run after the other); the rows of a big one are therefore
// cut into bands, each decoded as a
// picture of its own on a thread of its own, and copied into the whole
// picture. Finding where a band starts needs the decoded length of all the
// coded bytes before it, which is counted in parallel too: a byte of 0xc0
// or less is always the last of its run or a byte on its own (only a byte
// above 0xc0 starts a run), so the byte after it starts a run whatever came
// before, and the file can be cut there into pieces counted apart.

std::atomic<qint64> parallelBandPixels{defaultParallelBandPixels};

// Pieces (and so bands) a picture is cut into: enough to share among the
// threads of a big machine and to even out their lengths, few enough that
// finding each band's first row, a line's walk at most, costs nothing.
constexpr int parallelPieces = 32;

// Threads that decode and count bands beside the thread reading the
// picture; never destroyed, like the other worker pools.
QThreadPool& bandThreads()
{
    static QThreadPool* const pool = [] {
        auto* threads = new QThreadPool;
        threads->setMaxThreadCount(std::clamp(QThread::idealThreadCount() - 1, 1, 7));
        return threads;
    }();
    return *pool;
}

// Runs job(0) ... job(jobs - 1) on the calling thread and on the band
// threads, and returns when all have run. The calling thread takes jobs
// too, so the work goes on while the pool is busy with another picture's
// (the preview reads two at once); a helper that starts once a band
// thread is free takes what is left, or finds nothing and ends. No job
// waits for the pool, so every helper queued does start.
void runOnBandThreads(int jobs, const std::function<void(int)>& job)
{
    std::atomic<int> next{0};
    QSemaphore finished;
    auto work = [&] {
        for (int i = next.fetch_add(1); i < jobs; i = next.fetch_add(1))
            job(i);
    };
    const int helpers = std::min(jobs - 1, bandThreads().maxThreadCount());
    for (int h = 0; h < helpers; ++h) {
        bandThreads().start([&] {
            work();
            finished.release();
        });
    }
    work();
    finished.acquire(helpers);
}

// Walks the runs from `at` towards `end` until they have given `wanted`
// decoded bytes in all, adding what they give to `given`, counted as if
// no run crossed the end of a line (each band is checked afterwards);
// returns where the walk stopped.
const uchar* pcxWalkRuns(const uchar* at, const uchar* end, qint64 wanted, qint64* given)
{
    while (*given < wanted && at < end) {
        const uint byte = *at;
        if (byte > 0xc0) {
            *given += byte - 0xc0;
            at += 2;
        } else {
            ++*given;
            ++at;
        }
    }
    return at;
}

// Where `rows` rows coded from `at` end, as the reader reads them: each
// plane's line on its own, a run past the line's end cut there. nullptr
// when the bytes end first.
const uchar* pcxRowsEnd(const uchar* at, const uchar* end, int rows, int lineBytes, int planes)
{
    for (qint64 lines = qint64(rows) * planes; lines > 0; --lines) {
        int given = 0;
        while (given < lineBytes) {
            if (at >= end)
                return nullptr;
            const uint byte = *at++;
            if (byte > 0xc0) {
                if (at >= end)
                    return nullptr;
                ++at;
                given += int(byte) - 0xc0;
            } else {
                ++given;
            }
        }
    }
    return at;
}

enum class ParallelRead { Done, Cancelled, NotTried };

// The whole picture, put together from bands decoded on several threads.
// Each band is copied in as soon as it is decoded, so that at most a band
// a thread is held besides it.
class BandAssembly {
public:
    explicit BandAssembly(const BandPlan& plan) : plan_(plan) {}

    // Decodes the band of `rows` rows from `firstRow` whose coded bytes are
    // `bytes` at `data` (any thread); false where the reader refuses it or
    // it comes out unlike the bands before.
    bool add(int firstRow, int rows, const uchar* data, qint64 bytes)
    {
        QByteArray band = bandHeader(plan_, rows, bytes);
        band.append(reinterpret_cast<const char*>(data), bytes);
        return add(firstRow, rows, std::move(band));
    }

    // The same for a band whose header and bytes are in `band` already.
    bool add(int firstRow, int rows, QByteArray band)
    {
        band.append(plan_.tail);
        QBuffer device(&band);
        device.open(QIODevice::ReadOnly);
        QImage decoded;
        if (!decodeDevice(device, plan_.format, plan_.plugin, QSize(plan_.size.width(), rows), &decoded)
            || decoded.size() != QSize(plan_.size.width(), rows))
            return false;
        {
            QMutexLocker lock(&mutex_);
            if (!bits_) {
                whole_ = QImage(plan_.size, decoded.format());
                if (whole_.isNull())
                    return false;
                whole_.setColorTable(decoded.colorTable());
                whole_.setDotsPerMeterX(decoded.dotsPerMeterX());
                whole_.setDotsPerMeterY(decoded.dotsPerMeterY());
                bits_ = whole_.bits();
            }
            if (decoded.format() != whole_.format() || decoded.colorTable() != whole_.colorTable()
                || decoded.bytesPerLine() != whole_.bytesPerLine())
                return false;
        }
        const qsizetype lineBytes = decoded.bytesPerLine();
        for (int y = 0; y < rows; ++y)
            std::memcpy(bits_ + (firstRow + y) * lineBytes, decoded.constScanLine(y), lineBytes);
        return true;
    }

    QImage picture() const { return whole_; }

private:
    const BandPlan& plan_;
    QMutex mutex_;
    QImage whole_;
    uchar* bits_ = nullptr;  // whole_'s, taken once, written row by row by the threads
};

// Decodes the coded PCX `file` (its facts in `plan`) in bands on the band
// threads into `image`, the same picture as the reader gives for the whole
// file. NotTried where the bands cannot be told apart (a run across a
// line's end shifted what came after it, or the file is damaged), so that
// the caller decodes the whole file instead and says what the reader says.
ParallelRead decodePcxInBands(QFile& file, const BandPlan& plan, const std::atomic<bool>* cancelled, QImage* image,
                              int* bandCount)
{
    const qint64 fileBytes = file.size();
    const qint64 first = plan.header.size();
    const uchar* data = file.map(0, fileBytes);
    // Let go of the mapping on every way out.
    const std::unique_ptr<const uchar, std::function<void(const uchar*)>> mapped(
        data, [&file](const uchar* at) { file.unmap(const_cast<uchar*>(at)); });
    QByteArray read;
    if (!data) {
        file.seek(0);
        read = file.readAll();
        if (read.size() != fileBytes)
            return ParallelRead::NotTried;
        data = reinterpret_cast<const uchar*>(read.constData());
    }
    const uchar* const end = data + fileBytes;
    const int height = plan.size.height();
    const qint64 rowDecoded = qint64(plan.pcxLineBytes) * plan.pcxPlanes;
    // Pieces of the coded bytes, each starting after a byte of 0xc0 or
    // less; a piece without one is joined to the one before.
    const int pieces = std::min(height, parallelPieces);
    std::vector<const uchar*> starts{data + first};
    for (int i = 1; i < pieces; ++i) {
        const uchar* at = data + first + (fileBytes - first) * i / pieces;
        while (at < end && at[-1] > 0xc0)
            ++at;
        if (at > starts.back() && at < end)
            starts.push_back(at);
    }
    const int count = int(starts.size());
    starts.push_back(end);
    std::vector<qint64> decoded(count + 1, 0);
    runOnBandThreads(count, [&](int i) {
        if (!isCancelled(cancelled))
            pcxWalkRuns(starts[i], starts[i + 1], std::numeric_limits<qint64>::max(), &decoded[i + 1]);
    });
    if (isCancelled(cancelled))
        return ParallelRead::Cancelled;
    // Each piece's band starts at the first row that starts in it.
    struct Band {
        const uchar* from = nullptr;  // the piece it is found from
        qint64 fromDecoded = 0;
        int firstRow = 0;
        int rows = 0;
        const uchar* start = nullptr;
        const uchar* end = nullptr;
    };
    std::vector<Band> bands;
    qint64 sum = 0;
    for (int i = 0; i < count; ++i) {
        const qint64 row = (sum + rowDecoded - 1) / rowDecoded;
        if (row < height && (bands.empty() || row > bands.back().firstRow))
            bands.push_back(Band{starts[i], sum, int(row)});
        sum += decoded[i + 1];
    }
    for (std::size_t b = 0; b < bands.size(); ++b)
        bands[b].rows = (b + 1 < bands.size() ? bands[b + 1].firstRow : height) - bands[b].firstRow;
    BandAssembly assembly(plan);
    std::atomic<bool> failed{false};
    runOnBandThreads(int(bands.size()), [&](int b) {
        Band& band = bands[b];
        if (isCancelled(cancelled) || failed)
            return;
        // From its piece's start to its first row, run by run.
        qint64 given = band.fromDecoded;
        const qint64 wanted = qint64(band.firstRow) * rowDecoded;
        const uchar* at = pcxWalkRuns(band.from, end, wanted, &given);
        if (given != wanted) {
            failed = true;
            return;
        }
        band.start = at;
        band.end = pcxRowsEnd(at, end, band.rows, plan.pcxLineBytes, plan.pcxPlanes);
        if (!band.end || !assembly.add(band.firstRow, band.rows, band.start, band.end - band.start))
            failed = true;
    });
    if (isCancelled(cancelled))
        return ParallelRead::Cancelled;
    if (failed)
        return ParallelRead::NotTried;
    // Each band must start where the reader, coming from the band before,
    // would stand.
    for (std::size_t b = 0; b + 1 < bands.size(); ++b) {
        if (bands[b].end != bands[b + 1].start)
            return ParallelRead::NotTried;
    }
    *image = assembly.picture();
    *bandCount = int(bands.size());
    return ParallelRead::Done;
}

// Decodes a picture whose rows lie at known places (uncompressed BMP, TGA
// and PCX) in bands on the band threads into `image`, as decodePcxInBands
// does; NotTried where the file is shorter than its rows.
ParallelRead decodeRowsInBands(QFile& file, const BandPlan& plan, const std::atomic<bool>* cancelled, QImage* image,
                               int* bandCount)
{
    const int height = plan.size.height();
    const qint64 first = plan.header.size();
    if (plan.rowBytes <= 0 || file.size() < first + plan.rowBytes * height)
        return ParallelRead::NotTried;
    const int bands = std::min(height, parallelPieces);
    const int rowsEach = (height + bands - 1) / bands;
    BandAssembly assembly(plan);
    std::atomic<bool> failed{false};
    runOnBandThreads(bands, [&](int b) {
        const int firstRow = b * rowsEach;
        const int rows = std::min(rowsEach, height - firstRow);
        if (rows <= 0 || isCancelled(cancelled) || failed)
            return;
        // A bottom-up file stores the band's rows from its last. Each band
        // reads its own rows, so that no more of the file is held than
        // the bands at work.
        const qint64 fileRow = plan.bottomUp ? height - firstRow - rows : firstRow;
        const qint64 bytes = plan.rowBytes * rows;
        QFile rowsFile(plan.path);
        QByteArray band = bandHeader(plan, rows, bytes);
        const qsizetype headerBytes = band.size();
        band.resize(headerBytes + bytes);
        if (!rowsFile.open(QIODevice::ReadOnly) || !rowsFile.seek(first + fileRow * plan.rowBytes)
            || rowsFile.read(band.data() + headerBytes, bytes) != bytes
            || !assembly.add(firstRow, rows, std::move(band)))
            failed = true;
    });
    if (isCancelled(cancelled))
        return ParallelRead::Cancelled;
    if (failed)
        return ParallelRead::NotTried;
    *image = assembly.picture();
    *bandCount = (height + rowsEach - 1) / rowsEach;
    return ParallelRead::Done;
}

// How many distinct colours the palette entries marked in `used` give:
// two entries may hold one colour, and an entry past the table is
// transparent black.
qint64 distinctPaletteColours(const std::array<bool, 256>& used, const QList<QRgb>& table)
{
    std::vector<QRgb> colours;
    for (int i = 0; i < 256; ++i) {
        if (used[i])
            colours.push_back(i < table.size() ? table[i] : qRgba(0, 0, 0, 0));
    }
    std::sort(colours.begin(), colours.end());
    return std::unique(colours.begin(), colours.end()) - colours.begin();
}

// The picture's colours, counted band by band: the palette entries used,
// or one bit for each opaque RGB value. Translucent pixels only say that
// there are some; they are counted afterwards (countTranslucentInBands).
struct BandTally {
    bool indexed = false;
    QList<QRgb> table;
    std::array<bool, 256> used{};
    std::vector<quint64> opaque;
    bool translucent = false;

    void add(const QImage& band)
    {
        const QImage::Format format = band.format();
        if (format == QImage::Format_Indexed8 || format == QImage::Format_Mono || format == QImage::Format_MonoLSB) {
            indexed = true;
            table = band.colorTable();
            for (int y = 0; y < band.height(); ++y) {
                const uchar* line = band.constScanLine(y);
                for (int x = 0; x < band.width(); ++x) {
                    if (format == QImage::Format_Indexed8)
                        used[line[x]] = true;
                    else
                        used[(line[x >> 3] >> (format == QImage::Format_Mono ? 7 - (x & 7) : (x & 7))) & 1] = true;
                }
            }
            return;
        }
        if (opaque.empty())
            opaque.resize(std::size_t(1) << 18);
        const QImage argb = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
            ? band
            : band.convertToFormat(QImage::Format_ARGB32);
        const bool allOpaque = argb.format() == QImage::Format_RGB32;
        for (int y = 0; y < argb.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
            for (int x = 0; x < argb.width(); ++x) {
                const QRgb p = line[x];
                if (allOpaque || qAlpha(p) == 255) {
                    const quint32 rgb = p & 0xffffff;
                    opaque[rgb >> 6] |= quint64(1) << (rgb & 63);
                } else {
                    translucent = true;
                }
            }
        }
    }

    // The count so far: exact unless there are translucent pixels.
    qint64 count() const
    {
        if (indexed)
            return distinctPaletteColours(used, table);
        qint64 n = 0;
        for (quint64 word : opaque)
            n += std::popcount(word);
        return n;
    }
};

// The distinct translucent colours of a picture read in bands: 16 passes
// over the file, by the top four bits of the alpha, each with a bit for
// every remaining value (32 MiB); -1 when cancelled or the file changed.
qint64 countTranslucentInBands(const BandPlan& plan, const std::atomic<bool>* cancelled)
{
    std::vector<quint64> part(std::size_t(1) << 22);
    qint64 count = 0;
    for (quint32 top = 0; top < 16; ++top) {
        std::fill(part.begin(), part.end(), 0);
        bool any = false;
        const BandsRead read = forEachBand(plan, cancelled, [&](const QImage& band, int) {
            const QImage argb = band.format() == QImage::Format_ARGB32 ? band : band.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < argb.height(); ++y) {
                const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
                for (int x = 0; x < argb.width(); ++x) {
                    const QRgb p = line[x];
                    if (qAlpha(p) == 255 || (p >> 28) != top)
                        continue;
                    const quint32 rest = p & 0x0fffffff;
                    part[rest >> 6] |= quint64(1) << (rest & 63);
                    any = true;
                }
            }
        });
        if (read != BandsRead::Done)
            return -1;
        if (!any)
            continue;
        for (quint64 word : part)
            count += std::popcount(word);
    }
    return count;
}

// Draws each band into a copy of `out` size, picking for each pixel of the
// copy the picture's pixel under its centre (nearest neighbour, as the
// view zooms). The bands may come in any order (a bottom-up coded TGA's
// from the bottom).
class BandScaler {
public:
    BandScaler(QSize picture, QSize out) : out_(out), columns_(out.width()), rows_(out.height())
    {
        for (int x = 0; x < out.width(); ++x)
            columns_[x] = int((2 * qint64(x) + 1) * picture.width() / (2 * qint64(out.width())));
        for (int y = 0; y < out.height(); ++y)
            rows_[y] = int((2 * qint64(y) + 1) * picture.height() / (2 * qint64(out.height())));
    }

    void add(const QImage& band, int firstRow)
    {
        if (image_.isNull()) {
            const QImage::Format f = band.format();
            if (f == QImage::Format_Indexed8 || f == QImage::Format_Mono || f == QImage::Format_MonoLSB) {
                image_ = QImage(out_, QImage::Format_Indexed8);
                image_.setColorTable(band.colorTable());
            } else {
                image_ = QImage(out_, f == QImage::Format_RGB32 ? QImage::Format_RGB32 : QImage::Format_ARGB32);
            }
            if (image_.isNull())
                return;
        }
        const bool indexed = image_.format() == QImage::Format_Indexed8;
        QImage source = band;
        if (!indexed && band.format() != image_.format())
            source = band.convertToFormat(image_.format());
        const QImage::Format f = source.format();
        // The rows of the copy that show rows of this band.
        int y = int(std::lower_bound(rows_.begin(), rows_.end(), firstRow) - rows_.begin());
        for (; y < out_.height(); ++y) {
            const int row = rows_[y] - firstRow;
            if (row >= source.height())
                break;
            ++filled_;
            const uchar* in = source.constScanLine(row);
            uchar* to = image_.scanLine(y);
            if (!indexed) {
                const auto* from = reinterpret_cast<const QRgb*>(in);
                auto* line = reinterpret_cast<QRgb*>(to);
                for (int x = 0; x < out_.width(); ++x)
                    line[x] = from[columns_[x]];
            } else if (f == QImage::Format_Indexed8) {
                for (int x = 0; x < out_.width(); ++x)
                    to[x] = in[columns_[x]];
            } else {
                const bool msb = f == QImage::Format_Mono;
                for (int x = 0; x < out_.width(); ++x) {
                    const int c = columns_[x];
                    to[x] = (in[c >> 3] >> (msb ? 7 - (c & 7) : (c & 7))) & 1;
                }
            }
        }
    }

    // The copy, once every row of it has been drawn.
    QImage image() const { return filled_ == out_.height() ? image_ : QImage(); }

private:
    QSize out_;
    std::vector<int> columns_;
    std::vector<int> rows_;  // the picture's row each row of the copy shows
    QImage image_;
    int filled_ = 0;
};

}  // namespace

QString formatForPath(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("bmp") || suffix == QLatin1String("tga") || suffix == QLatin1String("pcx"))
        return suffix;
    return QString();
}

std::optional<HeaderFacts> readHeaderFacts(const QString& format, const QByteArray& head, const QByteArray& tail)
{
    std::optional<HeaderFacts> facts;
    if (format == QLatin1String("bmp"))
        facts = bmpFacts(head);
    else if (format == QLatin1String("tga"))
        facts = tgaFacts(head);
    else if (format == QLatin1String("pcx"))
        facts = pcxFacts(head, tail);
    if (facts && facts->size.isEmpty())
        return std::nullopt;
    return facts;
}

qint64 previewDecodeBudget()
{
    return decodeBudget.load();
}

void setPreviewDecodeBudget(qint64 bytes)
{
    decodeBudget = bytes;
}

qint64 previewParallelBandPixels()
{
    return parallelBandPixels.load();
}

void setPreviewParallelBandPixels(qint64 pixels)
{
    parallelBandPixels = pixels;
}

QString previewPluginFolder()
{
    PluginShelf& shelf = pluginShelf();
    QMutexLocker lock(&shelf.mutex);
    return shelf.folderSet ? shelf.folder : QCoreApplication::applicationDirPath() + QStringLiteral("/imageformats");
}

void setPreviewPluginFolder(const QString& folder)
{
    PluginShelf& shelf = pluginShelf();
    QMutexLocker lock(&shelf.mutex);
    shelf.folder = folder;
    shelf.folderSet = true;
}

DecodedPicture decodePicture(const QString& path, QSize limit, const LangText& texts,
                             const std::atomic<bool>* cancelled)
{
    DecodedPicture out;
    ReadPicture& picture = out.picture;
    PictureFacts& facts = picture.facts;
    facts.path = path;
    facts.format = formatForPath(path);
    const QString shown = nativePath(path);
    if (facts.format.isEmpty()) {
        picture.error = languageText(texts, langentry::previewUnknownType).arg(shown);
        return out;
    }
    // A pipe or a device under a picture's name would keep the open (or
    // the read) waiting for ever; it is refused before anything waits.
    {
        ReadOnlyFile probe;
#ifdef Q_OS_WIN
        const ReadOnlyFile::Opened opened = probe.open(QDir::toNativeSeparators(path).toStdWString());
#else
        const ReadOnlyFile::Opened opened = probe.open(QFile::encodeName(path).toStdString());
#endif
        // The same reasons as a help or language file that is no file.
        if (opened == ReadOnlyFile::Opened::Folder || opened == ReadOnlyFile::Opened::NotRegular) {
            picture.error = languageText(texts, langentry::previewCannotOpen)
                                .arg(shown, opened == ReadOnlyFile::Opened::Folder
                                                ? QStringLiteral("this is a folder, not a file")
                                                : QStringLiteral("this is not a regular file"));
            return out;
        }
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        picture.error = languageText(texts, langentry::previewCannotOpen).arg(shown, file.errorString());
        return out;
    }
    facts.fileBytes = file.size();
    // A BMP palette comes after a header of up to 124 bytes; a TGA one after
    // an identification of up to 255 bytes.
    const QByteArray head = file.read(14 + 124 + 256 * 4 + 255 + 256 * 4);
    QByteArray tail;
    if (facts.format == QLatin1String("pcx") && facts.fileBytes >= 128 + 769) {
        file.seek(facts.fileBytes - 769);
        tail = file.read(769);
    }
    const std::optional<HeaderFacts> header = readHeaderFacts(facts.format, head, tail);
    if (!header) {
        picture.error = languageText(texts, langentry::previewBadHeader).arg(shown, upper(facts.format));
        return out;
    }
    facts.size = header->size;
    facts.bitsPerPixel = header->bitsPerPixel;
    facts.palette = header->palette;
    if (facts.fileBytes < header->leastFileBytes) {
        picture.error = languageText(texts, langentry::previewDamaged).arg(shown, upper(facts.format));
        return out;
    }
    // Qt's readers refuse a picture that would take more than its
    // allocation limit at 32 bits a pixel, whatever its depth; the budget
    // is that limit. A bigger one is read in bands where it can be.
    const qint64 budget = previewDecodeBudget();
    const qint64 needed =
        std::max(header->decodedBytes, boundedProduct(boundedProduct(facts.size.width(), facts.size.height()), 4));
    QSize shownSize = facts.size;
    if (limit.isValid() && (shownSize.width() > limit.width() || shownSize.height() > limit.height()))
        shownSize = shownSize.scaled(limit, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    std::optional<BandPlan> plan;
    if (needed > budget && boundedProduct(imageStride(shownSize.width(), 32), shownSize.height()) <= budget)
        plan = planBands(facts.format, head, *header, file, budget);
    auto tooBig = [&] {
        picture.error = languageText(texts, langentry::previewTooBig)
                            .arg(shown)
                            .arg(facts.size.width())
                            .arg(facts.size.height())
                            .arg(needed / (1 << 20) + (needed % (1 << 20) != 0))
                            .arg(budget >> 20);
    };
    if (needed > budget && !plan) {
        tooBig();
        return out;
    }
    QImageIOPlugin* plugin = nullptr;
    if (facts.format != QLatin1String("bmp")) {
        QString where, why;
        plugin = pluginFor(facts.format, &where, &why);
        if (!plugin) {
            picture.error = languageText(texts, langentry::previewReaderMissing).arg(shown, upper(facts.format), where, why);
            return out;
        }
    }
    if (isCancelled(cancelled))
        return out;
    if (plan) {
        file.close();
        plan->path = path;
        plan->plugin = plugin;
        BandScaler scaler(facts.size, shownSize);
        BandTally tally;
        const BandsRead read = forEachBand(*plan, cancelled, [&](const QImage& band, int firstRow) {
            scaler.add(band, firstRow);
            tally.add(band);
            ++out.bands;
        });
        if (read == BandsRead::Cancelled)
            return out;
        if (read == BandsRead::CannotCut) {
            tooBig();
            return out;
        }
        picture.image = scaler.image();
        if (read == BandsRead::Damaged || picture.image.isNull()) {
            picture.image = QImage();
            picture.error = languageText(texts, langentry::previewDamaged).arg(shown, upper(facts.format));
            return out;
        }
        picture.scaled = shownSize != facts.size;
        if (!tally.translucent) {
            facts.colourCount = tally.count();
        } else {
            out.countLater = [plan = *plan, opaque = tally.count()](const std::atomic<bool>* stop) -> qint64 {
                const qint64 translucent = countTranslucentInBands(plan, stop);
                return translucent < 0 ? -1 : opaque + translucent;
            };
        }
        return out;
    }
    QImage image;
    // Bands on several threads hold a band each besides the whole picture:
    // only for a picture of up to half the budget, so that with its scaled
    // copy the preview stays as small as when read by the reader alone.
    const int pictureBits = facts.bitsPerPixel == 1 ? 1 : facts.bitsPerPixel <= 8 ? 8 : 32;
    const qint64 pictureBytes = boundedProduct(imageStride(facts.size.width(), pictureBits), facts.size.height());
    if (qint64(facts.size.width()) * facts.size.height() >= parallelBandPixels.load() && pictureBytes <= budget / 2) {
        std::optional<BandPlan> bands = planBands(facts.format, head, *header, file, budget);
        // Where a PCX line's bytes do not cover the width, the reader
        // leaves the pixels past them unset, and no two decodes agree on
        // them.
        const bool pcx = facts.format == QLatin1String("pcx");
        const qint64 lineBits = pcx ? qint64(facts.size.width()) * (facts.bitsPerPixel / std::max(1, int(uchar(head[65])))) : 0;
        if (bands && (!pcx || (bands->pcxPlanes > 0 && bands->pcxLineBytes > 0 && qint64(bands->pcxLineBytes) * 8 >= lineBits))
            && !bands->tgaRuns && !bands->bmpRuns) {
            bands->plugin = plugin;
            bands->path = path;
            const ParallelRead read = bands->pcxRuns ? decodePcxInBands(file, *bands, cancelled, &image, &out.bands)
                                                     : decodeRowsInBands(file, *bands, cancelled, &image, &out.bands);
            if (read == ParallelRead::Cancelled)
                return out;
        }
    }
    file.seek(0);
    if (image.isNull() && !decodeDevice(file, facts.format, plugin, facts.size, &image)) {
        picture.error = languageText(texts, langentry::previewDamaged).arg(shown, upper(facts.format));
        return out;
    }
    file.close();
    if (facts.format == QLatin1String("pcx"))
        blankPastCoveredWidth(image, pcxCoveredWidth(head, image.width()));
    if (image.size() != facts.size) {
        // The reader and the header disagree: believe the picture.
        facts.size = image.size();
    }
    if (limit.isValid() && (image.width() > limit.width() || image.height() > limit.height())) {
        picture.image = image.scaled(limit, Qt::KeepAspectRatio, Qt::FastTransformation);
        picture.scaled = true;
    } else {
        picture.image = image;
    }
    if (qint64(image.width()) * image.height() <= countAtOnceLimit)
        facts.colourCount = countColours(image, cancelled);
    else
        out.full = image;
    return out;
}

qint64 countColours(const QImage& image, const std::atomic<bool>* cancelled)
{
    if (image.isNull())
        return 0;
    const int width = image.width();
    const int height = image.height();
    const QImage::Format format = image.format();
    if (format == QImage::Format_Mono || format == QImage::Format_MonoLSB || format == QImage::Format_Indexed8) {
        std::array<bool, 256> used{};
        for (int y = 0; y < height; ++y) {
            if (isCancelled(cancelled))
                return -1;
            const uchar* line = image.constScanLine(y);
            if (format == QImage::Format_Indexed8) {
                for (int x = 0; x < width; ++x)
                    used[line[x]] = true;
            } else {
                for (int x = 0; x < width; ++x) {
                    const int bit = format == QImage::Format_Mono ? 7 - (x & 7) : (x & 7);
                    used[(line[x >> 3] >> bit) & 1] = true;
                }
            }
        }
        return distinctPaletteColours(used, image.colorTable());
    }
    // True colour: one bit per RGB value for the opaque pixels (2 MiB); the
    // translucent ones, rare in these pictures, in passes over the picture
    // by the top four bits of their alpha, each with a bit per remaining
    // value (32 MiB), so that memory stays bounded whatever the picture.
    const bool direct = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32;
    const int band = 64;
    auto forEachLine = [&](auto&& visit) {
        for (int y = 0; y < height; y += band) {
            if (isCancelled(cancelled))
                return false;
            const int rows = std::min(band, height - y);
            QImage converted;
            if (!direct)
                converted = image.copy(0, y, width, rows).convertToFormat(QImage::Format_ARGB32);
            for (int r = 0; r < rows; ++r) {
                const auto* line = reinterpret_cast<const QRgb*>(direct ? image.constScanLine(y + r)
                                                                        : converted.constScanLine(r));
                visit(line);
            }
        }
        return true;
    };
    const bool opaqueFormat = format == QImage::Format_RGB32;
    std::vector<quint64> opaque(std::size_t(1) << 18);
    bool translucent = false;
    const bool done = forEachLine([&](const QRgb* line) {
        for (int x = 0; x < width; ++x) {
            const QRgb p = line[x];
            if (opaqueFormat || qAlpha(p) == 255) {
                const quint32 rgb = p & 0xffffff;
                opaque[rgb >> 6] |= quint64(1) << (rgb & 63);
            } else {
                translucent = true;
            }
        }
    });
    if (!done)
        return -1;
    qint64 count = 0;
    for (quint64 word : opaque)
        count += std::popcount(word);
    opaque = {};
    if (!translucent)
        return count;
    std::vector<quint64> part(std::size_t(1) << 22);
    for (quint32 top = 0; top < 16; ++top) {
        std::fill(part.begin(), part.end(), 0);
        const bool ok = forEachLine([&](const QRgb* line) {
            for (int x = 0; x < width; ++x) {
                const QRgb p = line[x];
                if (qAlpha(p) == 255 || (p >> 28) != top)
                    continue;
                const quint32 rest = p & 0x0fffffff;
                part[rest >> 6] |= quint64(1) << (rest & 63);
            }
        });
        if (!ok)
            return -1;
        for (quint64 word : part)
            count += std::popcount(word);
    }
    return count;
}

}  // namespace tintwell
