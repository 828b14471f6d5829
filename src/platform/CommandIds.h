#pragma once
// Every command the user can give, named once: its number, its menu text, its shortcut
// and its tooltip in one table. Menus, tool bars, context menus and the keyboard all
// reach a command through its id; a router hands the id to the first target that
// answers for it (the active view, then its document, the main window, the
// application). Nothing here needs widgets, so the routing and every target's update
// and execute answers are testable headless.

#include <functional>
#include <vector>

#include <QString>
#include <QVariant>

namespace platform {

enum class CommandId : int {
    // document and window
    New = 57600,
    Open = 57601,
    Close = 57602,
    Save = 57603,
    SaveTemplate = 32771,
    SaveAll = 33705,
    DeleteOutline = 33710,
    Print = 57607,
    QuickPrint = 57608,
    PrintPreview = 57609,
    PrintSetup = 57606,
    SyncSettings = 33734,
    Options = 33704,
    Help = 57664,
    Exit = 57665,

    // the window
    ShowHideFilesList = 57648,
    CloseAllDocuments = 33737,
    WindowList = 131,
    SwitchUser = 1003,
    EditCategories = 33703,
    // the looks, in menu order
    LookWindows2000 = 210,
    LookOfficeXP = 211,
    LookWindowsXP = 212,
    LookOffice2003 = 213,
    LookVisualStudio2005 = 214,
    LookOffice2007Blue = 215,
    LookOffice2007Black = 216,
    LookOffice2007Silver = 217,
    LookOffice2007Aqua = 218,
    // light or dark, below the looks in the same menu
    SchemeLight = 220,
    SchemeDark = 221,
    SchemeFollowDesktop = 222,

    // item commands
    NewItem = 33717,
    DuplicateItem = 33718,
    DeleteItem = 33719,
    MoveLeft = 33720,
    MoveRight = 33721,
    MoveUp = 33722,
    MoveDown = 33723,
    DeleteChecked = 33724,
    UncheckChecked = 33725,
    CollapseItem = 32788,
    ExpandItem = 32790,
    SortAscending = 33731,
    SortDescending = 33732,

    // check modes
    ShowCheckboxes = 32779,
    HideCheckedItems = 32780,
    HideCheckboxes = 32782,

    // the document font
    FontName = 32772,
    FontSize = 32773,
    FontColor = 32774,
    Bold = 32775,
    Italic = 32776,
    Underline = 32777,
    Strikeout = 33702,

    // heading level and numbering
    HeadingLevel = 33701,
    LineDivider = 33708,
    LineScheme = 33709,

    // editing
    Undo = 57643,
    Redo = 57644,
    SelectAll = 57642,
    Overwrite = 32871,

    // attachments
    AttachNote = 33726,
    AttachDrawing = 33727,
    EditNote = 32953,
    DeleteNote = 32954,
    EditDrawing = 32955,
    DeleteDrawing = 32956,

    // filing cabinet
    CutToCabinet = 33728,
    CopyToCabinet = 33729,
    ShowCabinet = 33733,
    ClearCabinet = 33730,

    // date and time
    InsertDate = 33706,
    InsertTime = 33707,

    // clipboard
    Copy = 57634,
    Cut = 57635,
    Paste = 57637,
    // The item transfers have keys but no number of their own in the other platform's
    // table; they get numbers from a range no other command uses.
    CopyItem = 34001,
    CutItem = 34002,
    PasteItem = 34003,

    // outlines in and out in other programs' formats
    Export = 34020,
    Import = 34021,

    // find and replace
    Find = 33711,
    FindReplace = 33712,
    FindNext = 33713,
    FindPrevious = 33714,
    Replace = 57641,
    // Searching every outline of the library; a number from the range of our own commands.
    FindInAllOutlines = 34010,
};

struct CommandInfo {
    CommandId id;
    QString text;      // menu text with its mnemonic
    QString shortcut;  // portable key text ("Ctrl+Z"), empty when none
    QString tooltip;   // empty when none
    bool checkable = false;
    // The shortcut is a key of the outline view's own map: shown beside the command,
    // but not a window shortcut, so it never takes Tab or the arrows from other controls.
    bool viewKey = false;
};

// Every command once, in menu order.
const std::vector<CommandInfo>& AllCommands();
// The row of id; null for a number that is no command.
const CommandInfo* InfoOf(CommandId id);

// What a target says about a command before it is shown: enabled, checked, and a text
// that replaces the table's (the undo and redo texts name their step).
struct CommandState {
    bool enabled = false;
    bool checked = false;
    bool hasText = false;
    QString text;
    void SetText(const QString& t) {
        text = t;
        hasText = true;
    }
};

class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    // Fills state and answers true when this target handles id; false passes id on.
    virtual bool UpdateCommand(CommandId id, CommandState& state) = 0;
    // Carries id out (doing nothing when its guard fails) and answers true when this
    // target handles id; false passes it on.
    virtual bool ExecuteCommand(CommandId id) = 0;
    // A command given with its value (the face a font box chose, the position a slider
    // took): as executeCommand. Targets without such commands pass it on.
    virtual bool ExecuteValueCommand(CommandId id, const QVariant& value) {
        (void)id;
        (void)value;
        return false;
    }
};

// Hands a command to the first target of the chain that handles it. The chain is asked
// afresh for every command, so it follows the active view as it changes.
class CommandRouter {
public:
    // The targets in order; nulls are skipped.
    using Chain = std::function<std::vector<CommandTarget*>()>;
    explicit CommandRouter(Chain chain) : chain_(std::move(chain)) {}

    // The state of the first target that handles id; disabled when none does.
    CommandState Update(CommandId id) const;
    // True when a target handled id.
    bool Execute(CommandId id) const;
    // id with its value, to the first target that takes it with a value.
    bool Execute(CommandId id, const QVariant& value) const;
    // The target that handles id, or null.
    CommandTarget* Handler(CommandId id) const;

private:
    Chain chain_;
};

}  // namespace platform
