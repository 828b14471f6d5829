#pragma once
// A view of a document: the window side of the document/view pair. The document layer
// knows views only through this interface, so documents live and test without widgets.

namespace platform {

class Document;

class View {
public:
    virtual ~View();

    // The document this view shows; set by Document::AddView, cleared by removeView.
    Document* Doc() const { return document_; }

    // Called by Document::UpdateAllViews for every view except the sender.
    virtual void OnUpdate(View* sender, int hint, void* object) {
        (void)sender; (void)hint; (void)object;
    }
    // Asks the window that holds this view to come to the front.
    virtual void Activate() {}

private:
    friend class Document;
    Document* document_ = nullptr;
};

}  // namespace platform
