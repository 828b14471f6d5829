/*
 * Turns a look number and a light or dark choice into an application palette and a filled-in style
 * sheet, and keeps them applied. Each look starts as a Seed of named colours: a fixed set for most
 * looks, the desktop's palette for one, and a derived grey-and-accent set for every dark variant.
 * PaletteFrom feeds the Fusion style from the seed, while Tokens and Fill turn the same seed into
 * the values of kSheet's @name@ placeholders. Whether to be dark comes, in order, from an
 * environment variable, the freedesktop portal's colour-scheme setting, or the desktop palette
 * captured once at start. LookManager stores the chosen look and scheme, follows portal changes
 * while the scheme follows the desktop, and re-applies palette and sheet only when they differ.
 */
#include "app/frame/AppLook.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <QApplication>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFileInfo>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include "config/CAppSettings.h"
#include "config/ConfigTable.h"
#include "platform/ColorContrast.h"

namespace looks {

namespace {

// The look numbers form one closed range; LookTable, IsLookNumber and NormalizedLook all depend on
// it staying contiguous.
constexpr int kFirstLook = 210;
constexpr int kLastLook = 218;

// Names of the portal's Settings interface and of the key that holds the desktop's light or dark
// preference.
const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");
// Long enough for a running portal, short enough that a missing one never shows.
constexpr int kPortalTimeoutMs = 250;

// Unpacks 0xRRGGBB into its three bytes; for example 0x123456 gives red 18, green 52 and blue 86,
// and alpha stays opaque.
QColor Rgb(unsigned v) { return QColor(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF)); }

// Linear blend per channel: t = 0 gives a, t = 1 gives b, and t = 0.25 between black and white
// gives a grey at 0.25. t is not clamped, and alpha is dropped.
QColor Mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// c moved away from against (darker on light, lighter on dark) until the two read.
QColor WithContrast(QColor c, const QColor& against, double ratio) {
    // The turning point is a relative luminance of 0.18, so text on a light background gets darker
    // and text on a dark one gets lighter.
    const bool darken = platform::Luminance(against) > 0.18;
    // Each step scales by 108 percent, and it stops after 40 steps even when the ratio is never
    // reached, so the result can still fall short of it.
    for (int i = 0; i < 40 && platform::Contrast(c, against) < ratio; ++i) c = darken ? c.darker(108) : c.lighter(108);
    return c;
}

// HSL lightness runs from 0 to 255, so 128 is the middle, and everything from 128 up counts as
// light.
bool IsDarkColor(const QColor& c) { return c.lightness() < 128; }

// What a look is made of. The palette colours drive Fusion and everything our style
// sheet leaves alone (dialogs, panes, fields, the outline pages); the rest are the parts
// the sheet paints. A bottom colour left invalid means "flat": the same as its top.
struct Seed {
    // Any colour without an initialiser starts invalid; the code reads invalid as "use the
    // fallback", for example flat gradients, the window colour for buttons, or the pressed colours
    // for checked ones.
    QColor window, windowText = Rgb(0x000000), base = Rgb(0xFFFFFF), text = Rgb(0x000000), button, highlight;
    // the ribbon: its bar with the tabs, the page of one category, the panels on it
    QColor frameTop, frameBottom, tabText = Rgb(0x000000), pageTop, pageBottom, border, panelText = Rgb(0x000000);
    QColor captionBg, captionText = Rgb(0x000000);
    QColor hoverTop, hoverBottom, hoverBorder, downTop, downBottom, downBorder;
    QColor checkedTop, checkedBorder;  // a button that stays down; as pressed when invalid
    QColor appTop, appBottom, appText = Rgb(0xFFFFFF);
    QColor dockTop, dockBottom, dockText = Rgb(0x000000);
    QColor statusTop, statusBottom, statusText = Rgb(0x000000);
    QColor menuBg, menuText = Rgb(0x000000), menuSel, menuSelText = Rgb(0x000000), menuSelBorder;
    QColor tipBg = Rgb(0xFFFFE1), tipText = Rgb(0x000000), tipBorder = Rgb(0x767676);
    QColor accent;  // the look's own colour; the dark variant is built around it
    QColor tint;    // the hue of the dark variant's greys (the accent when invalid)
    int radius = 0;
    bool bevel = false;  // raised and sunken edges instead of flat frames
};

// The hover and pressed colours all the Office 2007 styles share.
void Office2007Buttons(Seed& s) {
    // Only the shared hover, pressed, menu and tooltip colours are set here; each caller runs this
    // first, so its own later assignments win, for instance a different tipBorder.
    s.hoverTop = Rgb(0xFFF5CC);
    s.hoverBottom = Rgb(0xFFD96E);
    s.hoverBorder = Rgb(0xDDB35A);
    s.downTop = Rgb(0xFDC98F);
    s.downBottom = Rgb(0xF7A65E);
    s.downBorder = Rgb(0xC28A30);
    s.menuBg = Rgb(0xFAFAFA);
    s.menuSel = Rgb(0xFFE8A6);
    s.menuSelBorder = Rgb(0xF0C05A);
    s.tipBg = Rgb(0xF7F8FB);
    s.tipText = Rgb(0x3C3C3C);
}

Seed Windows2000() {
    // The only seed with bevel set, so Tokens builds raised and sunken borders and TextOnFill uses
    // panelText for it. Every bottom colour stays invalid, which leaves each gradient flat.
    Seed s;
    s.window = s.frameTop = s.pageTop = s.captionBg = s.dockTop = s.statusTop = Rgb(0xD4D0C8);
    s.highlight = Rgb(0x0A246A);
    s.border = Rgb(0x808080);
    s.captionText = Rgb(0x303030);
    s.hoverTop = Rgb(0xD4D0C8);
    s.downTop = Rgb(0xE6E3DE);
    s.appTop = Rgb(0x0A246A);
    s.appBottom = Rgb(0x3A6EA5);
    s.dockTop = Rgb(0x0A246A);
    s.dockBottom = Rgb(0xA6CAF0);
    s.dockText = Rgb(0xFFFFFF);
    s.menuBg = Rgb(0xD4D0C8);
    s.menuSel = Rgb(0x0A246A);
    s.menuSelText = Rgb(0xFFFFFF);
    s.tipBorder = Rgb(0x000000);
    s.accent = Rgb(0x0A246A);
    s.bevel = true;
    return s;
}

Seed OfficeXP() {
    // No button colour is set, so PaletteFrom falls back to the window colour; checkedTop and
    // checkedBorder are given, so checked buttons do not copy the pressed ones.
    Seed s;
    s.window = Rgb(0xEEEDE9);
    s.frameTop = Rgb(0xDBD8D1);
    s.pageTop = Rgb(0xF7F6F3);
    s.pageBottom = Rgb(0xEFEDE8);
    s.border = Rgb(0xB5B2AA);
    s.captionBg = Rgb(0xE4E2DC);
    s.captionText = Rgb(0x57534B);
    s.highlight = Rgb(0x3B4E8C);
    s.hoverTop = Rgb(0xC1C7DB);
    s.hoverBorder = Rgb(0x0A246A);
    s.downTop = Rgb(0x8592B5);
    s.downBorder = Rgb(0x0A246A);
    s.checkedTop = Rgb(0xD9DCE8);
    s.checkedBorder = Rgb(0x0A246A);
    s.appTop = Rgb(0x3C4F8E);
    s.appBottom = Rgb(0x2A3A70);
    s.dockTop = Rgb(0xDBD8D1);
    s.statusTop = Rgb(0xDBD8D1);
    s.menuBg = Rgb(0xFCFCFB);
    s.menuSel = Rgb(0xC1C7DB);
    s.menuSelBorder = Rgb(0x0A246A);
    s.tipBorder = Rgb(0x808080);
    s.accent = Rgb(0x6B77A8);
    return s;
}

// The system's own colours, with the blue of the classic desktop's title bars and menus.
Seed WindowsXP(const QPalette& pal) {
    Seed s;
    s.window = pal.color(QPalette::Window);
    s.windowText = pal.color(QPalette::WindowText);
    s.base = pal.color(QPalette::Base);
    s.text = pal.color(QPalette::Text);
    s.button = pal.color(QPalette::Button);
    s.highlight = pal.color(QPalette::Highlight);
    s.accent = Rgb(0x316AC5);
    // Everything except the fixed accent, title and dock colours is mixed from the given palette,
    // so the same function works on a dark palette as well as a light one.
    const QColor fg = s.windowText;
    // On a dark window the hover and pressed fills take more accent (0.45 and 0.6 instead of 0.22
    // and 0.38), because the base colour they are mixed from is dark as well.
    const bool dark = IsDarkColor(s.window);
    s.frameTop = Mix(s.window, fg, 0.04);
    s.frameBottom = Mix(s.window, fg, 0.09);
    // All of these texts use the window text, since every background they sit on is mixed from the
    // window colour.
    s.tabText = s.panelText = s.captionText = s.dockText = s.statusText = fg;
    s.pageTop = Mix(s.window, s.base, 0.6);
    s.pageBottom = s.window;
    s.border = Mix(s.window, fg, 0.28);
    s.captionBg = Mix(s.window, fg, 0.07);
    s.hoverTop = Mix(s.base, s.accent, dark ? 0.45 : 0.22);
    s.hoverBorder = s.accent;
    s.downTop = Mix(s.base, s.accent, dark ? 0.6 : 0.38);
    s.downBorder = s.accent.darker(120);
    s.appTop = Rgb(0x6F7F3F);  // the olive of the desktop's other colour scheme
    s.appBottom = Rgb(0x4C5A22);
    s.dockTop = Rgb(0x2A6EDC);
    s.dockBottom = Rgb(0x1C54B8);
    s.dockText = Rgb(0xFFFFFF);
    s.statusTop = s.window;
    s.statusBottom = Mix(s.window, fg, 0.08);
    s.menuBg = s.base;
    s.menuText = s.text;
    s.menuSel = s.accent;
    s.menuSelText = Rgb(0xFFFFFF);
    s.tipBg = pal.color(QPalette::ToolTipBase);
    s.tipText = pal.color(QPalette::ToolTipText);
    s.tipBorder = Mix(s.window, fg, 0.45);
    s.radius = 2;
    return s;
}

Seed Office2003() {
    // A fully fixed light seed; its dark form comes from DarkFrom, which keeps only its accent,
    // radius and bevel.
    Seed s;
    s.window = Rgb(0xD8E6F8);
    s.frameTop = Rgb(0xA9C6F2);
    s.frameBottom = Rgb(0xC7DCF8);
    s.tabText = Rgb(0x0B2563);
    s.pageTop = Rgb(0xEDF4FE);
    s.pageBottom = Rgb(0xC9DDF8);
    s.border = Rgb(0x6F94D0);
    s.captionBg = Rgb(0xB1CCF2);
    s.captionText = Rgb(0x15317E);
    s.highlight = Rgb(0x316AC5);
    s.hoverTop = Rgb(0xFFF4D4);
    s.hoverBottom = Rgb(0xFFDE9A);
    s.hoverBorder = Rgb(0x000080);
    s.downTop = Rgb(0xFEB376);
    s.downBottom = Rgb(0xFE914E);
    s.downBorder = Rgb(0x000080);
    s.checkedTop = Rgb(0xFFD99C);
    s.checkedBorder = Rgb(0x000080);
    s.appTop = Rgb(0x3D6FC8);
    s.appBottom = Rgb(0x1E3F8A);
    s.dockTop = Rgb(0x4F7FD0);
    s.dockBottom = Rgb(0x2A559F);
    s.dockText = Rgb(0xFFFFFF);
    s.statusTop = Rgb(0xC7DCF8);
    s.statusBottom = Rgb(0x9EBEF5);
    s.statusText = Rgb(0x0B2563);
    s.menuBg = Rgb(0xFBFCFF);
    s.menuSel = Rgb(0xFFEEC2);
    s.menuSelBorder = Rgb(0x000080);
    s.tipBorder = Rgb(0x3B5FA8);
    s.accent = Rgb(0x3D6FC8);
    s.radius = 2;
    return s;
}

Seed VisualStudio2005() {
    // Like the other fixed seeds, it sets no checked colours, so checked buttons reuse the pressed
    // gradient and border.
    Seed s;
    s.window = Rgb(0xF0EFE8);
    s.frameTop = Rgb(0xE9E7DD);
    s.frameBottom = Rgb(0xDFDCCF);
    s.pageTop = Rgb(0xFBFBF8);
    s.pageBottom = Rgb(0xECEADF);
    s.border = Rgb(0xBDB9AC);
    s.captionBg = Rgb(0xE3E0D3);
    s.captionText = Rgb(0x4B4940);
    s.highlight = Rgb(0xA5571A);
    s.hoverTop = Rgb(0xFFF0C4);
    s.hoverBottom = Rgb(0xFFDD8C);
    s.hoverBorder = Rgb(0xE5A34A);
    s.downTop = Rgb(0xFFD08A);
    s.downBottom = Rgb(0xF6B557);
    s.downBorder = Rgb(0xC4862C);
    s.appTop = Rgb(0x77736A);
    s.appBottom = Rgb(0x55524A);
    s.dockTop = Rgb(0xE4E1D4);
    s.dockBottom = Rgb(0xD8D4C4);
    s.statusTop = Rgb(0xE4E1D4);
    s.menuBg = Rgb(0xFCFCF9);
    s.menuSel = Rgb(0xFFE8A6);
    s.menuSelBorder = Rgb(0xE5A34A);
    s.tipBorder = Rgb(0x8B877A);
    s.accent = Rgb(0xD08A2E);
    return s;
}

Seed Office2007Blue() {
    // The shared button colours are set first, so the blue-specific values below override any
    // field both of them touch.
    Seed s;
    Office2007Buttons(s);
    s.window = Rgb(0xD6E4F5);
    s.frameTop = Rgb(0xC9DDF6);
    s.frameBottom = Rgb(0xBFDBFF);
    s.tabText = s.panelText = s.dockText = s.statusText = Rgb(0x15428B);
    s.pageTop = Rgb(0xE7EFF9);
    s.pageBottom = Rgb(0xC8DAF0);
    s.border = Rgb(0x8DB2E3);
    s.captionBg = Rgb(0xC2D8F1);
    s.captionText = Rgb(0x2E5D9E);
    s.highlight = Rgb(0x3A6EA5);
    s.appTop = Rgb(0x4A7CC4);
    s.appBottom = Rgb(0x23508F);
    s.dockTop = Rgb(0xE4EEFB);
    s.dockBottom = Rgb(0xC4D9F4);
    s.statusTop = Rgb(0xCFE0F5);
    s.statusBottom = Rgb(0xAAC7EC);
    s.tipBorder = Rgb(0x7C9CCB);
    s.accent = Rgb(0x4A7CC4);
    s.radius = 3;
    return s;
}

Seed Office2007Black() {
    Seed s;
    Office2007Buttons(s);
    s.window = Rgb(0xE3E3E3);
    s.frameTop = Rgb(0x535353);
    s.frameBottom = Rgb(0x3A3A3A);
    s.tabText = Rgb(0xFFFFFF);
    s.pageTop = Rgb(0xECECEC);
    s.pageBottom = Rgb(0xD2D2D2);
    s.border = Rgb(0x9A9A9A);
    s.captionBg = Rgb(0x6A6A6A);
    s.captionText = Rgb(0xFFFFFF);
    s.highlight = Rgb(0x3D5A80);
    s.appTop = Rgb(0x666666);
    s.appBottom = Rgb(0x1E1E1E);
    s.dockTop = Rgb(0x5A5A5A);
    s.dockBottom = Rgb(0x3E3E3E);
    s.dockText = Rgb(0xFFFFFF);
    s.statusTop = Rgb(0x5A5A5A);
    s.statusBottom = Rgb(0x333333);
    s.statusText = Rgb(0xFFFFFF);
    s.tipBorder = Rgb(0x767676);
    s.accent = Rgb(0xD9822B);
    // The tint has zero saturation, so DarkFrom builds pure greys for this look, while its hover,
    // pressed and highlight tones still come from the saturated accent.
    s.tint = Rgb(0x808080);
    s.radius = 3;
    return s;
}

Seed Office2007Silver() {
    Seed s;
    Office2007Buttons(s);
    s.window = Rgb(0xE2E5EA);
    s.frameTop = Rgb(0xD6DAE1);
    s.frameBottom = Rgb(0xC4C9D2);
    s.tabText = s.panelText = Rgb(0x3B4048);
    s.pageTop = Rgb(0xF3F4F6);
    s.pageBottom = Rgb(0xDADDE3);
    s.border = Rgb(0xA9B1BD);
    s.captionBg = Rgb(0xC9CDD5);
    s.captionText = Rgb(0x4C535C);
    s.highlight = Rgb(0x54627A);
    s.appTop = Rgb(0x7A8596);
    s.appBottom = Rgb(0x4A5364);
    s.dockTop = Rgb(0xEBEDF0);
    s.dockBottom = Rgb(0xCBD0D8);
    s.dockText = Rgb(0x3B4048);
    s.statusTop = Rgb(0xDDE1E7);
    s.statusBottom = Rgb(0xB9BFC8);
    s.statusText = Rgb(0x2F343B);
    s.accent = Rgb(0x7D8BA3);
    s.radius = 3;
    return s;
}

Seed Office2007Aqua() {
    Seed s;
    Office2007Buttons(s);
    s.window = Rgb(0xD5E9EC);
    s.frameTop = Rgb(0xC6DFE3);
    s.frameBottom = Rgb(0xAED0D6);
    s.tabText = s.panelText = s.dockText = s.statusText = Rgb(0x1D5560);
    s.pageTop = Rgb(0xEBF5F6);
    s.pageBottom = Rgb(0xCCE3E7);
    s.border = Rgb(0x88BAC3);
    s.captionBg = Rgb(0xB9DADF);
    s.captionText = Rgb(0x1F5963);
    s.highlight = Rgb(0x237180);
    s.appTop = Rgb(0x2F8592);
    s.appBottom = Rgb(0x175A65);
    s.dockTop = Rgb(0xDDEEF0);
    s.dockBottom = Rgb(0xB6D8DD);
    s.statusTop = Rgb(0xCAE2E6);
    s.statusBottom = Rgb(0xA3CBD1);
    s.tipBorder = Rgb(0x6FA7B0);
    s.accent = Rgb(0x2F9AA8);
    s.radius = 3;
    return s;
}

// The dark variant of a look: greys with a touch of the look's hue, its accent on what
// is hovered, chosen and marked. Fields, lists and outline pages are the deepest grey.
Seed DarkFrom(const Seed& light) {
    // Every dark colour is built from two families: neutral greys that carry the tint's hue, and
    // tones in the accent's hue. Only accent, radius and bevel come over from the light seed.
    const QColor accent = light.accent;
    const QColor hueFrom = light.tint.isValid() ? light.tint : accent;
    // hsvHue is -1 for colours without a hue; clamping to 0 keeps fromHsv valid.
    const int hue = std::max(0, hueFrom.hsvHue());
    // The greys get a fixed, faint saturation of 18 out of 255, or none when the hue source is
    // itself a grey.
    const int greySat = hueFrom.hsvSaturation() > 0 ? 18 : 0;
    auto grey = [&](int v) { return QColor::fromHsv(hue, greySat, v); };
    const int accentHue = std::max(0, accent.hsvHue());
    // Keeps accent tones vivid but not harsh: a saturation of 40 becomes 90, 230 becomes 200, and
    // a grey accent stays at 0.
    const int accentSat = accent.hsvSaturation() > 0 ? std::clamp(accent.hsvSaturation(), 90, 200) : 0;
    auto tone = [&](int v) { return QColor::fromHsv(accentHue, accentSat, v); };

    Seed d;
    // Values are HSV brightness out of 255: fields at 34 sit deeper than the window at 50, and
    // pages at 64 and 56 sit lighter, so panels stand out against the frame.
    d.window = grey(50);
    d.windowText = Rgb(0xE8E8E8);
    d.base = grey(34);
    d.text = Rgb(0xE6E6E6);
    d.button = grey(60);
    d.highlight = tone(150);
    d.frameTop = grey(36);
    d.frameBottom = grey(30);
    d.tabText = Rgb(0xDADADA);
    d.pageTop = grey(64);
    d.pageBottom = grey(56);
    d.border = grey(88);
    d.panelText = Rgb(0xEEEEEE);
    d.captionBg = grey(46);
    d.captionText = Rgb(0xC4C4C4);
    d.hoverTop = tone(112);
    d.hoverBottom = tone(96);
    d.hoverBorder = tone(176);
    d.downTop = tone(82);
    d.downBottom = tone(72);
    d.downBorder = tone(150);
    d.appTop = tone(160);
    d.appBottom = tone(118);
    d.dockTop = grey(70);
    d.dockBottom = grey(60);
    d.dockText = Rgb(0xEAEAEA);
    d.statusTop = grey(42);
    d.statusBottom = grey(36);
    d.statusText = Rgb(0xD8D8D8);
    d.menuBg = grey(54);
    d.menuText = Rgb(0xEEEEEE);
    d.menuSel = tone(110);
    d.menuSelText = Rgb(0xFFFFFF);
    d.menuSelBorder = tone(170);
    d.tipBg = grey(68);
    d.tipText = Rgb(0xF0F0F0);
    d.tipBorder = grey(120);
    d.accent = accent;
    d.radius = light.radius;
    d.bevel = light.bevel;
    return d;
}

// The light or dark seed of a look; the Windows XP look takes the desktop's palette when
// it is of the wanted kind.
Seed SeedOf(int id, bool dark) {
    Seed light;
    // The look numbers are mapped to seeds; any number without its own case, in the range or
    // outside it, gets the default seed.
    switch (id) {
    case 210: light = Windows2000(); break;
    case 211: light = OfficeXP(); break;
    case 212: {
        const QPalette& desk = DesktopPalette();
        // When the desktop is already of the wanted kind, its own seed is returned as it is,
        // without going through DarkFrom, even for dark.
        if (IsDarkColor(desk.color(QPalette::Window)) == dark) return WindowsXP(desk);
        // The desktop is of the other kind: the classic desktop's own colours stand in.
        QPalette classic;
        classic.setColor(QPalette::Window, Rgb(0xECE9D8));
        classic.setColor(QPalette::WindowText, Rgb(0x000000));
        classic.setColor(QPalette::Base, Rgb(0xFFFFFF));
        classic.setColor(QPalette::Text, Rgb(0x000000));
        classic.setColor(QPalette::Button, Rgb(0xECE9D8));
        classic.setColor(QPalette::Highlight, Rgb(0x316AC5));
        classic.setColor(QPalette::ToolTipBase, Rgb(0xFFFFE1));
        classic.setColor(QPalette::ToolTipText, Rgb(0x000000));
        // The classic palette is light, so on a dark desktop that wants light it is used directly,
        // and on a light desktop that wants dark it goes on through DarkFrom below.
        light = WindowsXP(classic);
        break;
    }
    case 213: light = Office2003(); break;
    case 214: light = VisualStudio2005(); break;
    case 216: light = Office2007Black(); break;
    case 217: light = Office2007Silver(); break;
    case 218: light = Office2007Aqua(); break;
    default: light = Office2007Blue(); break;
    }
    return dark ? DarkFrom(light) : light;
}

QPalette PaletteFrom(const Seed& s) {
    // Roles not set here keep the defaults of a newly built QPalette.
    QPalette p;
    // Most seeds leave button invalid, and then buttons take the window colour, which also drives
    // the Light to Shadow roles below.
    const QColor button = s.button.isValid() ? s.button : s.window;
    // Selected text is white on the highlight, on a light page and a dark one alike.
    const QColor highlight = WithContrast(s.highlight, Rgb(0xFFFFFF), 4.5);
    // As RGB, however the seed named them: what is painted reads back as RGB.
    auto all = [&](QPalette::ColorRole role, const QColor& c) { p.setColor(role, QColor(c.rgb())); };
    all(QPalette::Window, s.window);
    all(QPalette::WindowText, s.windowText);
    all(QPalette::Base, s.base);
    // Alternate rows are 45 percent of the way from base toward the window colour.
    all(QPalette::AlternateBase, Mix(s.base, s.window, 0.45));
    all(QPalette::Text, s.text);
    all(QPalette::Button, button);
    all(QPalette::ButtonText, s.windowText);
    all(QPalette::BrightText, Rgb(0xFFFFFF));
    all(QPalette::Highlight, highlight);
    all(QPalette::HighlightedText, Rgb(0xFFFFFF));
    all(QPalette::ToolTipBase, s.tipBg);
    all(QPalette::ToolTipText, s.tipText);
    all(QPalette::PlaceholderText, Mix(s.text, s.base, 0.45));
    // Links start from the adjusted highlight and are pushed further until they reach 4.5:1
    // against the field colour they appear on.
    all(QPalette::Link, WithContrast(highlight, s.base, 4.5));
    all(QPalette::LinkVisited, WithContrast(highlight.darker(130), s.base, 4.5));
    // Fusion draws bevels and frames from these five shades of the button colour, from 135 percent
    // lighter down to 300 percent darker.
    all(QPalette::Light, button.lighter(135));
    all(QPalette::Midlight, button.lighter(115));
    all(QPalette::Mid, button.darker(125));
    all(QPalette::Dark, button.darker(155));
    all(QPalette::Shadow, button.darker(300));
    // Disabled text is moved 55 percent of the way toward its own background, so it dims in light
    // and dark looks alike; only these four disabled roles are set apart from the others.
    p.setColor(QPalette::Disabled, QPalette::WindowText, Mix(s.windowText, s.window, 0.55));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, Mix(s.windowText, button, 0.55));
    p.setColor(QPalette::Disabled, QPalette::Text, Mix(s.text, s.base, 0.55));
    p.setColor(QPalette::Disabled, QPalette::Highlight, Mix(highlight, s.window, 0.5));
    return p;
}

