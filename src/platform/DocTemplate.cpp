/*
 * Creates, owns and looks up the template's documents. NewDocument and OpenDocumentFile build a
 * document with the factory and attach it to this template. The document is kept only when its own
 * new or open step succeeds. Ownership lives in documents_, so erasing an entry destroys the
 * document.
 */
#include "platform/DocTemplate.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>

#include "platform/Document.h"
#include "platform/View.h"

namespace platform {

namespace {

// Absolute and cleaned, so "notes/../a.orv" and "a.orv" from the same working directory compare
// equal; an empty path stays empty, so untitled documents never match.
QString CleanPath(const QString& path) {
    return path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

}  // namespace

DocTemplate::DocTemplate(QString documentExtension, QString templateExtension,
                         QString untitledBase, Factory factory)
    : documentExtension_(std::move(documentExtension)),
      templateExtension_(std::move(templateExtension)),
      untitledBase_(std::move(untitledBase)),
      factory_(std::move(factory)) {}

DocTemplate::~DocTemplate() = default;

QString DocTemplate::NextUntitledTitle() {
    // Pre-increment: the first call gives the base followed by "1".
    return untitledBase_ + QString::number(++untitledCount_);
}

Document* DocTemplate::NewDocument() {
    if (!factory_) return nullptr;
    std::unique_ptr<Document> doc = factory_();
    if (!doc) return nullptr;
    // Set before NewDocument runs, so the document can reach its template from inside its own new
    // step.
    doc->template_ = this;
    // The title is known before newDocument runs, so a document may take it as its own.
    doc->SetTitle(NextUntitledTitle());
    // On failure the unique_ptr destroys the document; the untitled number is already used up.
    if (!doc->NewDocument()) return nullptr;
    documents_.push_back(std::move(doc));
    return documents_.back().get();
}

Document* DocTemplate::OpenDocumentFile(const QString& path) {
    if (Document* open = FindOpenDocument(path)) {
        if (View* v = open->FirstView()) v->Activate();
        return open;
    }
    if (!factory_) return nullptr;
    std::unique_ptr<Document> doc = factory_();
    if (!doc) return nullptr;
    doc->template_ = this;
    if (!doc->OpenDocument(path)) return nullptr;
    // Set again through the virtual setter once the open has succeeded, so a document that
    // overrides SetPathName sees the path.
    doc->SetPathName(path);
    documents_.push_back(std::move(doc));
    return documents_.back().get();
}

Document* DocTemplate::Adopt(std::unique_ptr<Document> doc) {
    if (!doc) return nullptr;
    doc->template_ = this;
    documents_.push_back(std::move(doc));
    return documents_.back().get();
}

Document* DocTemplate::FindOpenDocument(const QString& path) const {
    const QString wanted = CleanPath(path);
    if (wanted.isEmpty()) return nullptr;
    for (const auto& d : documents_)
        if (CleanPath(d->PathName()) == wanted) return d.get();
    return nullptr;
}

bool DocTemplate::CloseDocument(Document* doc) {
    if (!doc || !doc->CanClose()) return false;
    RemoveDocument(doc);
    return true;
}

void DocTemplate::RemoveDocument(Document* doc) {
    auto it = std::find_if(documents_.begin(), documents_.end(),
                           [doc](const auto& d) { return d.get() == doc; });
    if (it != documents_.end()) documents_.erase(it);
}

void DocTemplate::CloseAll() { documents_.clear(); }

}  // namespace platform
