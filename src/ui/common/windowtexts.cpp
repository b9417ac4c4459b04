/*
 * Keeps a list of a window's translatable texts, each with a function that shows it, and replays
 * the list when a language is applied. Control captions and titles are wrapped into such functions
 * as they are added, so apply() treats them all alike.
 */
#include "ui/common/windowtexts.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>

namespace tintwell {

QString titleFromCaption(const QString& caption)
{
    QString title;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // A single mark is dropped and a doubled one leaves one "&": "&Open..." gives "Open" and
        // "R&&D" gives "R&D".
        if (caption[i] == u'&') {
            if (i + 1 < caption.size() && caption[i + 1] == u'&')
                title += caption[++i];
            continue;
        }
        title += caption[i];
    }
    title = title.trimmed();
    for (const QString& ellipsis : {QStringLiteral("..."), QStringLiteral("\u2026")}) {
        // One ellipsis at most is removed, with the blanks before it.
        if (title.endsWith(ellipsis))
            return title.chopped(ellipsis.size()).trimmed();
    }
    return title;
}

void setCaption(QObject* control, const QString& caption)
{
    if (auto* menu = qobject_cast<QMenu*>(control)) {
        menu->setTitle(caption);
    } else if (auto* action = qobject_cast<QAction*>(control)) {
        action->setText(caption);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(caption);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setTextFormat(Qt::PlainText);
        label->setText(caption);
    } else if (auto* frame = qobject_cast<QGroupBox*>(control)) {
        frame->setTitle(caption);
    }
}

void WindowTexts::add(QObject* control, const QString& builtIn, Translation translation)
{
    // The bare pointer is kept, so the control must still exist whenever apply() runs.
    add([control](const QString& text) { setCaption(control, text); }, builtIn, translation);
}

void WindowTexts::add(Show show, const QString& builtIn, Translation translation)
{
    // A text without an entry is not stored, so apply() leaves it as the window built it.
    if (translation.entry > 0)
        texts_.push_back({std::move(show), builtIn, translation});
}

void WindowTexts::addTitle(Show show, const QString& builtIn, Translation translation)
{
    add([show = std::move(show)](const QString& text) { show(titleFromCaption(text)); }, builtIn, translation);
    // The same test as in add(): when nothing was stored, back() would mark an earlier text, or be
    // undefined on an empty list.
    if (translation.entry > 0)
        texts_.back().title = true;
}

void WindowTexts::apply(const LangText& texts) const
{
    for (const Text& text : texts_) {
        const Translation& t = text.translation;
        // The built-in text is shown without prefix and suffix, so it must already contain them.
        if (texts.has(t.entry))
            text.show(QString::fromUtf8(t.prefix) + texts.entry(t.entry) + QString::fromUtf8(t.suffix));
        else
            text.show(text.builtIn);
    }
}

std::vector<int> WindowTexts::entries() const
{
    std::vector<int> entries;
    for (const Text& text : texts_)
        entries.push_back(text.translation.entry);
    return entries;
}

std::vector<WindowTexts::BuiltIn> WindowTexts::builtInTexts() const
{
    std::vector<BuiltIn> texts;
    for (const Text& text : texts_)
        texts.push_back({text.builtIn, text.translation, text.title});
    return texts;
}

}  // namespace tintwell
