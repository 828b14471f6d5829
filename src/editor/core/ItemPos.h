#pragma once
// A place in an outline window: a visual column and row inside the text of one item.

#include <cstdint>

#include "text/TextPos.h"
#include "model/OutlineNode.h"

struct ItemPos {
    int32_t col = -1;
    int32_t row = -1;
    COutlineNode* node = nullptr;

    bool IsValid() const { return node && col >= 0 && row >= 0; }
    RowPos Row() const { return RowPos{col, row}; }
    bool operator==(const ItemPos&) const = default;
};

// A place that survives re-wrapping: a character of a hard line of one item.
struct LogicalPos {
    TextPos pos;
    COutlineNode* node = nullptr;
};

// What lies under a point of the window.
struct HitResult {
    enum Kind { Checkbox = 0, Mark = 1, Text = 2, Note = 3, Picture = 4, TitleBand = 5, Nothing = 6, Elsewhere = 7 };
    Kind kind = Nothing;
    COutlineNode* node = nullptr;
    int32_t col = 0;
    int32_t row = 0;
    bool inText = false;
};
