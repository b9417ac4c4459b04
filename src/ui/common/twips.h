#pragma once

#include <QRect>
#include <QSize>
#include <QtMath>

namespace tintwell {

// Layout numbers are written in twips, as the layout tables give them; 15
// twips make one device-independent pixel and Qt scales those itself.
constexpr int twips(int value) { return (value + 7) / 15; }

inline QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

inline QSize twipsSize(int width, int height) { return QSize(twips(width), twips(height)); }

}  // namespace tintwell
