#pragma once
// The editing side of the outline window without its widget: typing, line breaks,
// splitting and joining items, deleting, overwrite, the item commands of the keyboard
// map, glyph clicks, undo and redo. Every change runs through the outline's operations
// between BeginAction and EndAction, so each user action is one undo step.

#include <QString>

#include "editor/core/COutlineTextView.h"
#include "storage/document/OutlineDocumentView.h"

namespace edittexts {
inline const QString kDeleteSelectedItems = QStringLiteral("All selected items will be deleted. Are you sure?");
inline const QString kCannotJoin = QStringLiteral("You can not join an item that has sub-items");
}  // namespace edittexts

class COutlineEditView : public COutlineTextView, public OutlineDocumentView {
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
    bool CanIndentNow() const;
    bool CanOutdentNow() const;
    bool CanMoveUpNow() const;
    bool CanMoveDownNow() const;

    // Glyph clicks come before the text behaviour of the mouse.
    void MouseDown(QPoint client, Qt::KeyboardModifiers mods, bool doubleClick) override;
    void MouseUp(QPoint client) override;

    // OutlineDocumentView
    void WriteSettingsToHeader(COutlineMan& outline) override;
    bool ReloadDocument() override;

protected:
    bool ConfirmDeleteItems();
    void DeleteSelectedItems();
    void DeleteSelectedText();
    // After a change that may leave no item shown or the caret's item gone.
    void EnsureVisibleItem();
    void MarkModified();
    // The common ending of an edit: caret at `at`, collapse, scroll bars, caret shown.
    void FinishEdit(const LogicalPos& at);
    void Begin(int32_t kind, bool merge);
    void End();
    void EraseRunOf(Node* node);

    bool readOnly_ = false;
    bool overwrite_ = false;
    Node* markDown_ = nullptr;
};
