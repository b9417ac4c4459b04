/*
 * Turns colours into relative luminance to measure their contrast, and moves a colour's HSL
 * lightness step by step, testing each candidate with the same measure, until it reads on its
 * background.
 */
#include "ui/common/readablecolour.h"

#include <algorithm>
#include <cmath>

namespace tintwell {

namespace {

// Undoes the sRGB gamma of one component from 0 to 1, since light adds up only in linear values:
// 0.5 becomes about 0.214.
double channel(double value)
{
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

}  // namespace

double contrastRatio(const QColor& first, const QColor& second)
{
    const double a = luminance(first);
    const double b = luminance(second);
    // The lighter one goes on top, so the order of the arguments does not matter, and the 0.05
    // keeps black from dividing by zero.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor readableOn(const QColor& wanted, const QColor& background, double minimum)
{
    if (!wanted.isValid() || !background.isValid() || contrastRatio(wanted, background) >= minimum)
        return wanted;
    // Towards whichever of white and black stands further from the
    // background, in small steps of lightness, so that the hue stays.
    const bool lighter = contrastRatio(Qt::white, background) >= contrastRatio(Qt::black, background);
    const QColor hsl = wanted.toHsl();
    const float hue = hsl.hslHueF();
    const float saturation = hsl.hslSaturationF();
    float lightness = hsl.lightnessF();
    const float step = lighter ? 0.01f : -0.01f;
    for (int i = 0; i < 100; ++i) {
        lightness = std::clamp(lightness + step, 0.0f, 1.0f);
        const QColor candidate = QColor::fromHslF(hue, saturation, lightness, hsl.alphaF()).toRgb();
        // Reaching either end stops the search even below `minimum`, so one beyond reach, such as
        // 22, gives plain white or black.
        if (contrastRatio(candidate, background) >= minimum || lightness <= 0.0f || lightness >= 1.0f)
            return candidate;
    }
    return lighter ? QColor(Qt::white) : QColor(Qt::black);
}

}  // namespace tintwell
