// The outline window's clipboard commands: text and items out, and items, rich text or
// plain text in, each change one undo step.

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "editor/core/COutlineEditView.h"
#include "editor/core/OutlineClipboard.h"
#include "platform/Prompter.h"

namespace {

// Returns null when the application has no clipboard, so every caller must allow for a null
// result.
const QMimeData* ClipboardData() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->mimeData() : nullptr;
}

// The clipboard takes ownership of mime when one exists; without a clipboard, mime is deleted here
// so it never leaks.
void PutOnClipboard(QMimeData* mime) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setMimeData(mime);
    else delete mime;
}

// The items of a private-format block in an empty outline; false when it holds none.
bool ParseBlock(const QMimeData* mime, COutlineMan& temp) {
    // Both a missing clipboard and data without the private format count as holding no items, so
    // callers only need to check the result.
    if (!mime || !mime->hasFormat(outlineclip::kOutlineFormat)) return false;
    const std::optional<QString> text = outlineclip::DecodeBlock(mime->data(outlineclip::kOutlineFormat));
    return text && COutlineMan::ParseFragment(*text, temp, true);
}

}  // namespace

// Paste offers items, rich text or plain text, whichever KindOf finds; it is refused while several
// items are selected.
bool COutlineEditView::CanPaste() const {
    return ready_ && outline_ && CanEdit() && !IsMultiSelection() &&
           outlineclip::KindOf(ClipboardData()) != outlineclip::PasteKind::None;
}

// Unlike CanPaste, only the private item format counts here; rich or plain text alone is not
// enough for an item paste.
bool COutlineEditView::CanPasteItem() const {
    const QMimeData* mime = ClipboardData();
    return ready_ && outline_ && CanEdit() && !IsMultiSelection() && mime && mime->hasFormat(outlineclip::kOutlineFormat);
}

void COutlineEditView::PutItems(const QString& block, Node* first, Node* last) {
    // With first equal to last, the plain text covers that item and its whole subtree; otherwise
    // it covers the items from first to last.
    const QString plain = PlainTextOf(first, last);
    // Without a block (it could not be made) the plain text still goes.
    PutOnClipboard(outlineclip::MakeMimeData(block, plain));
}

QString COutlineEditView::PlainTextOf(Node* first, Node* last) const {
    std::vector<outlineclip::PlainItem> items;
    for (Node* n : first == last ? outline_->SubtreeItems(first) : outline_->RangeItems(first, last))
        items.push_back({n->item.level, n->item.GetText()});
    return outlineclip::PlainTextOfItems(items);
}

// A selection over several items goes out as an item block plus plain text. A selection inside one
// item goes out as plain text only; the empty block means no private format is offered.
void COutlineEditView::Copy() {
    if (!ready_ || !outline_ || !HasSelection()) return;
    if (IsMultiSelection()) {
        PutItems(outline_->CopyRange(selStart_.node, selEnd_.node), selStart_.node, selEnd_.node);
        return;
    }
    const LogicalPos a = ToLogical(selStart_);
    const LogicalPos b = ToLogical(selEnd_);
    PutOnClipboard(outlineclip::MakeMimeData(QString(), outlineclip::PlainTextOfText(outline_->GetRangeText(a.node, a.pos, b.pos))));
}

// The text is copied before anything is deleted, so the clipboard holds the cut text. The deletion
// is one undo step, CutNodes or Cut, and the caret is placed where the deletion leaves it.
void COutlineEditView::Cut() {
    if (!ready_ || !outline_ || !CanEdit() || !HasSelection()) return;
    Copy();
    HideCaret();
    if (IsMultiSelection()) {
        Begin(UndoAction::CutNodes, false);
        DeleteSelectedItems();
    } else {
        Begin(UndoAction::Cut, false);
        DeleteSelectedText();
    }
    End();
    FinishEdit(ToLogical(caret_));
}

// The pasted tree goes in as siblings right after `after`, under its parent. SyncIndex then brings
// the row index up to date with the new items.
void COutlineEditView::InsertItemsAfter(COutlineMan& temp, Node* after) {
    outline_->InsertTree(temp, outline_->GetParent(after), after);
    SyncIndex();
}

