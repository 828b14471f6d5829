#pragma once
// The controls that show an outline view's state, seen from the core: the font box, the
// size box, the colour button, the heading-level slider and the numbering and divider
// galleries of the window that carries the view, and the custom numbering dialog. The
// controls give their choices to the view as commands with values; the view shows its
// state in them through this. The window implements it with widgets; tests with values.

#include <QColor>
#include <QString>

#include "model/LineNumbering.h"

struct OutlineControlState {
    QString fontFace;
    int fontSize = 0;  // points, as the size box shows them
    QColor color;
    bool bold = false, italic = false, underline = false, strikeout = false;
    int headingSlider = 0;  // 0..100
    numbering::Scheme schemeEntry = numbering::Scheme::None;
    numbering::DividerKind dividerEntry = numbering::DividerKind::None;
};

class OutlineControls {
public:
    virtual ~OutlineControls() = default;
    // The custom numbering dialog on codes; true (codes changed in place) on OK.
    virtual bool EditCustomNumbering(numbering::LevelCodes& codes) = 0;
    // The view with the focus shows its state in the controls.
    virtual void ShowControlState(const OutlineControlState& state) = 0;
};
