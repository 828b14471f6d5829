#pragma once
// A real outline window, offscreen, over a document built from the model tests' listing.

#include <QCoreApplication>

#include "editor/COrvelleView.h"
#include "model/OutlineTestSupport.h"
#include "storage/document/COrvelleDoc.h"
#include "storage/document/DocumentHost.h"

namespace viewtest {

class NoHost : public CDocumentHost {
public:
    CCategoryList* Categories() override { return nullptr; }
    const OutlinePreferences* OutlinePrefs() override { return nullptr; }
    CRootList* Roots() override { return nullptr; }
    QString DataFolder() override { return QString(); }
    bool IsSaveAllRunning() override { return false; }
    bool IsAutoSaveRunning() override { return false; }
    bool IsSyncRunning() override { return false; }
    void RefreshFileList(const QString&) override {}
    void RefreshCategoryUI() override {}
    void ReopenInPlace(COrvelleDoc*, const QString&) override {}
    void AddToRecentFiles(const QString&) override {}
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
};

struct Window {
    explicit Window(const std::vector<std::string>& lines) : doc(host) {
        modeltest::Load(doc.GetOutline(), lines);
        view.resize(500, 300);
        view.show();
        view.OpenDocument(&doc);
        view.setFocus();
        view.activateWindow();
        QCoreApplication::processEvents();
    }
    ~Window() { doc.removeView(&view); }
    NoHost host;
    COrvelleDoc doc;
    COrvelleView view;
};

}  // namespace viewtest
