#pragma once

#include "core/langtext.h"
#include "ui/common/windowtexts.h"

class QLabel;

namespace tintwell {

// The note both pages show until the tool is found, in the language of
// `texts`: it names File → Set path for Bright.exe... by the captions the
// menu itself shows in that language, so the words match what the user
// looks for. A language file that has the page's older note (entry 87) but
// not this one shows its own older wording.
QString toolNoteText(const LangText& texts);

// Makes `note` show the note, now and in every language put on `texts`.
void addToolNote(QLabel* note, WindowTexts& texts);

}  // namespace tintwell
