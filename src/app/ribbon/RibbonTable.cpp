/*
 * Builds the ribbon's tables: categories, controls per category and panel, panel key tips, the
 * application menu, quick access, icon names, labels, gallery names and font sizes. Each table is
 * a function-local static, built once on first call and returned by const reference, so every
 * caller reads the same instance. ButtonEntry and ControlEntry fill the Entry records and take
 * each picture from IconOf, so a command shows the same icon in the ribbon, the menus and quick
 * access. Some tables get a second pass after the list is built, which sets fields the list itself
 * does not give.
 */
#include "app/ribbon/RibbonTable.h"

#include <unordered_map>

namespace ribbon {

using C = platform::CommandId;

namespace {

// The category name keeps its "&" mnemonic, and the same constant is used in Categories, in every
// entry and in PanelKeyTip. Those comparisons are exact, so a category spelled any other way would
// match none of them.
const QString kHome = QStringLiteral("&Home");
const QString kOutlining = QStringLiteral("Outlining");

// Leaves kind as Control::Button, width 0 and menu empty. Label and key tip are converted from
// UTF-8, and the icon is empty when IconOf knows no name for the id.
Entry ButtonEntry(const QString& category, const QString& panel, C id, Size size, const char* label,
             const char* keyTip) {
    Entry e;
    e.category = category;
    e.panel = panel;
    e.id = id;
    e.size = size;
    e.label = QString::fromUtf8(label);
    e.icon = IconOf(id);
    e.keyTip = QString::fromUtf8(keyTip);
    return e;
}

// Starts from a small button entry and then overrides kind and width. A width of 0 (colour
// gallery, list galleries, menu button) means the table gives no width.
Entry ControlEntry(const QString& category, const QString& panel, C id, Control kind, const char* label,
              const char* keyTip, int width = 0) {
    // Size::Small is provisional for ListGallery and MenuButton entries: the second pass in
    // RibbonEntries raises them to Large.
    Entry e = ButtonEntry(category, panel, id, Size::Small, label, keyTip);
    e.kind = kind;
    e.width = width;
    return e;
}

}  // namespace

const std::vector<Category>& Categories() {
    // Tab order is vector order: Home with tip "H", then Outlining with tip "O".
    static const std::vector<Category> list = {{kHome, QStringLiteral("H")}, {kOutlining, QStringLiteral("O")}};
    return list;
}

const std::vector<Entry>& RibbonEntries() {
    // The immediately invoked lambda lets the table be built and then adjusted in place before it
    // is stored in the static.
    static const std::vector<Entry> table = [] {
        // Panel captions are shared strings, and the entries with an equal caption form one panel,
        // in list order.
        const QString clip = QStringLiteral("Clipboard"), font = QStringLiteral("Font"),
                      show = QStringLiteral("Show/Hide"), expand = QStringLiteral("Expand/Collapse"),
                      find = QStringLiteral("Find"), date = QStringLiteral("Date & Time"),
                      window = QStringLiteral("Window"), user = QStringLiteral("Switch User");
        const QString item = QStringLiteral("Item"), move = QStringLiteral("Move"),
                      checked = QStringLiteral("Checked Items"), numbering = QStringLiteral("Line Numbering"),
                      attach = QStringLiteral("Attachments"), cabinet = QStringLiteral("Filing Cabinet"),
                      sort = QStringLiteral("Sort Outline");
        const Size L = Size::Large, S = Size::Small;
        // The same tips appear in both categories, for example "X" for Cut and Delete Item, and
        // "FS" and "FC" on both pages. A tip is therefore distinct only among the entries of one
        // category. Several Home tips are two letters sharing an "F" prefix (FF, FS, FC, FD, FA).
        std::vector<Entry> t = {
            ButtonEntry(kHome, clip, C::Paste, L, "Paste", "V"),
            ButtonEntry(kHome, clip, C::Cut, S, "Cut", "X"),
            ButtonEntry(kHome, clip, C::Copy, S, "Copy", "C"),
            ButtonEntry(kHome, clip, C::SelectAll, S, "Select All", "A"),
            ControlEntry(kHome, font, C::FontName, Control::FontName, "Font", "FF", 120),
            ControlEntry(kHome, font, C::FontSize, Control::FontSize, "Font Size", "FS", 40),
            ButtonEntry(kHome, font, C::Bold, S, "Bold", "1"),
            ButtonEntry(kHome, font, C::Italic, S, "Italic", "2"),
            ButtonEntry(kHome, font, C::Underline, S, "Underline", "3"),
            ButtonEntry(kHome, font, C::Strikeout, S, "Strikeout", "4"),
            ControlEntry(kHome, font, C::FontColor, Control::ColorGallery, "Colors", "FC"),
            ButtonEntry(kHome, show, C::HideCheckboxes, S, "Hide Checkboxes", "HC"),
            ButtonEntry(kHome, show, C::ShowCheckboxes, S, "Show Checkboxes", "SC"),
            ButtonEntry(kHome, show, C::HideCheckedItems, S, "Hide Checked Items", "HI"),
            ControlEntry(kHome, expand, C::HeadingLevel, Control::Slider, "Expand/Collapse", "E", 100),
            ButtonEntry(kHome, find, C::Find, S, "Find", "FD"),
            ButtonEntry(kHome, find, C::FindReplace, S, "Replace", "R"),
            ButtonEntry(kHome, find, C::FindPrevious, S, "Previous", "P"),
            ButtonEntry(kHome, find, C::FindNext, S, "Next", "N"),
            ButtonEntry(kHome, find, C::FindInAllOutlines, S, "Find in All", "FA"),
            ButtonEntry(kHome, date, C::InsertDate, S, "Insert Date", "D"),
            ButtonEntry(kHome, date, C::InsertTime, S, "Insert Time", "T"),
            ControlEntry(kHome, window, C::WindowList, Control::MenuButton, "Windows", "I"),
            ControlEntry(kHome, user, C::SwitchUser, Control::UserCombo, "Switch User", "U", 125),

            ButtonEntry(kOutlining, item, C::NewItem, L, "New Item", "N"),
            ButtonEntry(kOutlining, item, C::DuplicateItem, S, "Duplicate Item", "D"),
            ButtonEntry(kOutlining, item, C::DeleteItem, S, "Delete Item", "X"),
            ButtonEntry(kOutlining, move, C::MoveLeft, S, "Move left", "ML"),
            ButtonEntry(kOutlining, move, C::MoveRight, S, "Move right", "MR"),
            ButtonEntry(kOutlining, move, C::MoveUp, S, "Move up", "MU"),
            ButtonEntry(kOutlining, move, C::MoveDown, S, "Move down", "MD"),
            ButtonEntry(kOutlining, checked, C::DeleteChecked, S, "Delete All", "CD"),
            ButtonEntry(kOutlining, checked, C::UncheckChecked, S, "Uncheck All", "CU"),
            ControlEntry(kOutlining, numbering, C::LineScheme, Control::ListGallery, "Scheme", "S"),
            ControlEntry(kOutlining, numbering, C::LineDivider, Control::ListGallery, "Divider", "V"),
            ButtonEntry(kOutlining, attach, C::AttachNote, L, "Note", "T"),
            ButtonEntry(kOutlining, attach, C::AttachDrawing, L, "Image", "G"),
            ButtonEntry(kOutlining, cabinet, C::ShowCabinet, L, "Show Filing Cabinet", "FS"),
            ButtonEntry(kOutlining, cabinet, C::CutToCabinet, S, "Cut to FC", "FX"),
            ButtonEntry(kOutlining, cabinet, C::CopyToCabinet, S, "Copy to FC", "FC"),
            ButtonEntry(kOutlining, cabinet, C::ClearCabinet, S, "Clear FC", "FR"),
            ButtonEntry(kOutlining, sort, C::SortAscending, S, "Ascending", "A"),
            ButtonEntry(kOutlining, sort, C::SortDescending, S, "Descending", "Z"),
        };
        // The Windows button's menu.
        for (Entry& e : t)
            if (e.id == C::WindowList) e.menu = {C::ShowHideFilesList, C::CloseAllDocuments, C::WindowList};
        // The list galleries show their entries as large buttons, as the other panels'
        // main commands do.
        for (Entry& e : t)
            if (e.kind == Control::ListGallery || e.kind == Control::MenuButton) e.size = Size::Large;
        // By this point the Windows entry's menu holds Show/Hide Files List, Close All Documents
        // and WindowList itself. The Scheme, Divider and Windows entries are Large, even though
        // ControlEntry built them as Small.
        return t;
    }();
    return table;
}

// Compares against literal captions that must equal those in RibbonEntries. For example, ("&Home",
// "Clipboard") gives "D" and ("Outlining", "Item") gives empty. Renaming a panel in the table
// drops its tip without any error.
QString PanelKeyTip(const QString& category, const QString& panel) {
    if (category == kHome && panel == QLatin1String("Clipboard")) return QStringLiteral("D");
    if (category == kHome && panel == QLatin1String("Window")) return QStringLiteral("W");
    return {};
}

// The application button's caption and key tip, kept apart from the Categories tabs.
QString ApplicationButtonText() { return QStringLiteral("File"); }
QString ApplicationButtonKeyTip() { return QStringLiteral("F"); }

const std::vector<AppMenuEntry>& ApplicationMenu() {
    static const std::vector<AppMenuEntry> menu = [] {
        // The defaults give an entry with no separator before it and a place in the main column.
        // The sub-menu and caption stay empty unless they are set later.
        auto entry = [](C id, const char* tip, bool separator = false, bool bottom = false) {
            AppMenuEntry e;
            e.id = id;
            e.icon = IconOf(id);
            e.keyTip = QString::fromUtf8(tip);
            e.separatorBefore = separator;
            e.bottom = bottom;
            return e;
        };
        // A true third argument starts a new group before Delete Outline, Print, Undo, Close and
        // Options. Options and Exit are bottom entries, and Exit follows Options with no
        // separator.
        std::vector<AppMenuEntry> m = {
            entry(C::New, "N"),
            entry(C::Save, "S"),
            entry(C::SaveTemplate, "T"),
            entry(C::SaveAll, "L"),
            entry(C::DeleteOutline, "D", true),
            entry(C::Print, "P", true),
            entry(C::Export, "E"),
            entry(C::Import, "M"),
            entry(C::SyncSettings, "Y"),
            entry(C::Undo, "U", true),
            entry(C::Redo, "R"),
            entry(C::Close, "C", true),
            entry(C::Options, "I", true, true),
            entry(C::Exit, "X", false, true),
        };
        // The second pass replaces Print's "P" with "W" and gives it a three-command sub-menu and
        // a first-line caption. As a result, the "P" in the list above is never the tip that
        // shows.
        for (AppMenuEntry& e : m)
            if (e.id == C::Print) {
                e.keyTip = QStringLiteral("W");
                e.sub = {C::QuickPrint, C::PrintPreview, C::PrintSetup};
                e.subCaption = QStringLiteral("Preview and print the document");
            }
        return m;
    }();
    return menu;
}

const std::vector<C>& QuickAccess() {
    // Left to right: New, Save, Undo, Redo. All four also appear in ApplicationMenu, so they share
    // its icons through IconOf.
    static const std::vector<C> list = {C::New, C::Save, C::Undo, C::Redo};
    return list;
}

QString IconOf(C id) {
    // The map is keyed by the command's int value. Several commands share a picture name:
    // FindReplace and Replace use "replace", AttachNote and EditNote use "note", and CopyItem,
    // CutItem and PasteItem reuse copy, cut and paste.
    static const std::unordered_map<int, const char*> names = {
        {int(C::New), "new"}, {int(C::Open), "open"}, {int(C::Save), "save"},
        {int(C::SaveTemplate), "save-template"}, {int(C::SaveAll), "save-all"},
        {int(C::DeleteOutline), "delete-outline"}, {int(C::Print), "print"}, {int(C::QuickPrint), "quick-print"},
        {int(C::PrintPreview), "print-preview"}, {int(C::PrintSetup), "print-setup"},
        {int(C::SyncSettings), "sync"}, {int(C::Undo), "undo"}, {int(C::Redo), "redo"}, {int(C::Close), "close"},
        {int(C::CloseAllDocuments), "close-all"}, {int(C::Options), "options"}, {int(C::Exit), "exit"},
        {int(C::Help), "help"}, {int(C::Paste), "paste"}, {int(C::Cut), "cut"}, {int(C::Copy), "copy"},
        {int(C::SelectAll), "select-all"}, {int(C::Bold), "bold"}, {int(C::Italic), "italic"},
        {int(C::Underline), "underline"}, {int(C::Strikeout), "strikeout"}, {int(C::FontColor), "font-color"},
        {int(C::HideCheckboxes), "hide-checkboxes"}, {int(C::ShowCheckboxes), "show-checkboxes"},
        {int(C::HideCheckedItems), "hide-checked"}, {int(C::HeadingLevel), "expand-collapse"},
        {int(C::Find), "find"}, {int(C::FindReplace), "replace"}, {int(C::Replace), "replace"},
        {int(C::FindPrevious), "find-previous"}, {int(C::FindInAllOutlines), "find-all"}, {int(C::FindNext), "find-next"},
        {int(C::InsertDate), "insert-date"}, {int(C::InsertTime), "insert-time"}, {int(C::WindowList), "windows"},
        {int(C::ShowHideFilesList), "files-list"}, {int(C::NewItem), "new-item"},
        {int(C::DuplicateItem), "duplicate-item"}, {int(C::DeleteItem), "delete-item"},
        {int(C::MoveLeft), "move-left"}, {int(C::MoveRight), "move-right"}, {int(C::MoveUp), "move-up"},
        {int(C::MoveDown), "move-down"}, {int(C::DeleteChecked), "delete-checked"},
        {int(C::UncheckChecked), "uncheck-all"}, {int(C::LineScheme), "scheme"}, {int(C::LineDivider), "divider"},
        {int(C::AttachNote), "note"}, {int(C::AttachDrawing), "image"}, {int(C::EditNote), "note"},
        {int(C::EditDrawing), "image"}, {int(C::ShowCabinet), "show-cabinet"},
        {int(C::CutToCabinet), "cut-to-cabinet"}, {int(C::CopyToCabinet), "copy-to-cabinet"},
        {int(C::ClearCabinet), "clear-cabinet"}, {int(C::SortAscending), "sort-ascending"},
        {int(C::SortDescending), "sort-descending"}, {int(C::SwitchUser), "user"},
        {int(C::CopyItem), "copy"}, {int(C::CutItem), "cut"}, {int(C::PasteItem), "paste"},
    };
    // A command absent from the map gets an empty name, meaning no picture. For example,
    // IconOf(C::FontName) and IconOf(C::FontSize) both return empty.
    const auto it = names.find(int(id));
    return it == names.end() ? QString() : QString::fromUtf8(it->second);
}

QString LabelOf(const Entry& entry) {
    // The table's label wins and is returned as stored. Every entry built in RibbonEntries passes
    // a non-empty label, so the fallback below applies only to entries made elsewhere.
    if (!entry.label.isEmpty()) return entry.label;
    const platform::CommandInfo* info = platform::InfoOf(entry.id);
    // An empty label falls back to the command's text from platform::InfoOf, and to an empty
    // string when InfoOf has no information for the id.
    return info ? info->text : QString();
}

const std::vector<QString>& RibbonSchemeNames() {
    // The view receives the position in this list, not the text: 0 is None and 6 is Custom.
    // Reordering the names changes the meaning of every stored position.
    static const std::vector<QString> names = {QStringLiteral("None"),  QStringLiteral("Numeric"),
                                               QStringLiteral("Alphabetic"), QStringLiteral("Legal"),
                                               QStringLiteral("Roman"), QStringLiteral("Mixed"),
                                               QStringLiteral("Custom")};
    return names;
}

const std::vector<QString>& DividerNames() {
    // As with the schemes, positions are what the view gets: 0 None, 1 Dot, 2 Parenthesis.
    static const std::vector<QString> names = {QStringLiteral("None"), QStringLiteral("Dot"),
                                               QStringLiteral("Parenthesis")};
    return names;
}

const std::vector<int>& FontSizes() {
    // Sizes are in ascending order. kPreselectedFontSize, 11, is at index 3.
    static const std::vector<int> sizes = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
    return sizes;
}

// This name is shown in the font combo until an outline supplies its own.
QString DefaultFontName() { return QStringLiteral("Calibri"); }

}  // namespace ribbon
