// The preview's readers on real files: the fixture pictures of every
// variant (tests/preview-readers/make_fixtures.py, with a manifest of every
// pixel), damaged and hostile files of each type, pictures bigger than the
// view or than the memory budget, and a reader deleted while it works.
#include "preview/picturedecode.h"
#include "preview/picturereader.h"

#include "previewcheck.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace tintwell;

namespace {

QString fixture(const QString& name)
{
    return QStringLiteral(TINTWELL_PREVIEW_FIXTURES "/") + name;
}

QJsonObject manifest()
{
    QFile file(fixture(QStringLiteral("manifest.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

QRgb argb(const QJsonValue& value)
{
    return QRgb(value.toString().toUInt(nullptr, 16));
}

class PreviewReader : public ::testing::Test {
protected:
    void SetUp() override { setPreviewPluginFolder(QStringLiteral(TINTWELL_PREVIEW_PLUGINS)); }
    void TearDown() override
    {
        setPreviewDecodeBudget(defaultPreviewDecodeBudget);
        setPreviewParallelBandPixels(defaultParallelBandPixels);
    }

    // Reads `path` through a PictureReader, as the preview does, and waits
    // for the picture and, when it comes later, its colour count.
    ReadPicture readThroughReader(const QString& path, QSize limit = QSize(4096, 4096))
    {
        PictureReader reader;
        std::optional<ReadPicture> picture;
        std::optional<qint64> laterCount;
        QObject::connect(&reader, &PictureReader::pictureRead, [&](const ReadPicture& read) { picture = read; });
        QObject::connect(&reader, &PictureReader::coloursCounted, [&](const QString& counted, qint64 count) {
            EXPECT_EQ(counted, path);
            laterCount = count;
        });
        reader.read(path, limit);
        EXPECT_TRUE(test::waitUntil([&] { return picture.has_value(); }, 30000)) << path.toStdString();
        if (!picture)
            return {};
        if (picture->error.isEmpty() && picture->facts.colourCount < 0) {
            EXPECT_TRUE(test::waitUntil([&] { return laterCount.has_value(); }, 30000));
            picture->facts.colourCount = laterCount.value_or(-1);
        }
        return *picture;
    }
};

QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}

QString writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = scratch().filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
    return path;
}

QByteArray fixtureBytes(const QString& name)
{
    QFile file(fixture(name));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void putU16(QByteArray& b, int at, int v)
{
    b[at] = char(v & 0xff);
    b[at + 1] = char((v >> 8) & 0xff);
}

void putU32(QByteArray& b, int at, qint64 v)
{
    putU16(b, at, int(v & 0xffff));
    putU16(b, at + 2, int((v >> 16) & 0xffff));
}

// The fixture `name` with its header claiming `width` x `height`.
QByteArray withSize(const QString& name, int width, int height)
{
    QByteArray b = fixtureBytes(name);
    if (name.endsWith(QLatin1String(".bmp"))) {
        putU32(b, 18, width);
        putU32(b, 22, height);
    } else if (name.endsWith(QLatin1String(".tga"))) {
        putU16(b, 12, width);
        putU16(b, 14, height);
    } else {
        putU16(b, 8, width - 1);
        putU16(b, 10, height - 1);
    }
    return b;
}

}  // namespace

// Every variant the tool reads and writes: the header's facts, the file's
// own palette, the colour count and every pixel as the manifest has it.
TEST_F(PreviewReader, ReadsEveryVariantWithItsFactsPaletteAndPixels)
{
    const QJsonObject all = manifest();
    ASSERT_FALSE(all.isEmpty()) << "no manifest in " TINTWELL_PREVIEW_FIXTURES;
    for (auto it = all.begin(); it != all.end(); ++it) {
        const QString name = it.key();
        const QJsonObject expected = it.value().toObject();
        SCOPED_TRACE(name.toStdString());
        const ReadPicture picture = readThroughReader(fixture(name));
        ASSERT_EQ(picture.error, QString());
        const PictureFacts& facts = picture.facts;
        EXPECT_EQ(facts.format, name.section(QLatin1Char('.'), -1));
        EXPECT_EQ(facts.size, QSize(expected[QLatin1String("width")].toInt(), expected[QLatin1String("height")].toInt()));
        EXPECT_EQ(facts.bitsPerPixel, expected[QLatin1String("bits")].toInt());
        EXPECT_EQ(facts.fileBytes, QFileInfo(fixture(name)).size());
        EXPECT_EQ(facts.colourCount, expected[QLatin1String("colours")].toInt());
        QList<QRgb> palette;
        for (const QJsonValue& entry : expected[QLatin1String("palette")].toArray())
            palette.append(argb(entry));
        EXPECT_EQ(facts.palette, palette);
        EXPECT_FALSE(picture.scaled);
        ASSERT_EQ(picture.image.size(), facts.size);
        const QJsonArray pixels = expected[QLatin1String("pixels")].toArray();
        int wrong = 0;
        for (int i = 0; i < pixels.size(); ++i) {
            const int x = i % facts.size.width(), y = i / facts.size.width();
            if (picture.image.pixel(x, y) != argb(pixels[i]) && wrong++ < 3)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << picture.image.pixel(x, y)
                              << " instead of " << argb(pixels[i]);
        }
        EXPECT_EQ(wrong, 0);
    }
}

// A damaged file of each type gives a sentence that names the file and
// what is wrong with it, and no picture.
TEST_F(PreviewReader, DamagedFilesGiveTheirLine)
{
    const LangText english;
    struct Case {
        const char* name;
        QByteArray bytes;
        MessageEntry entry;
    };
    const QByteArray bmp = fixtureBytes(QStringLiteral("bmp-24bit.bmp"));
    const QByteArray tga = fixtureBytes(QStringLiteral("tga-24bit-rle.tga"));
    const QByteArray pcx = fixtureBytes(QStringLiteral("pcx-8bit.pcx"));
    const QByteArray bmpRle = fixtureBytes(QStringLiteral("bmp-8bit-rle.bmp"));
    const QByteArray pcx24 = fixtureBytes(QStringLiteral("pcx-24bit.pcx"));
    QByteArray bmpBadDepth = bmp;
    putU16(bmpBadDepth, 28, 7);
    QByteArray tgaBadType = tga;
    tgaBadType[2] = 5;
    QByteArray pcxBadPlanes = pcx;
    pcxBadPlanes[65] = 2;
    const std::vector<Case> cases = {
        {"empty.bmp", QByteArray(), langentry::previewBadHeader},
        {"text.tga", QByteArray("not a picture at all"), langentry::previewBadHeader},
        {"zeros.pcx", QByteArray(200, '\0'), langentry::previewBadHeader},
        {"depth.bmp", bmpBadDepth, langentry::previewBadHeader},
        {"type.tga", tgaBadType, langentry::previewBadHeader},
        {"planes.pcx", pcxBadPlanes, langentry::previewBadHeader},
        {"cut.bmp", bmp.left(bmp.size() - 40), langentry::previewDamaged},
        {"cut.tga", tga.left(30), langentry::previewDamaged},
        {"cut.pcx", pcx.left(130), langentry::previewDamaged},
        {"cut-rle.bmp", bmpRle.left(bmpRle.size() - 20), langentry::previewDamaged},
        {"cut-palette.pcx", pcx.left(pcx.size() - 700), langentry::previewDamaged},
        {"cut-24bit.pcx", pcx24.left(pcx24.size() - 10), langentry::previewDamaged},
        {"picture.png", bmp, langentry::previewUnknownType},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeFile(QString::fromLatin1(c.name), c.bytes);
        const ReadPicture picture = readThroughReader(path);
        const QString shown = QDir::toNativeSeparators(path);
        EXPECT_TRUE(picture.image.isNull());
        EXPECT_TRUE(picture.error.contains(shown)) << picture.error.toStdString();
        const QString wording = languageText(english, c.entry);
        EXPECT_TRUE(picture.error.startsWith(wording.section(QStringLiteral("%2"), 0, 0).arg(shown)) ||
                    picture.error.startsWith(wording.section(QStringLiteral(":"), 0, 0).arg(shown)))
            << picture.error.toStdString();
    }
    // A folder, and on POSIX a pipe no one writes to, under a picture's
    // name: refused at once, not waited on.
    QDir(scratch().path()).mkdir(QStringLiteral("folder.bmp"));
    std::vector<QString> notFiles = {scratch().filePath(QStringLiteral("folder.bmp"))};
#ifdef Q_OS_UNIX
    const QString pipe = scratch().filePath(QStringLiteral("pipe.pcx"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    notFiles.push_back(pipe);
#endif
    for (const QString& path : notFiles) {
        SCOPED_TRACE(path.toStdString());
        const ReadPicture picture = readThroughReader(path);
        EXPECT_TRUE(picture.error.startsWith(QDir::toNativeSeparators(path) + QStringLiteral(" cannot be opened: this is ")))
            << picture.error.toStdString();
    }
    const ReadPicture missing = readThroughReader(scratch().filePath(QStringLiteral("gone.pcx")));
    EXPECT_TRUE(missing.error.startsWith(QDir::toNativeSeparators(scratch().filePath(QStringLiteral("gone.pcx")))
                                         + QStringLiteral(" cannot be opened: ")))
        << missing.error.toStdString();
}

// A header that claims 20,000 x 20,000 pixels over a small file: where
// the rows cannot be cut into bands it is refused from the header as too
// big; where they can, the file is found short of them, before anything of
// that size is decoded.
TEST_F(PreviewReader, HugeHeaderOverASmallFileIsRefused)
{
    struct Case {
        const char* fixture;
        int side;
        const char* line;
    } const cases[] = {
        // Read in bands, their codes end long before their rows.
        {"bmp-8bit-rle.bmp", 20000, "is damaged or cut short"},
        {"bmp-4bit-rle.bmp", 20000, "is damaged or cut short"},
        {"tga-24bit-rle.tga", 20000, "is damaged or cut short"},
        {"bmp-8bit.bmp", 20000, "is damaged or cut short"},
        {"tga-24bit.tga", 20000, "is damaged or cut short"},
        {"tga-8bit.tga", 20000, "is damaged or cut short"},
        {"pcx-1bit.pcx", 20000, "is damaged or cut short"},
        // A BMP may claim two thousand million pixels a side: more bytes
        // than a 64-bit count holds, still only a line.
        {"bmp-24bit.bmp", 2000000000, "is damaged or cut short"},
        {"bmp-1bit.bmp", 2000000000, "is damaged or cut short"},
        {"bmp-8bit-rle.bmp", 2000000000, "too big to preview (2000000000 \u00d7 2000000000 pixels)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + " " + std::to_string(c.side));
        const QString file = QString::fromLatin1(c.fixture);
        const QString path = writeFile(QStringLiteral("huge-") + file, withSize(file, c.side, c.side));
        const ReadPicture picture = readThroughReader(path);
        EXPECT_TRUE(picture.error.contains(QString::fromUtf8(c.line))) << picture.error.toStdString();
        EXPECT_EQ(picture.facts.size, QSize(c.side, c.side));
        EXPECT_TRUE(picture.image.isNull());
    }
}

// A BMP header may claim 2^31 - 1 pixels each way: its bytes overflow a
// 64-bit count at 3 and 4 bytes a pixel (and at 4 for the decoded
// picture), which must still come out as a file far too short.
TEST_F(PreviewReader, BmpClaimingTheMostPixelsIsCutShort)
{
    const int most = std::numeric_limits<qint32>::max();
    for (const char* fixture : {"bmp-8bit.bmp", "bmp-24bit.bmp", "bmp-32bit.bmp"}) {
        SCOPED_TRACE(fixture);
        const QString file = QString::fromLatin1(fixture);
        const QString path = writeFile(QStringLiteral("most-") + file, withSize(file, most, most));
        const ReadPicture picture = readThroughReader(path);
        EXPECT_TRUE(picture.error.contains(QLatin1String("is damaged or cut short"))) << picture.error.toStdString();
        EXPECT_EQ(picture.facts.size, QSize(most, most));
        EXPECT_TRUE(picture.image.isNull());
    }
}

// A run-length BMP may skip pixels: a line ended early, a move. Qt's reader
// leaves them as the memory held them; they show as the first palette
// entry, the same on every read.
TEST_F(PreviewReader, PixelsARunLengthBmpSkipsAreTheFirstEntry)
{
    const int width = 16, height = 4;
    struct Case {
        const char* name;
        int compression;  // 1: 8 bits a pixel, 2: 4
        QByteArray codes;
    } const cases[] = {
        // Each line: four pixels of entry 5, then the line's end; the third
        // line is skipped by a move down from its start.
        {"rle8", 1, QByteArray::fromHex("04050000" "04050000" "00020001" "0405" "0001")},
        {"rle4", 2, QByteArray::fromHex("04550000" "04550000" "00020001" "0455" "0001")},
    };
    const LangText english;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int bits = c.compression == 1 ? 8 : 4;
        const int colours = 1 << bits;
        QByteArray file(14 + 40, '\0');
        file[0] = 'B';
        file[1] = 'M';
        for (int entry = 0; entry < colours; ++entry)
            file += QByteArray::fromHex(QByteArray::number(0x102030 + entry * 0x0a0b0c, 16).rightJustified(6, '0')) + '\0';
        const int dataAt = int(file.size());
        file += c.codes;
        putU32(file, 2, file.size());
        putU32(file, 10, dataAt);
        putU32(file, 14, 40);
        putU32(file, 18, width);
        putU32(file, 22, height);
        putU16(file, 26, 1);
        putU16(file, 28, bits);
        putU32(file, 30, c.compression);
        putU32(file, 34, c.codes.size());
        putU32(file, 46, colours);
        const QString path = writeFile(QLatin1String(c.name) + QStringLiteral(".bmp"), file);
        for (int read = 0; read < 2; ++read) {
            // Memory freed full of something else, as a busy program has it.
            for (int bytes = 16; bytes <= 4096; bytes *= 2) {
                void* used = std::malloc(size_t(bytes));
                std::memset(used, 0xab, size_t(bytes));
                std::free(used);
            }
            const DecodedPicture decoded = decodePicture(path, QSize(), english);
            ASSERT_TRUE(decoded.picture.error.isEmpty()) << decoded.picture.error.toStdString();
            const QImage& image = decoded.picture.image;
            ASSERT_EQ(image.size(), QSize(width, height));
            int wrong = 0;
            for (int y = 0; y < height; ++y) {
                // Rows run bottom up: the skipped third line is row 1.
                const bool coded = y != 1;
                for (int x = 0; x < width; ++x)
                    wrong += image.pixelIndex(x, y) != (coded && x < 4 ? 5 : 0) ? 1 : 0;
            }
            std::string shown;  // the picture's entries, row by row
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x)
                    shown += std::to_string(image.pixelIndex(x, y)) + ' ';
                shown += '\n';
            }
            EXPECT_EQ(wrong, 0) << "read " << read << ":\n" << shown;
            EXPECT_EQ(decoded.picture.facts.colourCount, 2);
        }
    }
}

// A picture bigger than the view asks for comes scaled down, its facts
// those of the file, and its colours counted on the whole picture after it
// is shown.
TEST_F(PreviewReader, BigPictureComesScaledWithItsColoursCountedAfter)
{
    QImage big(1500, 1000, QImage::Format_RGB32);
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x)
            big.setPixel(x, y, qRgb(x & 0xff, y & 0xff, (x >> 8) * 16 + (y >> 8)));
    const QString path = scratch().filePath(QStringLiteral("big.bmp"));
    ASSERT_TRUE(big.save(path, "BMP"));
    // Every pixel its own colour: 1500 x 1000 of them.
    const qint64 colours = 1500 * 1000;
    PictureReader reader;
    std::optional<ReadPicture> picture;
    std::optional<qint64> later;
    QObject::connect(&reader, &PictureReader::pictureRead, [&](const ReadPicture& read) {
        picture = read;
        EXPECT_FALSE(later.has_value());
    });
    QObject::connect(&reader, &PictureReader::coloursCounted, [&](const QString&, qint64 count) { later = count; });
    reader.read(path, QSize(600, 600));
    ASSERT_TRUE(test::waitUntil([&] { return later.has_value(); }, 30000));
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->error, QString());
    EXPECT_TRUE(picture->scaled);
    EXPECT_EQ(picture->image.size(), QSize(600, 400));
    EXPECT_EQ(picture->facts.size, QSize(1500, 1000));
    EXPECT_EQ(picture->facts.bitsPerPixel, 24);
    EXPECT_EQ(picture->facts.colourCount, -1);
    EXPECT_EQ(*later, colours);
}

namespace {

int u16At(const QByteArray& b, int at)
{
    return uchar(b[at]) | (uchar(b[at + 1]) << 8);
}

qint64 u32At(const QByteArray& b, int at)
{
    return u16At(b, at) | (qint64(u16At(b, at + 2)) << 16);
}

// Bytes that change every few bytes, with runs, and whose values drift
// from the top of the picture to its bottom, so that each band holds
// colours of its own.
QByteArray rowBytes(int y, int height, qint64 bytes, quint32* seed)
{
    QByteArray row(bytes, '\0');
    const int base = y * 200 / height;
    for (qint64 i = 0; i < bytes;) {
        *seed = *seed * 1664525u + 1013904223u;
        const char value = char(base + ((*seed >> 24) & 0x3f));
        for (int n = int((*seed >> 8) % 5) + 1; n > 0 && i < bytes; --n)
            row[i++] = value;
    }
    return row;
}

// A scan line as PCX writers code it: runs of up to 63, never past the
// line's end.
QByteArray pcxRuns(const QByteArray& line)
{
    QByteArray out;
    for (int x = 0; x < line.size();) {
        int run = 1;
        while (x + run < line.size() && line[x + run] == line[x] && run < 63)
            ++run;
        if (run > 1 || uchar(line[x]) >= 0xc0)
            out.append(char(0xc0 | run));
        out.append(line[x]);
        x += run;
    }
    return out;
}

// Run-length rows as BMP (8 bits) and TGA write them: encoded runs only.
QByteArray bmpRuns(const QByteArray& row, int width)
{
    QByteArray out;
    for (int x = 0; x < width;) {
        int run = 1;
        while (x + run < width && row[x + run] == row[x] && run < 255)
            ++run;
        out.append(char(run));
        out.append(row[x]);
        x += run;
    }
    out.append('\0');
    out.append('\0');
    return out;
}

// A BMP row as run-length codes of both kinds: a run of equal pixels, or
// a stretch of three or more pixels given as they are, padded to a whole
// word; 4-bit pixels two to a byte. Then the end of the line.
QByteArray bmpCodes(const std::vector<int>& pixels, bool fourBits)
{
    QByteArray out;
    const int width = int(pixels.size());
    for (int x = 0; x < width;) {
        int run = 1;
        while (x + run < width && run < 255 && pixels[x + run] == pixels[x])
            ++run;
        int raw = 0;
        while (x + raw < width && raw < 255 && (x + raw + 1 >= width || pixels[x + raw + 1] != pixels[x + raw]))
            ++raw;
        if (run > 1 || raw < 3) {
            out.append(char(run));
            out.append(char(fourBits ? (pixels[x] << 4) | pixels[x] : pixels[x]));
            x += run;
            continue;
        }
        out.append('\0');
        out.append(char(raw));
        QByteArray bytes;
        for (int i = 0; i < raw; ++i) {
            if (!fourBits)
                bytes.append(char(pixels[x + i]));
            else if (i % 2 == 0)
                bytes.append(char(pixels[x + i] << 4));
            else
                bytes[bytes.size() - 1] = char(bytes[bytes.size() - 1] | pixels[x + i]);
        }
        if (bytes.size() % 2)
            bytes.append('\0');
        out.append(bytes);
        x += raw;
    }
    out.append(QByteArray("\0\0", 2));
    return out;
}

QByteArray tgaRuns(const QByteArray& row, int pixelBytes)
{
    QByteArray out;
    const int width = int(row.size() / pixelBytes);
    for (int x = 0; x < width;) {
        int run = 1;
        while (x + run < width && run < 128 && row.mid(qsizetype(x + run) * pixelBytes, pixelBytes) == row.mid(qsizetype(x) * pixelBytes, pixelBytes))
            ++run;
        out.append(char(0x80 | (run - 1)));
        out.append(row.mid(qsizetype(x) * pixelBytes, pixelBytes));
        x += run;
    }
    return out;
}

// A TGA's pixels coded as one stream, as some writers code them: runs of
// equal pixels and raw packets of up to 128, across the rows' ends.
QByteArray tgaPackets(const QByteArray& pixels, int pixelBytes)
{
    QByteArray out;
    const int count = int(pixels.size() / pixelBytes);
    auto at = [&](int i) { return pixels.mid(qsizetype(i) * pixelBytes, pixelBytes); };
    for (int x = 0; x < count;) {
        int run = 1;
        while (x + run < count && run < 128 && at(x + run) == at(x))
            ++run;
        if (run > 1) {
            out.append(char(0x80 | (run - 1)));
            out.append(at(x));
            x += run;
            continue;
        }
        int raw = 1;
        while (x + raw < count && raw < 128 && (x + raw + 1 >= count || at(x + raw + 1) != at(x + raw)))
            ++raw;
        out.append(char(raw - 1));
        out.append(pixels.mid(qsizetype(x) * pixelBytes, qsizetype(raw) * pixelBytes));
        x += raw;
    }
    return out;
}

// How a generated picture differs from the fixture it takes its header
// (and palette) from.
enum class Layout { AsFixture, TopDown, BottomUp, RunLength, RunAcrossRows, HighValues, PacketsAcrossRows,
                    PacketsAcrossRowsBottomUp, CodesMixed, CodesMovingDown, CodesPastRowEnd };

// A `width` x `height` picture of the fixture's variant, its rows made
// here: the fixture's header and palette, set to the new size.
QByteArray bigPicture(const QString& name, int width, int height, Layout layout = Layout::AsFixture)
{
    const QByteArray original = fixtureBytes(name);
    quint32 seed = 99;
    QByteArray out;
    if (name.endsWith(QLatin1String(".bmp"))) {
        const int bits = u16At(original, 28);
        QByteArray header = original.left(int(u32At(original, 10)));
        const qint64 stride = (qint64(width) * bits + 31) / 32 * 4;
        QByteArray rows;
        const bool codes = layout == Layout::CodesMixed || layout == Layout::CodesMovingDown || layout == Layout::CodesPastRowEnd;
        for (int y = 0; y < height; ++y) {
            // Coded rows take a byte for each pixel, which a 4-bit row's
            // stride does not hold.
            const QByteArray row = rowBytes(y, height, codes ? std::max<qint64>(stride, width) : stride, &seed);
            if (!codes) {
                rows.append(layout == Layout::RunLength ? bmpRuns(row, width) : row);
                continue;
            }
            std::vector<int> pixels(width);
            for (int x = 0; x < width; ++x)
                pixels[x] = bits == 4 ? uchar(row[x]) & 0x0f : uchar(row[x]);
            if (layout == Layout::CodesMovingDown && y == height / 2) {
                // Half the row, a move 40 rows down (more than a band) and
                // the other half of that row.
                std::vector<int> half(pixels.begin(), pixels.begin() + width / 2);
                QByteArray left = bmpCodes(half, bits == 4);
                left.chop(2);
                rows.append(left);
                rows.append(QByteArray("\0\2\0\50", 4));
                half.assign(pixels.begin() + width / 2, pixels.end());
                rows.append(bmpCodes(half, bits == 4));
                y += 40;
                continue;
            }
            if (layout == Layout::CodesPastRowEnd && y == height / 2) {
                // A run ten pixels past the row's end.
                rows.append(char(width + 10));
                rows.append(char(1));
                rows.append(QByteArray("\0\0", 2));
                continue;
            }
            rows.append(bmpCodes(pixels, bits == 4));
        }
        if (layout == Layout::RunLength || codes)
            rows.append(QByteArray("\0\1", 2));
        putU32(header, 18, width);
        putU32(header, 22, layout == Layout::TopDown ? -height : height);
        putU32(header, 30, layout == Layout::RunLength || codes ? (bits == 4 ? 2 : 1) : 0);
        putU32(header, 34, rows.size());
        putU32(header, 2, header.size() + rows.size());
        out = header + rows;
    } else if (name.endsWith(QLatin1String(".tga"))) {
        const int mapBytes = uchar(original[1]) == 1 ? u16At(original, 5) * ((uchar(original[7]) + 7) / 8) : 0;
        QByteArray header = original.left(18 + uchar(original[0]) + mapBytes);
        const int pixelBytes = (uchar(original[16]) + 7) / 8;
        putU16(header, 12, width);
        putU16(header, 14, height);
        if (layout == Layout::BottomUp || layout == Layout::PacketsAcrossRowsBottomUp)
            header[17] = char(uchar(header[17]) & ~0x20);
        const bool stream = layout == Layout::PacketsAcrossRows || layout == Layout::PacketsAcrossRowsBottomUp;
        if (layout == Layout::RunLength || stream)
            header[2] = char(uchar(header[2]) | 8);
        out = header;
        QByteArray pixels;
        for (int y = 0; y < height; ++y) {
            const QByteArray row = rowBytes(y, height, qint64(width) * pixelBytes, &seed);
            if (stream)
                pixels.append(row);
            else
                out.append(layout == Layout::RunLength ? tgaRuns(row, pixelBytes) : row);
        }
        out.append(tgaPackets(pixels, pixelBytes));
    } else {
        QByteArray header = original.left(128);
        const int bits = uchar(header[3]), planes = uchar(header[65]);
        int lineBytes = (width * bits + 7) / 8;
        lineBytes += lineBytes % 2;
        putU16(header, 8, width - 1);
        putU16(header, 10, height - 1);
        putU16(header, 66, lineBytes);
        const bool runs = uchar(header[2]) != 0;
        out = header;
        bool carried = false;
        for (int y = 0; y < height; ++y) {
            for (int plane = 0; plane < planes; ++plane) {
                QByteArray line = rowBytes(y, height, lineBytes, &seed);
                // The top half in values over 0xc0 only, each coded as a
                // run: long stretches in which no byte tells where a run
                // starts.
                if (layout == Layout::HighValues && y < height / 2)
                    for (char& byte : line)
                        byte = char(0xc1 | (uchar(byte) & 0x3f));
                if (!runs) {
                    out.append(line);
                    continue;
                }
                if (carried) {
                    // Its first three bytes came with the run before.
                    line = line.mid(3);
                    carried = false;
                }
                if (layout == Layout::RunAcrossRows && y == height / 2 && plane == planes - 1) {
                    // One run of six codes the last three bytes of this
                    // row and the first three of the next.
                    out.append(pcxRuns(line.left(line.size() - 3)));
                    out.append(char(0xc0 | 6));
                    out.append(char(7));
                    carried = true;
                    continue;
                }
                out.append(pcxRuns(line));
            }
        }
        if (bits * planes == 8)
            out.append(original.right(769));
    }
    return out;
}

// The picture `path` decoded whole (the budget at its default), then
// `expected` pixels picked from it as the view's nearest-neighbour copy
// picks them: the pixel under each pixel's centre.
QImage wholeDecodeScaled(const QString& path, QSize out, qint64* colours)
{
    setPreviewDecodeBudget(defaultPreviewDecodeBudget);
    const LangText english;
    DecodedPicture whole = decodePicture(path, QSize(), english);
    if (!whole.picture.error.isEmpty()) {
        ADD_FAILURE() << whole.picture.error.toStdString();
        return {};
    }
    const QImage& full = whole.picture.image;
    *colours = whole.full.isNull() ? whole.picture.facts.colourCount : countColours(whole.full);
    QImage scaled(out, QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            scaled.setPixel(x, y, full.pixel(int((2 * qint64(x) + 1) * full.width() / (2 * out.width())),
                                             int((2 * qint64(y) + 1) * full.height() / (2 * out.height()))));
    return scaled;
}

}  // namespace

// A picture over the budget whose rows can be cut apart is read in bands:
// it comes scaled to the view's size, with the file's facts, its colours
// counted exactly over all bands, and the same pixels as the whole picture
// scaled the same way. The budget is lowered so that 37 x 300 is "big"
// (about 20 bands).
TEST_F(PreviewReader, PictureOverTheBudgetIsReadInBands)
{
    struct Case {
        const char* fixture;
        Layout layout;
        int width = 37;
        qint64 budget = 32 * 1024;
    } const cases[] = {
        {"bmp-1bit.bmp", Layout::AsFixture},   {"bmp-4bit.bmp", Layout::AsFixture},
        {"bmp-8bit.bmp", Layout::AsFixture},   {"bmp-8bit.bmp", Layout::TopDown},
        {"bmp-24bit.bmp", Layout::AsFixture},  {"bmp-24bit.bmp", Layout::TopDown},
        {"bmp-32bit.bmp", Layout::AsFixture},  {"tga-8bit.tga", Layout::AsFixture},
        {"tga-24bit.tga", Layout::AsFixture},  {"tga-24bit.tga", Layout::BottomUp},
        {"tga-32bit.tga", Layout::AsFixture},  {"tga-32bit.tga", Layout::BottomUp},
        {"pcx-1bit.pcx", Layout::AsFixture},   {"pcx-4bit-planes.pcx", Layout::AsFixture},
        {"pcx-4bit-packed.pcx", Layout::AsFixture}, {"pcx-8bit.pcx", Layout::AsFixture},
        {"pcx-8bit-uncompressed.pcx", Layout::AsFixture}, {"pcx-24bit.pcx", Layout::AsFixture},
        {"pcx-32bit.pcx", Layout::AsFixture},
        // A run across a row's end is cut there by the reader, whole or in
        // bands, and the rows after it shift alike.
        {"pcx-8bit.pcx", Layout::RunAcrossRows},
        // Coded TGA: packets within rows, then across rows and bands (split
        // where a band ends), from the top and from the bottom; 7 pixels
        // wide in bands of 12 rows, a packet of up to 128 spans bands.
        {"tga-8bit.tga", Layout::RunLength},   {"tga-24bit.tga", Layout::RunLength},
        {"tga-8bit.tga", Layout::PacketsAcrossRows}, {"tga-24bit.tga", Layout::PacketsAcrossRows},
        {"tga-32bit.tga", Layout::PacketsAcrossRows}, {"tga-8bit.tga", Layout::PacketsAcrossRowsBottomUp},
        {"tga-24bit.tga", Layout::PacketsAcrossRowsBottomUp},
        {"tga-8bit.tga", Layout::PacketsAcrossRows, 7, 8 * 1024},
        {"tga-24bit.tga", Layout::PacketsAcrossRowsBottomUp, 7, 8 * 1024},
        // Coded BMP: runs only, then runs and raw stretches with their
        // padding, in 8 and 4 bits.
        {"bmp-8bit.bmp", Layout::RunLength}, {"bmp-8bit.bmp", Layout::CodesMixed},
        {"bmp-4bit.bmp", Layout::CodesMixed}, {"bmp-4bit.bmp", Layout::CodesMixed, 7, 8 * 1024},
    };
    const QSize limit(20, 100);
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.fixture);
        SCOPED_TRACE(name.toStdString() + " layout " + std::to_string(int(c.layout)) + " width " + std::to_string(c.width));
        const QSize size(c.width, 300);
        const QSize shown = size.scaled(limit, Qt::KeepAspectRatio);
        const QString path = writeFile(QStringLiteral("band-") + name, bigPicture(name, size.width(), size.height(), c.layout));
        qint64 expectedColours = 0;
        const QImage expected = wholeDecodeScaled(path, shown, &expectedColours);
        ASSERT_FALSE(expected.isNull());
        setPreviewDecodeBudget(c.budget);
        // Over the budget: decoded whole it would be refused.
        const ReadPicture refusedWhole = readThroughReader(path, QSize());
        EXPECT_TRUE(refusedWhole.error.contains(QStringLiteral("too big to preview"))) << refusedWhole.error.toStdString();
        const ReadPicture picture = readThroughReader(path, limit);
        setPreviewDecodeBudget(defaultPreviewDecodeBudget);
        ASSERT_EQ(picture.error, QString());
        EXPECT_TRUE(picture.scaled);
        EXPECT_EQ(picture.facts.size, size);
        EXPECT_EQ(picture.facts.bitsPerPixel, manifest()[name].toObject()[QLatin1String("bits")].toInt());
        EXPECT_EQ(picture.facts.colourCount, expectedColours);
        EXPECT_GT(expectedColours, 1);
        ASSERT_EQ(picture.image.size(), shown);
        int wrong = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (picture.image.pixel(x, y) != expected.pixel(x, y) && wrong++ < 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << picture.image.pixel(x, y)
                                  << " instead of " << expected.pixel(x, y);
        EXPECT_EQ(wrong, 0);
    }
}

// Where no band can be cut on its own (a run-length BMP moving down past
// a band's end, or with a run past a row's end, which Qt's reader writes
// into the row before), a picture over the budget keeps the "too big" line; a coded PCX cut short says so,
// as does one whose rows, shifted by a run across a row's end, run out
// before its height. The same pictures within the budget read.
TEST_F(PreviewReader, PictureThatCannotBeCutKeepsTheTooBigLine)
{
    struct Case {
        const char* name;
        const char* fixture;
        Layout layout;
        const char* line;
    } const cases[] = {
        {"down.bmp", "bmp-8bit.bmp", Layout::CodesMovingDown, "too big to preview (37 \u00d7 300 pixels)"},
        {"down4.bmp", "bmp-4bit.bmp", Layout::CodesMovingDown, "too big to preview (37 \u00d7 300 pixels)"},
        {"past.bmp", "bmp-8bit.bmp", Layout::CodesPastRowEnd, "too big to preview (37 \u00d7 300 pixels)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeFile(QString::fromLatin1(c.name), bigPicture(QString::fromLatin1(c.fixture), 37, 300, c.layout));
        setPreviewDecodeBudget(32 * 1024);
        const ReadPicture over = readThroughReader(path, QSize(20, 100));
        setPreviewDecodeBudget(defaultPreviewDecodeBudget);
        EXPECT_TRUE(over.image.isNull());
        EXPECT_TRUE(over.error.contains(QString::fromUtf8(c.line))) << over.error.toStdString();
        const ReadPicture within = readThroughReader(path, QSize(20, 100));
        EXPECT_EQ(within.error, QString());
        EXPECT_EQ(within.image.size(), QSize(12, 100));
    }
    // Coded PCX whose rows stop short of their height.
    const QByteArray whole = bigPicture(QStringLiteral("pcx-24bit.pcx"), 37, 300);
    for (const QByteArray& bytes : {whole.left(whole.size() / 2),
                                    bigPicture(QStringLiteral("pcx-24bit.pcx"), 37, 300, Layout::RunAcrossRows)}) {
        const QString cut = writeFile(QStringLiteral("cut-big.pcx"), bytes);
        EXPECT_TRUE(readThroughReader(cut, QSize(20, 100)).error.contains(QStringLiteral("is damaged or cut short")));
        setPreviewDecodeBudget(32 * 1024);
        const ReadPicture damaged = readThroughReader(cut, QSize(20, 100));
        setPreviewDecodeBudget(defaultPreviewDecodeBudget);
        EXPECT_TRUE(damaged.image.isNull());
        EXPECT_TRUE(damaged.error.contains(QStringLiteral("is damaged or cut short"))) << damaged.error.toStdString();
    }
}

// A picture big enough (the size lowered, so that these small ones are)
// is decoded in bands on several threads and put together: the same
// picture, pixel for pixel with its colour table, and the same colours as
// the reader gives for the whole file. Where a run crosses a line's end
// (the reader cuts it there, so the rows after it shift) the bands cannot
// be told apart and the reader decodes the whole file; a file cut short
// gives the same line either way.
TEST_F(PreviewReader, BigPictureIsDecodedInBandsOnSeveralThreads)
{
    struct Case {
        const char* fixture;
        Layout layout;
        int width;
        int height;
        bool inBands;
        bool cutShort = false;
        bool shortLines = false;  // the header's line bytes short of the width
    } const cases[] = {
        {"pcx-1bit.pcx", Layout::AsFixture, 37, 300, true},
        {"pcx-4bit-planes.pcx", Layout::AsFixture, 37, 300, true},
        {"pcx-4bit-packed.pcx", Layout::AsFixture, 37, 300, true},
        {"pcx-8bit.pcx", Layout::AsFixture, 37, 300, true},
        {"pcx-24bit.pcx", Layout::AsFixture, 37, 300, true},
        {"pcx-32bit.pcx", Layout::AsFixture, 37, 300, true},
        // Rows at known places: uncompressed BMP, TGA and PCX.
        {"bmp-1bit.bmp", Layout::AsFixture, 37, 300, true},
        {"bmp-8bit.bmp", Layout::AsFixture, 37, 300, true},
        {"bmp-8bit.bmp", Layout::TopDown, 37, 300, true},
        {"bmp-24bit.bmp", Layout::AsFixture, 37, 300, true},
        {"bmp-32bit.bmp", Layout::AsFixture, 37, 300, true},
        {"tga-8bit.tga", Layout::AsFixture, 37, 300, true},
        {"tga-24bit.tga", Layout::BottomUp, 37, 300, true},
        {"tga-32bit.tga", Layout::AsFixture, 37, 300, true},
        {"pcx-8bit-uncompressed.pcx", Layout::AsFixture, 37, 300, true},
        // Coded BMP and TGA are decoded whole.
        {"tga-24bit.tga", Layout::PacketsAcrossRows, 37, 300, false},
        {"bmp-8bit.bmp", Layout::CodesMixed, 37, 300, false},
        // Fewer rows than pieces, and a row shorter than most pieces.
        {"pcx-24bit.pcx", Layout::AsFixture, 301, 5, true},
        {"pcx-8bit.pcx", Layout::HighValues, 37, 300, true},
        {"pcx-24bit.pcx", Layout::HighValues, 37, 300, true},
        {"pcx-8bit.pcx", Layout::RunAcrossRows, 37, 300, false},
        {"pcx-24bit.pcx", Layout::RunAcrossRows, 37, 300, false},
        {"pcx-24bit.pcx", Layout::AsFixture, 37, 300, false, true},
        {"pcx-8bit.pcx", Layout::AsFixture, 37, 300, false, true},
        {"bmp-24bit.bmp", Layout::AsFixture, 37, 300, false, true},
        // The reader leaves the pixels past a short line unset, which no
        // two decodes agree on: decoded whole.
        {"pcx-8bit.pcx", Layout::AsFixture, 37, 300, false, false, true},
    };
    const LangText english;
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.fixture);
        SCOPED_TRACE(name.toStdString() + " layout " + std::to_string(int(c.layout)) + " height "
                     + std::to_string(c.height) + (c.cutShort ? " cut short" : ""));
        // Short lines: coded for half the width, which the header then
        // claims whole.
        QByteArray bytes = bigPicture(name, c.shortLines ? c.width / 2 : c.width, c.height, c.layout);
        if (c.cutShort)
            bytes = bytes.left(bytes.size() * 2 / 3);
        if (c.shortLines)
            putU16(bytes, 8, c.width - 1);
        const QString path = writeFile(QStringLiteral("parallel-") + name, bytes);
        setPreviewParallelBandPixels(std::numeric_limits<qint64>::max());
        const DecodedPicture whole = decodePicture(path, QSize(), english);
        setPreviewParallelBandPixels(1);
        const DecodedPicture banded = decodePicture(path, QSize(), english);
        setPreviewParallelBandPixels(defaultParallelBandPixels);
        EXPECT_EQ(whole.bands, 0);
        EXPECT_EQ(banded.bands > 1, c.inBands) << banded.bands;
        EXPECT_EQ(banded.picture.error, whole.picture.error);
        if (c.cutShort) {
            EXPECT_TRUE(banded.picture.error.contains(QStringLiteral("is damaged or cut short")))
                << banded.picture.error.toStdString();
        }
        if (!whole.picture.error.isEmpty())
            continue;
        const QImage& expected = whole.picture.image;
        const QImage& image = banded.picture.image;
        ASSERT_EQ(image.size(), QSize(c.width, c.height));
        if (c.shortLines) {
            // The pixels the lines' bytes do not cover are the first
            // palette entry, not whatever the memory held.
            const int covered = int(uchar(bytes[66]) | uchar(bytes[67]) << 8) * 8 / int(uchar(bytes[3]));
            ASSERT_LT(covered, c.width);
            ASSERT_EQ(expected.format(), QImage::Format_Indexed8);
            int unset = 0;
            for (int y = 0; y < c.height; ++y)
                for (int x = covered; x < c.width; ++x)
                    unset += expected.pixelIndex(x, y) != 0 ? 1 : 0;
            EXPECT_EQ(unset, 0);
        }
        EXPECT_EQ(image.format(), expected.format());
        EXPECT_EQ(image.colorTable(), expected.colorTable());
        int wrong = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                if (image.pixel(x, y) != expected.pixel(x, y) && wrong++ < 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << image.pixel(x, y)
                                  << " instead of " << expected.pixel(x, y);
        EXPECT_EQ(wrong, 0);
        const qint64 expectedColours = whole.full.isNull() ? whole.picture.facts.colourCount : countColours(whole.full);
        const qint64 colours = banded.full.isNull() ? banded.picture.facts.colourCount : countColours(banded.full);
        EXPECT_EQ(colours, expectedColours);
        EXPECT_GT(expectedColours, 1);
    }
    // Through the reader, from its own thread, to the view's size.
    setPreviewParallelBandPixels(1);
    const ReadPicture read = readThroughReader(
        writeFile(QStringLiteral("parallel-read.pcx"), bigPicture(QStringLiteral("pcx-24bit.pcx"), 37, 300)), QSize(20, 100));
    setPreviewParallelBandPixels(defaultParallelBandPixels);
    EXPECT_EQ(read.error, QString());
    EXPECT_EQ(read.image.size(), QSize(12, 100));
    EXPECT_TRUE(read.scaled);
}

// Distinct colours are distinct ARGB values: duplicate palette entries
// count once, a translucent pixel apart from the opaque one of its RGB, and
// unused palette entries not at all.
TEST(CountColours, CountsDistinctArgbValues)
{
    QImage indexed(4, 2, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(1, 2, 3), qRgb(1, 2, 3), qRgb(9, 9, 9), qRgb(7, 7, 7)});
    indexed.fill(0);
    indexed.setPixel(1, 0, 1);
    indexed.setPixel(2, 0, 2);
    QImage mono(9, 3, QImage::Format_Mono);
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    mono.fill(0);
    mono.setPixel(8, 2, 1);
    QImage argb(3, 3, QImage::Format_ARGB32);
    argb.fill(qRgba(10, 20, 30, 255));
    argb.setPixel(0, 0, qRgba(10, 20, 30, 128));
    argb.setPixel(1, 0, qRgba(10, 20, 30, 0));
    argb.setPixel(2, 0, qRgba(0x40, 20, 30, 0x10));
    argb.setPixel(0, 1, qRgba(0x40, 20, 30, 0x10));
    QImage rgb888(2, 2, QImage::Format_RGB888);
    rgb888.fill(qRgb(5, 5, 5));
    rgb888.setPixel(1, 1, qRgb(6, 5, 5));
    struct Case {
        const char* what;
        QImage image;
        qint64 colours;
    } const cases[] = {
        {"indexed", indexed, 2},
        {"mono, last bit of an odd row", mono, 2},
        {"translucent", argb, 4},
        {"three bytes a pixel", rgb888, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(countColours(c.image), c.colours);
    }
    std::atomic<bool> cancelled{true};
    EXPECT_EQ(countColours(argb, &cancelled), -1);
}

// A reader deleted while it decodes (whole or in bands) or counts drops
// its result; the threads are free for the next reader.
TEST_F(PreviewReader, DeletingAReaderWhileItWorksIsSafe)
{
    QImage big(3000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x)
            big.setPixel(x, y, qRgb(x & 0xff, y & 0xff, (x ^ y) & 0xff));
    const QString path = scratch().filePath(QStringLiteral("delete.bmp"));
    ASSERT_TRUE(big.save(path, "BMP"));
    int arrived = 0;
    QObject receiver;
    // Whole, and (the budget lowered) in bands of rows, scaled to 1000.
    for (qint64 budget : {defaultPreviewDecodeBudget, qint64(8) << 20}) {
        setPreviewDecodeBudget(budget);
        for (int wait : {0, 5, 50, 200}) {
            auto* reader = new PictureReader;
            QObject::connect(reader, &PictureReader::pictureRead, &receiver, [&] { ++arrived; });
            QObject::connect(reader, &PictureReader::coloursCounted, &receiver, [&] { ++arrived; });
            reader->read(path, QSize(1000, 1000));
            reader->read(fixture(QStringLiteral("pcx-8bit.pcx")));
            test::waitUntil([] { return false; }, wait);
            arrived = 0;
            delete reader;
            test::waitUntil([] { return false; }, 20);
            EXPECT_EQ(arrived, 0);
        }
    }
    setPreviewDecodeBudget(qint64(8) << 20);
    const ReadPicture banded = readThroughReader(path, QSize(1000, 1000));
    EXPECT_EQ(banded.error, QString());
    EXPECT_EQ(banded.image.size(), QSize(1000, 1000));
    setPreviewDecodeBudget(defaultPreviewDecodeBudget);
    const ReadPicture after = readThroughReader(fixture(QStringLiteral("pcx-8bit.pcx")));
    EXPECT_EQ(after.error, QString());
    EXPECT_EQ(after.facts.colourCount, 27);
}

// The fuzz target's corpus, each file read as every type, keeps the
// promises the fuzz target checks.
TEST_F(PreviewReader, FuzzCorpusKeepsEveryPromise)
{
    const QDir corpus(QStringLiteral(TINTWELL_PREVIEW_CORPUS));
    const QStringList inputs = corpus.entryList(QDir::Files);
    ASSERT_FALSE(inputs.isEmpty());
    for (const QString& input : inputs) {
        const QByteArray bytes = [&] {
            QFile file(corpus.filePath(input));
            file.open(QIODevice::ReadOnly);
            return file.readAll();
        }();
        for (const char* suffix : {"bmp", "tga", "pcx"}) {
            SCOPED_TRACE((input + QLatin1Char(' ') + QLatin1String(suffix)).toStdString());
            const QString path = writeFile(QStringLiteral("input.") + QLatin1String(suffix), bytes);
            EXPECT_EQ(previewcheck::check(path, QSize(64, 64)), QString());
        }
    }
}
