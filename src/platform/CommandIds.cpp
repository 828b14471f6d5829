#include "platform/CommandIds.h"

#include <unordered_map>

namespace platform {

namespace {

CommandInfo row(CommandId id, const char* text, const char* shortcut = "", const char* tooltip = "",
                bool checkable = false) {
    return CommandInfo{id, QString::fromUtf8(text), QString::fromUtf8(shortcut), QString::fromUtf8(tooltip), checkable,
                       false};
}

CommandInfo viewKey(CommandId id, const char* text, const char* shortcut, bool checkable = false) {
    CommandInfo info = row(id, text, shortcut, "", checkable);
    info.viewKey = true;
    return info;
}

}  // namespace

const std::vector<CommandInfo>& commandTable() {
    using C = CommandId;
    static const std::vector<CommandInfo> table = {
        row(C::New, "&New", "Ctrl+N", "Create a new document"),
        row(C::Open, "&Open...", "Ctrl+O", "Open an existing document"),
        row(C::Save, "&Save", "Ctrl+S", "Save the active document"),
        row(C::SaveTemplate, "Save Template", "", "Save the active document as template for later use."),
        row(C::SaveAll, "Save All", "Ctrl+Shift+S", "Save every modified document"),
        row(C::DeleteOutline, "Delete Outline", "", "Delete the selected outline files"),
        row(C::Print, "Print", "Ctrl+P", "Print the active document"),
        row(C::QuickPrint, "&Quick Print", "", "Print the active document using current options"),
        row(C::PrintPreview, "Print Pre&view", "", "Display full pages"),
        row(C::PrintSetup, "Print Set&up", "", "Change the printer and printing options"),
        row(C::SyncSettings, "iPhone Sync...", "", "Change Sync direction"),
        row(C::Close, "&Close", "Ctrl+W", "Close the active document"),
        row(C::CloseAllDocuments, "Close All &Documents", "", "Close every document"),
        row(C::Options, "Opt&ions", "", "Change your preferences."),
        row(C::Help, "Help", "F1", "Open the Orvelle User Guide"),
        row(C::Exit, "E&xit", "Ctrl+Q", "Quit the application; prompts to save documents"),

        row(C::ShowHideFilesList, "&Show/Hide Outlines List", "F4", "Show or hide the list of outline files", true),
        row(C::WindowList, "Windows", "", "Choose among the open windows"),
        row(C::SwitchUser, "Switch User", "", "Switch to another user"),
        row(C::EditCategories, "Edit Categories ...", "", "Edit the list of categories"),
        row(C::LookWindows2000, "Windows &2000", "", "", true),
        row(C::LookOfficeXP, "Office &XP", "", "", true),
        row(C::LookWindowsXP, "&Windows XP", "", "", true),
        row(C::LookOffice2003, "Office 200&3", "", "", true),
        row(C::LookVisualStudio2005, "Visual Studio.NET 200&5", "", "", true),
        row(C::LookOffice2007Blue, "Office 2007 (&Blue Style)", "", "", true),
        row(C::LookOffice2007Black, "Office 2007 (B&lack Style)", "", "", true),
        row(C::LookOffice2007Silver, "Office 2007 (&Silver Style)", "", "", true),
        row(C::LookOffice2007Aqua, "Office 2007 (&Aqua Style)", "", "", true),
        row(C::SchemeLight, "Li&ght", "", "Light surfaces with dark text", true),
        row(C::SchemeDark, "&Dark", "", "Dark surfaces with light text", true),
        row(C::SchemeFollowDesktop, "&Follow the Desktop", "", "Light or dark as the desktop's colour scheme says", true),

        row(C::Undo, "&Undo", "Ctrl+Z", "Undo the last action"),
        row(C::Redo, "&Redo", "Ctrl+Y", "Redo the previously undone action"),
        row(C::Cut, "Cu&t", "Ctrl+X"),
        row(C::Copy, "&Copy", "Ctrl+C"),
        row(C::Paste, "&Paste", "Ctrl+V"),
        row(C::SelectAll, "Select &All", "Ctrl+A"),
        row(C::CopyItem, "Copy Item", "Ctrl+Shift+C"),
        row(C::CutItem, "Cut Item", "Ctrl+Shift+X"),
        row(C::PasteItem, "Paste Item", "Ctrl+Shift+V"),
        viewKey(C::Overwrite, "Overwrite", "Ins", true),
        row(C::Find, "Find", "Ctrl+F", "Find text"),
        row(C::FindReplace, "Replace", "", "Find and replace text"),
        row(C::FindNext, "Next", "F3", "Find the next match"),
        row(C::FindPrevious, "Previous", "Shift+F3", "Find the previous match"),
        row(C::Replace, "Replace...", "Ctrl+H"),
        row(C::FindInAllOutlines, "Find in All Outlines", "Ctrl+Shift+F",
            "Search the titles, items and notes of every outline"),

        viewKey(C::NewItem, "New Item", "Ctrl+Return"),
        row(C::DuplicateItem, "Duplicate Item"),
        row(C::DeleteItem, "Delete Item"),
        viewKey(C::MoveLeft, "Move left", "Shift+Tab"),
        viewKey(C::MoveRight, "Move right", "Tab"),
        viewKey(C::MoveUp, "Move up", "Alt+Up"),
        viewKey(C::MoveDown, "Move down", "Alt+Down"),
        viewKey(C::CollapseItem, "Collapse Item", "Num+-"),
        viewKey(C::ExpandItem, "Expand Item", "Num++"),
        row(C::DeleteChecked, "Delete All Checked", "", "Delete all checked items"),
        row(C::UncheckChecked, "Uncheck All", "", "Uncheck all checked items"),
        row(C::SortAscending, "Ascending", "", "Sort the outline ascending"),
        row(C::SortDescending, "Descending", "", "Sort the outline descending"),

        row(C::HideCheckboxes, "Hide Checkboxes", "", "", true),
        row(C::ShowCheckboxes, "Show Checkboxes", "", "", true),
        row(C::HideCheckedItems, "Hide Checked Items", "", "", true),

        row(C::FontName, "Font", "", "Font name"),
        row(C::FontSize, "Font Size", "", "Font size"),
        row(C::FontColor, "Colors", "", "Font color"),
        row(C::Bold, "Bold", "", "", true),
        row(C::Italic, "Italic", "", "", true),
        row(C::Underline, "Underline", "", "", true),
        row(C::Strikeout, "Strikeout", "", "", true),

        row(C::HeadingLevel, "Expand/Collapse", "", "Show items down to the chosen heading level"),
        row(C::LineScheme, "Scheme", "", "Line numbering scheme"),
        row(C::LineDivider, "Divider", "", "Line numbering divider"),

        row(C::AttachNote, "Attach Note"),
        row(C::AttachDrawing, "Attach Drawing"),
        row(C::EditNote, "Edit note"),
        row(C::DeleteNote, "Delete note"),
        row(C::EditDrawing, "Edit drawing"),
        row(C::DeleteDrawing, "Delete drawing"),
        row(C::CutToCabinet, "Cut to Filing Cabinet"),
        row(C::CopyToCabinet, "Copy to Filing Cabinet"),
        row(C::ShowCabinet, "Show Filing Cabinet", "", "Show the filing cabinet"),
        row(C::ClearCabinet, "Clear Filing Cabinet", "", "Remove every item from the filing cabinet"),

        row(C::InsertDate, "Insert Date", "", "Insert the date at the caret"),
        row(C::InsertTime, "Insert Time", "", "Insert the time at the caret"),
    };
    return table;
}

const CommandInfo* commandInfo(CommandId id) {
    static const std::unordered_map<int, const CommandInfo*> byId = [] {
        std::unordered_map<int, const CommandInfo*> m;
        for (const CommandInfo& info : commandTable()) m.emplace(static_cast<int>(info.id), &info);
        return m;
    }();
    const auto it = byId.find(static_cast<int>(id));
    return it == byId.end() ? nullptr : it->second;
}

CommandTarget* CommandRouter::handler(CommandId id) const {
    for (CommandTarget* t : chain_()) {
        CommandState scratch;
        if (t && t->updateCommand(id, scratch)) return t;
    }
    return nullptr;
}

CommandState CommandRouter::update(CommandId id) const {
    for (CommandTarget* t : chain_()) {
        CommandState state;
        if (t && t->updateCommand(id, state)) return state;
    }
    return CommandState{};
}

bool CommandRouter::execute(CommandId id) const {
    for (CommandTarget* t : chain_()) {
        if (t && t->executeCommand(id)) return true;
    }
    return false;
}

bool CommandRouter::execute(CommandId id, const QVariant& value) const {
    for (CommandTarget* t : chain_()) {
        if (t && t->executeValueCommand(id, value)) return true;
    }
    return false;
}

}  // namespace platform
