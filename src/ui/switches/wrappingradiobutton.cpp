/*
 * Draws the button piece by piece so that its caption can wrap: the style places the indicator and
 * gives the spacing, and the caption takes the remaining width at full height, centred vertically.
 */
#include "ui/switches/wrappingradiobutton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace tintwell {

WrappingRadioButton::WrappingRadioButton(const QString& text, QWidget* parent) : QRadioButton(text, parent) {}

void WrappingRadioButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);

    QStyleOptionButton indicator = option;
    indicator.rect = style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, this);
    painter.drawPrimitive(QStyle::PE_IndicatorRadioButton, indicator);

    // QRect::right() is the last column inside the rectangle, hence the 1: an indicator 16 wide at
    // x 0 has right() 15, so with a spacing of 6 the caption starts at 22.
    const int textLeft = indicator.rect.right() + 1 +
                         style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, &option, this);
    const QRect textRect(textLeft, 0, width() - textLeft, height());
    painter.drawItemText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextShowMnemonic,
                         option.palette, isEnabled(), text(), QPalette::WindowText);

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // Frames the lines as wrapped, not the whole of textRect.
        focus.rect = style()->itemTextRect(fontMetrics(), textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                                           isEnabled(), text());
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

bool WrappingRadioButton::hitButton(const QPoint& pos) const { return rect().contains(pos); }

}  // namespace tintwell
