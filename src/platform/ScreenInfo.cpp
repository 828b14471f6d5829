/*
 * Answers the screen's vertical DPI and the desktop's general font. Qt is asked only when a
 * QGuiApplication exists; otherwise 96 DPI and 9-point "Sans Serif" are used. DefaultGuiFont
 * builds its pixel height on ScreenDpiY.
 */
#include "platform/ScreenInfo.h"

#include <cmath>

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

namespace platform {

int ScreenDpiY() {
    // A plain QCoreApplication, or none at all, casts to null, so no screen is queried.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const int dpi = qRound(screen->logicalDotsPerInchY());
            if (dpi > 0) return dpi;
        }
    }
    return 96;
}

LogFont DefaultGuiFont() {
    QString face = QStringLiteral("Sans Serif");
    double points = 9.0;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        const QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        if (!f.family().isEmpty()) face = f.family();
        if (f.pointSizeF() > 0) points = f.pointSizeF();
    }
    LogFont font;
    // Points to pixels at the screen's DPI, stored negated. For example, 9 points at 96 DPI gives
    // 9 * 96 / 72 = 12, stored as -12.
    font.height = -static_cast<int32_t>(std::lround(points * ScreenDpiY() / 72.0));
    font.weight = 400;
    font.SetFaceName(face);
    return font;
}

}  // namespace platform
