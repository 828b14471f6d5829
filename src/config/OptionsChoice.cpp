/*
 * Computes, without widgets, the values the options sheet shows and stores: font texts and
 * records, auto-save check box and combo state, the About line, header band measures and on-screen
 * placement. None of these functions keeps state. Wherever a DPI is used, a value of 0 or less
 * counts as 96.
 */
#include "config/OptionsChoice.h"

#include <algorithm>
#include <cmath>

#include "platform/QtFont.h"

namespace options {

namespace {

int UsableDpi(int dpiY) { return dpiY > 0 ? dpiY : 96; }

}  // namespace

// For example, height -13 at 96 DPI gives 13 * 72 / 96 = 9.75, shown as 10. A positive height
// gives a negative size.
int PointsFromHeight(int32_t height, int dpiY) {
    return int(std::lround(-double(height) * 72.0 / UsableDpi(dpiY)));
}

QString FontText(const platform::LogFont& font, int dpiY) {
    return QStringLiteral("%1, %2 pts").arg(font.FaceNameString()).arg(PointsFromHeight(font.height, dpiY));
}

QFont DialogFontFromLogFont(const platform::LogFont& font, int dpiY) {
    QFont f = platform::FontFromLogFont(font);
    // Only a font that carries a pixel size is converted; for example, 16 pixels at 96 DPI become
    // 12 points.
    if (f.pixelSize() > 0) f.setPointSizeF(f.pixelSize() * 72.0 / UsableDpi(dpiY));
    return f;
}

ChosenFont ChosenFontFromDialog(const QFont& font, int dpiY) {
    const int dpi = UsableDpi(dpiY);
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / dpi;
    ChosenFont chosen;
    chosen.font = platform::LogFontFromFont(font);
    chosen.font.height = platform::LogHeightFromPoints(points, dpi);
    // Font dialogs report their size in tenths of a point; the edit shows whole points.
    const long tenths = std::lround(points * 10.0);
    // Tenths are rounded first and then cut, so 10.96 points gives 110 tenths and reads "11 pts".
    chosen.text = QStringLiteral("%1, %2 pts").arg(chosen.font.FaceNameString()).arg(tenths / 10);
    return chosen;
}

AutoSaveState AutoSaveOnOpen(int32_t minutes) {
    AutoSaveState state;
    state.on = minutes > 0;
    state.comboEnabled = state.on;
    // For example, 5 minutes selects position 4, while 45 minutes stays on with nothing selected.
    state.position = (minutes >= 1 && minutes <= kAutoSaveEntries) ? int(minutes - 1) : kNoSelection;
    return state;
}

AutoSaveState AutoSaveToggled(const AutoSaveState& state, bool on) {
    AutoSaveState next = state;
    next.on = on;
    next.comboEnabled = on;
    if (!on) next.position = kNoSelection;
    return next;
}

int32_t AutoSaveOnOk(bool on, int position) {
    if (!on) return 0;
    // Position 29 stores 30; kNoSelection (-1) stores 0.
    return std::clamp<int32_t>(int32_t(position) + 1, 0, 60);
}

QString AboutVersionLine(const QString& versionText) {
    return QStringLiteral("Orvelle, Version %1").arg(versionText);
}

int HeaderBandHeight(int fontHeight) { return std::max(60, 3 * fontHeight); }

QRect HeaderTextRect(const QSize& band, bool wrapped) {
    const int height = band.height() - 10 - (wrapped ? 10 : 0);
    // For example, a 400 x 60 band gives QRect(30, 0, 350, 50), or height 40 when wrapped. Bands
    // too small for these margins clamp to zero.
    return QRect(30, 0, std::max(0, band.width() - 50), std::max(0, height));
}

QRect KeepOnScreen(const QRect& window, const QRect& screen) {
    QRect r = window;
    if (r.left() < screen.left() || r.top() < screen.top()) {
        r.moveTo(std::max(r.left(), screen.left()), std::max(r.top(), screen.top()));
        return r;
    }
    // QRect::right() is the last pixel column, so moveRight lines up the window's last column with
    // the screen's.
    if (r.right() > screen.right()) r.moveRight(screen.right());
    if (r.bottom() > screen.bottom()) r.moveBottom(screen.bottom());
    return r;
}

}  // namespace options
