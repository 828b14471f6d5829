/*
 * Checks platform::Contrast, a ratio that runs from 1 for equal colours to 21 for black against
 * white. It also checks platform::ReadableOn, which keeps a text colour that reads on its page and
 * otherwise returns a colour of about the same hue with a contrast of at least 4.5.
 */
#include "platform/ColorContrast.h"

#include <gtest/gtest.h>

namespace {

using platform::Contrast;
using platform::ReadableOn;

TEST(ColorContrast, RatiosOfTheGuidelines) {
    EXPECT_NEAR(Contrast(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(Contrast(Qt::white, Qt::white), 1.0, 1e-9);
    // This grey on white lies just above 4.5, the least contrast the next test asks of every shown
    // colour.
    EXPECT_NEAR(Contrast(QColor(0x76, 0x76, 0x76), Qt::white), 4.54, 0.01);
}

// A text colour kept in an outline, shown on the page of the look in use.
TEST(ColorContrast, ATextColourIsShownSoThatItReads) {
    const QColor darkPage(0x22, 0x22, 0x22), lightPage(Qt::white);
    struct Case {
        const char* what;
        QColor text, page;
        bool kept;  // shown as it is
    };
    const Case cases[] = {
        {"black on paper", Qt::black, lightPage, true},
        {"dark red on paper", QColor(0x80, 0, 0), lightPage, true},
        {"white on a dark page", Qt::white, darkPage, true},
        {"a light blue on a dark page", QColor(0x9C, 0xC8, 0xFF), darkPage, true},
        {"black on a dark page", Qt::black, darkPage, false},
        {"dark red on a dark page", QColor(0x80, 0, 0), darkPage, false},
        {"navy on a dark page", QColor(0, 0, 0x80), darkPage, false},
        {"yellow on paper", QColor(0xFF, 0xFF, 0x00), lightPage, false},
    };
    for (const Case& c : cases) {
        const QColor shown = ReadableOn(c.text, c.page);
        EXPECT_GE(Contrast(shown, c.page), 4.5) << c.what;
        if (c.kept) {
            EXPECT_EQ(shown, c.text) << c.what;
        } else {
            EXPECT_NE(shown, c.text) << c.what;
            // Still the same colour to the eye: a red stays a red.
            if (c.text.hslSaturation() > 0) {
                EXPECT_NEAR(shown.hslHue(), c.text.hslHue(), 2) << c.what;
            }
        }
    }
}

TEST(ColorContrast, WhatCannotReadEndsAtBlackOrWhite) {
    // No colour reaches a ratio of 20 on these greys, so the result ends at whichever extreme
    // stands further from the page. That is white on the 0x60 grey and black on the 0xB0 one,
    // whatever the text colour was.
    EXPECT_EQ(ReadableOn(QColor(0x20, 0x20, 0x20), QColor(0x60, 0x60, 0x60), 20.0), QColor(Qt::white));
    EXPECT_EQ(ReadableOn(QColor(0xE0, 0xE0, 0xE0), QColor(0xB0, 0xB0, 0xB0), 20.0), QColor(Qt::black));
}

}  // namespace
