// The outline view's commands: guards, effects and update answers by command id.

#include <cmath>

#include <QFileInfo>
#include <QUrl>

#include "editor/core/COutlineEditView.h"
#include "model/LineNumbering.h"
#include "platform/Document.h"
#include "platform/Prompter.h"
#include "platform/QtFont.h"
#include "document/COrvelleDoc.h"
#include "document/DocumentHost.h"

namespace {

// The rounding of a multiply-divide: to the nearest, halves away from zero.
int32_t MulDiv(int64_t a, int64_t b, int64_t c) {
    // A zero divisor yields -1 instead of dividing.
    if (c == 0) return -1;
    const int64_t n = a * b;
    // Rounds the magnitude as (2|n| + |c|) / 2|c|. For 3*1/2 this gives (6+2)/4 = 2, so 1.5
    // becomes 2. For 11*96/72 (about 14.67) it gives 2184/144 = 15.
    const int64_t q = (std::llabs(n) * 2 + std::llabs(c)) / (std::llabs(c) * 2);
    // The sign is restored afterwards, so -3*1/2 becomes -2 and halves round away from zero on
    // both sides.
    return static_cast<int32_t>(((n < 0) != (c < 0)) ? -q : q);
}

}  // namespace

// --- item commands ----------------------------------------------------------------------

void COutlineEditView::DuplicateItem() {
    // The caret's logical place is saved before the duplicate goes in, and FinishEdit returns the
    // caret to the original item rather than the copy.
    if (!ready_ || !CanEdit() || IsMultiSelection() || !caret_.node) return;
    HideCaret();
    CollapseSelection();
    const LogicalPos at = ToLogical(caret_);
    Begin(UndoAction::Duplicate, false);
    Node* copy = outline_->DuplicateItem(caret_.node);
    End();
    if (copy) Reenter(copy);
    FinishEdit(at);
}

// The new empty item is its own undo step of the given kind. The caret moves to its end only if
// the rebuilt index displays it.
void COutlineEditView::CreateFirstItemStep(UndoAction kind) {
    Begin(kind, false);
    Node* n = outline_->AppendEmptyItem();
    End();
    RebuildIndex();
    if (n && index_.Find(n)) {
        EnsureWrapped(n);
        caret_ = EndOfItem(n);
    }
}

// Returns true when old is still displayed, or the caret could be moved. It tries the nearest
// displayed item before old in preorder (caret at its end), then the nearest after it (caret at
// its start), then the first displayed item. It returns false only when nothing is displayed. The
// walks happen only while old is still attached to the outline.
bool COutlineEditView::MoveCaretOffHidden(Node* old) {
    SyncIndex();
    if (old && IsAttached(old) && index_.Find(old)) return true;
    if (old && IsAttached(old)) {
        for (Node* p = outline_->GetPrevInPreorder(old); p; p = outline_->GetPrevInPreorder(p))
            if (index_.Find(p)) {
                EnsureWrapped(p);
                caret_ = EndOfItem(p);
                return true;
            }
        for (Node* n = outline_->GetNextInPreorder(old); n; n = outline_->GetNextInPreorder(n))
            if (index_.Find(n)) {
                caret_ = StartOfItem(n);
                return true;
            }
    }
    if (Node* first = FirstDisplayed()) {
        caret_ = StartOfItem(first);
        return true;
    }
    return false;
}

void COutlineEditView::DeleteChecked() {
    if (!ready_ || !CanEdit()) return;
    // Nothing is deleted unless the user answers Yes.
    if (platform::prompter().ask(edittexts::kDeleteChecked, platform::PromptButtons::YesNo,
                                 platform::PromptIcon::Question) != platform::PromptAnswer::Yes)
        return;
    HideCaret();
    CollapseSelection();
    Begin(UndoAction::DeleteChecked, false);
    outline_->DeleteChecked();
    // Deleting announces each item; what is left is entered afresh in one pass.
    RebuildIndex();
    bool created = false;
    // If no item is left displayed, an empty item is added inside the same undo group, so undo
    // removes it along with the deletion.
    if (!index_.First()) {
        if (Node* n = outline_->AppendEmptyItem()) {
            RebuildIndex();
            EnsureWrapped(n);
            caret_ = EndOfItem(n);
            created = true;
        }
    }
    End();
    // When an item was created, the caret was already placed; otherwise a caret left on a deleted
    // item goes to the first displayed item.
    if (!created && !ValidatePos(caret_)) caret_ = StartOfItem(FirstDisplayed());
    FinishEdit(ToLogical(caret_));
}