// Gives #rrggbb, so any alpha is left out of the sheet.
QString Name(const QColor& c) { return c.name(QColor::HexRgb); }

// A vertical gradient from top to bottom, or a plain colour when the bottom is invalid or the same
// as the top, which keeps flat parts as simple sheet values.
QString Gradient(const QColor& top, const QColor& bottom) {
    if (!bottom.isValid() || bottom == top) return Name(top);
    return QStringLiteral("qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 %1,stop:1 %2)").arg(Name(top), Name(bottom));
}

// The sheet, with @name@ for the seed's colours. It names the parts only, never a bare
// QWidget, so the outline windows and the dialogs keep what the palette gives them, and
// re-polishing the whole window stays cheap.
const char* const kSheet = R"(QMainWindow{background:@frameBottom@}
QMainWindow::separator{background:@frameBottom@;width:4px;height:4px}
QMdiArea QTabBar::tab{background:@docTab@;color:@docTabText@;border:1px solid @border@;border-bottom:none;padding:4px 14px;margin:3px 1px 0 0;@tabRadius@}
QMdiArea QTabBar::tab:selected{background:@base@;color:@text@;border-top:2px solid @accent@}
QMdiArea QTabBar::tab:hover:!selected{background:@docTabHover@}
QDockWidget{color:@dockText@}
QDockWidget::title{background:@dock@;padding:4px 6px;border:1px solid @border@;border-color:@dockEdge@}
QDockWidget::close-button,QDockWidget::float-button{background:@dockButton@;border:1px solid @dockButtonBorder@;border-color:@dockButtonEdge@;padding:0}
QDockWidget::close-button:hover,QDockWidget::float-button:hover{background:@hover@;border-color:@hoverBorder@}
QStatusBar{background:@status@;color:@statusText@;border-top:1px solid @border@}
QStatusBar::item{border:none}
QStatusBar QLabel{color:@statusText@}
QStatusBar QLabel:disabled{color:@statusDim@}
QMenu{background:@menuBg@;color:@menuText@;border:1px solid @menuBorder@;padding:3px}
QMenu::item{padding:4px 22px 4px 24px;border:1px solid transparent;@radius@}
QMenu::item:selected{background:@menuSel@;color:@menuSelText@;border-color:@menuSelBorder@}
QMenu::item:disabled{color:@menuDim@}
QMenu::separator{height:1px;background:@menuSep@;margin:3px 6px}
QToolTip{background:@tipBg@;color:@tipText@;border:1px solid @tipBorder@;padding:2px 4px}
#ribbonBar{background:@frame@}
#ribbonTabs::tab{background:transparent;color:@tabText@;padding:4px 14px;margin:3px 1px 0 1px;border:1px solid transparent;border-bottom:none;@tabRadius@}
#ribbonTabs::tab:hover:!selected{background:@tabHover@;border-color:@tabHoverBorder@}
#ribbonTabs::tab:selected{background:@pageTop@;color:@panelText@;border-color:@border@}
#ribbonPage{background:@page@;border:1px solid @border@;border-color:@raised@}
#ribbonPanel{background:@panel@;border:1px solid @border@;border-color:@raised@;@radius@}
#ribbonPanelCaption{background:@captionBg@;color:@captionText@;padding:1px 4px}
#ribbonPanel QLabel{color:@panelText@}
#ribbonPanel QToolButton,#ribbonQuickAccess QToolButton{background:transparent;color:@panelText@;border:1px solid transparent;padding:2px;@radius@}
#ribbonQuickAccess QToolButton{color:@tabText@}
#ribbonPanel QToolButton[ribbonSize="large"]{padding:3px 4px}
#ribbonPanel QToolButton:hover,#ribbonQuickAccess QToolButton:hover{background:@hover@;color:@hoverText@;border-color:@hoverBorder@}
#ribbonPanel QToolButton:checked{background:@checked@;color:@checkedText@;border-color:@checkedBorder@}
#ribbonPanel QToolButton:pressed,#ribbonQuickAccess QToolButton:pressed{background:@down@;color:@hoverText@;border-color:@downBorder@}
#ribbonPanel QToolButton[popupMode="1"]{padding-right:13px}
#ribbonPanel QToolButton::menu-button{border:1px solid transparent;width:12px}
#ribbonPanel QToolButton::menu-button:hover{border-color:@hoverBorder@;background:@hover@}
#ribbonPanel #ribbonGallery,#ribbonPanel ListGallery{background:@gallery@;border-color:@border@}
#ribbonStyleButton,#ribbonBar>QToolButton[ribbonSize]{background:transparent;color:@tabText@;border:1px solid transparent;padding:2px;@radius@}
#ribbonStyleButton:hover,#ribbonBar>QToolButton[ribbonSize]:hover{background:@hover@;color:@hoverText@;border-color:@hoverBorder@}
#ribbonQuickAccess{background:transparent}
#ribbonApplicationButton{background:@app@;color:@appText@;border:1px solid @appBorder@;border-color:@appEdge@;padding:3px 14px;font-weight:bold;@radius@}
#ribbonApplicationButton:hover{background:@appHover@}
#ribbonApplicationButton::menu-indicator{image:none;width:0}
)";

