/*
 * Moves text and items between the outline and the system clipboard. Copies of multi-item
 * selections and item commands put a private block of items plus plain text; a selection inside
 * one item puts plain text only. Paste picks the clipboard's kind. Rich text and private blocks
 * are parsed into a temporary outline and inserted as siblings after the caret's item, while plain
 * text goes in at the caret. Changes are wrapped in the editing part's Begin and End and closed
 * with FinishEdit, and availability checks read the cached offer instead of the clipboard.
 */
#include "editor/core/EditorClipboard.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <cmath>

#include "editor/core/OutlineEditor.h"
#include "document/COrvelleDoc.h"
#include "document/DocumentHost.h"
#include "editor/core/ClipboardOffer.h"
#include "editor/core/OutlineClipboard.h"
#include "model/LineNumbering.h"
#include "platform/Document.h"
#include "platform/Prompter.h"
#include "platform/QtFont.h"

namespace {

const QMimeData* ClipboardData() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->mimeData() : nullptr;
}

// Takes ownership of mime: it goes to the clipboard or is deleted.
void PutOnClipboard(QMimeData* mime) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setMimeData(mime);
    else delete mime;
}

// The items of a private-format block in an empty outline; false when it holds none.
bool ParseBlock(const QMimeData* mime, COutlineMan& temp) {
    // False when the private format is absent, the block does not decode, or parsing fails.
    if (!mime || !mime->hasFormat(outlineclip::kOutlineFormat)) return false;
    const std::optional<QString> text = outlineclip::DecodeBlock(mime->data(outlineclip::kOutlineFormat));
    return text && COutlineMan::ParseFragment(*text, temp, true);
}

}  // namespace

// Sends the caret item's subtree through cabinetSink. An empty fragment or a refusing sink returns
// before a cut deletes anything.
void EditorClipboard::SendToCabinet(bool cut) {
    if (!s_.ready || s_.filingCabinet || !s_.cabinetSink || !ed_.Editing().CanEdit() || ed_.Selection().IsMultiSelection() || !s_.caret.node) return;
    const QString fragment = s_.outline->CopySubtree(s_.caret.node);
    if (fragment.isEmpty() || !s_.cabinetSink(fragment)) return;
    // The copy is the cabinet's step; only the deletion of a cut is this outline's.
    if (cut) ed_.Editing().DeleteItem();
}

// The offer comes from the per-change cache, so this costs no clipboard read when command states
// refresh.
bool EditorClipboard::CanPaste() const {
    return s_.ready && s_.outline && ed_.Editing().CanEdit() && !ed_.Selection().IsMultiSelection() &&
           outlineclip::CurrentOffer().kind != outlineclip::PasteKind::None;
}

bool EditorClipboard::CanPasteItem() const {
    return s_.ready && s_.outline && ed_.Editing().CanEdit() && !ed_.Selection().IsMultiSelection() && outlineclip::CurrentOffer().items;
}

void EditorClipboard::PutItems(const QString& block, Node* first, Node* last) {
    const QString plain = PlainTextOf(first, last);
    // Without a block (it could not be made) the plain text still goes.
    PutOnClipboard(outlineclip::MakeMimeData(block, plain));
}

// The same node at both ends means its subtree; different nodes mean the range between them. Each
// item gives its level and its text.
QString EditorClipboard::PlainTextOf(Node* first, Node* last) const {
    std::vector<outlineclip::PlainItem> items;
    for (Node* n : first == last ? s_.outline->SubtreeItems(first) : s_.outline->RangeItems(first, last))
        items.push_back({n->item.level, n->item.GetText()});
    return outlineclip::PlainTextOfItems(items);
}

// The single-item case passes an empty block, so only plain text is offered.
void EditorClipboard::Copy() {
    if (!s_.ready || !s_.outline || !ed_.Selection().HasSelection()) return;
    if (ed_.Selection().IsMultiSelection()) {
        PutItems(s_.outline->CopyRange(s_.selStart.node, s_.selEnd.node), s_.selStart.node, s_.selEnd.node);
        return;
    }
    const LogicalPos a = ed_.Layout().ToLogical(s_.selStart);
    const LogicalPos b = ed_.Layout().ToLogical(s_.selEnd);
    PutOnClipboard(outlineclip::MakeMimeData(QString(), outlineclip::PlainTextOfText(s_.outline->GetRangeText(a.node, a.pos, b.pos))));
}

