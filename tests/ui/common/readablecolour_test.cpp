#include "ui/common/readablecolour.h"

#include <gtest/gtest.h>

namespace tintwell {
namespace {

TEST(ContrastRatio, FollowsTheGuidelinesFormula)
{
    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(contrastRatio(Qt::white, Qt::black), 21.0, 1e-9);
    EXPECT_NEAR(contrastRatio(QColor(120, 30, 200), QColor(120, 30, 200)), 1.0, 1e-9);
    // Figures as the guidelines' own tools give them.
    EXPECT_NEAR(contrastRatio(QColor(118, 118, 118), Qt::white), 4.54, 0.01);
    EXPECT_NEAR(contrastRatio(QColor(255, 0, 0), Qt::white), 4.00, 0.01);
}

// The program's own colours and the terminal's on a light and on a dark
// base: what reads already stays as it is; what does not becomes the same
// hue, lighter on the dark base and darker on the light one, just readable.
TEST(ReadableOn, KeepsWhatReadsAndMovesTheRestJustFarEnough)
{
    const QColor white(255, 255, 255), dark(30, 30, 30), darkBlue(0, 0, 60);
    struct Case {
        const char* name;
        QColor wanted;
        QColor background;
        bool unchanged;
    };
    const Case cases[] = {
        {"errorsOnWhite", QColor(170, 0, 0), white, true},
        {"answersOnWhite", QColor(0, 0, 170), white, true},
        {"errorsOnDark", QColor(170, 0, 0), dark, false},
        {"answersOnDark", QColor(0, 0, 170), dark, false},
        {"terminalYellowOnWhite", QColor(180, 140, 0), white, false},
        {"terminalBlackOnDark", QColor(0, 0, 0), dark, false},
        {"lightGreyOnDarkBlue", QColor(200, 200, 200), darkBlue, true},
        {"blueOnDarkBlue", QColor(50, 50, 235), darkBlue, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QColor shown = readableOn(c.wanted, c.background);
        EXPECT_GE(contrastRatio(shown, c.background), 4.5);
        if (c.unchanged) {
            EXPECT_EQ(shown, c.wanted);
            continue;
        }
        EXPECT_NE(shown, c.wanted);
        const bool lighter = c.background.lightness() < 128;
        EXPECT_EQ(shown.lightness() > c.wanted.lightness(), lighter);
        // Just far enough: a step back would not read.
        if (c.wanted.hslSaturation() > 0)
            EXPECT_NEAR(shown.hslHue(), c.wanted.hslHue(), 2);
        const QColor stepBack = QColor::fromHslF(shown.hslHueF(), shown.hslSaturationF(),
                                                 shown.lightnessF() + (lighter ? -0.03f : 0.03f));
        EXPECT_LT(contrastRatio(stepBack, c.background), 4.5);
    }
    EXPECT_FALSE(readableOn(QColor(), white).isValid()) << "no colour of its own stays none";
}

}  // namespace
}  // namespace tintwell