// The text on a filled button: the panel's own on a bevelled look, else black or white.
QColor TextOnFill(const Seed& s, const QColor& fill) {
    // Bevelled looks keep panelText on every fill; the others choose black or white from the
    // fill's lightness, so a fill with lightness 100 gets white text.
    return s.bevel ? s.panelText : (IsDarkColor(fill) ? Rgb(0xFFFFFF) : Rgb(0x000000));
}

// Checked buttons reuse the pressed colour unless the seed gives its own checked colour.
QColor CheckedFill(const Seed& s) { return s.checkedTop.isValid() ? s.checkedTop : s.downTop; }

// The document tabs that are not current: on a dark frame a step lighter than it, else
// the lower part of the ribbon's page.
QColor DocumentTab(const Seed& s) {
    // A dark window leads to a frame lighter by 125 percent; otherwise the fill is 70 percent of
    // the way down the page gradient, or the page top when the page is flat.
    if (IsDarkColor(s.window)) return s.frameTop.lighter(125);
    return Mix(s.pageTop, s.pageBottom.isValid() ? s.pageBottom : s.pageTop, 0.7);
}
// Dark looks draw document tabs on the frame, so they use the frame's tab text; light looks draw
// them like the page, so they use panel text.
QColor DocumentTabText(const Seed& s) { return IsDarkColor(s.window) ? s.tabText : s.panelText; }