// Copying first leaves the removed content on the clipboard. The undo action follows the
// selection's kind, and the caret ends where the deletion left it.
void EditorClipboard::Cut() {
    if (!s_.ready || !s_.outline || !ed_.Editing().CanEdit() || !ed_.Selection().HasSelection()) return;
    Copy();
    ed_.Selection().HideCaret();
    if (ed_.Selection().IsMultiSelection()) {
        ed_.Editing().Begin(UndoAction::CutNodes, false);
        ed_.Editing().DeleteSelectedItems();
    } else {
        ed_.Editing().Begin(UndoAction::Cut, false);
        ed_.Editing().DeleteSelectedText();
    }
    ed_.Editing().End();
    ed_.Editing().FinishEdit(ed_.Layout().ToLogical(s_.caret));
}

// The items become siblings after `after` under its parent. The index sync lets the layout see
// them at once.
void EditorClipboard::InsertItemsAfter(COutlineMan& temp, Node* after) {
    s_.outline->InsertTree(temp, s_.outline->GetParent(after), after);
    ed_.Layout().SyncIndex();
}

void EditorClipboard::Paste() {
    if (!CanPaste()) return;
    const QMimeData* mime = ClipboardData();
    ed_.Selection().HideCaret();
    // Captured before any change: item pastes insert after this item and leave the caret here.
    const LogicalPos at = ed_.Layout().ToLogical(s_.caret);
    outlineclip::PasteKind kind = outlineclip::KindOf(mime);
    QString afterwards;  // what the user is told once the paste is done
    // Rich text is taken first because it may turn into plain text.
    if (kind == outlineclip::PasteKind::RichText) {
        COutlineMan temp;
        temp.InitNew(false);
        outlineclip::RichTextFit fit = outlineclip::RichTextFit::Whole;
        const bool any = outlineclip::OutlineFromRichText(mime, temp, &fit);
        if (fit == outlineclip::RichTextFit::TooLarge) {
            // Too large to read for its levels: its plain text still goes in, if it has one.
            if (mime->hasText()) {
                kind = outlineclip::PasteKind::PlainText;
                afterwards = outlineclip::kRichTextAsPlain;
            } else {
                ed_.Selection().ShowCaret();
                s_.host->Ask(outlineclip::kRichTextRefused, platform::PromptButtons::Ok,
                                         platform::PromptIcon::Warning);
                return;
            }
        } else {
            // When nothing was converted, only the caret is shown again.
            if (any) {
                ed_.Editing().Begin(UndoAction::PasteNodes, false);
                InsertItemsAfter(temp, at.node);
                ed_.Editing().End();
                // The caret stays where it was.
                ed_.Editing().FinishEdit(at);
            } else {
                ed_.Selection().ShowCaret();
            }
            if (fit == outlineclip::RichTextFit::Flattened)
                s_.host->Ask(outlineclip::kRichTextFlattened, platform::PromptButtons::Ok,
                                         platform::PromptIcon::Information);
            return;
        }
    }
    switch (kind) {
    case outlineclip::PasteKind::Items: {
        COutlineMan temp;
        temp.InitNew(false);
        // An unparsable block falls through to showing the caret, with nothing pasted.
        if (!ParseBlock(mime, temp)) break;
        ed_.Editing().Begin(UndoAction::PasteNodes, false);
        InsertItemsAfter(temp, at.node);
        ed_.Editing().End();
        // The caret stays where it was.
        ed_.Editing().FinishEdit(at);
        return;
    }
    case outlineclip::PasteKind::RichText: break;  // taken above
    case outlineclip::PasteKind::PlainText: {
        PastePlainText(mime->text());
        if (!afterwards.isEmpty())
            s_.host->Ask(afterwards, platform::PromptButtons::Ok, platform::PromptIcon::Information);
        return;
    }
    case outlineclip::PasteKind::None: break;
    }
    ed_.Selection().ShowCaret();
}

