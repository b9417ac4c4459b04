#include "ui/common/pathlabel.h"

#include "ui/common/plainlabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QToolTip>

namespace tintwell {

namespace {

constexpr int textFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere;

}  // namespace

QRect PathLabel::textRoom() const
{
    // Where QLabel itself puts the text of a framed, top-left label: inside
    // the margin, and half an "x" in from the frame at the left and top.
    QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const int inset = indent() >= 0 ? indent() : (frameWidth() > 0 ? fontMetrics().horizontalAdvance(u'x') / 2 : 0);
    room.setLeft(room.left() + inset);
    room.setTop(room.top() + inset);
    return room;
}

PathLabel::PathLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

bool PathLabel::fits(const QString& text) const
{
    const QRect room = textRoom();
    if (room.width() <= 0 || room.height() <= 0)
        return true;
    const QRect needed = fontMetrics().boundingRect(room, textFlags, text);
    return needed.height() <= room.height() && needed.width() <= room.width();
}

QString PathLabel::shownText() const
{
    const QString whole = text();
    if (fits(whole))
        return whole;
    // The file name is kept whole where the box has room for it: the cut
    // falls in the folders before it. The longest text that fits is found
    // by halving, from the count of characters cut out of the middle.
    const QChar ellipsis(0x2026);
    const qsizetype nameStart = std::max(whole.lastIndexOf(QLatin1Char('/')), whole.lastIndexOf(QLatin1Char('\\')));
    const qsizetype keepEnd = nameStart > 0 ? whole.size() - nameStart : 0;
    const auto cut = [&](qsizetype removed) {
        const qsizetype kept = whole.size() - removed;
        qsizetype tail = std::min(keepEnd, kept);
        tail = std::max(tail, kept / 2);
        return whole.left(kept - tail) + ellipsis + whole.right(tail);
    };
    qsizetype fewest = 1;  // the fewest characters cut that might fit
    qsizetype most = whole.size();
    while (fewest < most) {
        const qsizetype middle = fewest + (most - fewest) / 2;
        if (fits(cut(middle)))
            most = middle;
        else
            fewest = middle + 1;
    }
    return cut(most);
}

void PathLabel::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    // Drawn here also when the whole path fits, so that it wraps by the
    // same rule as it was measured by: anywhere, a path has few blanks.
    const QString shown = shownText();
    QPainter painter(this);
    drawFrame(&painter);
    QStyleOption option;
    option.initFrom(this);
    const QRect room = textRoom();
    style()->drawItemText(&painter, room, textFlags, option.palette, isEnabled(), shown, foregroundRole());
}

bool PathLabel::event(QEvent* event)
{
    // The whole path as the tip, only where the box shows less of it.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (shownText() != text())
            QToolTip::showText(help->globalPos(), plainToolTip(text()), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}

}  // namespace tintwell
