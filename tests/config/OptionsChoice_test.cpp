/*
 * Tests the pure helpers behind the options sheet. They cover the text shown for a stored font,
 * the conversion between stored font records and QFont for the font dialog, and the auto-save
 * check box and combo states. They also cover the About version line, the header band's geometry
 * and keeping the sheet on screen. Each helper takes the dpi, sizes or rectangles as arguments, so
 * no widget is needed.
 */
#include "config/OptionsChoice.h"

#include <gtest/gtest.h>

#include "config/AppVersion.h"

namespace {

// Builds a record with only the face and the negative pixel height set; all other fields keep
// their initial values.
platform::LogFont font(const QString& face, int32_t height) {
    platform::LogFont f;
    f.SetFaceName(face);
    f.height = height;
    return f;
}

// Points are -height*72/dpi with halves rounded up: -16 at 96 gives 12, -14 at 96 gives 10.5 and
// so 11, and -17 at 144 gives 8.5 and so 9. A dpi of 0 is treated as 96.
TEST(OptionsFontText, ShowsFaceAndRoundedPoints) {
    struct Case { const char* face; int32_t height; int dpi; const char* text; };
    const Case cases[] = {
        {"Arial", -16, 96, "Arial, 12 pts"},
        {"Arial", -15, 96, "Arial, 11 pts"},            // 11.25
        {"Arial", -14, 96, "Arial, 11 pts"},            // 10.5: halves round up
        {"Arial", -13, 96, "Arial, 10 pts"},            // 9.75
        {"Calibri", -20, 120, "Calibri, 12 pts"},
        {"Calibri", -17, 144, "Calibri, 9 pts"},        // 8.5
        {"Liberation Sans", -11, 72, "Liberation Sans, 11 pts"},
        {"Arial", -16, 0, "Arial, 12 pts"},             // no dpi known: 96
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << " at " << c.dpi);
        EXPECT_EQ(options::FontText(font(c.face, c.height), c.dpi), c.text);
    }
}

TEST(OptionsFontDialog, StartsFromTheStoredFontInPoints) {
    platform::LogFont stored = font("Arial", -20);
    stored.weight = 700;
    stored.italic = 1;
    stored.underline = 1;
    // -20 at 120 dpi is 20*72/120 = 12.0 points. Weight 700 becomes QFont::Bold, and the italic
    // and underline flags carry over.
    const QFont f = options::DialogFontFromLogFont(stored, 120);
    EXPECT_EQ(f.family(), "Arial");
    EXPECT_DOUBLE_EQ(f.pointSizeF(), 12.0);
    EXPECT_EQ(f.weight(), QFont::Bold);
    EXPECT_TRUE(f.italic());
    EXPECT_TRUE(f.underline());
    EXPECT_FALSE(f.strikeOut());
}

