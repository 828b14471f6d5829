#pragma once
// The outline editor without its widget, made of parts that share one editing state:
// layout and rows, painting, caret and selection, editing, attachments, the clipboard,
// item drags, find, and the commands. The widget that shows it owns it and is its host
// (EditorHost): it hands the editor the client size, the events and a painter, and hears
// back through the host. The editor is the document's view of the outline and the
// command target of its window.

#include "editor/core/CaretSelection.h"
#include "editor/core/EditorClipboard.h"
#include "editor/core/EditorState.h"
#include "editor/core/ItemAttachments.h"
#include "editor/core/ItemDrag.h"
#include "editor/core/OutlineCommands.h"
#include "editor/core/OutlineEditing.h"
#include "editor/core/OutlineFind.h"
#include "editor/core/OutlineLayout.h"
#include "editor/core/OutlinePainter.h"
#include "document/OutlineDocumentView.h"
#include "platform/CommandIds.h"
#include "platform/View.h"

class OutlineEditor : public platform::View, public OutlineDocumentView, public platform::CommandTarget {
public:
    using Node = COutlineNode;

    // measurer: not owned, must outlive the editor; null measures with Qt for the screen.
    explicit OutlineEditor(platform::TextMeasurer* measurer = nullptr);
    ~OutlineEditor() override;
    OutlineEditor(const OutlineEditor&) = delete;
    OutlineEditor& operator=(const OutlineEditor&) = delete;

    // The widget that shows the editor (not owned; it must outlive the editor or set
    // another first). Null: the editor is shown nowhere.
    void SetHost(EditorHost* host);
    EditorHost& Host() const { return *s_.host; }

    // The initial update: reads the header, the font and the numbering, lays out, puts the
    // caret on the saved row and becomes ready. The outline must outlive the editor (or
    // Close must be called first).
    bool OpenOutline(COutlineMan* outline);
    void Close();
    COutlineMan* Outline() const { return s_.outline; }
    bool IsReady() const { return s_.ready; }

    // The parts.
    OutlineLayout& Layout() { return layout_; }
    const OutlineLayout& Layout() const { return layout_; }
    OutlinePainter& Painter() { return painter_; }
    const OutlinePainter& Painter() const { return painter_; }
    CaretSelection& Selection() { return selection_; }
    const CaretSelection& Selection() const { return selection_; }
    OutlineEditing& Editing() { return editing_; }
    const OutlineEditing& Editing() const { return editing_; }
    ItemAttachments& Attachments() { return attachments_; }
    const ItemAttachments& Attachments() const { return attachments_; }
    EditorClipboard& Clipboard() { return clipboard_; }
    const EditorClipboard& Clipboard() const { return clipboard_; }
    ItemDrag& Drag() { return drag_; }
    const ItemDrag& Drag() const { return drag_; }
    OutlineFind& Find() { return find_; }
    const OutlineFind& Find() const { return find_; }
    OutlineCommands& Commands() { return commands_; }
    const OutlineCommands& Commands() const { return commands_; }

    // CommandTarget
    bool UpdateCommand(platform::CommandId id, platform::CommandState& state) override;
    bool ExecuteCommand(platform::CommandId id) override;
    bool ExecuteValueCommand(platform::CommandId id, const QVariant& value) override;

    // A general change of the document (hints 0, 1 and 4).
    void OnUpdate(platform::View* sender, int hint, void* object) override;

    // OutlineDocumentView
    void WriteSettingsToHeader(COutlineMan& outline) override;
    bool ReloadDocument() override;

private:
    EditorState s_;
    OutlineLayout layout_;
    OutlinePainter painter_;
    CaretSelection selection_;
    OutlineEditing editing_;
    ItemAttachments attachments_;
    EditorClipboard clipboard_;
    ItemDrag drag_;
    OutlineFind find_;
    OutlineCommands commands_;
};
