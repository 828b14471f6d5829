// The filing cabinet: a scratch outline per user in a fixed file beside the library. It is
// an ordinary document held by the window without a tab of its own until it is shown, so
// copying items into it never disturbs the outline being worked on.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "config/DataFolders.h"
#include "app/frame/CMainFrame.h"
#include "model/UndoMan.h"
#include "document/COrvelleDoc.h"
#include "document/DocumentTexts.h"

namespace {

const QString kCabinetCorrupted = QStringLiteral("The Filing cabinet is corrupted");

// An unreadable cabinet may still hold items a person can recover by hand, so it is set
// aside under a name of its own rather than written over. The extension keeps it out of
// the library's roots and the sync.
bool SetAside(const QString& path) {
    const QFileInfo info(path);
    const QString base = info.absolutePath() + QStringLiteral("/FilingCabinet.unreadable");
    QString target = base + QStringLiteral(".xml");
    for (int n = 2; QFileInfo::exists(target); ++n) target = base + QStringLiteral("-%1.xml").arg(n);
    return QFile::rename(path, target);
}

}  // namespace

COrvelleDoc* CMainFrame::GetFilingCabinet() {
    if (cabinet_) return cabinet_;
    const QString folder = filesList_->DataFolder();
    if (folder.isEmpty()) return nullptr;
    const QString path = QDir(folder).filePath(config::kFilingCabinetFile);

    auto make = [this] {
        auto doc = std::make_unique<COrvelleDoc>(host_);
        doc->SetFilingCabinet(true);
        return doc;
    };
    std::unique_ptr<COrvelleDoc> doc;
    if (QFileInfo::exists(path)) {
        doc = make();
        if (!doc->OpenDocument(path)) {
            doc.reset();
            prompter_.Ask(kCabinetCorrupted, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
            if (!SetAside(path)) {
                // Nothing may be written over a file that could not be kept.
                prompter_.Ask(doctexts::kSaveFailed.arg(QDir::toNativeSeparators(path)),
                              platform::PromptButtons::Ok, platform::PromptIcon::Error);
                return nullptr;
            }
        }
    }
    if (!doc) {
        doc = make();
        if (!doc->NewDocument()) return nullptr;
    }
    doc->SetFilingCabinet(true);
    doc->SetPathName(path);
    doc->SetModified(false);
    cabinet_ = static_cast<COrvelleDoc*>(template_.Adopt(std::move(doc)));
    // Written at once, so the cabinet is on disk from its first use on.
    if (!cabinet_->SaveSilently())
        prompter_.Ask(doctexts::kSaveFailed.arg(QDir::toNativeSeparators(path)), platform::PromptButtons::Ok,
                      platform::PromptIcon::Error);
    return cabinet_;
}

void CMainFrame::ShowFilingCabinet() {
    COrvelleDoc* doc = GetFilingCabinet();
    if (!doc) return;
    if (!doc->FirstView()) {
        AddViewFor(doc);
        return;
    }
    for (QMdiSubWindow* w : mdi_->subWindowList()) {
        auto* view = qobject_cast<COrvelleView*>(w->widget());
        if (view && view->Document() == doc) {
            mdi_->setActiveSubWindow(w);
            view->setFocus();
        }
    }
    Refresh();
}

void CMainFrame::ClearFilingCabinet() {
    COrvelleDoc* doc = GetFilingCabinet();
    if (!doc) return;
    // A shown cabinet's window lets go of the items before they go, and takes up the
    // new empty outline after. Reset takes the history with it: a clear cannot be undone.
    std::vector<COrvelleView*> views;
    for (QMdiSubWindow* w : mdi_->subWindowList())
        if (auto* view = qobject_cast<COrvelleView*>(w->widget()); view && view->Document() == doc) views.push_back(view);
    for (COrvelleView* view : views) view->Editor().Close();
    doc->GetOutline().Reset();
    for (COrvelleView* view : views) {
        view->Editor().OpenOutline(&doc->GetOutline());
        view->viewport()->update();
    }
    doc->SetModified(true);
    doc->UpdateAllViews(nullptr, 1);
    Refresh();
}

bool CMainFrame::AppendToCabinet(const QString& fragment) {
    COrvelleDoc* doc = GetFilingCabinet();
    if (!doc) return false;
    COutlineMan& outline = doc->GetOutline();
    outline.BeginAction(UndoAction::CopyToCabinet);
    // Always after the last item, as a top-level item; an empty cabinet takes it first.
    const int where = outline.GetLastDisplayed() ? 2 : 0;
    auto* first = outline.InsertFragmentAt(where, 0, nullptr, fragment, true);
    outline.EndAction();
    outline.AfterChange(true);
    doc->SetModified(true);
    doc->UpdateAllViews(nullptr, 4);
    Refresh();
    return first != nullptr;
}

std::vector<COrvelleDoc*> CMainFrame::DocumentsAndHiddenCabinet() const {
    std::vector<COrvelleDoc*> docs = Documents();
    if (cabinet_ && !cabinet_->FirstView()) docs.push_back(cabinet_);
    return docs;
}

void CMainFrame::DropHiddenCabinet() {
    if (!cabinet_ || cabinet_->FirstView()) return;
    COrvelleDoc* doc = cabinet_;
    cabinet_ = nullptr;
    template_.RemoveDocument(doc);
}