// Builds the value for each @name@ in kSheet; a name in the sheet with no key here is replaced by
// nothing, so both must change together.
std::map<QString, QString> Tokens(const Seed& s) {
    const bool dark = IsDarkColor(s.window);
    // The colour at the bottom of a part: its bottom when valid, else its top. For a flat part
    // both are the same.
    auto flat = [](const QColor& top, const QColor& bottom) { return bottom.isValid() ? bottom : top; };
    // Bevelled looks get a light edge and a dark edge, either derived from the border on dark
    // looks or fixed on light ones; flat looks use the border for both.
    const QColor light = s.bevel ? (dark ? s.border.lighter(160) : Rgb(0xFFFFFF)) : s.border;
    const QColor shade = s.bevel ? (dark ? s.border.darker(180) : Rgb(0x808080)) : s.border;
    // In CSS border-color order (top, right, bottom, left): raised gives light top and left edges
    // with shade on the right and bottom, and sunken swaps them.
    const QString raised = QStringLiteral("%1 %2 %2 %1").arg(Name(light), Name(shade));
    const QString sunken = QStringLiteral("%2 %1 %1 %2").arg(Name(light), Name(shade));
    // A zero radius inserts an empty value, so no rounding rule appears in the sheet at all.
    const QString radius = s.radius ? QStringLiteral("border-radius:%1px").arg(s.radius) : QString();
    const QString tabRadius = s.radius ? QStringLiteral("border-top-left-radius:%1px;border-top-right-radius:%1px")
                                             .arg(s.radius)
                                       : QString();
    const QColor menuBg = s.menuBg.isValid() ? s.menuBg : s.base;
    const QColor pageBottom = flat(s.pageTop, s.pageBottom);
    const QColor hoverText = TextOnFill(s, s.hoverTop);
    const QColor checkedText = TextOnFill(s, CheckedFill(s));
    // The pane's float and close buttons draw dark pictures: on a dark title they sit on
    // a light plate of their own (the raised grey button of the classic look).
    const bool darkTitle = IsDarkColor(Mix(s.dockTop, flat(s.dockTop, s.dockBottom), 0.5));
    // On a dark title the buttons become a plate 78 percent of the way to white; bevelled looks
    // use the window colour, and otherwise they blend into the title top.
    const QColor dockButton = s.bevel ? s.window : (darkTitle ? Mix(s.dockTop, Rgb(0xFFFFFF), 0.78) : s.dockTop);
    // A visible edge is only needed when the plate differs from the title; otherwise the border
    // matches the title and does not show.
    const QColor dockButtonBorder = darkTitle || s.bevel ? dockButton.darker(125) : s.dockTop;
    std::map<QString, QString> t = {
        {QStringLiteral("frame"), Gradient(s.frameTop, s.frameBottom)},
        {QStringLiteral("frameBottom"), Name(flat(s.frameTop, s.frameBottom))},
        {QStringLiteral("base"), Name(s.base)},
        {QStringLiteral("text"), Name(s.text)},
        {QStringLiteral("accent"), Name(s.bevel ? s.highlight : s.accent)},
        {QStringLiteral("border"), Name(s.border)},
        {QStringLiteral("raised"), s.bevel ? raised : Name(s.border)},
        {QStringLiteral("docTab"), Name(DocumentTab(s))},
        {QStringLiteral("docTabHover"), Name(dark ? s.frameTop.lighter(150) : s.pageTop)},
        {QStringLiteral("docTabText"), Name(DocumentTabText(s))},
        {QStringLiteral("dock"), Gradient(s.dockTop, s.dockBottom)},
        {QStringLiteral("dockText"), Name(s.dockText)},
        {QStringLiteral("dockEdge"), s.bevel ? raised : Name(s.border)},
        {QStringLiteral("status"), Gradient(s.statusTop, s.statusBottom)},
        {QStringLiteral("statusText"), Name(s.statusText)},
        {QStringLiteral("statusDim"), Name(Mix(s.statusText, flat(s.statusTop, s.statusBottom), 0.6))},
        {QStringLiteral("menuBg"), Name(menuBg)},
        {QStringLiteral("menuText"), Name(s.menuText)},
        {QStringLiteral("menuBorder"), s.bevel ? raised : Name(Mix(menuBg, s.menuText, 0.4))},
        {QStringLiteral("menuSel"), Name(s.menuSel)},
        {QStringLiteral("menuSelText"), Name(s.menuSelText)},
        {QStringLiteral("menuSelBorder"), Name(s.menuSelBorder.isValid() ? s.menuSelBorder : s.menuSel)},
        {QStringLiteral("menuDim"), Name(Mix(s.menuText, menuBg, 0.55))},
        {QStringLiteral("menuSep"), Name(Mix(menuBg, s.menuText, 0.2))},
        {QStringLiteral("tipBg"), Name(s.tipBg)},
        {QStringLiteral("tipText"), Name(s.tipText)},
        {QStringLiteral("tipBorder"), Name(s.tipBorder)},
        {QStringLiteral("tabText"), Name(s.tabText)},
        {QStringLiteral("tabHover"), Name(Mix(flat(s.frameTop, s.frameBottom), s.pageTop, 0.5))},
        {QStringLiteral("tabHoverBorder"), Name(Mix(flat(s.frameTop, s.frameBottom), s.border, 0.5))},
        {QStringLiteral("pageTop"), Name(s.pageTop)},
        {QStringLiteral("page"), Gradient(s.pageTop, s.pageBottom)},
        {QStringLiteral("panel"), s.bevel ? Name(s.pageTop) : Gradient(Mix(s.pageTop, pageBottom, 0.2), pageBottom)},
        {QStringLiteral("panelText"), Name(s.panelText)},
        {QStringLiteral("captionBg"), Name(s.captionBg)},
        {QStringLiteral("captionText"), Name(s.captionText)},
        {QStringLiteral("hover"), Gradient(s.hoverTop, s.hoverBottom)},
        {QStringLiteral("hoverText"), Name(hoverText)},
        {QStringLiteral("hoverBorder"), s.bevel ? raised : Name(s.hoverBorder)},
        {QStringLiteral("down"), Gradient(s.downTop, s.downBottom)},
        {QStringLiteral("checked"), s.checkedTop.isValid() ? Name(s.checkedTop) : Gradient(s.downTop, s.downBottom)},
        {QStringLiteral("checkedText"), Name(checkedText)},
        {QStringLiteral("checkedBorder"), s.bevel ? sunken : Name(s.checkedBorder.isValid() ? s.checkedBorder : s.downBorder)},
        {QStringLiteral("dockButton"), Name(dockButton)},
        {QStringLiteral("dockButtonBorder"), Name(dockButtonBorder)},
        {QStringLiteral("dockButtonEdge"), s.bevel ? raised : Name(dockButtonBorder)},
        {QStringLiteral("downBorder"), s.bevel ? sunken : Name(s.downBorder)},
        {QStringLiteral("gallery"), Name(dark ? s.pageTop.lighter(115) : Mix(s.base, s.pageTop, 0.4))},
        {QStringLiteral("app"), Gradient(s.appTop, s.appBottom)},
        {QStringLiteral("appHover"), Gradient(s.appTop.lighter(115), flat(s.appTop, s.appBottom).lighter(115))},
        {QStringLiteral("appText"), Name(s.appText)},
        {QStringLiteral("appBorder"), Name(flat(s.appTop, s.appBottom).darker(130))},
        {QStringLiteral("appEdge"), s.bevel ? raised : Name(flat(s.appTop, s.appBottom).darker(130))},
        {QStringLiteral("radius"), radius},
        {QStringLiteral("tabRadius"), tabRadius},
    };
    // The result is a map of name to value, meant to be handed to Fill.
    return t;
}

