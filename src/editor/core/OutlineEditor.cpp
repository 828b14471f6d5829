/*
 * The editor's lifecycle and command routing. The constructor wires every part to the one shared
 * state. OpenOutline reads the outline's header, font and numbering into that state, builds the
 * row index and layout, places the caret and marks the editor ready, while Close detaches the
 * outline and resets it. Commands go to the commands part, WriteSettingsToHeader writes the caret
 * row, check mode and heading level back, and OnUpdate rebuilds the index after outside changes.
 */
#include "editor/core/OutlineEditor.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

#include <algorithm>

#include "platform/Document.h"
#include "platform/QtTextMeasurer.h"
#include "document/COrvelleDoc.h"
#include "editor/core/Glyphs.h"
#include "platform/ColorContrast.h"
#include "platform/Prompter.h"
#include "platform/QtFont.h"
#include "text/TextMeasure.h"

// s_ is declared before the parts, so it exists before each part takes a reference to it.
OutlineEditor::OutlineEditor(platform::TextMeasurer* measurer)
    : layout_(*this, s_), painter_(*this, s_), selection_(*this, s_), editing_(*this, s_),
      attachments_(*this, s_), clipboard_(*this, s_), drag_(*this, s_), find_(*this, s_), commands_(*this, s_) {
    s_.measurer = measurer;
    // Without a measurer the editor owns a Qt one in ownMeasurer, which lives as long as the
    // state.
    if (!s_.measurer) {
        s_.ownMeasurer = std::make_unique<platform::QtTextMeasurer>();
        s_.measurer = s_.ownMeasurer.get();
    }
    // Every remeasure flag starts set, so the first layout measures everything.
    s_.remeasure.fill(true);
}

OutlineEditor::~OutlineEditor() { Close(); }

// A null host becomes EditorHost::None(), so s_.host is never null and calls such as Invalidate
// need no check.
void OutlineEditor::SetHost(EditorHost* host) { s_.host = host ? host : &EditorHost::None(); }

bool OutlineEditor::UpdateCommand(platform::CommandId id, platform::CommandState& state) {
    return commands_.Update(id, state);
}

bool OutlineEditor::ExecuteCommand(platform::CommandId id) { return commands_.Execute(id); }

bool OutlineEditor::ExecuteValueCommand(platform::CommandId id, const QVariant& value) {
    return commands_.ExecuteValue(id, value);
}

void OutlineEditor::Close() {
    // The observer is cleared before the pointer is dropped, so the outline no longer reports to
    // the layout.
    if (s_.outline) s_.outline->SetObserver(nullptr);
    s_.index.Clear();
    s_.outline = nullptr;
    s_.ready = false;
    s_.caret = s_.anchor = s_.selStart = s_.selEnd = s_.firstVisible = ItemPos{};
}

