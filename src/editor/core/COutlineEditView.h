#pragma once
// The editing side of the outline window without its widget: typing, line breaks,
// splitting and joining items, deleting, overwrite, the item commands of the keyboard
// map, glyph clicks, undo and redo. Every change runs through the outline's operations
// between BeginAction and EndAction, so each user action is one undo step.

#include <algorithm>
#include <functional>
#include <vector>

#include <QRect>
#include <QString>

#include "editor/core/AttachmentDialogs.h"
#include "editor/core/COutlineTextView.h"
#include "editor/core/OutlineControls.h"
#include "model/UndoMan.h"
#include "platform/CommandIds.h"
#include "document/OutlineDocumentView.h"

namespace edittexts {
inline const QString kDeleteSelectedItems = QStringLiteral("All selected items will be deleted. Are you sure?");
inline const QString kCannotJoin = QStringLiteral("You can not join an item that has sub-items");
inline const QString kDeleteChecked = QStringLiteral("Are you sure you want to delete the checked items?");
inline const QString kFontSizeRange = QStringLiteral("The number must be between 1 and 1638.");
inline const QString kNotFound = QStringLiteral("The string '%1' was not found");
inline const QString kNoMoreFound = QStringLiteral("No more occurences of '%1' found");
inline const QString kAllReplaced = QStringLiteral("All ocurrences were replaced.");
}  // namespace edittexts

class COutlineEditView : public COutlineTextView, public OutlineDocumentView, public platform::CommandTarget {
public:
    explicit COutlineEditView(platform::TextMeasurer* measurer = nullptr) : COutlineTextView(measurer) {}

    bool CanEdit() const { return !readOnly_; }
    void SetReadOnly(bool flag) { readOnly_ = flag; }
    bool IsOverwrite() const { return overwrite_; }
    bool EditEnabled() const { return ready_ && CanEdit() && hasFocus_ && (!caretHidden_ || (HasSelection() && !IsMultiSelection())); }

    // A key of the keyboard map (Qt key codes, text as the keyboard delivers it); false
    // when the key means nothing here.
    bool KeyDown(int key, Qt::KeyboardModifiers mods, const QString& text);
    void TypeChar(char16_t c);
    void Enter(bool shift);
    void InsertTab();
    void DeleteForward();
    void Backspace();
    void WordBackspace();
    void ToggleOverwrite() { overwrite_ = !overwrite_; }