void COutlineEditView::UncheckChecked() {
    if (!ready_ || !CanEdit()) return;
    HideCaret();
    CollapseSelection();
    const LogicalPos at = ToLogical(caret_);
    Begin(UndoAction::UncheckAll, false);
    outline_->UncheckAll();
    End();
    // With checked items hidden, every one of them comes back into view.
    if (!outline_->GetShowChecked()) RebuildIndex();
    FinishEdit(at);
}

// The sort runs without Begin/End, so it makes no undo group; it only marks the document modified.
// firstVisible_ is reset, so the view scrolls back to the top.
void COutlineEditView::Sort(bool ascending) {
    if (!ready_) return;
    HideCaret();
    CollapseSelection();
    SavePositions();
    outline_->SortOutline(ascending);
    RebuildIndex();
    firstVisible_ = ItemPos{};
    if (platform::Document* doc = document()) doc->setModified(true);
    Refresh();
}

void COutlineEditView::ChangeCheckMode(::CheckMode mode) {
    if (!ready_) return;
    HideCaret();
    CollapseSelection();
    Node* old = caret_.node;
    SetCheckMode(mode);
    // When the new mode leaves no item displayed, an empty item is created as a step of kind Paste
    // so the caret has a place.
    if (!MoveCaretOffHidden(old)) CreateFirstItemStep(UndoAction::Paste);
    anchor_ = selStart_ = selEnd_ = caret_;
    SavePositions();
    Refresh();
}

// --- the font ---------------------------------------------------------------------------

platform::LogFont COutlineEditView::CurrentFontRecord() const {
    // The header is read once: update handlers ask on every keystroke.
    if (fontCached_ && fontCacheOf_ == outline_) return fontCache_;
    platform::LogFont lf;
    uint32_t colour = 0;
    if (outline_) outline_->GetFont(lf, colour);
    // An empty face name means the outline holds no font, and the view's own font is used.
    if (lf.faceNameString().isEmpty()) lf = platform::LogFontFromFont(font_.Font());
    fontCache_ = lf;
    fontCacheOf_ = outline_;
    fontCached_ = true;
    return lf;
}

uint32_t COutlineEditView::ColorValue() const {
    // Packs red into the low byte, green into the next and blue into the third, e.g. (255, 128, 0)
    // gives 0x0080FF.
    return uint32_t(textColor_.red()) | (uint32_t(textColor_.green()) << 8) | (uint32_t(textColor_.blue()) << 16);
}

// The cache is cleared after SetFont so the next read picks up the new record. docWidth_ is reset
// and positions are saved before the Refresh, so the layout is measured again with the new font.
void COutlineEditView::ApplyFontRecord(const platform::LogFont& lf) {
    outline_->SetFont(lf, ColorValue());
    fontCached_ = false;
    EnsureFont(lf);
    MarkModified();
    HideCaret();
    docWidth_ = 0;
    SavePositions();
    Refresh();
}

void COutlineEditView::SetFontFace(const QString& face) {
    if (!ready_ || face.isEmpty()) return;
    platform::LogFont lf = CurrentFontRecord();
    lf.setFaceName(face);
    ApplyFontRecord(lf);
}

