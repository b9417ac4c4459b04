#pragma once

#include <QRadioButton>

namespace tintwell {

// An option button whose caption wraps onto further lines when the button is
// taller than one line, and which answers clicks anywhere on itself.
class WrappingRadioButton : public QRadioButton {
    Q_OBJECT
public:
    WrappingRadioButton(const QString& text, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};

}  // namespace tintwell