// Line ends are normalized and any selection is replaced. PasteText reports the item and position
// where the text ends, and the caret goes there.
void EditorClipboard::PastePlainText(const QString& plain) {
    const QString text = outlineclip::NormalizeLineEnds(plain);
    ed_.Editing().Begin(UndoAction::Paste, false);
    if (ed_.Selection().HasSelection()) ed_.Editing().DeleteSelectedText();
    const LogicalPos from = ed_.Layout().ToLogical(s_.caret);
    Node* last = from.node;
    TextPos end = from.pos;
    s_.outline->PasteText(from.node, from.pos, text, &last, &end);
    ed_.Layout().SyncIndex();
    ed_.Editing().End();
    ed_.Editing().FinishEdit(LogicalPos{end, last});
}

// The same text as Copy's plain part, without touching the clipboard.
QString EditorClipboard::SelectedPlainText() const {
    if (!s_.ready || !s_.outline || !ed_.Selection().HasSelection()) return QString();
    if (ed_.Selection().IsMultiSelection()) return PlainTextOf(s_.selStart.node, s_.selEnd.node);
    const LogicalPos a = ed_.Layout().ToLogical(s_.selStart);
    const LogicalPos b = ed_.Layout().ToLogical(s_.selEnd);
    return outlineclip::PlainTextOfText(s_.outline->GetRangeText(a.node, a.pos, b.pos));
}

bool EditorClipboard::PasteTextAt(QPoint client, const QString& text) {
    if (!s_.ready || !s_.outline || !ed_.Editing().CanEdit() || text.isEmpty()) return false;
    // Only where a click would put the caret: on the rows, not the title band.
    const HitResult hit = ed_.Layout().HitTest(client);
    if (hit.kind == HitResult::TitleBand || hit.kind == HitResult::Elsewhere) return false;
    ed_.Selection().HideCaret();
    // The text goes where the pointer is; the selection it may have come from stays as it
    // is in the outline, only no longer selected.
    s_.caret = s_.anchor = ed_.Layout().PointToPos(client);
    ed_.Selection().CollapseSelection();
    PastePlainText(text);
    return true;
}

// The context item is used once: reading it clears it, so later commands fall back to the caret's
// item.
EditorClipboard::Node* EditorClipboard::ItemCommandTarget() {
    Node* node = s_.contextItem ? s_.contextItem : s_.caret.node;
    s_.contextItem = nullptr;
    return node;
}

void EditorClipboard::CopyItem() {
    if (!s_.ready || !s_.outline || !ed_.Editing().CanEdit() || ed_.Selection().IsMultiSelection()) return;
    Node* node = ItemCommandTarget();
    if (node) PutItems(s_.outline->CopySubtree(node), node, node);
}

void EditorClipboard::CutItem() {
    if (!s_.ready || !s_.outline || !ed_.Editing().CanEdit() || ed_.Selection().IsMultiSelection()) return;
    Node* node = ItemCommandTarget();
    if (!node) return;
    PutItems(s_.outline->CopySubtree(node), node, node);
    ed_.Editing().DeleteItemAs(node, UndoAction::CutNodes);
}

// Without a context item this is an ordinary Paste. The target is read, and the context cleared,
// before CanPasteItem, so a refused paste still clears it. Afterwards the caret sits at the start
// of the target item, not in the pasted items.
void EditorClipboard::PasteItem() {
    if (!s_.contextItem) {
        Paste();
        return;
    }
    Node* target = ItemCommandTarget();
    if (!CanPasteItem()) return;
    COutlineMan temp;
    temp.InitNew(false);
    if (!ParseBlock(ClipboardData(), temp)) return;
    ed_.Selection().HideCaret();
    ed_.Editing().Begin(UndoAction::PasteNodes, false);
    InsertItemsAfter(temp, target);
    ed_.Editing().End();
    s_.caret = s_.anchor = ed_.Layout().StartOfItem(target);
    ed_.Selection().CollapseSelection();
    ed_.Editing().FinishEdit(ed_.Layout().ToLogical(s_.caret));
}
