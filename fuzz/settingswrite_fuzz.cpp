// Writes one value into an arbitrary settings file and checks the result
// against QSettings: the value reads back, every other key reads as before,
// and only that value's bytes (or a line added) differ. The input's layout
// and the checks are in tests/support/settingswritecheck.h, which the normal
// tests use to replay the checked-in corpus.

#include "settingswritecheck.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

struct Workspace {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/tintwell-settingswrite-fuzz-XXXXXX")};
    quint64 counter = 0;
};

Workspace& workspace()
{
    static Workspace* instance = new Workspace;
    return *instance;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    Workspace& w = workspace();
    const tintwell::test::SettingsWriteCase c = tintwell::test::decodeSettingsWriteCase(input, w.dir.path(), w.counter);
    QByteArray written;
    if (const auto fault = tintwell::test::checkSettingsWrite(c, w.dir.path(), w.counter, &written)) {
        const auto shown = [](const QString& text) { return text.toUtf8().toPercentEncoding(" /[]=;\"\\"); };
        std::fprintf(stderr, "settings write [%s] %s = \"%s\": %s\n", shown(c.section).constData(),
                     shown(c.key).constData(), shown(c.value).constData(), shown(*fault).constData());
        std::fprintf(stderr, "before: %s\nafter:  %s\n", c.file.toPercentEncoding(" /[]=;\"\\").constData(),
                     written.toPercentEncoding(" /[]=;\"\\").constData());
        __builtin_trap();
    }
    return 0;
}
