#pragma once

#include <QLabel>

namespace tintwell {

// A label that shows its text as typed: a caption from a language file or a
// path never turns into markup.
inline QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace tintwell
