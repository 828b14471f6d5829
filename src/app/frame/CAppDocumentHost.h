#pragma once
// What the documents of the main window ask of the application: the library and the
// categories of the files pane, the user's preferences, and the folder new outlines go to
// (the user's documents folder until the program names a data folder). The window sets
// the flags of its batch saves (Save All, the automatic save), under which documents
// save without asking.

#include <functional>
#include <memory>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "config/CPreferences.h"
#include "model/OutlinePreferences.h"
#include "library/ui/list/CFileTreeListCtrl.h"
#include "library/ui/pane/CFileViewControlBar.h"
#include "document/DocumentHost.h"
#include "document/RecoveryWriter.h"

// What outlines read of the preferences: the user's record once the program gives one
// (the built-in values before), and the category the files pane has chosen for new
// outlines. Asked at each use, so a change of preferences or of user applies at once.
class AppOutlinePreferences : public OutlinePreferences {
public:
    void SetPreferences(const CPreferences* prefs) { prefs_ = prefs; }
    void SetPane(CFileViewControlBar* pane) { pane_ = pane; }
    platform::LogFont OutlineFont() const override { return prefs_ ? prefs_->GetOutlineFont() : defaults_.OutlineFont(); }
    uint32_t WindowTextColor() const override { return prefs_ ? prefs_->GetDefaultTextColor() : defaults_.WindowTextColor(); }
    bool AutoChecking() const override { return prefs_ && prefs_->GetAutoChecking() != 0; }
    bool PasteInSingleNode() const override { return prefs_ && prefs_->GetPasteInSingleNode() != 0; }
    QString CurrentCategory() const override {
        return pane_ && !pane_->DataFolder().isEmpty() ? pane_->CurrentCategory() : QString();
    }

private:
    const CPreferences* prefs_ = nullptr;
    CFileViewControlBar* pane_ = nullptr;
    DefaultOutlinePreferences defaults_;
};

class CAppDocumentHost : public CDocumentHost {
public:
    // The library the files pane shows; none before the pane has one.
    CCategoryList* Categories() override { return HasLibrary() ? &pane_->Categories() : nullptr; }
    const OutlinePreferences* OutlinePrefs() override { return &outlinePrefs_; }
    AppOutlinePreferences& OutlinePreferencesOf() { return outlinePrefs_; }
    CRootList* Roots() override { return HasLibrary() ? &pane_->Roots() : nullptr; }
    // The current user's data folder; the documents folder until the program names one.
    QString DataFolder() override {
        return dataFolder_.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) : dataFolder_;
    }
    bool IsSaveAllRunning() override { return saveAll_; }
    bool IsAutoSaveRunning() override { return autoSave_; }
    bool IsSyncRunning() override { return sync_; }
    const config::SaveFlags* Saving() override { return saving_; }
    bool HoldsSaveTo(const QString& path) override {
        if (holdFolder_.isEmpty() || path.isEmpty()) return false;
        const QString file = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        return file == holdFolder_ || file.startsWith(holdFolder_ + QLatin1Char('/'));
    }
    void SaveHeld(COrvelleDoc* doc) override {
        if (saveHeld_) saveHeld_(doc);
    }
    void RefreshFileList(const QString& selectPath) override {
        if (!HasLibrary()) return;
        pane_->RefreshList();
        if (!selectPath.isEmpty()) pane_->List()->SelectFile(selectPath);
    }
    void RefreshCategoryUI() override {
        if (HasLibrary()) pane_->RefreshList();
    }
    void ReopenInPlace(COrvelleDoc* doc, const QString& path) override {
        if (reopenInPlace_) reopenInPlace_(doc, path);
    }
    void AddToRecentFiles(const QString&) override {}
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    recovery::RecoveryWriter* Recovery() override { return recovery_.get(); }
    platform::Prompter& Prompter() override { return *prompter_; }
    // The window's prompter (not owned; must outlive the host); null: nobody is asked.
    void SetPrompter(platform::Prompter* prompter) { prompter_ = prompter ? prompter : &silent_; }

    // Recovery copies of the documents' unsaved changes, for userKey (off by default, so
    // a window made for a test or a benchmark leaves no files behind).
    void KeepRecoveryCopies(bool on, const QString& userKey) {
        if (!on) {
            recovery_.reset();
            return;
        }
        if (!recovery_) recovery_ = std::make_unique<recovery::RecoveryWriter>();
        recovery_->SetUser(userKey);
    }

    void SetSaveAllRunning(bool on) { saveAll_ = on; }
    void SetAutoSaveRunning(bool on) { autoSave_ = on; }
    void SetSyncRunning(bool on) { sync_ = on; }
    // The application's save switches (not owned; must outlive the host); null: none.
    void SetSaving(const config::SaveFlags* flags) { saving_ = flags; }
    // Saves into folder (and below it) wait from now on; an empty folder lets them go.
    void HoldSavesTo(const QString& folder) {
        holdFolder_ = folder.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    }
    void SetSaveHeldSink(std::function<void(COrvelleDoc*)> f) { saveHeld_ = std::move(f); }
    void SetPane(CFileViewControlBar* pane) {
        pane_ = pane;
        outlinePrefs_.SetPane(pane);
    }
    void SetReopenInPlace(std::function<void(COrvelleDoc*, const QString&)> f) { reopenInPlace_ = std::move(f); }
    void SetDataFolder(const QString& folder) { dataFolder_ = folder; }
    // A drag in the files list holds the automatic save back (there is no list yet).
    bool IsFileListDragging() const { return false; }

private:
    bool saveAll_ = false;
    bool autoSave_ = false;
    bool HasLibrary() const { return pane_ && !pane_->DataFolder().isEmpty(); }

    bool sync_ = false;
    const config::SaveFlags* saving_ = nullptr;
    platform::SilentPrompter silent_;
    platform::Prompter* prompter_ = &silent_;
    QString holdFolder_;
    std::function<void(COrvelleDoc*)> saveHeld_;
    QString dataFolder_;
    CFileViewControlBar* pane_ = nullptr;
    AppOutlinePreferences outlinePrefs_;
    std::function<void(COrvelleDoc*, const QString&)> reopenInPlace_;
    // Outlives every document of the window (the window's documents are destroyed before
    // its host), so each can still remove its copy when it goes.
    std::unique_ptr<recovery::RecoveryWriter> recovery_;
};
