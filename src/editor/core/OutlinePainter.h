#pragma once
// Paints the title band and the rows (checkboxes, marks, numbers, text, selection,
// markers) onto a QPainter, in the colours of the page.

#include "editor/core/EditorState.h"

class OutlineEditor;

class OutlinePainter {
public:
    using Node = COutlineNode;
    OutlinePainter(OutlineEditor& editor, EditorState& state) : ed_(editor), s_(state) {}

    // The text colour as the page shows it: the outline's own, or when that would not
    // read on the page (black kept in an outline shown on a dark page) its counterpart.
    QColor ShownTextColor() const;
    QColor GetColor(int index) const;
    // --- painting -----------------------------------------------------------------------
    // Paints the client area in document columns [0, width): the widget shows the
    // columns from HorizontalPos on.
    void Paint(QPainter& painter, int width, int height);

    // For the other parts of the editor.

private:
    OutlineEditor& ed_;
    EditorState& s_;
};