// The reverse conversion. The height is minus points*dpi/72, so 12 at 96 gives -16, 12 at 120
// gives -20 and 9 at 96 gives -12. The text cuts the fraction, so 10.5 points reads "10" while the
// height comes from the full size: 10.5*96/72 = 14.
TEST(OptionsFontDialog, AConfirmedFontBecomesTheRecordAndTheEditText) {
    struct Case { const char* name; double points; int dpi; bool underline; bool strikeOut; int32_t height; const char* text; };
    const Case cases[] = {
        {"plain", 12, 96, false, false, -16, "Arial, 12 pts"},
        {"half point: the edit cuts, the height rounds", 10.5, 96, false, false, -14, "Arial, 10 pts"},
        {"other dpi", 12, 120, false, false, -20, "Arial, 12 pts"},
        {"effects are part of the font", 9, 96, true, true, -12, "Arial, 9 pts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFont f(QStringLiteral("Arial"));
        f.setPointSizeF(c.points);
        f.setUnderline(c.underline);
        f.setStrikeOut(c.strikeOut);
        f.setWeight(QFont::Bold);
        const options::ChosenFont chosen = options::ChosenFontFromDialog(f, c.dpi);
        EXPECT_EQ(chosen.font.height, c.height);
        EXPECT_EQ(chosen.font.FaceNameString(), "Arial");
        EXPECT_EQ(chosen.font.weight, 700);
        EXPECT_EQ(chosen.font.underline, c.underline ? 1 : 0);
        EXPECT_EQ(chosen.font.strikeOut, c.strikeOut ? 1 : 0);
        EXPECT_EQ(chosen.text, c.text);
    }
}

// Every listed height must come back exactly after a conversion to points and back. For example,
// -13 at 96 dpi is 9.75 points and returns to -13.
TEST(OptionsFontDialog, TheStoredFontSurvivesTheDialogUnchanged) {
    // Opening the dialog and confirming without a change must not shift the size.
    for (int dpi : {72, 96, 120, 144}) {
        for (int32_t height : {-11, -13, -15, -16, -21}) {
            SCOPED_TRACE(testing::Message() << height << " at " << dpi);
            const platform::LogFont stored = font("Arial", height);
            const options::ChosenFont chosen =
                options::ChosenFontFromDialog(options::DialogFontFromLogFont(stored, dpi), dpi);
            EXPECT_EQ(chosen.font.height, height);
        }
    }
}

TEST(OptionsAutoSave, AStoredIntervalOpensAs) {
    struct Case { int32_t minutes; options::AutoSaveState state; };
    // The combo position is minutes minus 1 for 1 to 30, so 5 opens at 4. From 31 to 60 the box is
    // on but there is no entry to select, and 0 opens with the box off.
    const Case cases[] = {
        {0, {false, options::kNoSelection, false}},
        {1, {true, 0, true}},
        {5, {true, 4, true}},
        {30, {true, 29, true}},
        {31, {true, options::kNoSelection, true}},
        {45, {true, options::kNoSelection, true}},
        {60, {true, options::kNoSelection, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutes);
        EXPECT_EQ(options::AutoSaveOnOpen(c.minutes), c.state);
    }
}

TEST(OptionsAutoSave, TogglingTheBox) {
    const options::AutoSaveState on5{true, 4, true};
    const options::AutoSaveState off{false, options::kNoSelection, false};
    // Turning the box off clears the selection, and turning it on starts with none selected.
    EXPECT_EQ(options::AutoSaveToggled(on5, false), off);
    EXPECT_EQ(options::AutoSaveToggled(off, true), (options::AutoSaveState{true, options::kNoSelection, true}));
    // Off and on again does not bring the old choice back.
    EXPECT_EQ(options::AutoSaveToggled(options::AutoSaveToggled(on5, false), true).position, options::kNoSelection);
}

TEST(OptionsAutoSave, OkStores) {
    struct Case { const char* name; bool on; int position; int32_t minutes; };
    // When on with an entry selected, the stored minutes are position plus 1, so 4 stores 5. Off,
    // or on with no selection, stores 0.
    const Case cases[] = {
        {"off", false, 4, 0},
        {"off without selection", false, options::kNoSelection, 0},
        {"on, 1", true, 0, 1},
        {"on, 5", true, 4, 5},
        {"on, 30", true, 29, 30},
        {"on without selection turns auto-save off", true, options::kNoSelection, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(options::AutoSaveOnOk(c.on, c.position), c.minutes);
    }
}

TEST(OptionsAutoSave, OpeningAndConfirmingKeepsWhatTheComboCanShow) {
    // Every stored value from 0 to 60 is opened and confirmed. Values the combo can show, up to
    // kAutoSaveEntries, come back unchanged; the others, such as 45, become 0.
    for (int32_t minutes = 0; minutes <= 60; ++minutes) {
        SCOPED_TRACE(minutes);
        const options::AutoSaveState s = options::AutoSaveOnOpen(minutes);
        EXPECT_EQ(options::AutoSaveOnOk(s.on, s.position), minutes <= options::kAutoSaveEntries ? minutes : 0);
    }
}

TEST(OptionsAbout, VersionLine) {
    struct Case { int major, minor, build; const char* line; };
    const Case cases[] = {
        {1, 0, 0, "Orvelle, Version 1.0"},
        {1, 2, 3, "Orvelle, Version 1.2.3"},
        {3, 0, 2, "Orvelle, Version 3.0.2"},
        {2, 5, 0, "Orvelle, Version 2.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(options::AboutVersionLine(config::FormatVersionText(c.major, c.minor, c.build)), c.line);
    }
}

TEST(OptionsSheet, HeaderBand) {
    struct HeightCase { int fontHeight; int band; };
    // The band is at least 60 and otherwise three times the font height: 20 gives 60, 21 gives 63
    // and 30 gives 90.
    for (const HeightCase& c : {HeightCase{13, 60}, HeightCase{20, 60}, HeightCase{21, 63}, HeightCase{30, 90}}) {
        SCOPED_TRACE(c.fontHeight);
        EXPECT_EQ(options::HeaderBandHeight(c.fontHeight), c.band);
    }
    // The text starts 30 in and ends 20 before the right edge (400 - 30 - 20 = 350). The flag
    // lowers the bottom from 50 to 40.
    EXPECT_EQ(options::HeaderTextRect(QSize(400, 60), false), QRect(30, 0, 350, 50));
    EXPECT_EQ(options::HeaderTextRect(QSize(400, 60), true), QRect(30, 0, 350, 40));
}

TEST(OptionsSheet, KeepsItselfOnScreen) {
    const QRect screen(0, 0, 1920, 1080);
    const QRect belowPanel(0, 32, 1920, 1048);  // a top panel takes the first 32 rows
    struct Case { const char* name; QRect window; QRect screen; QPoint topLeft; };
    const Case cases[] = {
        {"inside stays", {100, 100, 600, 400}, screen, {100, 100}},
        {"beyond the left edge", {-30, 100, 600, 400}, screen, {0, 100}},
        {"beyond the top edge", {100, -8, 600, 400}, screen, {100, 0}},
        {"under the top panel", {100, 10, 600, 400}, belowPanel, {100, 32}},
        {"beyond the right edge", {1500, 100, 600, 400}, screen, {1320, 100}},
        {"beyond the bottom", {100, 900, 600, 400}, screen, {100, 680}},
        {"beyond right and bottom", {1500, 900, 600, 400}, screen, {1320, 680}},
        // Moving onto the left or top edge ends the check.
        {"beyond the left edge and the bottom", {-10, 900, 600, 400}, screen, {0, 900}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window moves into the screen rectangle and keeps its size. On the right 1920 - 600 =
        // 1320, and at the bottom 1080 - 400 = 680. A fix at the left or top edge stops the check,
        // so the last case keeps its y of 900.
        const QRect kept = options::KeepOnScreen(c.window, c.screen);
        EXPECT_EQ(kept.topLeft(), c.topLeft);
        EXPECT_EQ(kept.size(), c.window.size());
    }
}

}  // namespace
