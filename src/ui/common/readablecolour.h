#pragma once

#include <QColor>

namespace tintwell {

// The contrast of two colours as the web's accessibility guidelines define
// it: from 1 (the same) to 21 (black on white). 4.5 is what normal text
// needs to be read with ease.
double contrastRatio(const QColor& first, const QColor& second);

// `wanted` where it reads on `background` with at least `minimum` contrast;
// otherwise the colour of the same hue made lighter (on a dark background)
// or darker (on a light one) just as far as it needs. The program's own
// colours (errors in red, the user's answers in blue) are chosen for a white
// box, and a dark theme would make them unreadable.
QColor readableOn(const QColor& wanted, const QColor& background, double minimum = 4.5);

}  // namespace tintwell