// Copies the sheet and replaces each @name@ with its value: with "a@b@c" and b mapped to X, the
// text before the first @ gives "a", the name b gives "X", and scanning goes on after the second @
// to give "aXc".
QString Fill(const QString& sheet, const std::map<QString, QString>& t) {
    QString out;
    out.reserve(sheet.size() + 1024);
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = sheet.indexOf(QLatin1Char('@'), from);
        if (at < 0) break;
        // A lone @ with no closing partner stops the scan, and the rest of the sheet, including
        // that @, is copied unchanged.
        const qsizetype end = sheet.indexOf(QLatin1Char('@'), at + 1);
        if (end < 0) break;
        out += QStringView(sheet).mid(from, at - from);
        const auto it = t.find(sheet.mid(at + 1, end - at - 1));
        // An unknown name is dropped along with both of its @ signs.
        if (it != t.end()) out += it->second;
        from = end + 1;
    }
    out += QStringView(sheet).mid(from);
    return out;
}

std::optional<QString> EnvironmentScheme() {
    // The value is trimmed and lowercased, so " Dark " counts as well.
    const QString v = qEnvironmentVariable("ORVELLE_COLOR_SCHEME").trimmed().toLower();
    // Only "dark" and "light" count; any other value, or no variable at all, leaves the decision
    // to the portal and the desktop.
    if (v == QLatin1String("dark") || v == QLatin1String("light")) return v;
    return std::nullopt;
}

