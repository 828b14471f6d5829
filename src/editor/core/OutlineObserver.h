#pragma once
// What a view hears from its outline, one virtual per kind of change. The outline itself
// calls a plain function with a code and a context pointer; OutlineObserverLink turns
// those calls into these, so the view never decodes codes or pointers.

#include "model/OutlineMan.h"

class OutlineObserver {
public:
    using Node = COutlineNode;
    virtual ~OutlineObserver() = default;

    virtual void ItemDetaching(Node* node) = 0;
    virtual void TextChanged(Node* node) = 0;
    // The item's note changed length or it gained or lost its drawing: its markers and
    // so its text width change.
    virtual void MarkersChanged(Node* node) = 0;
    virtual void ItemInserted(Node* node) = 0;
    virtual void NumberWidthChanged(int level) = 0;
    virtual void CheckChanging(Node* node) = 0;
};

// Registers an observer with an outline for its lifetime; the outline must outlive it.
class OutlineObserverLink {
public:
    OutlineObserverLink(COutlineMan& outline, OutlineObserver& observer);
    ~OutlineObserverLink();
    OutlineObserverLink(const OutlineObserverLink&) = delete;
    OutlineObserverLink& operator=(const OutlineObserverLink&) = delete;

private:
    static void Dispatch(void* context, int code, COutlineNode* node);

    COutlineMan& outline_;
    OutlineObserver& observer_;
};
