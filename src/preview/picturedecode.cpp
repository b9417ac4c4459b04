#include "preview/picturedecode.h"

#include "core/readonlyfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageIOHandler>
#include <QImageIOPlugin>
#include <QImageReader>
#include <QMutex>
#include <QPluginLoader>

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <map>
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
        facts.leastFileBytes = qint64(u32(head, 10)) + imageStride(facts.size.width(), bits) * facts.size.height();
    // A run-length coded one says how many bytes its runs take.
    else if (compression == 1 || compression == 2)
        facts.leastFileBytes = qint64(u32(head, 10)) + u32(head, 34);
    // Qt's reader gives a 1-bit picture as 1-bit, 4- and 8-bit ones as 8-bit
    // and the rest as 32-bit.
    const int decodedBits = bits == 1 ? 1 : bits <= 8 ? 8 : 32;
    facts.decodedBytes = imageStride(facts.size.width(), decodedBits) * facts.size.height();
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
bool decodeWith(QFile& file, const QString& format, QImageIOPlugin* plugin, QSize expected, QImage* image)
{
    if (!plugin) {
        QImageReader reader(&file, format.toLatin1());
        reader.setDecideFormatFromContent(false);
        if (reader.size() != expected)
            return false;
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

bool isCancelled(const std::atomic<bool>* cancelled)
{
    return cancelled && cancelled->load(std::memory_order_relaxed);
}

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
    // Qt's readers refuse a picture that would take more than its
    // allocation limit at 32 bits a pixel, whatever its depth; the budget
    // is that limit.
    const qint64 needed = std::max(header->decodedBytes, qint64(facts.size.width()) * facts.size.height() * 4);
    if (needed > previewDecodeBudget) {
        picture.error = languageText(texts, langentry::previewTooBig)
                            .arg(shown)
                            .arg(facts.size.width())
                            .arg(facts.size.height())
                            .arg((needed + (1 << 20) - 1) >> 20)
                            .arg(previewDecodeBudget >> 20);
        return out;
    }
    if (facts.fileBytes < header->leastFileBytes) {
        picture.error = languageText(texts, langentry::previewDamaged).arg(shown, upper(facts.format));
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
    file.seek(0);
    QImage image;
    if (!decodeWith(file, facts.format, plugin, facts.size, &image)) {
        picture.error = languageText(texts, langentry::previewDamaged).arg(shown, upper(facts.format));
        return out;
    }
    file.close();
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
        const QList<QRgb> table = image.colorTable();
        std::vector<QRgb> colours;
        for (int i = 0; i < 256; ++i) {
            if (used[i])
                colours.push_back(i < table.size() ? table[i] : qRgba(0, 0, 0, 0));
        }
        std::sort(colours.begin(), colours.end());
        return std::unique(colours.begin(), colours.end()) - colours.begin();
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
