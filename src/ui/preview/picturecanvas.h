#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QWidget>

#include <functional>

class QScrollArea;

namespace tintwell {

// One picture drawn at a zoom, pixel for pixel without smoothing when it is
// enlarged, as pixel pictures are looked at. The picture may be a scaled-down
// copy of a bigger one: the canvas is laid out in the picture's own pixels
// (`fullSize`), so that zoom means the same on both sides. Only the part in
// sight is drawn. Dragging with the mouse pans the scroll area it is in.
class PictureCanvas : public QWidget {
    Q_OBJECT
public:
    explicit PictureCanvas(QWidget* parent = nullptr);

    // `image` shown as a picture of `fullSize` pixels; an empty image clears.
    void setPicture(const QImage& image, const QSize& fullSize);
    const QImage& image() const { return image_; }
    QSize fullSize() const { return fullSize_; }
    void setZoom(double zoom);
    double zoom() const { return zoom_; }

    // The scroll area whose bars a drag moves.
    void setScrollArea(QScrollArea* area) { area_ = area; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void fitSize();

    QImage image_;
    QSize fullSize_;
    double zoom_ = 1.0;
    QScrollArea* area_ = nullptr;
    QPoint dragFrom_;
    bool dragging_ = false;
};

// A picture's palette as a grid of swatches. Hovering one, or moving to it
// with the arrow keys, tells its index and colour (`describe` words it);
// the text is plain, never markup.
class PaletteGrid : public QWidget {
    Q_OBJECT
public:
    using Describe = std::function<QString(int index, QRgb colour)>;
    explicit PaletteGrid(Describe describe, QWidget* parent = nullptr);

    void setColours(const QList<QRgb>& colours);
    const QList<QRgb>& colours() const { return colours_; }
    // The swatch at `point` (widget coordinates), or -1.
    int swatchAt(const QPoint& point) const;
    // The centre of swatch `index`, for a pointer to go to.
    QPoint swatchCentre(int index) const;
    int current() const { return current_; }
    // What the tip of swatch `index` says.
    QString describe(int index) const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    // The swatch pointed at or moved to, described; empty when none.
    void swatchShown(const QString& text);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int columns() const;
    QRect swatchRect(int index) const;
    void setCurrent(int index);

    Describe describe_;
    QList<QRgb> colours_;
    int current_ = -1;
};

}  // namespace tintwell
