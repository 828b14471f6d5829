#pragma once
// What an outline document needs from the application, in one place: the category list,
// the preferences the outline reads (the current category among them), the library roots,
// the data folder, which batch save is running, and the refreshes that follow a save.
// The application implements it on the UI thread; tests implement it directly.
// A host must outlive every document made with it.

#include <QString>

#include "config/SaveFlags.h"
#include "platform/Prompter.h"

class CCategoryList;
class COrvelleDoc;
class CRootList;
class OutlinePreferences;
namespace recovery {
class RecoveryWriter;
}

class CDocumentHost {
public:
    virtual ~CDocumentHost() = default;

    // The application's category list; null when there is none yet (then every category
    // reads as unknown and nothing is added).
    virtual CCategoryList* Categories() = 0;
    // The preferences every outline reads (font of a new outline, current category, ...);
    // null for the built-in defaults.
    virtual const OutlinePreferences* OutlinePrefs() = 0;
    // The library roots that saves refresh; null when no library is built.
    virtual CRootList* Roots() = 0;
    // The current user's data folder, read at the moment it is needed.
    virtual QString DataFolder() = 0;

    // While "Save All" runs, every save refreshes the file's library entry and closing
    // saves without asking; while the automatic save or a sync runs, closing saves
    // without asking.
    virtual bool IsSaveAllRunning() = 0;
    virtual bool IsAutoSaveRunning() = 0;
    virtual bool IsSyncRunning() = 0;
    // The application's save switches (silent save, no list refresh after a save), which
    // its batch saves and its sync set; null: none is ever set.
    virtual const config::SaveFlags* Saving() { return nullptr; }
    // While a sync works on the data folder, a file written there would be overwritten by
    // the sync, or taken for one of its own: a save to path waits when this says so. The
    // document then calls SaveHeld, and the host tells the user and saves it once the sync
    // has ended; the document stays modified meanwhile.
    virtual bool HoldsSaveTo(const QString& path) {
        (void)path;
        return false;
    }
    virtual void SaveHeld(COrvelleDoc* doc) { (void)doc; }

    // Refreshes the outline files list; selects selectPath when it is not empty.
    virtual void RefreshFileList(const QString& selectPath) = 0;
    // A save appended a category to the list: the category box (and every open document,
    // through ReplaceDocCategory) follows it.
    virtual void RefreshCategoryUI() = 0;
    // Closes doc's window and opens path in its place. doc may be destroyed inside this
    // call, so the document calls it last and touches nothing of itself afterwards.
    virtual void ReopenInPlace(COrvelleDoc* doc, const QString& path) = 0;
    // A document's file was written under path by the user's save: the recently used list.
    virtual void AddToRecentFiles(const QString& path) = 0;
    // Brackets a save that the user waits for.
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    // Where documents keep recovery copies of their unsaved changes; null: they keep none.
    virtual recovery::RecoveryWriter* Recovery() { return nullptr; }
    // Whom the documents ask and tell: the application's prompter.
    virtual platform::Prompter& Prompter() = 0;
};

// A host with nothing around the document: no library, no categories, the built-in
// preferences, no data folder, nobody to ask unless a prompter is given. For a document
// shown on its own (benchmarks, tests).
class CNoDocumentHost : public CDocumentHost {
public:
    // Not owned; must outlive its use. Null: every question gets its safest answer.
    void SetPrompter(platform::Prompter* prompter) { prompter_ = prompter; }
    platform::Prompter& Prompter() override { return prompter_ ? *prompter_ : silent_; }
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

private:
    platform::SilentPrompter silent_;
    platform::Prompter* prompter_ = nullptr;
};