// Takes the variant by value, so it can unwrap its own copy in place.
std::optional<uint> SchemeFromVariant(QVariant v) {
    // Read answers a variant holding the value; older portals wrap it once more.
    for (int i = 0; i < 3 && v.metaType() == QMetaType::fromType<QDBusVariant>(); ++i)
        v = qvariant_cast<QDBusVariant>(v).variant();
    // A value that cannot be read as an unsigned number, including a nesting deeper than three,
    // gives no scheme rather than a guess.
    bool ok = false;
    const uint scheme = v.toUInt(&ok);
    if (!ok) return std::nullopt;
    return scheme;
}

// Whether asking the session bus can answer at once: without an address libdbus might
// try to launch a bus of its own, which is not what a look should cause.
bool SessionBusReachable() {
    // An explicit bus address is trusted without being checked; otherwise the per-user socket
    // under XDG_RUNTIME_DIR must exist.
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

}  // namespace

const std::vector<LookInfo>& LookTable() {
    // Built once on first use; it has one entry per number from kFirstLook to kLastLook, in order,
    // and the text is empty for any number that has no command info.
    static const std::vector<LookInfo> table = [] {
        std::vector<LookInfo> t;
        for (int id = kFirstLook; id <= kLastLook; ++id) {
            const auto cid = platform::CommandId(id);
            const platform::CommandInfo* info = platform::InfoOf(cid);
            t.push_back({cid, info ? info->text : QString()});
        }
        return t;
    }();
    return table;
}

