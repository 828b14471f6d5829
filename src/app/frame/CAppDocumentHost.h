#pragma once
// What the documents of the first program window ask of the application: no library, no
// categories yet; new outlines are saved in the user's documents folder.

#include <QStandardPaths>

#include "storage/document/DocumentHost.h"

class CAppDocumentHost : public CDocumentHost {
public:
    CCategoryList* Categories() override { return nullptr; }
    const OutlinePreferences* OutlinePrefs() override { return nullptr; }
    CRootList* Roots() override { return nullptr; }
    QString DataFolder() override { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }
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
