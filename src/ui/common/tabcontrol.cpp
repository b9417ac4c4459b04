#include "ui/common/tabcontrol.h"


namespace tintwell {

TabControl::TabControl(QWidget* parent) : QTabWidget(parent)
{
    connect(this, &QTabWidget::currentChanged, this, [this] { emit clicked(); });
}

void TabControl::place(int page, QWidget* control, const QRect& rectInTabControl)
{
    control->setParent(widget(page));
    placements_.push_back({page, control, rectInTabControl});
    placeAll();
}

void TabControl::resizeEvent(QResizeEvent* event)
{
    QTabWidget::resizeEvent(event);
    placeAll();
}

void TabControl::showEvent(QShowEvent* event)
{
    QTabWidget::showEvent(event);
    placeAll();
}

void TabControl::placeAll()
{
    for (const Placement& placement : placements_) {
        QWidget* page = widget(placement.page);
        if (!page || !placement.control || placement.control->parentWidget() != page)
            continue;
        // Every page sits at the same offset; the current one has been laid
        // out by the tab widget, a hidden one may not have been yet.
        QWidget* laidOut = currentWidget() ? currentWidget() : page;
        const QPoint pageOrigin = laidOut->mapTo(this, QPoint(0, 0));
        placement.control->setGeometry(placement.rect.translated(-pageOrigin));
    }
}

}  // namespace tintwell