// Both ends of the range count as looks.
bool IsLookNumber(int id) { return id >= kFirstLook && id <= kLastLook; }

// Stored values outside the range, for example from settings written elsewhere or damaged, fall
// back to the LookOffice2007Blue command's number.
int NormalizedLook(int stored) { return IsLookNumber(stored) ? stored : int(platform::CommandId::LookOffice2007Blue); }

QPalette LookPalette(int id, bool dark) {
    // Same test as SeedOf: the desktop's palette is used only when its window matches the wanted
    // darkness; otherwise a palette is built from the seed.
    if (id == int(platform::CommandId::LookWindowsXP) && IsDarkColor(DesktopPalette().color(QPalette::Window)) == dark) {
        // The desktop's own palette, except that selected text must read on the selection.
        QPalette p = DesktopPalette();
        // Only the active and inactive groups are adjusted; disabled highlighted text stays as the
        // desktop set it.
        for (auto group : {QPalette::Active, QPalette::Inactive}) {
            const QColor highlight = p.color(group, QPalette::Highlight);
            p.setColor(group, QPalette::HighlightedText,
                       platform::ReadableOn(p.color(group, QPalette::HighlightedText), highlight));
        }
        return p;
    }
    // The number is normalised here and in the two functions below, so callers may pass any int.
    return PaletteFrom(SeedOf(NormalizedLook(id), dark));
}

QString LookStyleSheet(int id, bool dark) {
    // A new sheet text is built on every call; Apply compares it with the current one before
    // setting it.
    return Fill(QString::fromLatin1(kSheet), Tokens(SeedOf(NormalizedLook(id), dark)));
}

// Gives, for each painted part, a label with the text colour and the background that text sits on,
// taken from the same seed the sheet uses.
std::vector<TextOnBackground> LookTextPairs(int id, bool dark) {
    const Seed s = SeedOf(NormalizedLook(id), dark);
    // A gradient is stood in for by its midpoint, since text can sit anywhere along it.
    auto middle = [](const QColor& top, const QColor& bottom) { return bottom.isValid() ? Mix(top, bottom, 0.5) : top; };
    const QColor frame = middle(s.frameTop, s.frameBottom);
    const QColor page = middle(s.pageTop, s.pageBottom);
    const QColor hover = middle(s.hoverTop, s.hoverBottom);
    const QColor down = middle(s.downTop, s.downBottom);
    const QColor checked = CheckedFill(s);
    const QColor menuBg = s.menuBg.isValid() ? s.menuBg : s.base;
    return {
        {QStringLiteral("ribbon tabs"), s.tabText, frame},
        {QStringLiteral("selected ribbon tab"), s.panelText, s.pageTop},
        {QStringLiteral("panels"), s.panelText, page},
        {QStringLiteral("panel captions"), s.captionText, s.captionBg},
        {QStringLiteral("hovered button"), TextOnFill(s, s.hoverTop), hover},
        {QStringLiteral("pressed button"), TextOnFill(s, s.downTop), down},
        {QStringLiteral("checked button"), TextOnFill(s, checked), checked},
        {QStringLiteral("application button"), s.appText, middle(s.appTop, s.appBottom)},
        {QStringLiteral("document tabs"), DocumentTabText(s), DocumentTab(s)},
        {QStringLiteral("pane titles"), s.dockText, middle(s.dockTop, s.dockBottom)},
        {QStringLiteral("status bar"), s.statusText, middle(s.statusTop, s.statusBottom)},
        {QStringLiteral("menus"), s.menuText, menuBg},
        {QStringLiteral("chosen menu entry"), s.menuSelText, s.menuSel},
        {QStringLiteral("tooltips"), s.tipText, s.tipBg},
    };
}

