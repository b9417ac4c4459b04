// Feeds arbitrary bytes to the language file reader, the way it sees a file:
// decoded, then split into records, both as a whole file and as the start of
// a longer one; and to the language list's line rule. Besides crashes,
// hangs and sanitizer reports, it stops on a broken promise of the reader.

#include "core/langtext.h"
#include "lang/languagefile.h"
#include "lang/languagelist.h"
#include "core/textfile.h"

#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void checkReader(QByteArrayView bytes, bool whole)
{
    const QString text = tintwell::decodeText(bytes, !whole);
    // Neither code page yields more UTF-16 units than there are bytes.
    require(text.size() <= bytes.size());

    tintwell::LangText table;
    const int records = tintwell::parseLanguageText(text, whole, table);
    require(records >= 0 && records <= table.size());
    qsizetype stored = 0;
    for (int k = 1; k <= table.size(); ++k) {
        if (k > records)
            require(table.entry(k).isEmpty());
        stored += table.entry(k).size();
    }
    require(stored <= text.size());

    const QStringList names = tintwell::languageNames(text, whole);
    require(names.size() <= tintwell::maxLanguages);
    qsizetype listed = 0;
    for (const QString& name : names)
        listed += name.size();
    require(listed <= text.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    checkReader(bytes, true);
    checkReader(bytes, false);
    return 0;
}
