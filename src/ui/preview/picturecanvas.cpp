/*
 * Draws a picture at a zoom inside a scroll area, and a palette as a grid of swatches that mouse
 * and keys can walk over. The canvas takes its widget size from the full picture size times the
 * zoom; painting then works back from widget size to image pixels, and a drag moves only the
 * scroll bars. In the grid, painting, hit testing and key steps share one column count taken from
 * the width, and a change of swatch by mouse or key runs through one method that repaints and
 * sends the description.
 */
#include "ui/preview/picturecanvas.h"

#include "ui/common/plainlabel.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace tintwell {

namespace {

constexpr int swatchSide = 14;
constexpr int swatchGap = 2;
constexpr int swatchStep = swatchSide + swatchGap;

}  // namespace

PictureCanvas::PictureCanvas(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setCursor(Qt::OpenHandCursor);
}

// A null image forces the full size to empty whatever the caller passed, so fitSize() shrinks the
// widget to nothing. The zoom is kept from one picture to the next.
void PictureCanvas::setPicture(const QImage& image, const QSize& fullSize)
{
    image_ = image;
    fullSize_ = image.isNull() ? QSize() : fullSize;
    fitSize();
    update();
}

void PictureCanvas::setZoom(double zoom)
{
    if (zoom <= 0 || zoom == zoom_)
        return;
    zoom_ = zoom;
    fitSize();
    update();
}

// The fixed size is what gives the scroll area its range. Each side is held to at least one pixel:
// 300 × 2 at 0.2 gives 60 × 0.4, which rounds to 60 × 0 and is shown as 60 × 1.
void PictureCanvas::fitSize()
{
    const QSize shown = fullSize_.isEmpty()
                            ? QSize(0, 0)
                            : QSize(std::max(1, int(std::lround(fullSize_.width() * zoom_))),
                                    std::max(1, int(std::lround(fullSize_.height() * zoom_))));
    setFixedSize(shown);
}

void PictureCanvas::paintEvent(QPaintEvent* event)
{
    if (image_.isNull() || fullSize_.isEmpty())
        return;
    QPainter painter(this);
    // Enlarged, each pixel a sharp square; made smaller, smoothed, so that a
    // big picture does not shimmer.
    const double scaleX = double(width()) / image_.width();
    // Taken from the widget and the image, not from zoom_, as the image may be a smaller copy:
    // 1000 pixels standing for 4000 at zoom 1 give a scale of 4.
    const double scaleY = double(height()) / image_.height();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, scaleX < 1.0 || scaleY < 1.0);
    // Only the pixels in sight: at 8x a big picture is far bigger than the
    // screen.
    const QRect exposed = event->rect();
    // Rounded outwards to whole image pixels. At scale 8, exposed columns 20 to 43 give left =
    // floor(2.5) = 2 and right = ceil(5.5) = 6, so pixels 2 to 5 are drawn at 16 to 48.
    const int left = std::clamp(int(std::floor(exposed.left() / scaleX)), 0, image_.width() - 1);
    const int top = std::clamp(int(std::floor(exposed.top() / scaleY)), 0, image_.height() - 1);
    // QRect::right() is the last column inside, hence the + 1. As left is at most the width less
    // one, left + 1 never passes the upper bound, which std::clamp requires.
    const int right = std::clamp(int(std::ceil((exposed.right() + 1) / scaleX)), left + 1, image_.width());
    const int bottom = std::clamp(int(std::ceil((exposed.bottom() + 1) / scaleY)), top + 1, image_.height());
    const QRect source(left, top, right - left, bottom - top);
    const QRectF target(left * scaleX, top * scaleY, source.width() * scaleX, source.height() * scaleY);
    painter.drawImage(target, image_, source);
}

void PictureCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !area_)
        return QWidget::mousePressEvent(event);
    dragging_ = true;
    // Global, because the canvas itself moves under the pointer while it is dragged and local
    // positions would shift with it.
    dragFrom_ = event->globalPosition().toPoint();
    setCursor(Qt::ClosedHandCursor);
}

void PictureCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_ || !area_)
        return QWidget::mouseMoveEvent(event);
    const QPoint now = event->globalPosition().toPoint();
    const QPoint moved = now - dragFrom_;
    dragFrom_ = now;
    // Subtracted so that the picture follows the hand: 10 pixels to the right lowers the bar's
    // value by 10.
    area_->horizontalScrollBar()->setValue(area_->horizontalScrollBar()->value() - moved.x());
    area_->verticalScrollBar()->setValue(area_->verticalScrollBar()->value() - moved.y());
}

void PictureCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && dragging_) {
        dragging_ = false;
        setCursor(Qt::OpenHandCursor);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

PaletteGrid::PaletteGrid(Describe describe, QWidget* parent) : QWidget(parent), describe_(std::move(describe))
{
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events come only while a button is held, and hovering would show
    // nothing.
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void PaletteGrid::setColours(const QList<QRgb>& colours)
{
    colours_ = colours;
    // An index into the old palette could lie past the end of the new one.
    current_ = -1;
    updateGeometry();
    update();
}

// The last column needs no gap after it, so one gap is added first: a width of 46 gives 48 / 16 =
// 3 columns. heightForWidth() uses the same sum and must stay in step.
int PaletteGrid::columns() const { return std::max(1, std::min(32, (width() + swatchGap) / swatchStep)); }

QRect PaletteGrid::swatchRect(int index) const
{
    const int perRow = columns();
    return {(index % perRow) * swatchStep, (index / perRow) * swatchStep, swatchSide, swatchSide};
}

int PaletteGrid::swatchAt(const QPoint& point) const
{
    // Division rounds towards zero, so a point just left of or above the grid would otherwise
    // count as column or row 0.
    if (point.x() < 0 || point.y() < 0)
        return -1;
    const int column = point.x() / swatchStep;
    const int row = point.y() / swatchStep;
    // A column past the last would run on into the next row's indexes; a remainder of 14 or 15 is
    // the gap between swatches.
    if (column >= columns() || point.x() % swatchStep >= swatchSide || point.y() % swatchStep >= swatchSide)
        return -1;
    const int index = row * columns() + column;
    return index < colours_.size() ? index : -1;
}

QPoint PaletteGrid::swatchCentre(int index) const { return swatchRect(index).center(); }

QString PaletteGrid::describe(int index) const
{
    if (index < 0 || index >= colours_.size() || !describe_)
        return {};
    return describe_(index, colours_[index]);
}

QSize PaletteGrid::sizeHint() const { return {32 * swatchStep, heightForWidth(32 * swatchStep)}; }

int PaletteGrid::heightForWidth(int width) const
{
    const int perRow = std::max(1, std::min(32, (width + swatchGap) / swatchStep));
    // Rounded up: 40 colours at 32 a row make 71 / 32 = 2 rows, 30 pixels high. No colours give
    // -2, raised to 0 below.
    const int rows = (int(colours_.size()) + perRow - 1) / perRow;
    return std::max(0, rows * swatchStep - swatchGap);
}

void PaletteGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateGeometry();
}

void PaletteGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor border = palette().color(QPalette::WindowText);
    for (int index = 0; index < colours_.size(); ++index) {
        const QRect rect = swatchRect(index);
        painter.fillRect(rect, QColor::fromRgb(colours_[index]));
        painter.setPen(border);
        // A one-pixel pen draws on the far edge too, so the rectangle is one smaller to keep the
        // border within the swatch.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    if (current_ >= 0 && hasFocus()) {
        // The swatch the keys are on, in the highlight colour of the theme.
        QPen pen(palette().color(QPalette::Highlight), 2);
        painter.setPen(pen);
        painter.drawRect(swatchRect(current_).adjusted(-1, -1, 0, 0));
    }
}

// Takes -1 for no swatch; describe() then gives an empty text, which clears the listener's line.
void PaletteGrid::setCurrent(int index)
{
    current_ = index;
    update();
    emit swatchShown(describe(index));
}

bool PaletteGrid::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int index = swatchAt(help->pos());
        if (index < 0) {
            QToolTip::hideText();
            event->ignore();
        } else {
            // With the rectangle given, the tip goes away once the pointer leaves this swatch.
            QToolTip::showText(help->globalPos(), plainToolTip(describe(index)), this, swatchRect(index));
        }
        return true;
    }
    return QWidget::event(event);
}

void PaletteGrid::keyPressEvent(QKeyEvent* event)
{
    if (colours_.isEmpty())
        return QWidget::keyPressEvent(event);
    int index = current_ < 0 ? 0 : current_;
    switch (event->key()) {
    case Qt::Key_Left: index = std::max(0, index - 1); break;
    case Qt::Key_Right: index = std::min(int(colours_.size()) - 1, index + 1); break;
    case Qt::Key_Up: index = index >= columns() ? index - columns() : index; break;
    // Stays put when nothing lies straight below: with 40 colours in rows of 32, Down takes 5 to
    // 37 but leaves 10 where it is.
    case Qt::Key_Down: index = index + columns() < colours_.size() ? index + columns() : index; break;
    case Qt::Key_Home: index = 0; break;
    case Qt::Key_End: index = int(colours_.size()) - 1; break;
    // The base class ignores the key, so it travels on to the parent, where the window has its own
    // shortcuts.
    default: return QWidget::keyPressEvent(event);
    }
    setCurrent(index);
}

void PaletteGrid::mouseMoveEvent(QMouseEvent* event)
{
    const int index = swatchAt(event->position().toPoint());
    if (index != current_)
        setCurrent(index);
    QWidget::mouseMoveEvent(event);
}

void PaletteGrid::leaveEvent(QEvent* event)
{
    // With the focus here, the swatch stays current for the arrow keys to go on from.
    if (!hasFocus())
        setCurrent(-1);
    QWidget::leaveEvent(event);
}

}  // namespace tintwell
