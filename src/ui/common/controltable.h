#pragma once

#include "ui/common/windowtexts.h"

#include <QRect>
#include <QString>

#include <functional>
#include <span>

class QWidget;

namespace tintwell {

// A control's place in twips, from its parent's top left corner. Width and
// height 0: a label that takes the size of its text, again after every
// language change, keeping its top left corner.
struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// One row of a window's control table: the member that keeps the control
// (its type is the control's kind: the row makes one of that type), the
// object name, the parent, the rectangle, the built-in caption and the
// language entry. The object name is what stays fixed for tests, UI
// automation and the languages' labels; the member's name is the code's.
class ControlRow {
public:
    template <typename Widget>
    ControlRow(Widget*& control, const char* name, const char* parent, TwipsRect rect, QString caption = {},
               Translation translation = {})
        : name(name), parent(parent), rect(rect), caption(std::move(caption)), translation(translation),
          member_(&control), make_([](QWidget* parentWidget, void* member) -> QWidget* {
              auto* made = new Widget(parentWidget);
              *static_cast<Widget**>(member) = made;
              return made;
          })
    {
    }

    const char* name;
    const char* parent;  // the earlier row whose control holds this one; "" for the surface being built
    TwipsRect rect;
    QString caption;     // shown until a language replaces it, and for an entry a language lacks
    Translation translation;

    // Makes the control in `parentWidget` and stores it in its member.
    QWidget* make(QWidget* parentWidget) const { return make_(parentWidget, member_); }

private:
    void* member_;
    QWidget* (*make_)(QWidget*, void*);
};

// Puts a control that sits directly on the surface at its place (a tab
// control places a page's controls from its own corner).
using PlaceOnSurface = std::function<void(QWidget* control, const QRect& rect)>;

// Builds the rows in order: a row without a parent goes onto `surface` through
// `place`, any other into the control of the earlier row it names. Each gets
// its object name, caption and place; each caption with an entry goes into
// `texts`.
void buildControls(std::span<const ControlRow> rows, QWidget* surface, const PlaceOnSurface& place,
                   WindowTexts& texts);

}  // namespace tintwell
