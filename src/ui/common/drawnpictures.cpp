#include "ui/common/drawnpictures.h"

#include "ui/common/readablecolour.h"

#include <QAbstractScrollArea>

#include <QApplication>
#include <QGroupBox>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>

namespace tintwell {
namespace {

// Two chevrons pointing right (or down): "more of the bar this way".
QIcon overflowArrows(bool vertical, const QColor& colour)
{
    constexpr int side = 16;
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (vertical) {
        painter.translate(side, 0);
        painter.rotate(90);
    }
    QPen pen(colour, 1.5);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    for (const qreal left : {4.5, 8.5}) {
        QPainterPath chevron;
        chevron.moveTo(left, 4.5);
        chevron.lineTo(left + 3.0, 8.0);
        chevron.lineTo(left, 11.5);
        painter.drawPath(chevron);
    }
    painter.end();
    return QIcon(pixmap);
}

// Fusion's group box frame: a faint grey line with softened corners round
// a barely darker inside, one pixel in from the left and the top of `rect`,
// in fixed colours whatever the palette, as the style's own picture has it.
void drawFusionGroupBoxFrame(QPainter* painter, const QRect& rect)
{
    const QRect line = rect.adjusted(1, 1, 0, 0);
    if (line.width() < 4 || line.height() < 4)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    const QRect inside = line.adjusted(1, 1, -1, -1);
    painter->fillRect(inside.adjusted(1, 1, -1, -1), QColor(0, 0, 0, 3));
    // A slightly darker ring just inside the line; its corners come below.
    const QColor ring(0, 0, 0, 7);
    painter->fillRect(QRect(inside.left() + 1, inside.top(), inside.width() - 2, 1), ring);
    painter->fillRect(QRect(inside.left() + 1, inside.bottom(), inside.width() - 2, 1), ring);
    painter->fillRect(QRect(inside.left(), inside.top() + 1, 1, inside.height() - 2), ring);
    painter->fillRect(QRect(inside.right(), inside.top() + 1, 1, inside.height() - 2), ring);
    // The line, darker beside its softened corners.
    const QColor edge(0x75, 0x75, 0x75, 0x32);
    painter->fillRect(QRect(line.left() + 3, line.top(), line.width() - 6, 1), edge);
    painter->fillRect(QRect(line.left() + 3, line.bottom(), line.width() - 6, 1), edge);
    painter->fillRect(QRect(line.left(), line.top() + 3, 1, line.height() - 6), edge);
    painter->fillRect(QRect(line.right(), line.top() + 3, 1, line.height() - 6), edge);
    const auto dot = [painter](int x, int y, const QColor& colour) { painter->fillRect(x, y, 1, 1, colour); };
    const QColor besideCorner(0x60, 0x60, 0x60, 0x37);
    const QColor nextToThat(0x6c, 0x6c, 0x6c, 0x34);
    const QColor corner(0x20, 0x20, 0x20, 0x0d);
    const QColor innerCorner(0x5c, 0x5c, 0x5c, 0x1e);
    for (const int x : {line.left(), line.right()})
        for (const int y : {line.top(), line.bottom()}) {
            const int inX = x == line.left() ? 1 : -1;  // towards the middle
            const int inY = y == line.top() ? 1 : -1;
            dot(x, y, corner);
            dot(x + inX, y + inY, innerCorner);
            dot(x + inX, y, besideCorner);
            dot(x, y + inY, besideCorner);
            dot(x + 2 * inX, y, nextToThat);
            dot(x, y + 2 * inY, nextToThat);
        }
    painter->restore();
}

// Fusion, or a proxy over it: a desktop theme such as qt6ct puts a proxy of
// its own between the application and the style it was set to.
bool isFusion(const QStyle* style)
{
    for (int depth = 0; style && depth < 8; ++depth) {
        if (style->name().compare(u"fusion", Qt::CaseInsensitive) == 0)
            return true;
        const auto* proxy = qobject_cast<const QProxyStyle*>(style);
        style = proxy ? proxy->baseStyle() : nullptr;
    }
    return false;
}

}  // namespace

QIcon DrawnPicturesStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    switch (icon) {
    case SP_ToolBarHorizontalExtensionButton:
    case SP_ToolBarVerticalExtensionButton: {
        const QPalette palette = widget ? widget->palette() : QApplication::palette();
        return overflowArrows(icon == SP_ToolBarVerticalExtensionButton, palette.color(QPalette::ButtonText));
    }
    default:
        return QProxyStyle::standardIcon(icon, option, widget);
    }
}

void DrawnPicturesStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                       const QWidget* widget) const
{
    if (element == PE_FrameGroupBox && option && isFusion(baseStyle())) {
        // Where Fusion puts the frame: below the title line, or a few
        // pixels down for a group box with neither title nor check box.
        constexpr int titleGap = 3;
        const auto* box = qobject_cast<const QGroupBox*>(widget);
        const int top = box && !box->isCheckable() && box->title().isEmpty()
                            ? titleGap
                            : std::max(pixelMetric(PM_ExclusiveIndicatorHeight), option->fontMetrics.height()) + titleGap;
        drawFusionGroupBoxFrame(painter, option->rect.adjusted(0, top, 0, 0));
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    const bool focusFrame = (element == PE_Frame && qobject_cast<const QAbstractScrollArea*>(widget)) ||
                            element == PE_FrameLineEdit;
    if (!focusFrame || !option || !(option->state & State_HasFocus) || !isFusion(baseStyle()))
        return;
    // Fusion rings a line edit that has the focus but not a list or a text
    // box, so that Tab seems to get lost in them: they get the same ring,
    // in the palette's highlight as Fusion takes it. On a dark base that
    // colour is about as dark as the base, so it is made lighter there until
    // it stands out as a control's edge should (3:1), on a line edit too.
    const QColor highlight = option->palette.color(QPalette::Highlight);
    QColor fusionRing = highlight.darker(125);
    if (fusionRing.value() > 160)
        fusionRing.setHsl(highlight.hue(), highlight.saturation(), 160);
    const QColor ring = readableOn(fusionRing, option->palette.color(QPalette::Base), 3.0);
    if (element == PE_FrameLineEdit && ring == fusionRing)
        return;  // Fusion's own ring reads
    QColor soft = ring;
    soft.setAlpha(90);
    // Whole pixels, whatever the painter's hints: a line on the edge drawn
    // smoothed would go half outside. A line edit keeps Fusion's rounded
    // corners: its edges are drawn without their last pixels.
    const int corner = element == PE_FrameLineEdit ? 2 : 0;
    const auto frameOf = [painter, corner](const QRect& rect, const QColor& colour) {
        painter->fillRect(QRect(rect.left() + corner, rect.top(), rect.width() - 2 * corner, 1), colour);
        painter->fillRect(QRect(rect.left() + corner, rect.bottom(), rect.width() - 2 * corner, 1), colour);
        painter->fillRect(QRect(rect.left(), rect.top() + 1 + corner, 1, rect.height() - 2 - 2 * corner), colour);
        painter->fillRect(QRect(rect.right(), rect.top() + 1 + corner, 1, rect.height() - 2 - 2 * corner), colour);
    };
    frameOf(option->rect, ring);
    frameOf(option->rect.adjusted(1, 1, -1, -1), soft);
}

void useDrawnPicturesStyle(QApplication& application)
{
    // The proxy takes over the style in use and is owned by the application.
    application.setStyle(new DrawnPicturesStyle(QApplication::style()));
}

}  // namespace tintwell
