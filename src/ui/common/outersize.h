#pragma once

#include <QSize>

class QWidget;

namespace tintwell {

// Window sizes in the layout are outer sizes: the frame and title bar are
// included where the platform draws them. These convert between that and the
// client size Qt works with, using the frame the platform reports (none until
// the window has a native handle, and on some platforms none until it shows).

QSize outerSize(const QWidget* window);
QSize clientSizeForOuter(const QWidget* window, QSize outer);

}  // namespace tintwell
