#pragma once
// The ribbon as data: which command sits in which category and panel, as what kind of
// control, at what size, with which key tip and picture. The ribbon's widgets are built
// from these tables and hold no logic of their own; a test walks them so that no command
// is forgotten and no key tip is given twice.

#include <vector>

#include <QString>

#include "platform/CommandIds.h"

namespace ribbon {

enum class Control {
    Button,        // a push button for the command's action
    FontName,      // the font name combo
    FontSize,      // the font size combo
    ColorGallery,  // a split button: the last colour, and a drop-down colour gallery
    Slider,        // the heading level slider
    ListGallery,   // a drop-down button with a list of Entries (scheme, divider)
    MenuButton,    // a button that opens a menu of other commands
    UserCombo,     // the users' combo
};

enum class Size { Large, Small };

struct Entry {
    QString category;     // "&Home", "Outlining"
    QString panel;        // the panel's caption
    platform::CommandId id;
    Control kind = Control::Button;
    Size size = Size::Small;
    QString label;        // the text under or beside the control; empty: the command's text
    QString icon;         // a name in the icon resource (":/icons/<name>.svg"); empty: none
    QString keyTip;       // the letters that reach the control while key tips show
    int width = 0;        // combos and the slider: their width in pixels
    std::vector<platform::CommandId> menu;  // MenuButton: the commands of its menu
};

struct Category {
    QString name;    // with its mnemonic, as the tab shows it
    QString keyTip;  // the letter that opens it while key tips show
};

// The categories in tab order.
const std::vector<Category>& Categories();
// Every control of every panel, in order of category, panel and place.
const std::vector<Entry>& RibbonEntries();
// The key tip of a panel's caption where one is given (empty otherwise).
QString PanelKeyTip(const QString& category, const QString& panel);

// One entry of the application button's main panel.
struct AppMenuEntry {
    platform::CommandId id;
    QString icon;
    QString keyTip;
    bool separatorBefore = false;
    bool bottom = false;  // shown at the bottom of the panel, beside the others
    std::vector<platform::CommandId> sub;  // a sub-menu (Print)
    QString subCaption;                    // the sub-menu's first line
};

// The application button: "File", with its key tip and the entries of its main panel in
// order. Recent Documents is not a command: the panel shows the list after Close.
QString ApplicationButtonText();
QString ApplicationButtonKeyTip();
const std::vector<AppMenuEntry>& ApplicationMenu();
// The quick access toolbar, left to right.
const std::vector<platform::CommandId>& QuickAccess();
// The icon name of a command wherever it appears (ribbon, menus, quick access); empty
// when it has none.
QString IconOf(platform::CommandId id);
// The text a control shows for the command: the table's label without its "..." and
// with its mnemonic kept.
QString LabelOf(const Entry& entry);

// The scheme and divider galleries' entries; their positions are what the view gets.
const std::vector<QString>& RibbonSchemeNames();
const std::vector<QString>& DividerNames();
// The font size combo's entries and the one preselected.
const std::vector<int>& FontSizes();
constexpr int kPreselectedFontSize = 11;
// The font name combo's default before any outline says otherwise.
QString DefaultFontName();

}  // namespace ribbon