    // Item commands; each does nothing when its guard fails.
    void NewItem();
    void DeleteItem();
    void Indent();
    void Outdent();
    void MoveUp();
    void MoveDown();
    void CollapseItem();
    void ExpandItem();
    void Undo();
    void Redo();
    void DuplicateItem();
    void DeleteChecked();
    void UncheckChecked();
    void Sort(bool ascending);
    // The check mode with the caret rule for an item it hides.
    void ChangeCheckMode(::CheckMode mode);
    // Font commands: each stores the font in the document and marks it modified.
    void SetFontFace(const QString& face);
    // False (with the message, nothing changed) for a size outside 1..1638.
    bool SetFontSizeText(const QString& text);
    void SetFontColor(QColor color);
    void ToggleBold();
    void ToggleItalic();
    void ToggleUnderline();
    void ToggleStrikeout();
    // The size the size box shows for the current font, in points.
    int FontPointSize() const;
    // Shows items down to the heading level of a slider position 0..100 (level = p / 10,
    // and the slider shows 10 * level, so the two directions agree).
    void SetHeadingSlider(int position);
    int HeadingSliderPosition() const { return 10 * std::min(headingLevel_, 9); }
    void SetDividerEntry(numbering::DividerKind entry);
    numbering::DividerKind DividerEntry() const;
    // The preset schemes set their codes; Custom asks the inputs for custom codes.
    void SetSchemeEntry(numbering::Scheme entry);
    numbering::Scheme SchemeEntry() const { return styleIndex_; }
    void SetCustomNumbering(const numbering::LevelCodes& codes);
    const numbering::Numbering& CurrentNumbering() const { return numbering_; }
    // "&Undo %s\tCtrl+Z" and "&Redo %s\tCtrl+Y" with the step's name.
    QString UndoText() const;
    QString RedoText() const;
    // Vertical pixels per inch of the window, for point sizes.
    void SetPixelsPerInch(int dpi) { dpiY_ = dpi > 0 ? dpi : 96; }
    // The controls the commands read (font box, size box, colour, slider, galleries).
    // Not owned; null reads nothing and leaves those commands without effect.
    void SetControls(OutlineControls* controls) { controls_ = controls; }
    OutlineControls* Controls() const { return controls_; }
    // The node a right click on a marker chose, for the note and drawing commands.
    Node* ContextItem() const { return contextItem_; }
    void SetContextItem(Node* node) { contextItem_ = node; }
    // The note and picture dialogs (not owned; null: the attachment commands do nothing).
    void SetAttachmentDialogs(AttachmentDialogs* dialogs) { attachments_ = dialogs; }
    // The dialogs for node, and the plain removals; each change is one action of its kind
    // that marks the document modified.
    void EditNoteOf(Node* node);
    void DeleteNoteOf(Node* node);
    void EditPictureOf(Node* node);
    void DeletePictureOf(Node* node);
    // The current user's picture folder, read from the document's host when needed;
    // empty when the document has no data folder.
    QString ImagesFolder() const;
    // The tooltip of the marker at client: the note's text, or the picture itself;
    // empty elsewhere.
    QString MarkerToolTip(QPoint client);
    bool IsFilingCabinet() const { return filingCabinet_; }
    void SetFilingCabinet(bool flag) { filingCabinet_ = flag; }
    // Where Copy and Cut to Filing Cabinet send the caret's item: the fragment text of its
    // subtree, appended by the receiver as a step of the cabinet's own; false when the
    // cabinet did not take it (a cut then keeps the item). None: the commands are off.
    using CabinetSink = std::function<bool(const QString& fragment)>;
    void SetCabinetSink(CabinetSink sink) { cabinetSink_ = std::move(sink); }
    // Copy (or cut) the caret's item with its subtree to the filing cabinet.
    void SendToCabinet(bool cut);

    // The clipboard. Copy and Cut take a text selection as plain text, or the items of a
    // multi-item selection as items with their plain text; Paste takes items, then rich
    // text, then plain text, whichever the clipboard offers first. The item commands act
    // on the context item (else the caret's) with its subtree.
    void Copy();
    void Cut();
    void Paste();
    void CopyItem();
    void CutItem();
    void PasteItem();
    bool CanPaste() const;
    bool CanPasteItem() const;
    // The selection as other programs get it (the X11 primary selection); empty without one.
    QString SelectedPlainText() const;
    // Puts the caret at a point of the rows and pastes text there as plain text (a middle
    // click with the primary selection); false when nothing was pasted.
    bool PasteTextAt(QPoint client, const QString& text);

    // Item drags. A press on a mark, or on text inside a multi-item selection, arms a drag;
    // a move of more than 5 pixels starts it: BeginItemDrag gives the block of the dragged
    // items (empty: no drag), EndItemDrag deletes them when they were moved elsewhere.
    // A drop place is a position (0 above the first row, 1 before the target, 2 after the
    // last row, 3 none), a target and a level.
    struct DropPlace {
        int position = 3;
        Node* target = nullptr;
        int level = 0;
    };
    bool IsDragArmed() const { return dragArmed_; }
    bool DragShouldStart(QPoint client) const;
    QString BeginItemDrag();
    // The plain text of the items a drag carries.
    QString DraggedText() const;
    void EndItemDrag(bool moved);
    // The place the mouse at client asks for, checked; position 3 when refused. fromHere:
    // the drag started in this view.
    DropPlace DropPlaceAt(QPoint client, bool fromHere);
    bool CheckDropPlace(DropPlace& place, bool fromHere);
    // Puts the dragged items at place (moved, or copied with copy) as one step; false when
    // nothing changed. block: the drag's items, for a drag from elsewhere or of a range.
    bool DropItems(const DropPlace& place, const QString& block, bool copy, bool fromHere);
    const DropPlace& DropFeedback() const { return feedback_; }
    void SetDropFeedback(const DropPlace& place) { feedback_ = place; }
    // The feedback's glyph-sized rectangle in client coordinates (empty for position 3).
    QRect DropFeedbackRect();
    // Plain text dropped from another program goes in at client as Paste would put it.
    void DropText(QPoint client, const QString& text);
    // Tells the inputs what the view holds (on focus).
    void PublishControlState();

