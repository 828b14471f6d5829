/*
 * Holds the single command table, builds a by-id index over it on first lookup, and passes update
 * and execute requests down a target chain. AllCommands and InfoOf are function-local statics, so
 * the table is built on first use and the index's pointers aim into that vector, which never
 * changes afterwards. The router asks its chain function for a fresh list on every call and stops
 * at the first non-null target that answers true. Handler and Update both learn who handles an id
 * by calling UpdateCommand.
 */
#include "platform/CommandIds.h"

#include <unordered_map>

namespace platform {

namespace {

// A plain row: shortcut and tooltip default to empty strings, the command is not checkable, and
// viewKey stays false unless ViewKey sets it.
CommandInfo Row(CommandId id, const char* text, const char* shortcut = "", const char* tooltip = "",
                bool checkable = false) {
    return CommandInfo{id, QString::fromUtf8(text), QString::fromUtf8(shortcut), QString::fromUtf8(tooltip), checkable,
                       false};
}

// A row whose shortcut belongs to the outline view's key map, for example Tab for MoveRight, so
// the key is shown in the menu without becoming a window shortcut.
CommandInfo ViewKey(CommandId id, const char* text, const char* shortcut, bool checkable = false) {
    CommandInfo info = Row(id, text, shortcut, "", checkable);
    info.viewKey = true;
    return info;
}

}  // namespace

const std::vector<CommandInfo>& AllCommands() {
    using C = CommandId;
    // Being const and static, it is built once on the first call and its rows never move, which
    // keeps valid the pointers that InfoOf stores.
    static const std::vector<CommandInfo> table = {
        Row(C::New, "&New", "Ctrl+N", "Create a new document"),
        Row(C::Open, "&Open...", "Ctrl+O", "Open an existing document"),
        Row(C::Save, "&Save", "Ctrl+S", "Save the active document"),
        Row(C::SaveTemplate, "Save Template", "", "Save the active document as template for later use."),
        Row(C::SaveAll, "Save All", "Ctrl+Shift+S", "Save every modified document"),
        Row(C::DeleteOutline, "Delete Outline", "", "Delete the selected outline files"),
        Row(C::Print, "Print", "Ctrl+P", "Print the active document"),
        Row(C::Export, "&Export...", "", "Write the active outline as OPML, Markdown or plain text"),
        Row(C::Import, "I&mport...", "", "Make a new outline of an OPML, Markdown or plain text file"),
        Row(C::QuickPrint, "&Quick Print", "", "Print the active document using current options"),
        Row(C::PrintPreview, "Print Pre&view", "", "Display full pages"),
        Row(C::PrintSetup, "Print Set&up", "", "Change the printer and printing options"),
        Row(C::SyncSettings, "iPhone Sync...", "", "Change Sync direction"),
        Row(C::Close, "&Close", "Ctrl+W", "Close the active document"),
        Row(C::CloseAllDocuments, "Close All &Documents", "", "Close every document"),
        Row(C::Options, "Opt&ions", "", "Change your preferences."),
        Row(C::Help, "Help", "F1", "Open the Orvelle User Guide"),
        Row(C::Exit, "E&xit", "Ctrl+Q", "Quit the application; prompts to save documents"),

        Row(C::ShowHideFilesList, "&Show/Hide Outlines List", "F4", "Show or hide the list of outline files", true),
        Row(C::WindowList, "Windows", "", "Choose among the open windows"),
        Row(C::SwitchUser, "Switch User", "", "Switch to another user"),
        Row(C::EditCategories, "Edit Categories ...", "", "Edit the list of categories"),
        Row(C::LookWindows2000, "Windows &2000", "", "", true),
        Row(C::LookOfficeXP, "Office &XP", "", "", true),
        Row(C::LookWindowsXP, "&Windows XP", "", "", true),
        Row(C::LookOffice2003, "Office 200&3", "", "", true),
        Row(C::LookVisualStudio2005, "Visual Studio.NET 200&5", "", "", true),
        Row(C::LookOffice2007Blue, "Office 2007 (&Blue Style)", "", "", true),
        Row(C::LookOffice2007Black, "Office 2007 (B&lack Style)", "", "", true),
        Row(C::LookOffice2007Silver, "Office 2007 (&Silver Style)", "", "", true),
        Row(C::LookOffice2007Aqua, "Office 2007 (&Aqua Style)", "", "", true),
        Row(C::SchemeLight, "Li&ght", "", "Light surfaces with dark text", true),
        Row(C::SchemeDark, "&Dark", "", "Dark surfaces with light text", true),
        Row(C::SchemeFollowDesktop, "&Follow the Desktop", "", "Light or dark as the desktop's colour scheme says", true),

        Row(C::Undo, "&Undo", "Ctrl+Z", "Undo the last action"),
        Row(C::Redo, "&Redo", "Ctrl+Y", "Redo the previously undone action"),
        Row(C::Cut, "Cu&t", "Ctrl+X"),
        Row(C::Copy, "&Copy", "Ctrl+C"),
        Row(C::Paste, "&Paste", "Ctrl+V"),
        Row(C::SelectAll, "Select &All", "Ctrl+A"),
        Row(C::CopyItem, "Copy Item", "Ctrl+Shift+C"),
        Row(C::CutItem, "Cut Item", "Ctrl+Shift+X"),
        Row(C::PasteItem, "Paste Item", "Ctrl+Shift+V"),
        ViewKey(C::Overwrite, "Overwrite", "Ins", true),
        Row(C::Find, "Find", "Ctrl+F", "Find text"),
        Row(C::FindReplace, "Replace", "", "Find and replace text"),
        Row(C::FindNext, "Next", "F3", "Find the next match"),
        Row(C::FindPrevious, "Previous", "Shift+F3", "Find the previous match"),
        Row(C::Replace, "Replace...", "Ctrl+H"),
        Row(C::FindInAllOutlines, "Find in All Outlines", "Ctrl+Shift+F",
            "Search the titles, items and notes of every outline"),

        ViewKey(C::NewItem, "New Item", "Ctrl+Return"),
        Row(C::DuplicateItem, "Duplicate Item"),
        Row(C::DeleteItem, "Delete Item"),
        ViewKey(C::MoveLeft, "Move left", "Shift+Tab"),
        ViewKey(C::MoveRight, "Move right", "Tab"),
        ViewKey(C::MoveUp, "Move up", "Alt+Up"),
        ViewKey(C::MoveDown, "Move down", "Alt+Down"),
        ViewKey(C::CollapseItem, "Collapse Item", "Num+-"),
        ViewKey(C::ExpandItem, "Expand Item", "Num++"),
        Row(C::DeleteChecked, "Delete All Checked", "", "Delete all checked items"),
        Row(C::UncheckChecked, "Uncheck All", "", "Uncheck all checked items"),
        Row(C::SortAscending, "Ascending", "", "Sort the outline ascending"),
        Row(C::SortDescending, "Descending", "", "Sort the outline descending"),

        Row(C::HideCheckboxes, "Hide Checkboxes", "", "", true),
        Row(C::ShowCheckboxes, "Show Checkboxes", "", "", true),
        Row(C::HideCheckedItems, "Hide Checked Items", "", "", true),

        Row(C::FontName, "Font", "", "Font name"),
        Row(C::FontSize, "Font Size", "", "Font size"),
        Row(C::FontColor, "Colors", "", "Font color"),
        Row(C::Bold, "Bold", "", "", true),
        Row(C::Italic, "Italic", "", "", true),
        Row(C::Underline, "Underline", "", "", true),
        Row(C::Strikeout, "Strikeout", "", "", true),

        Row(C::HeadingLevel, "Expand/Collapse", "", "Show items down to the chosen heading level"),
        Row(C::LineScheme, "Scheme", "", "Line numbering scheme"),
        Row(C::LineDivider, "Divider", "", "Line numbering divider"),

        Row(C::AttachNote, "Attach Note"),
        Row(C::AttachDrawing, "Attach Drawing"),
        Row(C::EditNote, "Edit note"),
        Row(C::DeleteNote, "Delete note"),
        Row(C::EditDrawing, "Edit drawing"),
        Row(C::DeleteDrawing, "Delete drawing"),
        Row(C::CutToCabinet, "Cut to Filing Cabinet"),
        Row(C::CopyToCabinet, "Copy to Filing Cabinet"),
        Row(C::ShowCabinet, "Show Filing Cabinet", "", "Show the filing cabinet"),
        Row(C::ClearCabinet, "Clear Filing Cabinet", "", "Remove every item from the filing cabinet"),

        Row(C::InsertDate, "Insert Date", "", "Insert the date at the caret"),
        Row(C::InsertTime, "Insert Time", "", "Insert the time at the caret"),
    };
    return table;
}

const CommandInfo* InfoOf(CommandId id) {
    // The index is filled once from the table; emplace keeps the first row should an id appear
    // twice, so a lookup answers with the earliest row.
    static const std::unordered_map<int, const CommandInfo*> byId = [] {
        std::unordered_map<int, const CommandInfo*> m;
        for (const CommandInfo& info : AllCommands()) m.emplace(static_cast<int>(info.id), &info);
        return m;
    }();
    // The key is the enum's integer, so any number cast to CommandId can be looked up; one with no
    // row, such as static_cast<CommandId>(1), answers null.
    const auto it = byId.find(static_cast<int>(id));
    return it == byId.end() ? nullptr : it->second;
}

// The target is found by asking UpdateCommand with a throwaway state, so each target's update runs
// until one answers true; whatever it wrote into the state is discarded.
CommandTarget* CommandRouter::Handler(CommandId id) const {
    for (CommandTarget* t : chain_()) {
        CommandState scratch;
        if (t && t->UpdateCommand(id, scratch)) return t;
    }
    return nullptr;
}

// First answer wins: a target that handles id but disables it still stops the walk, so a later
// target never gets the chance to enable it.
CommandState CommandRouter::Update(CommandId id) const {
    for (CommandTarget* t : chain_()) {
        // A fresh state per target, so fields filled by a target that then answers false never
        // leak into the next target's answer.
        CommandState state;
        if (t && t->UpdateCommand(id, state)) return state;
    }
    // When no target handles id, the answer is the default state: disabled, unchecked and without
    // text.
    return CommandState{};
}

// Stops at the first target whose ExecuteCommand answers true. A target that handles id but whose
// guard fails still answers true, so the walk ends there and nothing happens.
bool CommandRouter::Execute(CommandId id) const {
    for (CommandTarget* t : chain_()) {
        if (t && t->ExecuteCommand(id)) return true;
    }
    // False means no target in the chain claimed id.
    return false;
}

// Value commands take the same walk through ExecuteValueCommand; targets that keep its default
// answer false and are passed over.
bool CommandRouter::Execute(CommandId id, const QVariant& value) const {
    for (CommandTarget* t : chain_()) {
        if (t && t->ExecuteValueCommand(id, value)) return true;
    }
    return false;
}

}  // namespace platform
