#pragma once
// What the documents of the main window ask of the application: no library and no
// categories yet; new outlines are saved in the user's documents folder. The window sets
// the flags of its batch saves (Save All, the automatic save), under which documents
// save without asking.

#include <QStandardPaths>

#include "storage/document/DocumentHost.h"

class CAppDocumentHost : public CDocumentHost {
public:
    CCategoryList* Categories() override { return nullptr; }
    const OutlinePreferences* OutlinePrefs() override { return nullptr; }
    CRootList* Roots() override { return nullptr; }
    // The current user's data folder; the documents folder until the program names one.
    QString DataFolder() override {
        return dataFolder_.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) : dataFolder_;
    }
    bool IsSaveAllRunning() override { return saveAll_; }
    bool IsAutoSaveRunning() override { return autoSave_; }
    bool IsSyncRunning() override { return sync_; }
    void RefreshFileList(const QString&) override {}
    void RefreshCategoryUI() override {}
    void ReopenInPlace(COrvelleDoc*, const QString&) override {}
    void AddToRecentFiles(const QString&) override {}
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}

    void SetSaveAllRunning(bool on) { saveAll_ = on; }
    void SetAutoSaveRunning(bool on) { autoSave_ = on; }
    void SetSyncRunning(bool on) { sync_ = on; }
    void SetDataFolder(const QString& folder) { dataFolder_ = folder; }
    // A drag in the files list holds the automatic save back (there is no list yet).
    bool IsFileListDragging() const { return false; }

private:
    bool saveAll_ = false;
    bool autoSave_ = false;
    bool sync_ = false;
    QString dataFolder_;
};
