#pragma once

#include <QLabel>
#include <QString>

namespace tintwell {

// A label that shows its text as typed: a caption from a language file or a
// path never turns into markup.
inline QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A tooltip that shows its text as typed, blanks kept. Qt guesses from a
// tip's text whether it is markup and offers no plain-text setting, so the
// text is escaped inside a paragraph of its own. Empty stays empty, so that
// no tip shows.
inline QString plainToolTip(const QString& text)
{
    if (text.isEmpty())
        return {};
    return QStringLiteral("<p style=\"white-space:pre\">%1</p>").arg(text.toHtmlEscaped());
}

}  // namespace tintwell