// The caret's logical place is taken before any change, and items are inserted after at.node. Rich
// text that is too large switches kind to PlainText and falls through to the switch below. Every
// other rich-text outcome returns inside this block.
void COutlineEditView::Paste() {
    if (!CanPaste()) return;
    const QMimeData* mime = ClipboardData();
    HideCaret();
    const LogicalPos at = ToLogical(caret_);
    outlineclip::PasteKind kind = outlineclip::KindOf(mime);
    QString afterwards;  // what the user is told once the paste is done
    if (kind == outlineclip::PasteKind::RichText) {
        COutlineMan temp;
        temp.InitNew(false);
        outlineclip::RichTextFit fit = outlineclip::RichTextFit::Whole;
        const bool any = outlineclip::OutlineFromRichText(mime, temp, &fit);
        // When the rich text is too large and has no plain text, nothing is pasted and the user
        // gets a warning.
        if (fit == outlineclip::RichTextFit::TooLarge) {
            // Too large to read for its levels: its plain text still goes in, if it has one.
            if (mime->hasText()) {
                kind = outlineclip::PasteKind::PlainText;
                afterwards = outlineclip::kRichTextAsPlain;
            } else {
                ShowCaret();
                platform::prompter().ask(outlineclip::kRichTextRefused, platform::PromptButtons::Ok,
                                         platform::PromptIcon::Warning);
                return;
            }
        } else {
            // When the rich text yields no items, nothing changes and only the hidden caret is
            // shown again.
            if (any) {
                Begin(UndoAction::PasteNodes, false);
                InsertItemsAfter(temp, at.node);
                End();
                // The caret stays where it was.
                FinishEdit(at);
            } else {
                ShowCaret();
            }
            if (fit == outlineclip::RichTextFit::Flattened)
                platform::prompter().ask(outlineclip::kRichTextFlattened, platform::PromptButtons::Ok,
                                         platform::PromptIcon::Information);
            return;
        }
    }
    switch (kind) {
    case outlineclip::PasteKind::Items: {
        COutlineMan temp;
        temp.InitNew(false);
        // A block that cannot be decoded or parsed breaks out of the switch to the ShowCaret at
        // the end, leaving the outline unchanged.
        if (!ParseBlock(mime, temp)) break;
        Begin(UndoAction::PasteNodes, false);
        InsertItemsAfter(temp, at.node);
        End();
        // The caret stays where it was.
        FinishEdit(at);
        return;
    }
    case outlineclip::PasteKind::RichText: break;  // taken above
    case outlineclip::PasteKind::PlainText: {
        PastePlainText(mime->text());
        if (!afterwards.isEmpty())
            platform::prompter().ask(afterwards, platform::PromptButtons::Ok, platform::PromptIcon::Information);
        return;
    }
    case outlineclip::PasteKind::None: break;
    }
    // Reached only when nothing was pasted; it undoes the HideCaret above.
    ShowCaret();
}

// Line ends are normalized first. The deletion of any selection and the insertion form one Paste
// undo step. PasteText reports the last item and the position where the text ends, and the caret
// goes there, e.g. after a three-line paste it lands at the end of the third line's text.
void COutlineEditView::PastePlainText(const QString& plain) {
    const QString text = outlineclip::NormalizeLineEnds(plain);
    Begin(UndoAction::Paste, false);
    if (HasSelection()) DeleteSelectedText();
    const LogicalPos from = ToLogical(caret_);
    Node* last = from.node;
    TextPos end = from.pos;
    outline_->PasteText(from.node, from.pos, text, &last, &end);
    SyncIndex();
    End();
    FinishEdit(LogicalPos{end, last});
}

// Gives the same text that Copy puts on the clipboard as plain text, without touching the
// clipboard.
QString COutlineEditView::SelectedPlainText() const {
    if (!ready_ || !outline_ || !HasSelection()) return QString();
    if (IsMultiSelection()) return PlainTextOf(selStart_.node, selEnd_.node);
    const LogicalPos a = ToLogical(selStart_);
    const LogicalPos b = ToLogical(selEnd_);
    return outlineclip::PlainTextOfText(outline_->GetRangeText(a.node, a.pos, b.pos));
}

bool COutlineEditView::PasteTextAt(QPoint client, const QString& text) {
    if (!ready_ || !outline_ || !CanEdit() || text.isEmpty()) return false;
    // Only where a click would put the caret: on the rows, not the title band.
    const HitResult hit = HitTest(client);
    if (hit.kind == HitResult::TitleBand || hit.kind == HitResult::Elsewhere) return false;
    HideCaret();
    // The text goes where the pointer is; the selection it may have come from stays as it
    // is in the outline, only no longer selected.
    caret_ = anchor_ = PointToPos(client);
    CollapseSelection();
    PastePlainText(text);
    return true;
}

// Reading the target consumes contextItem_, so a later command falls back to the caret's item
// unless a context item is set again.
COutlineEditView::Node* COutlineEditView::ItemCommandTarget() {
    Node* node = contextItem_ ? contextItem_ : caret_.node;
    contextItem_ = nullptr;
    return node;
}

// The item's whole subtree goes out, both as a block and as plain text.
void COutlineEditView::CopyItem() {
    if (!ready_ || !outline_ || !CanEdit() || IsMultiSelection()) return;
    Node* node = ItemCommandTarget();
    if (node) PutItems(outline_->CopySubtree(node), node, node);
}

void COutlineEditView::CutItem() {
    if (!ready_ || !outline_ || !CanEdit() || IsMultiSelection()) return;
    Node* node = ItemCommandTarget();
    if (!node) return;
    PutItems(outline_->CopySubtree(node), node, node);
    DeleteItemAs(node, UndoAction::CutNodes);
}

// Without a context item this is a plain Paste at the caret. With one, the context item is
// consumed before CanPasteItem is checked, so a refused paste still clears it. After the insertion
// the caret goes to the start of the target item.
void COutlineEditView::PasteItem() {
    if (!contextItem_) {
        Paste();
        return;
    }
    Node* target = ItemCommandTarget();
    if (!CanPasteItem()) return;
    COutlineMan temp;
    temp.InitNew(false);
    if (!ParseBlock(ClipboardData(), temp)) return;
    HideCaret();
    Begin(UndoAction::PasteNodes, false);
    InsertItemsAfter(temp, target);
    End();
    caret_ = anchor_ = StartOfItem(target);
    CollapseSelection();
    FinishEdit(ToLogical(caret_));
}
