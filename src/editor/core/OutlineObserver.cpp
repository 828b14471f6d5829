/*
 * Binds an outline's plain callback to an observer's virtuals. Construction registers Dispatch
 * with the link itself as context and turns notification on, destruction undoes both, and Dispatch
 * casts the context back to reach the observer.
 */
#include "editor/core/OutlineObserver.h"

OutlineObserverLink::OutlineObserverLink(COutlineMan& outline, OutlineObserver& observer)
    : outline_(outline), observer_(observer) {
    outline_.SetNotify(&OutlineObserverLink::Dispatch, this);
    outline_.EnableNotify(true);
}

OutlineObserverLink::~OutlineObserverLink() {
    // Notification is turned off before the callback is cleared, the reverse of the constructor's
    // order.
    outline_.EnableNotify(false);
    outline_.SetNotify(nullptr, nullptr);
}

void OutlineObserverLink::Dispatch(void* context, int code, COutlineNode* node) {
    OutlineObserver& o = static_cast<OutlineObserverLink*>(context)->observer_;
    switch (code) {
    case COutlineMan::kNotifyDetaching: o.ItemDetaching(node); break;
    case COutlineMan::kNotifyTextReplaced:
    case COutlineMan::kNotifyTextInserted: o.TextChanged(node); break;
    case COutlineMan::kNotifyNoteChanged:
    case COutlineMan::kNotifyDrawingChanged: o.MarkersChanged(node); break;
    case COutlineMan::kNotifyInserted: o.ItemInserted(node); break;
    // This code carries a level rather than a node to notify about; NotifyLevel reads it from the
    // node argument.
    case COutlineMan::kNotifyWidestOrdinal: o.NumberWidthChanged(COutlineMan::NotifyLevel(node)); break;
    case COutlineMan::kNotifyCheckChanging: o.CheckChanging(node); break;
    // Codes with no virtual are ignored.
    default: break;
    }
}