bool OutlineEditor::OpenOutline(COutlineMan* outline) {
    // Closing first detaches any previous outline from the layout observer.
    Close();
    s_.fontCached = false;
    s_.outline = outline;
    if (!s_.outline) return false;
    s_.outline->SetObserver(&layout_);
    s_.layoutDirty = true;
    s_.remeasure.fill(true);
    s_.docWidth = 0;
    // These defaults stay for a new outline; a saved one overrides them below.
    s_.checkMode = CheckMode::ShowCheckboxes;
    s_.headingLevel = 9;
    s_.headingUnset = false;
    if (!s_.outline->IsNew()) {
        s_.checkMode = s_.outline->GetValidCheckMode();
        const int level = s_.outline->GetHeadingLevel();
        // An out-of-range level shows as 9 but is marked unset, and WriteSettingsToHeader then
        // writes 10 back.
        if (level < 0 || level > 9) {
            s_.headingLevel = 9;
            s_.headingUnset = true;
        } else {
            s_.headingLevel = level;
        }
    }
    s_.metrics.checkboxesShown = s_.checkMode != CheckMode::HideCheckboxes;
    s_.outline->SetShowChecked(s_.checkMode != CheckMode::HideCheckedItems);
    platform::LogFont lf;
    uint32_t colour = 0;
    s_.outline->GetFont(lf, colour);
    // The low byte is red, then green, then blue: 0x00FF8000 gives red 0x00, green 0x80 and blue
    // 0xFF.
    if (colour == 0xFFFFFFFFu) colour = 0;
    s_.textColor = QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
    Layout().EnsureFont(lf);
    s_.numbering = s_.outline->GetValidNumbering();
    {
        numbering::LevelCodes levels;
        s_.outline->GetNumbering(levels, s_.styleIndex);
    }
    s_.outline->RenumberAll();
    Layout().RebuildIndex();
    // An empty outline gets one empty item, and the index is rebuilt only if the append did not
    // already fill it. A failed append returns false and leaves the editor not ready.
    if (!s_.index.First()) {
        Node* n = s_.outline->AppendEmptyItem();
        if (!n) return false;
        if (!s_.index.First()) Layout().RebuildIndex();
    }
    Layout().RecalcLayout();
    ItemPos start = Layout().StartOfItem(Layout().FirstDisplayed());
    if (!s_.outline->IsNew()) {
        // The saved row is clamped to the rows there are: a saved 50 with 10 rows gives row 9.
        const int64_t row = std::clamp<int64_t>(s_.outline->GetSelectedIndex(), 0, std::max<int64_t>(0, s_.index.TotalRows() - 1));
        start = Layout().PosAtRow(row);
    }
    s_.caret = s_.anchor = s_.selStart = s_.selEnd = start;
    s_.firstVisible = ItemPos{0, 0, Layout().FirstDisplayed()};
    s_.lastVPos = 0;
    s_.ready = true;
    Layout().UpdateScrollBars();
    Layout().EnsureVisible(s_.caret);
    Selection().ShowCaret();
    s_.host->Invalidate();
    return true;
}

void OutlineEditor::WriteSettingsToHeader(COutlineMan& outline) {
    if (!s_.ready) return;
    // A negative row is saved as 0.
    const int64_t row = Layout().GlobalRow(s_.caret);
    outline.SetSelectedIndex(static_cast<int>(std::max<int64_t>(0, row)));
    outline.SetCheckMode(s_.checkMode);
    outline.SetHeadingLevel(s_.headingUnset ? 10 : s_.headingLevel);
}

bool OutlineEditor::ReloadDocument() {
    platform::Document* doc = Doc();
    if (!s_.outline || !doc || doc->PathName().isEmpty()) return false;
    // The pointer is kept because Close clears s_.outline.
    COutlineMan* outline = s_.outline;
    Close();
    if (!outline->Open(doc->PathName())) return false;
    return OpenOutline(outline);
}

void OutlineEditor::OnUpdate(platform::View*, int hint, void*) {
    if (!s_.ready) return;
    s_.fontCached = false;
    // Hint 1 in a filing cabinet puts the caret at the start of the first displayed item.
    if (hint == 1 && s_.filingCabinet) {
        Node* first = Layout().FirstDisplayed();
        s_.caret = s_.anchor = s_.selStart = s_.selEnd = Layout().StartOfItem(first);
    }
    // Hint 0 always rebuilds, while hints 1 and 4 rebuild only in a filing cabinet.
    if (hint == 0 || ((hint == 1 || hint == 4) && s_.filingCabinet)) {
        // The outline may have changed without telling the view (a sync, another view).
        Layout().RebuildIndex();
        if (!Layout().ValidatePos(s_.caret)) s_.caret = s_.anchor = s_.selStart = s_.selEnd = Layout().StartOfItem(Layout().FirstDisplayed());
        // The positions are saved before the scroll bars are recomputed and restored after.
        Layout().SavePositions();
        Layout().UpdateScrollBars();
        Layout().RestorePositions();
        if (hint == 1) {
            Layout().EnsureVisible(s_.caret);
            Selection().ShowCaret();
        }
        s_.host->Invalidate();
    }
}