    // CommandTarget
    bool updateCommand(platform::CommandId id, platform::CommandState& state) override;
    bool executeCommand(platform::CommandId id) override;
    bool executeValueCommand(platform::CommandId id, const QVariant& value) override;
    // The commands that come with a value: the font face and size, the colour, the
    // heading level, the numbering scheme and divider.
    static bool IsValueCommand(platform::CommandId id);

    // A general change of the document (hints 0, 1 and 4).
    void onUpdate(platform::View* sender, int hint, void* object) override;

    bool CanIndentNow() const;
    bool CanOutdentNow() const;
    bool CanMoveUpNow() const;
    bool CanMoveDownNow() const;

    // Glyph clicks come before the text behaviour of the mouse.
    void MouseDown(QPoint client, Qt::KeyboardModifiers mods, bool doubleClick) override;
    void MouseUp(QPoint client) override;
    // The right button: which context menu opens at client (the caret moves onto text
    // first; a marker sets the context item).
    enum class ContextMenuKind { None, Item, Note, Drawing };
    ContextMenuKind RightClick(QPoint client);

    // Title editing: whether a click on the band may start it, and the text to apply
    // when it ends (empty or unchanged text changes nothing). True when the title changed.
    bool CanEditTitle() const;
    bool ApplyTitle(const QString& text);

    bool OpenOutline(COutlineMan* outline) override {
        fontCached_ = false;
        return COutlineTextView::OpenOutline(outline);
    }

    // Find and replace. The last search of the Find dialog (has search, its text and
    // flags) is what Find Next and Find Previous repeat.
    bool HasSearch() const { return hasSearch_; }
    const QString& SearchText() const { return searchText_; }
    uint32_t SearchFlags() const { return searchFlags_; }
    void SetSearch(const QString& text, uint32_t flags);
    // Keeps the selection painted while a find dialog holds the focus.
    void SetFindHighlight(bool on);
    bool FindHighlight() const { return findHighlight_; }
    // Searches from start (none: the first item downward, nothing upward) and selects the
    // hit, expanding its ancestors; the caret goes to the match's end (its start upward).
    bool SearchAndSelect(const QString& text, LogicalPos start, uint32_t flags, bool wrap, LogicalPos* hit);
    // Replaces a one-item text selection by text inside the undo step that is open;
    // false (nothing changed) without such a selection. The caret ends after the text.
    bool ReplaceSelection(const QString& text);
    void FindNext();
    void FindPrevious();
    LogicalPos CaretLogical() const { return ToLogical(caret_); }
    // The selected text when the selection lies on one hard line of one item, else empty.
    QString SelectedLineText() const;
    // The Replace dialog's one undo step: begun when it opens, ended when it closes
    // (the document is marked modified only when something was replaced).
    void BeginReplaceStep();
    void EndReplaceStep();
    // Insert Date and Insert Time with the chosen text (kind UndoAction::InsertDate or
    // UndoAction::InsertTime): the selection gives way to it in one undo step.
    bool CanInsertDateTime() const;
    void InsertDateTime(UndoAction kind, const QString& text);

    // OutlineDocumentView
    void WriteSettingsToHeader(COutlineMan& outline) override;
    bool ReloadDocument() override;

protected:
    // The widget opens its title editor over the band; the default does nothing.
    virtual void StartTitleEdit() {}
    // The widget's title editor must end (a click outside the band, a scroll, a resize).
    virtual void EndTitleEdit() {}
    // The find, replace, date and time dialogs of the widget; the defaults show nothing
    // (a chooser returns false, as Cancel would).
    virtual void OpenFindDialog() {}
    virtual void OpenReplaceDialog() {}
    virtual bool ChooseDate(QString*) { return false; }
    virtual bool ChooseTime(QString*) { return false; }
    // A click on a note or picture marker.
    virtual void OpenNoteDialog(Node* node) { EditNoteOf(node); }
    virtual void OpenDrawingDialog(Node* node) { EditPictureOf(node); }
    void ApplyNote(Node* node, const QString& note);
    void ApplyPicture(Node* node, const QString& name);

