/*
 * Adds the window frame to a size or takes it off; without a native handle the frame counts as
 * zero.
 */
#include "ui/common/outersize.h"

#include <QMargins>
#include <QWidget>
#include <QWindow>

namespace tintwell {

namespace {

QMargins frameOf(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

}  // namespace

QSize outerSize(const QWidget* window)
{
    const QMargins frame = frameOf(window);
    return window->size().grownBy(frame);
}

QSize clientSizeForOuter(const QWidget* window, QSize outer)
{
    const QMargins frame = frameOf(window);
    // An outer size smaller than the frame gives zero, not a negative size.
    return outer.shrunkBy(frame).expandedTo(QSize(0, 0));
}

}  // namespace tintwell
