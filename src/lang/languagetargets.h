#pragma once

#include <span>

namespace tintwell {

// Where one language text entry goes: a window (by its objectName), and there
// a control, a page caption of its tab control, a file dialog's title or the
// window title, with the fixed text the program adds around the entry.
struct LanguageTarget {
    enum class Kind {
        Control,      // the caption of the control or menu item `object`
        PageCaption,  // the caption of page `page` of the tab control `object`
        DialogTitle,  // the title of the file-open dialog `object`
        WindowTitle,  // the title of the window itself (`object` is empty)
    };

    int entry;
    const char* window;
    const char* object;
    Kind kind;
    int page;
    const char* prefix;
    const char* suffix;
};

// Every target, in the order the texts are applied.
std::span<const LanguageTarget> languageTargets();

// Highest entry that is a caption; the entries after it are messages.
inline constexpr int lastCaptionEntry = 65;

}  // namespace tintwell
