#pragma once
// What the clipboard offers for pasting, kept up to date as the clipboard changes.
// The commands' states are refreshed after every key; on X11 each look at the clipboard
// asks the X server who owns the selection and which formats it has, a round trip that
// cost more than the key itself. The offer is read once per change of the clipboard
// instead, and lives with the application's clipboard object, which is as shared as the
// clipboard it mirrors.
#include "editor/core/OutlineClipboard.h"

class QClipboard;

namespace outlineclip {

struct Offer {
    PasteKind kind = PasteKind::None;
    bool items = false;  // the program's own block of items is among the formats
};

// The clipboard's current offer; None when there is no clipboard (no GUI application).
Offer CurrentOffer();

}  // namespace outlineclip
