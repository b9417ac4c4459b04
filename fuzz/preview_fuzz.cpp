// Feeds arbitrary bytes to the preview's readers: the bytes become a BMP, a
// TGA and a PCX file in turn, each read as the preview reads it (the
// header's facts, the budget, the decode whole or in bands of rows, the
// scaling and the colour count). The PCX and TGA plugins are linked in; the library paths are
// emptied so that no plugin of the system's is asked instead. Besides
// crashes, hangs and sanitizer reports, it stops on a broken promise of
// tests/preview/previewcheck.h.

#include "previewcheck.h"

#include "preview/picturedecode.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtPlugin>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string_view>

Q_IMPORT_PLUGIN(PCXPlugin)
Q_IMPORT_PLUGIN(TGAPlugin)

namespace {

struct Workspace {
    Workspace() { QCoreApplication::setLibraryPaths({}); }
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/tintwell-preview-fuzz-XXXXXX")};
};

Workspace& workspace()
{
    static Workspace* instance = new Workspace;
    return *instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Workspace& work = workspace();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const char* suffix : {"bmp", "tga", "pcx"}) {
        const QString path = work.dir.filePath(QStringLiteral("input.") + QLatin1String(suffix));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            __builtin_trap();
        file.write(bytes);
        file.close();
        // A small view, so that scaling runs as often as decoding; read
        // again with the budget lowered, so that a picture of a few
        // thousand pixels is read in bands of rows, as a huge one is.
        for (qint64 budget : {tintwell::defaultPreviewDecodeBudget, qint64(16) * 1024}) {
            tintwell::setPreviewDecodeBudget(budget);
            const QString broken = tintwell::previewcheck::check(path, QSize(64, 64));
            if (!broken.isEmpty()) {
                std::fprintf(stderr, "%s, budget %lld: %s\n", suffix, budget, broken.toLocal8Bit().constData());
                __builtin_trap();
            }
        }
        tintwell::setPreviewDecodeBudget(tintwell::defaultPreviewDecodeBudget);
        // A coded PCX decoded in bands on several threads is the picture
        // the reader gives for the whole file, or the same line.
        if (suffix == std::string_view("pcx")) {
            const tintwell::LangText english;
            tintwell::setPreviewParallelBandPixels(std::numeric_limits<qint64>::max());
            const tintwell::DecodedPicture whole = tintwell::decodePicture(path, QSize(), english);
            tintwell::setPreviewParallelBandPixels(1);
            const tintwell::DecodedPicture banded = tintwell::decodePicture(path, QSize(), english);
            tintwell::setPreviewParallelBandPixels(tintwell::defaultParallelBandPixels);
            // Only where the bands were taken: two whole decodes of a
            // picture whose lines leave pixels unset differ there too.
            if (banded.bands > 0
                && (banded.picture.error != whole.picture.error || banded.picture.image != whole.picture.image
                    || banded.picture.image.format() != whole.picture.image.format())) {
                std::fprintf(stderr, "pcx in bands (%d) is not the whole picture: %s / %s\n", banded.bands,
                             banded.picture.error.toLocal8Bit().constData(), whole.picture.error.toLocal8Bit().constData());
                __builtin_trap();
            }
        }
    }
    return 0;
}
