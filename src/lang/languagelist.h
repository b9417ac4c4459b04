#pragma once

#include "core/product.h"

#include <QString>
#include <QStringList>

namespace tintwell {

// The installed languages from languages.txt in the program folder: its first
// maxLanguages lines, each whole line (without its CR LF or LF) one name, an empty
// line an empty name. Names read before a failure are kept; a missing file
// gives no names.
QStringList listLanguages(const QString& programFolder);

// The same rule on text already read. When `textIsWhole` is false the text is
// only the start of the file and its last, cut-off line is not a name.
QStringList languageNames(QStringView text, bool textIsWhole);

}  // namespace tintwell
