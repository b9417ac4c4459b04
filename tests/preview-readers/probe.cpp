// Reads each picture named on the command line with QImageReader, as the
// preview will, and prints one JSON line per file: what the reader made of
// it (format, size, depth, the plugin's error) and every pixel as ARGB, so
// that check.py can compare it with what the picture holds.
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    // QImage needs no window system; a core application is enough and runs
    // headless under Wine as well.
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // --by-suffix: the reader is told the type by the file's suffix instead
    // of guessing it from the content, as the preview will do.
    const bool bySuffix = !args.isEmpty() && args.first() == QLatin1String("--by-suffix");
    if (bySuffix)
        args.removeFirst();
    if (args.isEmpty()) {
        QJsonArray formats;
        for (const QByteArray &f : QImageReader::supportedImageFormats())
            formats.append(QString::fromLatin1(f));
        std::printf("%s\n", QJsonDocument(QJsonObject{{"formats", formats}}).toJson(QJsonDocument::Compact).constData());
        return 0;
    }
    for (const QString &path : args) {
        QImageReader reader(path);
        if (bySuffix) {
            reader.setFormat(QFileInfo(path).suffix().toLower().toLatin1());
            reader.setDecideFormatFromContent(false);
        }
        QJsonObject line{{"file", QFileInfo(path).fileName()}, {"format", QString::fromLatin1(reader.format())}};
        const QImage image = reader.read();
        if (image.isNull()) {
            line["error"] = reader.errorString();
        } else {
            line["width"] = image.width();
            line["height"] = image.height();
            line["depth"] = image.depth();
            line["imageFormat"] = int(image.format());
            QJsonArray pixels;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    pixels.append(QString::asprintf("%08x", image.pixel(x, y)));
            line["pixels"] = pixels;
        }
        std::printf("%s\n", QJsonDocument(line).toJson(QJsonDocument::Compact).constData());
    }
    return 0;
}
