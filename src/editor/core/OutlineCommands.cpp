/*
 * Turns command ids into effects on the open outline. Update answers enabled, checked and menu
 * text for each id it knows. Execute or ExecuteValue then runs the matching action, mostly by
 * handing it to the editor's editing, selection, clipboard, find and attachment parts. Every font
 * change follows one path: CurrentFontRecord reads the document's font record (cached per
 * outline), a setter or toggle edits a copy, and ApplyFontRecord stores it and lays the view out
 * again. Numbering changes write the outline first, then copy the codes into the shared
 * EditorState and call NumberingRefresh.
 */
#include "editor/core/OutlineCommands.h"

#include <QFileInfo>
#include <QUrl>
#include <cmath>

#include "editor/core/OutlineEditor.h"
#include "document/COrvelleDoc.h"
#include "document/DocumentHost.h"
#include "model/LineNumbering.h"
#include "platform/Document.h"
#include "platform/Prompter.h"
#include "platform/QtFont.h"

namespace {

// The rounding of a multiply-divide: to the nearest, halves away from zero.
int32_t MulDiv(int64_t a, int64_t b, int64_t c) {
    // A zero divisor returns -1 instead of dividing.
    if (c == 0) return -1;
    const int64_t n = a * b;
    // Adding |c| to 2|n| before dividing by 2|c| rounds the magnitude to the nearest whole number,
    // with halves rounding up. Example: MulDiv(11, 96, 72) is 1056 / 72 = 14.67, and (2112 + 72) /
    // 144 = 15.
    const int64_t q = (std::llabs(n) * 2 + std::llabs(c)) / (std::llabs(c) * 2);
    // The sign comes back only after the rounding, so halves move away from zero in both
    // directions: MulDiv(1, 1, 2) is 1 and MulDiv(-1, 1, 2) is -1.
    return static_cast<int32_t>(((n < 0) != (c < 0)) ? -q : q);
}

}  // namespace

// The cache is valid only while fontCacheOf still names the current outline, so switching outlines
// reads the header again. ApplyFontRecord clears fontCached after it writes. The colour read from
// the document is dropped here; the view keeps its own colour in textColor.
platform::LogFont OutlineCommands::CurrentFontRecord() const {
    // The header is read once: update handlers ask on every keystroke.
    if (s_.fontCached && s_.fontCacheOf == s_.outline) return s_.fontCache;
    platform::LogFont lf;
    uint32_t colour = 0;
    if (s_.outline) s_.outline->GetFont(lf, colour);
    // A record with no face name falls back to the view's own font, so the boxes and toggles never
    // start from an empty face.
    if (lf.FaceNameString().isEmpty()) lf = platform::LogFontFromFont(s_.font.Font());
    s_.fontCache = lf;
    s_.fontCacheOf = s_.outline;
    s_.fontCached = true;
    return lf;
}

// Packs the text colour with red in the low byte, green in the next and blue in the third, and
// leaves alpha out. Example: blue (0, 0, 255) gives 0xFF0000.
uint32_t OutlineCommands::ColorValue() const {
    return uint32_t(s_.textColor.red()) | (uint32_t(s_.textColor.green()) << 8) | (uint32_t(s_.textColor.blue()) << 16);
}

// Stores the record with the current colour, then drops the cached record so the next read sees
// the new one. docWidth is zeroed so the width is measured again with the new font. The caret is
// hidden and positions are saved before Refresh redraws with the new measures.
void OutlineCommands::ApplyFontRecord(const platform::LogFont& lf) {
    s_.outline->SetFont(lf, ColorValue());
    s_.fontCached = false;
    ed_.Layout().EnsureFont(lf);
    ed_.Editing().MarkModified();
    ed_.Selection().HideCaret();
    s_.docWidth = 0;
    ed_.Layout().SavePositions();
    ed_.Selection().Refresh();
}

void OutlineCommands::SetFontFace(const QString& face) {
    // An empty face is ignored. The other fields of the current record are kept as they are.
    if (!s_.ready || face.isEmpty()) return;
    platform::LogFont lf = CurrentFontRecord();
    lf.SetFaceName(face);
    ApplyFontRecord(lf);
}