const QPalette& DesktopPalette() {
    // A copy of the application palette taken on the first call only; every later call returns
    // that copy, even after setPalette has replaced the application's palette.
    static const QPalette desktop = QGuiApplication::palette();
    return desktop;
}

// The override wins when it is "dark" or "light"; next the portal value decides, where 1 means
// dark and 2 light; any other value, or none, leaves it to the desktop window's lightness.
bool DecideDark(const QString& override, std::optional<uint> portalScheme, const QPalette& desktop) {
    const QString v = override.trimmed().toLower();
    if (v == QLatin1String("dark")) return true;
    if (v == QLatin1String("light")) return false;
    if (portalScheme && *portalScheme == 1) return true;
    if (portalScheme && *portalScheme == 2) return false;
    return IsDarkColor(desktop.color(QPalette::Window));
}

std::optional<uint> ReadPortalColorScheme(const QDBusConnection& bus, int timeoutMs) {
    // A disconnected bus gives no scheme, and no call is made.
    if (!bus.isConnected()) return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kPortalSettings, QStringLiteral("Read"));
    call << kAppearance << kColorScheme;
    // Blocks for at most timeoutMs; a timeout, an error reply or a reply without arguments all
    // give no scheme, and the caller falls back to the palette.
    const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    return SchemeFromVariant(reply.arguments().constFirst());
}

bool DesktopPrefersDark() {
    const QPalette& desktop = DesktopPalette();
    // An environment value skips the portal entirely, so no bus call is made.
    if (const auto env = EnvironmentScheme()) return DecideDark(*env, std::nullopt, desktop);
    std::optional<uint> portal;
    // The portal is only asked when a bus is likely to answer, with the short kPortalTimeoutMs so
    // that start-up never waits long.
    if (SessionBusReachable()) portal = ReadPortalColorScheme(QDBusConnection::sessionBus(), kPortalTimeoutMs);
    return DecideDark(QString(), portal, desktop);
}

// Any scheme value other than the two explicit ones, including follow-desktop, asks the desktop.
bool SchemeIsDark(int scheme) {
    if (scheme == config::kSchemeDark) return true;
    if (scheme == config::kSchemeLight) return false;
    return DesktopPrefersDark();
}

LookManager::LookManager(CAppSettings& settings, QObject* parent) : QObject(parent), settings_(settings) {
    // Captures the desktop palette now, before Apply installs a look palette that would otherwise
    // be captured instead.
    DesktopPalette();  // before any look replaces the application palette
    // Only the scheme and darkness are set here; no look is applied until ApplyStored or SwitchTo
    // runs.
    scheme_ = config::GetColorScheme(settings_);
    dark_ = SchemeIsDark(scheme_);
    // Forces Fusion, which the palette and sheet are built for, unless Fusion is already active;
    // the name compare ignores case.
    if (!QApplication::style() || QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Portal changes are followed only when no environment value fixes the scheme and the bus can
    // be reached, the same conditions DesktopPrefersDark uses.
    if (!EnvironmentScheme() && SessionBusReachable()) FollowPortal(QDBusConnection::sessionBus());
}

LookManager::~LookManager() = default;

bool LookManager::FollowPortal(const QDBusConnection& bus) {
    // Gives false without subscribing when the bus is down; otherwise the result is whether the
    // connection to the signal succeeded.
    if (!bus.isConnected()) return false;
    // The slot is found by its signature, which names the variant type: it must be known
    // by name before the first change arrives, or the change is dropped unseen.
    qRegisterMetaType<QDBusVariant>();
    // An empty service name accepts the signal from any sender on this path and interface. A copy
    // is taken because connect is not const.
    return QDBusConnection(bus).connect(QString(), kPortalPath, kPortalSettings, QStringLiteral("SettingChanged"), this,
                                        SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
}

void LookManager::portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
    // Changes to other settings are ignored, and so is everything while an environment value fixes
    // the scheme.
    if (group != kAppearance || key != kColorScheme || EnvironmentScheme()) return;
    if (scheme_ != config::kSchemeFollowDesktop) return;  // the user's own choice stands
    // The new value decides on its own; a value other than 1 or 2 falls back to the captured
    // desktop palette.
    SetDark(DecideDark(QString(), SchemeFromVariant(QVariant::fromValue(value)), DesktopPalette()));
}

// A stored number outside the range applies the fallback look but does not write it back to the
// settings.
void LookManager::ApplyStored() { Apply(NormalizedLook(config::GetApplicationLook(settings_))); }

bool LookManager::SwitchTo(int id) {
    // Numbers outside the range change nothing and are not stored.
    if (!IsLookNumber(id)) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The wait cursor covers the re-polish of every widget that a new sheet causes.
    Apply(id);
    QApplication::restoreOverrideCursor();
    // The look is stored only after it has been applied.
    config::SetApplicationLook(settings_, id);
    return true;
}

bool LookManager::SetScheme(int scheme) {
    // Only the three known schemes are accepted; anything else gives false, and neither the stored
    // nor the current scheme changes.
    if (scheme != config::kSchemeFollowDesktop && scheme != config::kSchemeLight && scheme != config::kSchemeDark)
        return false;
    scheme_ = scheme;
    config::SetColorScheme(settings_, scheme);
    // Choosing follow-desktop asks the desktop again, through the environment and the portal, at
    // this moment.
    const bool dark = SchemeIsDark(scheme);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SetDark(dark);
    QApplication::restoreOverrideCursor();
    return true;
}

// Does nothing when the darkness is unchanged; while current_ is zero it only records the new
// value, to be used by the next Apply.
void LookManager::SetDark(bool dark) {
    if (dark == dark_) return;
    dark_ = dark;
    if (current_) Apply(current_);
}

void LookManager::Apply(int id) {
    // A new sheet re-polishes every widget of the program: not for the look in use.
    const QPalette palette = LookPalette(id, dark_);
    if (!(QApplication::palette() == palette)) QApplication::setPalette(palette);
    const QString sheet = LookStyleSheet(id, dark_);
    if (qApp->styleSheet() != sheet) qApp->setStyleSheet(sheet);
    // The sheet re-polishes every widget; what paints itself from the palette (the
    // outline windows) is redrawn with its window.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Hidden windows are skipped; they paint with the new palette once they are shown.
        if (w->isVisible()) w->update();
    }
    // lookChanged is emitted only when the look number changes, not when only light and dark swap.
    const bool changed = current_ != id;
    current_ = id;
    if (changed) emit lookChanged(id);
}

}  // namespace looks
