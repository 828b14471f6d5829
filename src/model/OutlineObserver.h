#pragma once
// What an outline tells the one view that shows it, one virtual per kind of change. The
// outline calls these while it changes (see COutlineMan::SetObserver); an observer must
// not change the outline from inside them.

#include "model/OutlineNode.h"

class OutlineObserver {
public:
    using Node = COutlineNode;
    virtual ~OutlineObserver() = default;

    // node is about to be detached by a deletion (or an undone insertion).
    virtual void ItemDetaching(Node* node) = 0;
    // A range of node's text was inserted, replaced or deleted.
    virtual void TextChanged(Node* node) = 0;
    // The item's note changed length or it gained or lost its drawing: its markers and
    // so its text width change.
    virtual void MarkersChanged(Node* node) = 0;
    // node was inserted or re-inserted.
    virtual void ItemInserted(Node* node) = 0;
    // The widest ordinal of level (0..9) grew, so its number column may be wider.
    virtual void NumberWidthChanged(int level) = 0;
    // node's check mark is about to change.
    virtual void CheckChanging(Node* node) = 0;
};
