/*
 * Turns a table of rows into live widgets in one pass: each row makes its control, is recorded by
 * name so that later rows can sit inside it, gets its geometry, and registers its caption for
 * language changes. Row order therefore matters.
 */
#include "ui/common/controltable.h"

#include "ui/common/twips.h"
#include "ui/common/wrappingbutton.h"

#include <QHash>
#include <QLabel>
#include <QWidget>

namespace tintwell {

namespace {

bool sizedToText(const TwipsRect& rect) { return rect.width == 0 && rect.height == 0; }

QRect pixels(const TwipsRect& rect) { return twipsRect(rect.left, rect.top, rect.width, rect.height); }

}  // namespace

void buildControls(std::span<const ControlRow> rows, QWidget* surface, const PlaceOnSurface& place,
                   WindowTexts& texts)
{
    QHash<QByteArray, QWidget*> built;
    for (const ControlRow& row : rows) {
        const QByteArray parentName(row.parent);
        QWidget* parent = parentName.isEmpty() ? surface : built.value(parentName, nullptr);
        Q_ASSERT_X(parent, row.name, "a row's parent must come before it in the table");
        if (!parent)
            parent = surface;

        QWidget* control = row.make(parent);
        control->setObjectName(QString::fromLatin1(row.name));
        setCaption(control, row.caption);
        built.insert(QByteArray(row.name), control);

        // A 0 by 0 rectangle needs the caption set first, since adjustSize measures it. The
        // callback measures again for each new text and holds the bare control pointer, so the
        // control must still exist when it runs.
        if (sizedToText(row.rect)) {
            control->move(twips(row.rect.left), twips(row.rect.top));
            control->adjustSize();
            texts.add(
                [control](const QString& text) {
                    setCaption(control, text);
                    control->adjustSize();
                },
                row.caption, row.translation);
        } else {
            QRect rect = pixels(row.rect);
            // Check boxes and radio buttons get their rectangle adjusted before placing, whichever
            // parent they have.
            if (qobject_cast<QCheckBox*>(control) || qobject_cast<QRadioButton*>(control))
                rect = withRoomForBoxAndLine(static_cast<QAbstractButton*>(control), rect);
            if (parent == surface)
                place(control, rect);
            else
                control->setGeometry(rect);
            texts.add(control, row.caption, row.translation);
        }
    }
}

}  // namespace tintwell