    // The clipboard's helpers: the items first..last (one item: its subtree) as the block
    // given and their plain text; a temporary outline's items after a node, at its level;
    // the node an item command acts on (the context item, cleared, else the caret's).
    void PutItems(const QString& block, Node* first, Node* last);
    // The plain text other programs get for first's subtree (first == last) or the range.
    QString PlainTextOf(Node* first, Node* last) const;
    // Plain text in at the caret, over a text selection, as one undo step.
    void PastePlainText(const QString& text);
    void InsertItemsAfter(COutlineMan& temp, Node* after);
    Node* ItemCommandTarget();

    void ArmDrag(QPoint client, Node* node, bool pendingClick);
    void DisarmDrag();
    // The dragged items leave: the range's, or the drag node with its subtree.
    void DeleteDraggedItems();

    // node with its subtree goes as one step of kind; the caret to the end of the item
    // shown before it.
    void DeleteItemAs(Node* node, UndoAction kind);
    bool ConfirmDeleteItems();
    // Delete and Backspace over a selection: the selected items (after the question) or
    // text go as one step of kind. false when nothing was selected.
    bool DeleteSelectionAs(UndoAction kind);
    // Alt+Up and Alt+Down: the caret's item changes places with its shown sibling.
    void MoveAmongSiblings(bool up);
    void DeleteSelectedItems();
    void DeleteSelectedText();
    // After a change that may leave no item shown or the caret's item gone.
    void EnsureVisibleItem();
    void MarkModified();
    // The common ending of an edit: caret at `at`, collapse, scroll bars, caret shown.
    void FinishEdit(const LogicalPos& at);
    void Begin(UndoAction kind, bool merge);
    void End();
    void EraseRunOf(Node* node);
    // The items an undo group touches: texts to wrap again, items moved, opened, closed,
    // checked, attached or detached. False when the group holds records of another kind.
    struct Replayed {
        std::vector<Node*> texts;
        std::vector<Node*> touched;
        std::vector<Node*> tops;  // top-level items of the touched ones, before and after
    };
    static bool CollectReplayed(const CUndoGroup* group, Replayed* out);
    // Around an undo or redo of a group: the index follows what the group touched.
    void BeginReplay(bool known, Replayed& replayed);
    void EndReplay(bool known, Replayed& replayed);
    Node* TopOf(Node* node) const;
    // Applies the font record: document, measures, the font refresh, modified.
    void ApplyFontRecord(const platform::LogFont& lf);
    // The bold, italic, underline and strikeout toggles: change applied to the font record.
    void ChangeFontRecord(const std::function<void(platform::LogFont&)>& change);
    platform::LogFont CurrentFontRecord() const;
    uint32_t ColorValue() const;
    // Numbering changed: modified, every level re-measured, refresh.
    void NumberingRefresh();
    // After hiding items: when the caret's item left the view, the end of the previous
    // displayed item, else the start of the next; false when no item is displayed.
    bool MoveCaretOffHidden(Node* old);
    // A first item in an undo step of its own (kind), wrapped, with the caret at its end.
    void CreateFirstItemStep(UndoAction kind);

    bool readOnly_ = false;
    bool overwrite_ = false;
    Node* markDown_ = nullptr;
    Node* contextItem_ = nullptr;
    OutlineControls* controls_ = nullptr;
    AttachmentDialogs* attachments_ = nullptr;
    bool hasSearch_ = false;
    QString searchText_;
    uint32_t searchFlags_ = 0;
    bool replaced_ = false;  // something was replaced in the open Replace step
    bool filingCabinet_ = false;
    CabinetSink cabinetSink_;
    // The drag: armed by a press, the press point, the item and range it carries, whether
    // a drop of it was carried out here, and the feedback of the place under the mouse.
    bool dragArmed_ = false;
    bool pendingItemClick_ = false;
    Qt::KeyboardModifiers pressMods_;
    QPoint pressPoint_;
    Node* pressedNode_ = nullptr;
    Node* dragNode_ = nullptr;
    Node* dragFirst_ = nullptr;
    Node* dragLast_ = nullptr;
    std::vector<Node*> draggedNodes_;
    bool droppedHere_ = false;
    DropPlace feedback_;
    int dpiY_ = 96;
    mutable platform::LogFont fontCache_;
    mutable const COutlineMan* fontCacheOf_ = nullptr;
    mutable bool fontCached_ = false;
};
