#pragma once

#include "core/langtext.h"

#include <QString>

#include <functional>
#include <vector>

class QObject;
class QWidget;

namespace tintwell {

// The language entry a text comes from, with the fixed text the program adds
// around it ("..." after Browse, "< " before Previous). Entry 0: the text is
// never translated.
struct Translation {
    int entry = 0;
    const char* prefix = "";
    const char* suffix = "";
};

// A window or dialog title made from a caption: an entry that also serves a
// menu item or a button carries its Alt key mark and a trailing "..." (it
// opens a window), which a title does without. "&&" stays a single "&".
QString titleFromCaption(const QString& caption);

// A caption as it reads in running text: without its Alt key mark ("&&"
// stays a single "&"), its "..." kept.
QString withoutAccessKey(const QString& caption);

// `caption` with its character `at` marked as the access key ("&" before
// it); unchanged when `at` lies outside it.
QString withAccessKey(const QString& caption, int at);

// Shows `caption` on a button, check box, option button, label, frame, menu
// or menu item. Labels always take it as plain text, so markup in a language
// file shows as typed. Other objects are left alone.
void setCaption(QObject* control, const QString& caption);

// The texts of one window that a language replaces, each with its built-in
// text and its entry. A window fills this while it builds itself from its
// table; a language is then handed over by entry number, and the window never
// needs to be searched from outside.
class WindowTexts {
public:
    using Show = std::function<void(const QString&)>;

    // A control's caption, shown with setCaption.
    void add(QObject* control, const QString& builtIn, Translation translation);
    // Any other text of the window: a page caption, say.
    void add(Show show, const QString& builtIn, Translation translation);
    // A title, of the window itself or of a dialog it opens: shown through
    // titleFromCaption.
    void addTitle(Show show, const QString& builtIn, Translation translation);
    // The accessible name of a control that has no caption of its own,
    // taken from the caption that stands for it (its label or frame),
    // without the Alt key mark; `suffix` is added, such as ": R".
    void addAccessibleName(QWidget* control, const QString& builtIn, Translation translation,
                           const QString& suffix = {});
    // A text made from several entries of one language, such as a note that
    // names a menu command in the menu's own words: `compose` gets the whole
    // table on every apply(), after the other texts. Each of `parts` (its
    // built-in text and entry) counts among these texts' entries.
    struct Part {
        QString builtIn;
        Translation translation;
    };
    void addComposed(std::function<void(const LangText&)> compose, const std::vector<Part>& parts);

    // Every text with an entry: an entry the table holds shows as prefix +
    // text + suffix; one it does not hold (an optional entry the language file
    // lacks) shows the built-in text.
    void apply(const LangText& texts) const;

    // The entries these texts come from, in the order they were added.
    std::vector<int> entries() const;

    // A text as the window was built with it.
    struct BuiltIn {
        QString text;
        Translation translation;
        bool title;  // added with addTitle: its built-in text need not be the entry's
    };
    // Every text with an entry, in the order they were added.
    std::vector<BuiltIn> builtInTexts() const;

private:
    struct Text {
        Show show;
        QString builtIn;
        Translation translation;
        bool title = false;
    };
    std::vector<Text> texts_;
    std::vector<std::function<void(const LangText&)>> composed_;
};

}  // namespace tintwell
