#pragma once
// The clipboard: Copy and Cut take a text selection as plain text, or the items of a
// multi-item selection as items with their plain text; Paste takes items, then rich
// text, then plain text, whichever the clipboard offers first. The item commands act on
// the context item (else the caret's) with its subtree. Copy and Cut to the filing
// cabinet send the caret's item to the cabinet's sink.

#include "editor/core/EditorState.h"

class OutlineEditor;

class EditorClipboard {
public:
    using Node = COutlineNode;
    using CabinetSink = ::CabinetSink;
    EditorClipboard(OutlineEditor& editor, EditorState& state) : ed_(editor), s_(state) {}

    void SetCabinetSink(CabinetSink sink) { s_.cabinetSink = std::move(sink); }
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

    // For the other parts of the editor.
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

private:
    OutlineEditor& ed_;
    EditorState& s_;
};
