#pragma once
// What the "Orvelle Options" sheet shows and stores, without its widgets: the font texts
// and the font a font dialog hands back, the auto-save check box and minutes combo, the
// About page's version line, the header band's measures and where the sheet may lie on
// the screen. The sheet's widgets only show these values and read them back.

#include <cstdint>

#include <QFont>
#include <QRect>
#include <QString>

#include "platform/LogFont.h"

namespace options {

// ---- Fonts -----------------------------------------------------------------------------

// The size a font record shows in points: -(height * 72 / dpiY) rounded to the nearest
// whole number (halves away from zero). A dpiY of 0 or less counts as 96.
int PointsFromHeight(int32_t height, int dpiY);

// "<face>, <points> pts", as the two font edits show a stored font.
QString FontText(const platform::LogFont& font, int dpiY);

// The font a font dialog starts from: the record's face, weight and effects, sized in
// points (the dialog lists point sizes) as PointsFromHeight would show it, unrounded.
QFont DialogFontFromLogFont(const platform::LogFont& font, int dpiY);

// A font confirmed in the font dialog: the record that replaces the preference (height
// from the dialog's point size at dpiY; underline and strike-out kept; the dialog's colour
// is no part of a font) and the edit's new text. The text shows the dialog's own size in
// whole points, cut, not rounded: 10.5 points read "10 pts".
struct ChosenFont {
    platform::LogFont font;
    QString text;
};
ChosenFont ChosenFontFromDialog(const QFont& font, int dpiY);

// ---- Auto save -------------------------------------------------------------------------

// The combo lists the minutes 1 .. kAutoSaveEntries; position p shows p + 1.
inline constexpr int kAutoSaveEntries = 30;
inline constexpr int kNoSelection = -1;

struct AutoSaveState {
    bool on = false;                 // the "Auto save every" check box
    int position = kNoSelection;     // the combo's selected position
    bool comboEnabled = false;
    bool operator==(const AutoSaveState&) const = default;
};

// How a stored interval opens: on exactly when it is above 0; an interval the combo
// cannot show (above 30) is on with nothing selected.
AutoSaveState AutoSaveOnOpen(int32_t minutes);

// The check box switched: off drops the selection and disables the combo; on enables it
// and leaves the selection (none, after an off) as it is.
AutoSaveState AutoSaveToggled(const AutoSaveState& state, bool on);

// The interval OK stores: position + 1 when on, 0 when off, kept in 0..60. On with
// nothing selected stores 0, so confirming an interval the combo could not show turns
// auto-save off.
int32_t AutoSaveOnOk(bool on, int position);

// ---- About -----------------------------------------------------------------------------

// "Orvelle, Version <version>" for a version text such as config::GetVersionText() gives.
QString AboutVersionLine(const QString& versionText);

// ---- Sheet -----------------------------------------------------------------------------

// The header band's height: three text heights of the dialog's font, at least 60 pixels.
int HeaderBandHeight(int fontHeight);

// Where the header text goes in a band of the given size: from x = 30 to 20 pixels
// before the right edge, down to 10 pixels above the bottom; a text that needs wrapping
// gets 10 pixels less height.
QRect HeaderTextRect(const QSize& band, bool wrapped);

// Where a window with the frame `window` may lie on a screen whose usable area is
// `screen`: a window beyond the left or top edge moves right or down onto it (and no
// further check is made); otherwise one reaching past the right or bottom edge moves left
// or up until that edge lies on the screen's.
QRect KeepOnScreen(const QRect& window, const QRect& screen);

}  // namespace options