bool COutlineEditView::SetFontSizeText(const QString& text) {
    if (!ready_) return false;
    bool ok = false;
    const int size = text.trimmed().toInt(&ok);
    // Accepts whole sizes from 1 to 1638 after trimming; anything else, including text that is not
    // a number, warns and changes nothing.
    if (!ok || size <= 0 || size > 1638) {
        platform::prompter().ask(edittexts::kFontSizeRange, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
        return false;
    }
    platform::LogFont lf = CurrentFontRecord();
    // The point size becomes a negated pixel height, e.g. 12 points at 96 dpi gives -MulDiv(12,
    // 96, 72) = -16.
    lf.height = -MulDiv(size, dpiY_, 72);
    ApplyFontRecord(lf);
    return true;
}

int COutlineEditView::FontPointSize() const {
    const platform::LogFont lf = CurrentFontRecord();
    if (lf.height == 0) return font_.Font().pointSize();
    // The reverse of SetFontSizeText: a height of -16 at 96 dpi gives |MulDiv(-16, 72, 96)| = 12
    // points. A zero height falls back to the view font's point size.
    return std::abs(MulDiv(lf.height, 72, dpiY_));
}

void COutlineEditView::SetFontColor(QColor color) {
    if (!ready_ || !color.isValid()) return;
    // Alpha is forced opaque before the comparison, so a colour that differs only in alpha counts
    // as unchanged.
    color.setAlpha(255);
    if (color == textColor_) return;
    textColor_ = color;
    outline_->SetFont(CurrentFontRecord(), ColorValue());
    MarkModified();
    Invalidate();
}

void COutlineEditView::ToggleBold() {
    // Any weight other than 700 becomes 700, and 700 becomes 400.
    ChangeFontRecord([](platform::LogFont& lf) { lf.weight = lf.weight == 700 ? 400 : 700; });
}

void COutlineEditView::ToggleItalic() {
    ChangeFontRecord([](platform::LogFont& lf) { lf.italic = lf.italic ? 0 : 1; });
}

void COutlineEditView::ToggleUnderline() {
    ChangeFontRecord([](platform::LogFont& lf) { lf.underline = lf.underline ? 0 : 1; });
}

void COutlineEditView::ToggleStrikeout() {
    ChangeFontRecord([](platform::LogFont& lf) { lf.strikeOut = lf.strikeOut ? 0 : 1; });
}

// Each toggle reads the current record, changes one field and applies it, so the other fields are
// kept.
void COutlineEditView::ChangeFontRecord(const std::function<void(platform::LogFont&)>& change) {
    if (!ready_) return;
    platform::LogFont lf = CurrentFontRecord();
    change(lf);
    ApplyFontRecord(lf);
}

// --- heading level and numbering --------------------------------------------------------

void COutlineEditView::SetHeadingSlider(int position) {
    if (!ready_) return;
    HideCaret();
    headingUnset_ = false;
    // Slider positions map in tens to levels 0 to 9, e.g. 45 gives 4 and 120 is clamped to 9;
    // negative positions give 0.
    headingLevel_ = std::clamp(position / 10, 0, 9);
    Node* old = caret_.node;
    outline_->ExpandToLevel(headingLevel_);
    RebuildIndex();
    // If the caret's item was folded out of view, the caret moves to the end of the nearest
    // displayed item before it in preorder, or else to the first displayed item.
    if (old && !index_.Find(old)) {
        Node* prev = nullptr;
        for (Node* p = outline_->GetPrevInPreorder(old); p && !prev; p = outline_->GetPrevInPreorder(p))
            if (index_.Find(p)) prev = p;
        if (prev) {
            EnsureWrapped(prev);
            caret_ = EndOfItem(prev);
        } else {
            caret_ = StartOfItem(FirstDisplayed());
        }
    }
    CollapseSelection();
    MarkModified();
    SavePositions();
    Refresh();
}

// Any divider other than ')' or '.' reads as None.
numbering::DividerKind COutlineEditView::DividerEntry() const {
    switch (numbering_.divider) {
    case u')': return numbering::DividerKind::Paren;
    case u'.': return numbering::DividerKind::Dot;
    default: return numbering::DividerKind::None;
    }
}

// Positions are saved before the layout is marked dirty and every level is marked for remeasuring.
// The scroll bars are sized before positions are restored and the caret is scrolled into view.
void COutlineEditView::NumberingRefresh() {
    MarkModified();
    HideCaret();
    SavePositions();
    layoutDirty_ = true;
    remeasure_.fill(true);
    UpdateScrollBars();
    RestorePositions();
    EnsureVisible(caret_);
    ShowCaret();
    Invalidate();
}

void COutlineEditView::SetDividerEntry(numbering::DividerKind entry) {
    if (!ready_) return;
    using D = numbering::DividerKind;
    // None maps to divider 0, the same value DividerEntry reads back as None.
    const char16_t divider = entry == D::Dot ? u'.' : entry == D::Paren ? u')' : char16_t(0);
    if (divider == outline_->GetDivider()) return;
    outline_->SetDivider(divider);
    numbering_.divider = divider;
    NumberingRefresh();
}

void COutlineEditView::SetCustomNumbering(const numbering::LevelCodes& codes) {
    if (!ready_) return;
    // styleIndex_ becomes Custom even when the codes already match and nothing else changes.
    styleIndex_ = numbering::Scheme::Custom;
    numbering::LevelCodes current;
    numbering::Scheme scheme = numbering::Scheme::None;
    outline_->GetNumbering(current, scheme);
    if (current == codes && scheme == styleIndex_) return;
    outline_->SetNumbering(codes, styleIndex_);
    numbering_.levels = codes;
    NumberingRefresh();
}

void COutlineEditView::SetSchemeEntry(numbering::Scheme entry) {
    // Values outside None to Custom are ignored.
    if (!ready_ || entry < numbering::Scheme::None || entry > numbering::Scheme::Custom) return;
    numbering::LevelCodes codes = numbering_.levels;
    if (entry == numbering::Scheme::Custom) {
        // Custom starts the dialog from the current level codes; a cancelled dialog, or no
        // controls, leaves everything as it was.
        if (!controls_ || !controls_->EditCustomNumbering(codes)) return;
        SetCustomNumbering(codes);
        return;
    }
    // A scheme without preset levels changes nothing, not even styleIndex_.
    if (!numbering::GetPresetLevels(entry, codes)) return;
    styleIndex_ = entry;
    numbering::LevelCodes current;
    numbering::Scheme scheme = numbering::Scheme::None;
    outline_->GetNumbering(current, scheme);
    if (current == codes && scheme == entry) return;
    outline_->SetNumbering(codes, entry);
    numbering_.levels = codes;
    NumberingRefresh();
}

// --- undo texts, control state, hints ---------------------------------------------------

QString COutlineEditView::UndoText() const {
    CUndoOutlineMan* undo = outline_ ? outline_->GetUndo() : nullptr;
    // Without an outline or undo manager, the plain menu texts are shown.
    return undo ? undo->UndoMenuText() : QStringLiteral("&Undo\tCtrl+Z");
}

QString COutlineEditView::RedoText() const {
    CUndoOutlineMan* undo = outline_ ? outline_->GetUndo() : nullptr;
    return undo ? undo->RedoMenuText() : QStringLiteral("&Redo\tCtrl+Y");
}

// Sends the font, colour, heading slider, scheme and divider in one state, read from the cached
// font record.
void COutlineEditView::PublishControlState() {
    if (!controls_ || !ready_) return;
    const platform::LogFont lf = CurrentFontRecord();
    OutlineControlState s;
    s.fontFace = lf.faceNameString();
    s.fontSize = FontPointSize();
    s.color = textColor_;
    s.bold = lf.weight == 700;
    s.italic = lf.italic;
    s.underline = lf.underline;
    s.strikeout = lf.strikeOut;
    s.headingSlider = HeadingSliderPosition();
    s.schemeEntry = styleIndex_;
    s.dividerEntry = DividerEntry();
    controls_->ShowControlState(s);
}

void COutlineEditView::onUpdate(platform::View*, int hint, void*) {
    if (!ready_) return;
    fontCached_ = false;
    // In a filing cabinet, hint 1 first moves the caret, anchor and selection to the start of the
    // first displayed item.
    if (hint == 1 && filingCabinet_) {
        Node* first = FirstDisplayed();
        caret_ = anchor_ = selStart_ = selEnd_ = StartOfItem(first);
    }
    // Hint 0 always rebuilds; hints 1 and 4 rebuild only in a filing cabinet. Only hint 1 also
    // scrolls the caret into view and shows it.
    if (hint == 0 || ((hint == 1 || hint == 4) && filingCabinet_)) {
        // The outline may have changed without telling the view (a sync, another view).
        RebuildIndex();
        // A caret left on an item the rebuilt index no longer holds goes, together with the
        // selection, to the first displayed item.
        if (!ValidatePos(caret_)) caret_ = anchor_ = selStart_ = selEnd_ = StartOfItem(FirstDisplayed());
        SavePositions();
        UpdateScrollBars();
        RestorePositions();
        if (hint == 1) {
            EnsureVisible(caret_);
            ShowCaret();
        }
        Invalidate();
    }
}

void COutlineEditView::SendToCabinet(bool cut) {
    // The cabinet is sent the caret item's subtree as a fragment. An empty fragment, or a sink
    // that returns false, stops a cut before anything is deleted.
    if (!ready_ || filingCabinet_ || !cabinetSink_ || !CanEdit() || IsMultiSelection() || !caret_.node) return;
    const QString fragment = outline_->CopySubtree(caret_.node);
    if (fragment.isEmpty() || !cabinetSink_(fragment)) return;
    // The copy is the cabinet's step; only the deletion of a cut is this outline's.
    if (cut) DeleteItem();
}

// --- routing ----------------------------------------------------------------------------

bool COutlineEditView::updateCommand(platform::CommandId id, platform::CommandState& st) {
    using C = platform::CommandId;
    // Returns true for every id this view handles, setting st; false lets the caller pass the id
    // on. editM and wContext bundle the guards shared by the item commands and the context-item
    // commands.
    const bool ready = ready_ && outline_;
    const bool editM = ready && EditEnabled() && !IsMultiSelection();
    const bool wContext = ready && CanEdit() && !IsMultiSelection() && contextItem_;
    // The font record is read only for the style commands that ask for it.
    auto font = [&] { return ready ? CurrentFontRecord() : platform::LogFont{}; };
    CUndoOutlineMan* undo = ready ? outline_->GetUndo() : nullptr;
    switch (id) {
    case C::NewItem:
    case C::DuplicateItem:
    case C::DeleteItem:
    case C::AttachNote:
    case C::AttachDrawing:
        st.enabled = editM;
        return true;
    case C::MoveLeft: st.enabled = editM && CanOutdentNow(); return true;
    case C::MoveRight: st.enabled = editM && CanIndentNow(); return true;
    case C::MoveUp: st.enabled = editM && CanMoveUpNow(); return true;
    case C::MoveDown: st.enabled = editM && CanMoveDownNow(); return true;
    case C::DeleteChecked:
    case C::UncheckChecked:
        st.enabled = ready && CanEdit();
        return true;
    case C::CollapseItem:
        st.enabled = ready && hasFocus_ && !caretHidden_ && caret_.node && outline_->IsOpen(caret_.node);
        return true;
    case C::ExpandItem:
        st.enabled = ready && hasFocus_ && !caretHidden_ && caret_.node && outline_->CanExpand(caret_.node);
        return true;
    case C::EditNote:
    case C::DeleteNote:
    case C::EditDrawing:
    case C::DeleteDrawing:
        st.enabled = wContext;
        return true;
    case C::CopyToCabinet:
    case C::CutToCabinet:
        st.enabled = ready && !filingCabinet_ && cabinetSink_ && CanEdit() && !IsMultiSelection() && caret_.node;
        return true;
    case C::SortAscending:
    case C::SortDescending:
        st.enabled = ready;
        return true;
    case C::HideCheckboxes: st.enabled = ready; st.checked = ready && checkMode_ == CheckMode::HideCheckboxes; return true;
    case C::ShowCheckboxes: st.enabled = ready; st.checked = ready && checkMode_ == CheckMode::ShowCheckboxes; return true;
    case C::HideCheckedItems: st.enabled = ready; st.checked = ready && checkMode_ == CheckMode::HideCheckedItems; return true;
    case C::FontName:
    case C::FontSize:
    case C::FontColor:
    case C::HeadingLevel:
    case C::LineDivider:
    case C::LineScheme:
        st.enabled = ready;
        return true;
    case C::Bold: st.enabled = ready; st.checked = ready && font().weight == 700; return true;
    case C::Italic: st.enabled = ready; st.checked = ready && font().italic; return true;
    case C::Underline: st.enabled = ready; st.checked = ready && font().underline; return true;
    case C::Strikeout: st.enabled = ready; st.checked = ready && font().strikeOut; return true;
    case C::Undo:
        st.enabled = ready && undo && undo->CanUndo();
        st.setText(UndoText());
        return true;
    case C::Redo:
        st.enabled = ready && undo && undo->CanRedo();
        st.setText(RedoText());
        return true;
    case C::SelectAll: st.enabled = ready && !IsMultiSelection(); return true;
    case C::Overwrite: st.enabled = ready; st.checked = overwrite_; return true;
    // The clipboard's transfers.
    case C::Copy:
    case C::Cut:
        // Copy needs only a selection; Cut also needs an editable outline.
        st.enabled = ready && HasSelection() && (id == C::Copy || CanEdit());
        return true;
    case C::Paste: st.enabled = CanPaste(); return true;
    case C::CopyItem:
    case C::CutItem:
        st.enabled = ready && CanEdit() && !IsMultiSelection();
        return true;
    // With a context item, only the private item format counts; without one, PasteItem acts as
    // Paste.
    case C::PasteItem: st.enabled = CanPasteItem() || (!contextItem_ && CanPaste()); return true;
    case C::Find: st.enabled = true; return true;
    case C::FindNext:
    case C::FindPrevious:
        st.enabled = ready && hasSearch_;
        return true;
    case C::FindReplace:
    case C::Replace:
        st.enabled = ready && CanEdit();
        return true;
    case C::InsertDate:
    case C::InsertTime:
        st.enabled = CanInsertDateTime();
        return true;
    default: return false;
    }
}

// Only updateCommand's answer of whether the id is known decides here; st.enabled is not checked,
// so each setter keeps its own guards.
bool COutlineEditView::executeValueCommand(platform::CommandId id, const QVariant& value) {
    using C = platform::CommandId;
    if (!IsValueCommand(id)) return false;
    platform::CommandState st;
    if (!updateCommand(id, st)) return false;
    switch (id) {
    case C::FontName: SetFontFace(value.toString()); break;
    case C::FontSize: SetFontSizeText(value.toString()); break;
    case C::FontColor:
        if (value.canConvert<QColor>()) SetFontColor(value.value<QColor>());
        break;
    case C::HeadingLevel: SetHeadingSlider(value.toInt()); break;
    // The integer from the control is cast straight to the enum; SetSchemeEntry range-checks its
    // value, and SetDividerEntry treats any value other than Dot or Paren as None.
    case C::LineDivider: SetDividerEntry(static_cast<numbering::DividerKind>(value.toInt())); break;
    case C::LineScheme: SetSchemeEntry(static_cast<numbering::Scheme>(value.toInt())); break;
    default: break;
    }
    return true;
}

bool COutlineEditView::IsValueCommand(platform::CommandId id) {
    using C = platform::CommandId;
    switch (id) {
    case C::FontName:
    case C::FontSize:
    case C::FontColor:
    case C::HeadingLevel:
    case C::LineDivider:
    case C::LineScheme: return true;
    default: return false;
    }
}

bool COutlineEditView::executeCommand(platform::CommandId id) {
    using C = platform::CommandId;
    // Without their value these pass on: the window gives them the one its controls show.
    if (IsValueCommand(id)) return false;
    platform::CommandState st;
    // As with value commands, only whether the id is handled matters here, not st.enabled; each
    // action checks its own conditions.
    if (!updateCommand(id, st)) return false;
    switch (id) {
    case C::NewItem: NewItem(); break;
    case C::DuplicateItem: DuplicateItem(); break;
    case C::DeleteItem: DeleteItem(); break;
    case C::MoveLeft: Outdent(); break;
    case C::MoveRight: Indent(); break;
    case C::MoveUp: MoveUp(); break;
    case C::MoveDown: MoveDown(); break;
    case C::DeleteChecked: DeleteChecked(); break;
    case C::UncheckChecked: UncheckChecked(); break;
    case C::CollapseItem: CollapseItem(); break;
    case C::ExpandItem: ExpandItem(); break;
    case C::SortAscending: Sort(true); break;
    case C::SortDescending: Sort(false); break;
    case C::HideCheckboxes: ChangeCheckMode(CheckMode::HideCheckboxes); break;
    case C::ShowCheckboxes: ChangeCheckMode(CheckMode::ShowCheckboxes); break;
    case C::HideCheckedItems: ChangeCheckMode(CheckMode::HideCheckedItems); break;
    case C::Bold: ToggleBold(); break;
    case C::Italic: ToggleItalic(); break;
    case C::Underline: ToggleUnderline(); break;
    case C::Strikeout: ToggleStrikeout(); break;
    case C::Undo: Undo(); break;
    case C::Redo: Redo(); break;
    case C::SelectAll: if (!IsMultiSelection()) SelectAll(); break;
    case C::Overwrite: ToggleOverwrite(); break;
    case C::Copy: Copy(); break;
    case C::Cut: Cut(); break;
    case C::Paste: Paste(); break;
    case C::CopyItem: CopyItem(); break;
    case C::CutItem: CutItem(); break;
    case C::PasteItem: PasteItem(); break;
    case C::CopyToCabinet: SendToCabinet(false); break;
    case C::CutToCabinet: SendToCabinet(true); break;
    case C::Find: OpenFindDialog(); break;
    case C::FindNext: FindNext(); break;
    case C::FindPrevious: FindPrevious(); break;
    case C::FindReplace:
    case C::Replace:
        if (ready_ && outline_ && CanEdit()) OpenReplaceDialog();
        break;
    case C::InsertDate:
    case C::InsertTime: {
        QString chosen;
        // Nothing is inserted when the date or time chooser returns false.
        if (!ready_ || !outline_ || !CanEdit() || IsMultiSelection()) break;
        if (id == C::InsertDate ? ChooseDate(&chosen) : ChooseTime(&chosen))
            InsertDateTime(id == C::InsertDate ? UndoAction::InsertDate : UndoAction::InsertTime, chosen);
        break;
    }
    case C::AttachNote: EditNoteOf(caret_.node); break;
    case C::AttachDrawing: EditPictureOf(caret_.node); break;
    case C::EditNote:
    case C::DeleteNote:
    case C::EditDrawing:
    case C::DeleteDrawing: {
        // The context item is consumed before the action, so it does not carry over to the next
        // command.
        Node* node = contextItem_;
        contextItem_ = nullptr;
        if (id == C::EditNote) EditNoteOf(node);
        else if (id == C::DeleteNote) DeleteNoteOf(node);
        else if (id == C::EditDrawing) EditPictureOf(node);
        else DeletePictureOf(node);
        break;
    }
    default: break;  // offered with their guards; the actions come with later work
    }
    return true;
}

// --- notes and pictures -----------------------------------------------------------------

void COutlineEditView::EditNoteOf(Node* node) {
    if (!ready_ || !outline_ || !node || !attachments_ || !CanEdit()) return;
    // The dialog is given a copy, so the item's note changes only through ApplyNote; an empty
    // result deletes the note.
    QString note = node->item.note;
    // The view may have let go of its outline while the dialog was open.
    if (attachments_->EditNote(node->item.GetText(), &note) && ready_ && outline_) ApplyNote(node, note);
}

void COutlineEditView::DeleteNoteOf(Node* node) {
    if (!ready_ || !outline_ || !node || !CanEdit()) return;
    ApplyNote(node, QString());
}

void COutlineEditView::EditPictureOf(Node* node) {
    if (!ready_ || !outline_ || !node || !attachments_ || !CanEdit()) return;
    // The current drawing name is the dialog's starting value; an empty name returned removes the
    // picture from the item.
    QString name = node->item.GetDrawing();
    if (attachments_->EditPicture(node->item.GetText(), ImagesFolder(), &name) && ready_ && outline_)
        ApplyPicture(node, name);
}

void COutlineEditView::DeletePictureOf(Node* node) {
    if (!ready_ || !outline_ || !node || !CanEdit()) return;
    // The file stays in the picture folder: only the item lets go of it.
    ApplyPicture(node, QString());
}

// The outline records nothing for notes and pictures, so the action leaves no undo group
// and the next Undo reaches the action before it.
void COutlineEditView::ApplyNote(Node* node, const QString& note) {
    HideCaret();
    const LogicalPos at = ToLogical(caret_);
    Begin(note.isEmpty() ? UndoAction::DeleteNote : UndoAction::CreateNote, false);
    outline_->SetNote(node, note);
    End();
    FinishEdit(at);
}

void COutlineEditView::ApplyPicture(Node* node, const QString& name) {
    HideCaret();
    const LogicalPos at = ToLogical(caret_);
    Begin(name.isEmpty() ? UndoAction::DeletePicture : UndoAction::CreatePicture, false);
    outline_->SetItemDrawing(node, name);
    End();
    FinishEdit(at);
}

QString COutlineEditView::ImagesFolder() const {
    // const_cast is needed because document() is called from a const method; a document of another
    // type, or no host data folder, gives an empty path.
    auto* doc = dynamic_cast<COrvelleDoc*>(const_cast<COutlineEditView*>(this)->document());
    const QString data = doc ? doc->Host().DataFolder() : QString();
    if (data.isEmpty()) return QString();
    // Avoids a doubled slash, e.g. "/data/" and "/data" both give "/data/Images".
    return data.endsWith(QLatin1Char('/')) ? data + QStringLiteral("Images") : data + QStringLiteral("/Images");
}

QString COutlineEditView::MarkerToolTip(QPoint client) {
    if (!ready_ || !outline_) return QString();
    const HitResult hit = HitTest(client);
    if (hit.kind == HitResult::Note && hit.node) {
        QString note = hit.node->item.note;
        // CRLF becomes LF so pre-wrap shows one line break per break, and the note is HTML-escaped
        // so its text shows as written.
        note.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        return QStringLiteral("<p style='white-space:pre-wrap'>") + note.toHtmlEscaped() + QStringLiteral("</p>");
    }
    if (hit.kind == HitResult::Picture && hit.node) {
        const QString name = hit.node->item.GetDrawing();
        const QString folder = ImagesFolder();
        // A name from another device never leads outside the picture folder.
        if (name.isEmpty() || folder.isEmpty() || name.contains(QLatin1Char('/')) || name == QStringLiteral("..") ||
            name == QStringLiteral("."))
            return QString();
        const QString path = folder + QLatin1Char('/') + name;
        // A picture whose file is missing shows no tooltip rather than a broken image.
        if (!QFileInfo::exists(path)) return QString();
        return QStringLiteral("<img src=\"") + QUrl::fromLocalFile(path).toString().toHtmlEscaped() +
               QStringLiteral("\">");
    }
    return QString();
}
