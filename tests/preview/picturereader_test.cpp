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

// A header that claims 20,000 x 20,000 pixels is refused from the header,
// before anything is decoded, for each type.
TEST_F(PreviewReader, HugeHeaderIsRefusedBeforeDecoding)
{
    for (const char* name : {"bmp-8bit.bmp", "tga-24bit-rle.tga", "pcx-8bit.pcx", "pcx-1bit.pcx"}) {
        SCOPED_TRACE(name);
        const QString file = QString::fromLatin1(name);
        const QString path = writeFile(QStringLiteral("huge-") + file, withSize(file, 20000, 20000));
        const ReadPicture picture = readThroughReader(path);
        EXPECT_TRUE(picture.error.contains(QStringLiteral("too big to preview (20000 \u00d7 20000 pixels)")))
            << picture.error.toStdString();
        EXPECT_EQ(picture.facts.size, QSize(20000, 20000));
        EXPECT_TRUE(picture.image.isNull());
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

// A reader deleted while it decodes or counts drops its result; the
// threads are free for the next reader.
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
    for (int wait : {0, 5, 50, 200}) {
        auto* reader = new PictureReader;
        QObject::connect(reader, &PictureReader::pictureRead, &receiver, [&] { ++arrived; });
        QObject::connect(reader, &PictureReader::coloursCounted, &receiver, [&] { ++arrived; });
        reader->read(path);
        reader->read(fixture(QStringLiteral("pcx-8bit.pcx")));
        test::waitUntil([] { return false; }, wait);
        arrived = 0;
        delete reader;
        test::waitUntil([] { return false; }, 20);
        EXPECT_EQ(arrived, 0);
    }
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
