#pragma once

#include "core/langtext.h"

class QWidget;

namespace tintwell {

// Puts the caption entries of `texts` onto the controls, page captions, file
// dialog titles and title of `window`, as the language target table says for
// the window's objectName, with the program's fixed text around them.
// Targets the window does not have are skipped. Captions are plain text:
// labels touched here show markup characters as they are.
void applyLanguage(QWidget* window, const LangText& texts);

}  // namespace tintwell
