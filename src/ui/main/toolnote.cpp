#include "ui/main/toolnote.h"

#include <QLabel>

namespace tintwell {

namespace {

const char* const noteBuiltIn = "bright.exe has not been found yet. Choose %1 \u2192 %2";
const char* const olderNoteBuiltIn =
    "bright.exe has not been found yet. Choose File > Set path for Bright.exe... and pick it before you press Go!.";

}  // namespace

QString toolNoteText(const LangText& texts)
{
    if (!texts.has(langentry::toolNoteGuide) && texts.has(langentry::toolNotFoundNote))
        return texts.entry(langentry::toolNotFoundNote);
    const QString menu = withoutAccessKey(languageText(texts, langentry::fileMenu, langentry::fileMenuBuiltIn));
    const QString item = withoutAccessKey(languageText(texts, langentry::setPathItem, langentry::setPathItemBuiltIn));
    // One pass over both, so that a "%2" in the menu's caption stays as it
    // is. The arrow stays on the line of the menu it follows: a narrow note
    // would otherwise start a line with it.
    return languageText(texts, langentry::toolNoteGuide, noteBuiltIn)
        .replace(QStringLiteral(" \u2192"), QStringLiteral("\u00a0\u2192"))
        .arg(menu, item);
}

void addToolNote(QLabel* note, WindowTexts& texts)
{
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    note->setText(toolNoteText(LangText()));
    texts.addComposed([note](const LangText& language) { note->setText(toolNoteText(language)); },
                      {{QString::fromUtf8(noteBuiltIn), {langentry::toolNoteGuide}},
                       {QString::fromUtf8(olderNoteBuiltIn), {langentry::toolNotFoundNote}}});
}

}  // namespace tintwell
