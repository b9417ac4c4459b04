/*
 * Keeps, for one window, a list of functions that each show one text, and runs them all when a
 * language is applied. The add functions reduce controls, titles and accessible names to the same
 * stored form, and a text without an entry is not stored. Controls are held by bare pointer, so
 * they must live for as long as apply() may be called. Storing a text does not show it, except for
 * accessible names: the window shows its own built-in texts at first.
 */
#include "ui/common/windowtexts.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QWidget>

namespace tintwell {

QString withoutAccessKey(const QString& caption)
{
    QString text;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&') {
            // The second "&" of a pair is kept and skipped over, so "Save && &Exit" gives "Save &
            // Exit"; a single one is dropped, even at the very end.
            if (i + 1 < caption.size() && caption[i + 1] == u'&')
                text += caption[++i];
            continue;
        }
        text += caption[i];
    }
    return text;
}

QString titleFromCaption(const QString& caption)
{
    // Trimmed before the search, so that blanks after the dots do not hide them, and again after
    // the cut: "&Open ... " gives "Open".
    const QString title = withoutAccessKey(caption).trimmed();
    for (const QString& ellipsis : {QStringLiteral("..."), QStringLiteral("\u2026")}) {
        if (title.endsWith(ellipsis))
            return title.chopped(ellipsis.size()).trimmed();
    }
    return title;
}

QString withAccessKey(const QString& caption, int at)
{
    if (at < 0 || at >= caption.size())
        return caption;
    return caption.left(at) + QLatin1Char('&') + caption.mid(at);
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
    add([control](const QString& text) { setCaption(control, text); }, builtIn, translation);
}

void WindowTexts::add(Show show, const QString& builtIn, Translation translation)
{
    if (translation.entry > 0)
        texts_.push_back({std::move(show), builtIn, translation});
}

void WindowTexts::addTitle(Show show, const QString& builtIn, Translation translation)
{
    add([show = std::move(show)](const QString& text) { show(titleFromCaption(text)); }, builtIn, translation);
    // Under the same condition as in add(): without an entry nothing was stored, and back() would
    // mark another text or read an empty list.
    if (translation.entry > 0)
        texts_.back().title = true;
}

void WindowTexts::addAccessibleName(QWidget* control, const QString& builtIn, Translation translation,
                                    const QString& suffix)
{
    const auto show = [control, suffix](const QString& text) {
        control->setAccessibleName(titleFromCaption(text) + suffix);
    };
    // Set at once and whatever the entry, so a name that is never translated is still there.
    show(builtIn);
    add(show, builtIn, translation);
}

void WindowTexts::addComposed(std::function<void(const LangText&)> compose, const std::vector<Part>& parts)
{
    // The parts show nothing themselves; they are stored so that entries() and builtInTexts()
    // report them.
    for (const Part& part : parts)
        add([](const QString&) {}, part.builtIn, part.translation);
    composed_.push_back(std::move(compose));
}

void WindowTexts::apply(const LangText& texts) const
{
    for (const Text& text : texts_) {
        const Translation& t = text.translation;
        // The built-in text is shown without prefix or suffix, so it must already contain them: "<
        // Previous", not "Previous".
        if (texts.has(t.entry))
            text.show(QString::fromUtf8(t.prefix) + texts.entry(t.entry) + QString::fromUtf8(t.suffix));
        else
            text.show(text.builtIn);
    }
    for (const auto& compose : composed_)
        compose(texts);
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
