#pragma once

#include <QCheckBox>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <type_traits>

namespace tintwell {

// A check box or option button whose caption wraps onto further lines when
// the control is taller than one line, as the layout tables size some of
// them, and which answers clicks anywhere on itself.
template <typename Button>
class WrappingButton : public Button {
    static_assert(std::is_same_v<Button, QCheckBox> || std::is_same_v<Button, QRadioButton>);
    static constexpr bool isCheckBox = std::is_same_v<Button, QCheckBox>;

public:
    explicit WrappingButton(QWidget* parent = nullptr) : Button(parent) {}
    WrappingButton(const QString& text, QWidget* parent) : Button(text, parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        this->initStyleOption(&option);
        QStyle* style = this->style();

        QStyleOptionButton indicator = option;
        indicator.rect = style->subElementRect(
            isCheckBox ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &option, this);
        painter.drawPrimitive(isCheckBox ? QStyle::PE_IndicatorCheckBox : QStyle::PE_IndicatorRadioButton, indicator);

        const int spacing = style->pixelMetric(
            isCheckBox ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing, &option, this);
        const int textLeft = indicator.rect.right() + 1 + spacing;
        const QRect textRect(textLeft, 0, this->width() - textLeft, this->height());
        constexpr int alignment = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
        painter.drawItemText(textRect, alignment | Qt::TextShowMnemonic, option.palette, this->isEnabled(),
                             this->text(), QPalette::WindowText);

        if (this->hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = style->itemTextRect(this->fontMetrics(), textRect, alignment, this->isEnabled(), this->text());
            painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }

    bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
};

using WrappingCheckBox = WrappingButton<QCheckBox>;
using WrappingRadioButton = WrappingButton<QRadioButton>;

// The layout tables give some check boxes and option buttons a height of 13
// pixels, which the classic 8-point font filled; the style's box and one line
// of today's fonts need more, and a lower control cuts both off. Such a
// control grows about its middle to what they need; the rows are far enough
// apart for that.
inline QRect withRoomForBoxAndLine(const QAbstractButton* button, QRect rect)
{
    const bool checkBox = qobject_cast<const QCheckBox*>(button) != nullptr;
    const int box = button->style()->pixelMetric(
        checkBox ? QStyle::PM_IndicatorHeight : QStyle::PM_ExclusiveIndicatorHeight, nullptr, button);
    const int needed = qMax(box, button->fontMetrics().height());
    if (rect.height() >= needed)
        return rect;
    const int extra = needed - rect.height();
    return rect.adjusted(0, -(extra / 2), 0, extra - extra / 2);
}

}  // namespace tintwell