bool OutlineCommands::SetFontSizeText(const QString& text) {
    if (!s_.ready) return false;
    bool ok = false;
    // Only a whole number of points is accepted, with surrounding spaces allowed. Text such as
    // "10.5" fails toInt and gets the warning.
    const int size = text.trimmed().toInt(&ok);
    if (!ok || size <= 0 || size > 1638) {
        s_.host->Ask(edittexts::kFontSizeRange, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
        return false;
    }
    platform::LogFont lf = CurrentFontRecord();
    // The size is stored as a negative height in device pixels at the vertical dpi. Example: 11
    // points at 96 dpi gives -MulDiv(11, 96, 72) = -15.
    lf.height = -MulDiv(size, s_.dpiY, 72);
    ApplyFontRecord(lf);
    return true;
}

// Reverses the conversion in SetFontSizeText and takes the magnitude, so the negative heights it
// stores read as positive points. Example: height -15 at 96 dpi gives |MulDiv(-15, 72, 96)| = 11,
// the size that was typed. A zero height means no height is stored, and the view font's point size
// is shown.
int OutlineCommands::FontPointSize() const {
    const platform::LogFont lf = CurrentFontRecord();
    if (lf.height == 0) return s_.font.Font().pointSize();
    return std::abs(MulDiv(lf.height, 72, s_.dpiY));
}

void OutlineCommands::SetFontColor(QColor color) {
    if (!s_.ready || !color.isValid()) return;
    // Alpha is forced to 255 before the comparison, so a colour that differs only in transparency
    // counts as the same and changes nothing.
    color.setAlpha(255);
    if (color == s_.textColor) return;
    s_.textColor = color;
    // The colour goes to the document with the unchanged font record. Sizes are unchanged, so a
    // repaint is enough and no relayout is needed.
    s_.outline->SetFont(CurrentFontRecord(), ColorValue());
    ed_.Editing().MarkModified();
    s_.host->Invalidate();
}

void OutlineCommands::ToggleBold() {
    // Weight 700 toggles to 400 and any other weight toggles to 700. A record at 600, for example,
    // becomes bold rather than normal.
    ChangeFontRecord([](platform::LogFont& lf) { lf.weight = lf.weight == 700 ? 400 : 700; });
}

void OutlineCommands::ToggleItalic() {
    // These flags hold 0 or 1, and any non-zero value counts as set and gets cleared.
    ChangeFontRecord([](platform::LogFont& lf) { lf.italic = lf.italic ? 0 : 1; });
}

void OutlineCommands::ToggleUnderline() {
    ChangeFontRecord([](platform::LogFont& lf) { lf.underline = lf.underline ? 0 : 1; });
}

void OutlineCommands::ToggleStrikeout() {
    ChangeFontRecord([](platform::LogFont& lf) { lf.strikeOut = lf.strikeOut ? 0 : 1; });
}

// Works on a copy of the current record, so change reaches the document only through
// ApplyFontRecord.
void OutlineCommands::ChangeFontRecord(const std::function<void(platform::LogFont&)>& change) {
    if (!s_.ready) return;
    platform::LogFont lf = CurrentFontRecord();
    change(lf);
    ApplyFontRecord(lf);
}

void OutlineCommands::SetHeadingSlider(int position) {
    if (!s_.ready) return;
    ed_.Selection().HideCaret();
    // Clearing headingUnset marks the view as shown by heading level again, after CollapseItem or
    // ExpandItem set it.
    s_.headingUnset = false;
    // The slider position becomes a level by tenths, clamped to 0..9. Example: 57 gives 5, 100
    // gives 9 and -5 gives 0.
    s_.headingLevel = std::clamp(position / 10, 0, 9);
    Node* old = s_.caret.node;
    s_.outline->ExpandToLevel(s_.headingLevel);
    ed_.Layout().RebuildIndex();
    // Expanding to a lower level can hide the caret's item. The caret then moves to the end of the
    // nearest displayed item before it in preorder. If there is none, it moves to the start of the
    // first displayed item.
    if (old && !s_.index.Find(old)) {
        Node* prev = nullptr;
        for (Node* p = s_.outline->GetPrevInPreorder(old); p && !prev; p = s_.outline->GetPrevInPreorder(p))
            if (s_.index.Find(p)) prev = p;
        if (prev) {
            ed_.Layout().EnsureWrapped(prev);
            s_.caret = ed_.Layout().EndOfItem(prev);
        } else {
            s_.caret = ed_.Layout().StartOfItem(ed_.Layout().FirstDisplayed());
        }
    }
    ed_.Selection().CollapseSelection();
    ed_.Editing().MarkModified();
    ed_.Layout().SavePositions();
    ed_.Selection().Refresh();
}

// Maps the stored divider character to a gallery entry. Any character other than ')' or '.',
// including 0, reads as None.
numbering::DividerKind OutlineCommands::DividerEntry() const {
    switch (s_.numbering.divider) {
    case u')': return numbering::DividerKind::Paren;
    case u'.': return numbering::DividerKind::Dot;
    default: return numbering::DividerKind::None;
    }
}

// Number labels change the width of every row, so every entry of remeasure is set and the layout
// is marked dirty. The scroll bars are updated and the saved positions restored before the caret
// is scrolled into view.
void OutlineCommands::NumberingRefresh() {
    ed_.Editing().MarkModified();
    ed_.Selection().HideCaret();
    ed_.Layout().SavePositions();
    s_.layoutDirty = true;
    s_.remeasure.fill(true);
    ed_.Layout().UpdateScrollBars();
    ed_.Layout().RestorePositions();
    ed_.Layout().EnsureVisible(s_.caret);
    ed_.Selection().ShowCaret();
    s_.host->Invalidate();
}

void OutlineCommands::SetDividerEntry(numbering::DividerKind entry) {
    if (!s_.ready) return;
    using D = numbering::DividerKind;
    // None maps to character 0. Nothing is marked modified when the outline already has this
    // divider.
    const char16_t divider = entry == D::Dot ? u'.' : entry == D::Paren ? u')' : char16_t(0);
    if (divider == s_.outline->GetDivider()) return;
    s_.outline->SetDivider(divider);
    s_.numbering.divider = divider;
    NumberingRefresh();
}

void OutlineCommands::SetCustomNumbering(const numbering::LevelCodes& codes) {
    if (!s_.ready) return;
    // styleIndex becomes Custom before the comparison. It therefore reads Custom even when the
    // outline already holds the same codes and the method returns early.
    s_.styleIndex = numbering::Scheme::Custom;
    numbering::LevelCodes current;
    numbering::Scheme scheme = numbering::Scheme::None;
    s_.outline->GetNumbering(current, scheme);
    if (current == codes && scheme == s_.styleIndex) return;
    s_.outline->SetNumbering(codes, s_.styleIndex);
    s_.numbering.levels = codes;
    NumberingRefresh();
}

void OutlineCommands::SetSchemeEntry(numbering::Scheme entry) {
    // Values outside None..Custom, which a raw int from ExecuteValue can produce, are ignored.
    if (!s_.ready || entry < numbering::Scheme::None || entry > numbering::Scheme::Custom) return;
    // codes starts from the current levels, so the custom dialog opens on them.
    numbering::LevelCodes codes = s_.numbering.levels;
    if (entry == numbering::Scheme::Custom) {
        // Without controls, or when the dialog is cancelled, nothing changes.
        if (!s_.controls || !s_.controls->EditCustomNumbering(codes)) return;
        SetCustomNumbering(codes);
        return;
    }
    // A scheme that GetPresetLevels does not know leaves everything as it was, styleIndex
    // included.
    if (!numbering::GetPresetLevels(entry, codes)) return;
    s_.styleIndex = entry;
    numbering::LevelCodes current;
    numbering::Scheme scheme = numbering::Scheme::None;
    s_.outline->GetNumbering(current, scheme);
    if (current == codes && scheme == entry) return;
    s_.outline->SetNumbering(codes, entry);
    s_.numbering.levels = codes;
    NumberingRefresh();
}

QString OutlineCommands::UndoText() const {
    // With no outline or no undo manager, the plain menu texts with their shortcuts are shown.
    CUndoOutlineMan* undo = s_.outline ? s_.outline->GetUndo() : nullptr;
    return undo ? undo->UndoMenuText() : QStringLiteral("&Undo\tCtrl+Z");
}

QString OutlineCommands::RedoText() const {
    CUndoOutlineMan* undo = s_.outline ? s_.outline->GetUndo() : nullptr;
    return undo ? undo->RedoMenuText() : QStringLiteral("&Redo\tCtrl+Y");
}

// Gathers the font, colour, heading and numbering state into one record and hands it to the
// controls in a single call. Nothing is sent without controls or before the view is ready.
void OutlineCommands::PublishControlState() {
    if (!s_.controls || !s_.ready) return;
    const platform::LogFont lf = CurrentFontRecord();
    OutlineControlState s;
    s.fontFace = lf.FaceNameString();
    s.fontSize = FontPointSize();
    s.color = s_.textColor;
    s.bold = lf.weight == 700;
    s.italic = lf.italic;
    s.underline = lf.underline;
    s.strikeout = lf.strikeOut;
    s.headingSlider = HeadingSliderPosition();
    s.schemeEntry = s_.styleIndex;
    s.dividerEntry = DividerEntry();
    s_.controls->ShowControlState(s);
}

// Returns true for each id it handles, after filling st, and false for any other id so the caller
// can ask elsewhere. editM needs EditEnabled, which in turn needs the focus, and no multi-item
// selection. wContext needs the item saved by RightClick.
bool OutlineCommands::Update(platform::CommandId id, platform::CommandState& st) {
    using C = platform::CommandId;
    const bool ready = s_.ready && s_.outline;
    const bool editM = ready && ed_.Editing().EditEnabled() && !ed_.Selection().IsMultiSelection();
    const bool wContext = ready && ed_.Editing().CanEdit() && !ed_.Selection().IsMultiSelection() && s_.contextItem;
    auto font = [&] { return ready ? CurrentFontRecord() : platform::LogFont{}; };
    CUndoOutlineMan* undo = ready ? s_.outline->GetUndo() : nullptr;
    switch (id) {
    case C::NewItem:
    case C::DuplicateItem:
    case C::DeleteItem:
    case C::AttachNote:
    case C::AttachDrawing:
        st.enabled = editM;
        return true;
    case C::MoveLeft: st.enabled = editM && ed_.Editing().CanOutdentNow(); return true;
    case C::MoveRight: st.enabled = editM && ed_.Editing().CanIndentNow(); return true;
    case C::MoveUp: st.enabled = editM && ed_.Editing().CanMoveUpNow(); return true;
    case C::MoveDown: st.enabled = editM && ed_.Editing().CanMoveDownNow(); return true;
    case C::DeleteChecked:
    case C::UncheckChecked:
        st.enabled = ready && ed_.Editing().CanEdit();
        return true;
    case C::CollapseItem:
        // Collapse and expand need the focus and a visible caret, then follow the outline's own
        // tests on the caret's item.
        st.enabled = ready && s_.hasFocus && !s_.caretHidden && s_.caret.node && s_.outline->IsOpen(s_.caret.node);
        return true;
    case C::ExpandItem:
        st.enabled = ready && s_.hasFocus && !s_.caretHidden && s_.caret.node && s_.outline->CanExpand(s_.caret.node);
        return true;
    case C::EditNote:
    case C::DeleteNote:
    case C::EditDrawing:
    case C::DeleteDrawing:
        st.enabled = wContext;
        return true;
    case C::CopyToCabinet:
    case C::CutToCabinet:
        // Sending to the cabinet is offered only when this outline is not the filing cabinet
        // itself, a cabinet sink is set and the caret has an item.
        st.enabled = ready && !s_.filingCabinet && s_.cabinetSink && ed_.Editing().CanEdit() && !ed_.Selection().IsMultiSelection() && s_.caret.node;
        return true;
    case C::SortAscending:
    case C::SortDescending:
        st.enabled = ready;
        return true;
    case C::HideCheckboxes: st.enabled = ready; st.checked = ready && s_.checkMode == CheckMode::HideCheckboxes; return true;
    case C::ShowCheckboxes: st.enabled = ready; st.checked = ready && s_.checkMode == CheckMode::ShowCheckboxes; return true;
    case C::HideCheckedItems: st.enabled = ready; st.checked = ready && s_.checkMode == CheckMode::HideCheckedItems; return true;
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
        st.SetText(UndoText());
        return true;
    case C::Redo:
        st.enabled = ready && undo && undo->CanRedo();
        st.SetText(RedoText());
        return true;
    case C::SelectAll: st.enabled = ready && !ed_.Selection().IsMultiSelection(); return true;
    // checked follows the overwrite flag even when the view is not ready.
    case C::Overwrite: st.enabled = ready; st.checked = s_.overwrite; return true;
    // The clipboard's transfers.
    case C::Copy:
    case C::Cut:
        st.enabled = ready && ed_.Selection().HasSelection() && (id == C::Copy || ed_.Editing().CanEdit());
        return true;
    // Paste asks only the clipboard part and does not depend on ready.
    case C::Paste: st.enabled = ed_.Clipboard().CanPaste(); return true;
    case C::CopyItem:
    case C::CutItem:
        st.enabled = ready && ed_.Editing().CanEdit() && !ed_.Selection().IsMultiSelection();
        return true;
    // PasteItem is offered when the clipboard holds an item, or holds plain text and no note or
    // drawing was right-clicked.
    case C::PasteItem: st.enabled = ed_.Clipboard().CanPasteItem() || (!s_.contextItem && ed_.Clipboard().CanPaste()); return true;
    case C::Find: st.enabled = true; return true;
    case C::FindNext:
    case C::FindPrevious:
        st.enabled = ready && s_.hasSearch;
        return true;
    case C::FindReplace:
    case C::Replace:
        st.enabled = ready && ed_.Editing().CanEdit();
        return true;
    case C::InsertDate:
    case C::InsertTime:
        st.enabled = ed_.Editing().CanInsertDateTime();
        return true;
    default: return false;
    }
}

// Update is asked only whether it handles the id; each setter applies its own ready guard. True is
// returned for each value command whether or not the value was taken. A font size out of range,
// for example, shows its warning and still returns true.
bool OutlineCommands::ExecuteValue(platform::CommandId id, const QVariant& value) {
    using C = platform::CommandId;
    if (!IsValueCommand(id)) return false;
    platform::CommandState st;
    if (!Update(id, st)) return false;
    switch (id) {
    case C::FontName: SetFontFace(value.toString()); break;
    case C::FontSize: SetFontSizeText(value.toString()); break;
    case C::FontColor:
        if (value.canConvert<QColor>()) SetFontColor(value.value<QColor>());
        break;
    case C::HeadingLevel: SetHeadingSlider(value.toInt()); break;
    // The int is cast straight to the enum. SetSchemeEntry range-checks the result, while
    // SetDividerEntry maps any unknown value to no divider.
    case C::LineDivider: SetDividerEntry(static_cast<numbering::DividerKind>(value.toInt())); break;
    case C::LineScheme: SetSchemeEntry(static_cast<numbering::Scheme>(value.toInt())); break;
    default: break;
    }
    return true;
}

bool OutlineCommands::IsValueCommand(platform::CommandId id) {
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

bool OutlineCommands::Execute(platform::CommandId id) {
    using C = platform::CommandId;
    // Without their value these pass on: the window gives them the one its controls show.
    if (IsValueCommand(id)) return false;
    platform::CommandState st;
    // Only Update's return is used here. The actions repeat their own checks, and a few cases
    // below add them inline.
    if (!Update(id, st)) return false;
    switch (id) {
    case C::NewItem: ed_.Editing().NewItem(); break;
    case C::DuplicateItem: ed_.Editing().DuplicateItem(); break;
    case C::DeleteItem: ed_.Editing().DeleteItem(); break;
    case C::MoveLeft: ed_.Editing().Outdent(); break;
    case C::MoveRight: ed_.Editing().Indent(); break;
    case C::MoveUp: ed_.Editing().MoveUp(); break;
    case C::MoveDown: ed_.Editing().MoveDown(); break;
    case C::DeleteChecked: ed_.Editing().DeleteChecked(); break;
    case C::UncheckChecked: ed_.Editing().UncheckChecked(); break;
    case C::CollapseItem: ed_.Editing().CollapseItem(); break;
    case C::ExpandItem: ed_.Editing().ExpandItem(); break;
    case C::SortAscending: ed_.Editing().Sort(true); break;
    case C::SortDescending: ed_.Editing().Sort(false); break;
    case C::HideCheckboxes: ed_.Editing().ChangeCheckMode(CheckMode::HideCheckboxes); break;
    case C::ShowCheckboxes: ed_.Editing().ChangeCheckMode(CheckMode::ShowCheckboxes); break;
    case C::HideCheckedItems: ed_.Editing().ChangeCheckMode(CheckMode::HideCheckedItems); break;
    case C::Bold: ToggleBold(); break;
    case C::Italic: ToggleItalic(); break;
    case C::Underline: ToggleUnderline(); break;
    case C::Strikeout: ToggleStrikeout(); break;
    case C::Undo: ed_.Editing().Undo(); break;
    case C::Redo: ed_.Editing().Redo(); break;
    case C::SelectAll: if (!ed_.Selection().IsMultiSelection()) ed_.Selection().SelectAll(); break;
    case C::Overwrite: ed_.Editing().ToggleOverwrite(); break;
    case C::Copy: ed_.Clipboard().Copy(); break;
    case C::Cut: ed_.Clipboard().Cut(); break;
    case C::Paste: ed_.Clipboard().Paste(); break;
    case C::CopyItem: ed_.Clipboard().CopyItem(); break;
    case C::CutItem: ed_.Clipboard().CutItem(); break;
    case C::PasteItem: ed_.Clipboard().PasteItem(); break;
    case C::CopyToCabinet: ed_.Clipboard().SendToCabinet(false); break;
    case C::CutToCabinet: ed_.Clipboard().SendToCabinet(true); break;
    case C::Find: s_.host->OpenFindDialog(); break;
    case C::FindNext: ed_.Find().FindNext(); break;
    case C::FindPrevious: ed_.Find().FindPrevious(); break;
    case C::FindReplace:
    case C::Replace:
        if (s_.ready && s_.outline && ed_.Editing().CanEdit()) s_.host->OpenReplaceDialog();
        break;
    case C::InsertDate:
    case C::InsertTime: {
        QString chosen;
        // chosen stays empty unless the dialog returns a value. A chosen value is inserted as its
        // own date or time undo action.
        if (!s_.ready || !s_.outline || !ed_.Editing().CanEdit() || ed_.Selection().IsMultiSelection()) break;
        if (id == C::InsertDate ? s_.host->ChooseDate(&chosen) : s_.host->ChooseTime(&chosen))
            ed_.Editing().InsertDateTime(id == C::InsertDate ? UndoAction::InsertDate : UndoAction::InsertTime, chosen);
        break;
    }
    case C::AttachNote: ed_.Attachments().EditNoteOf(s_.caret.node); break;
    case C::AttachDrawing: ed_.Attachments().EditPictureOf(s_.caret.node); break;
    case C::EditNote:
    case C::DeleteNote:
    case C::EditDrawing:
    case C::DeleteDrawing: {
        // The context item is taken and cleared before acting, so a later command cannot act on an
        // old right-click target.
        Node* node = s_.contextItem;
        s_.contextItem = nullptr;
        if (id == C::EditNote) ed_.Attachments().EditNoteOf(node);
        else if (id == C::DeleteNote) ed_.Attachments().DeleteNoteOf(node);
        else if (id == C::EditDrawing) ed_.Attachments().EditPictureOf(node);
        else ed_.Attachments().DeletePictureOf(node);
        break;
    }
    default: break;  // offered with their guards; the actions come with later work
    }
    return true;
}
