#pragma once

#include <QProxyStyle>

class QApplication;

namespace tintwell {

// The application's style, with the few pictures a window needs before its
// first frame drawn by the program instead of read from the style's image
// files. The first picture a style reads makes Qt load and ask every image
// format plugin it has, which costs milliseconds at each start. Two are
// needed that early: the menu bar's overflow arrows (an icon every style
// reads), and in the Fusion style the frame of a group box, which that style
// draws from a picture. Everything else is the style's own, but for one
// addition to Fusion: a list or text box that has the focus shows the ring
// Fusion draws round a line edit that has it.
class DrawnPicturesStyle final : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

// Puts DrawnPicturesStyle over the style the application would use. Call it
// before the first window is built.
void useDrawnPicturesStyle(QApplication& application);

}  // namespace tintwell
