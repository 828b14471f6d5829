/*
 * Keeps the two-way link between a document and its views consistent. AddView and RemoveView
 * update both the document's list and the view's document pointer. Whichever side is destroyed
 * first unhooks itself from the other.
 */
#include "platform/Document.h"

#include <algorithm>

#include "platform/View.h"

namespace platform {

View::~View() {
    if (document_) document_->RemoveView(this);
}

Document::Document() = default;

Document::~Document() {
    // Clears each view's back pointer, so a view that outlives its document does not call
    // RemoveView on it.
    for (View* v : views_) v->document_ = nullptr;
}

void Document::SetTitle(const QString& title) { title_ = title; }

void Document::SetPathName(const QString& path) { pathName_ = path; }

void Document::SetModified(bool modified) { modified_ = modified; }

void Document::AddView(View* view) {
    if (!view || std::find(views_.begin(), views_.end(), view) != views_.end()) return;
    // A view already shown by another document is detached from it first, so it belongs to one
    // document at a time.
    if (view->document_) view->document_->RemoveView(view);
    views_.push_back(view);
    view->document_ = this;
}

void Document::RemoveView(View* view) {
    auto it = std::find(views_.begin(), views_.end(), view);
    if (it == views_.end()) return;
    views_.erase(it);
    view->document_ = nullptr;
}

void Document::UpdateAllViews(View* sender, int hint, void* object) {
    // A view may close itself in onUpdate; walk a copy.
    const std::vector<View*> views = views_;
    for (View* v : views)
        if (v != sender) v->OnUpdate(sender, hint, object);
}

bool Document::NewDocument() {
    DeleteContents();
    pathName_.clear();
    modified_ = false;
    return true;
}

bool Document::OpenDocument(const QString& path) {
    DeleteContents();
    modified_ = false;
    pathName_ = path;
    return true;
}

bool Document::SaveDocument(const QString& path) {
    modified_ = false;
    pathName_ = path;
    return true;
}

bool Document::CanClose() { return true; }

bool Document::SaveTo(const QString& path, bool replace) {
    // Example: SaveTo("", true) on a document read from a.orv saves to a.orv; a new document with
    // no path name, given an empty path, fails.
    const QString target = path.isEmpty() ? pathName_ : path;
    if (target.isEmpty()) return false;
    if (!SaveDocument(target)) return false;
    if (replace) pathName_ = target;
    return true;
}

}  // namespace platform
