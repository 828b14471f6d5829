#pragma once
// The document of one outline window: a new outline, an outline document (".orv"), a
// template (".ort"), a document from the Conflicts folder, or the filing cabinet. It ties
// the outline to the new/open/save/close flow and to the library: a new outline gets its
// file name from its title at the first save, a saved one keeps its file name, and every
// save brings the file's library entry up to date.
//
// Contracts:
// - A failed save returns false and changes nothing but the outline's header fields that
//   the save itself writes; the document stays modified and the old file stays whole (the
//   store writes through a temporary file). No flow deletes a file that existed before.
// - While the document has unsaved changes and its host keeps recovery copies, a copy of
//   the outline is written a few seconds after a change that is not in one yet (never
//   more often than that); a save, a close (whatever became of the changes) or a reload
//   removes it. A change itself costs no more than a look at a timer.
// - CanClose answers false ("stop") whenever closing would lose changes: Cancel, or a
//   save that failed.
// - Questions go through the host's prompter.

#include <memory>

#include <QElapsedTimer>
#include <QString>

#include "model/OutlineMan.h"
#include "platform/Document.h"
#include "platform/LogFont.h"

class CDocumentHost;
class QTimer;
namespace recovery {
struct RecoveryCopy;
}

class COrvelleDoc : public platform::Document {
public:
    // The outline of this document: tells the document when it becomes (un)modified.
    class CDocOutline : public COutlineMan {
    public:
        explicit CDocOutline(COrvelleDoc* doc) : doc_(doc) {}
        void OnModified(bool modified) override;

    private:
        COrvelleDoc* doc_;
    };

    // host is not owned and must outlive the document.
    explicit COrvelleDoc(CDocumentHost& host);
    ~COrvelleDoc() override;

    // --- the document flow (overrides of the platform's document) -------------------------
    // The title field takes text only while it is empty (the filing cabinet's is always
    // "Filing Cabinet"); the window title then shows the title field.
    void SetDocTitle(const QString& text);
    // Ignored for a document from the Conflicts folder, which so never asks to be saved.
    void SetModified(bool flag) override;
    // A new outline with one empty item, "Unfiled", a fresh DocUID, titled with the
    // default title the template gave the window.
    bool NewDocument() override;
    // False when another open document has path (that one's window is activated) or the
    // file does not load.
    bool OpenDocument(const QString& path) override;
    // Writes the outline to path; the document is then saved and no longer new. False
    // also when the host holds saves to path back for now (SaveWasHeld tells).
    bool SaveDocument(const QString& path) override;
    // The last SaveDocument wrote nothing because the host holds saves back: no failure
    // to report, the host saves the document later.
    bool SaveWasHeld() const { return saveHeld_; }
    // True ("continue") when the document may close.
    bool CanClose() override;
    // Save or Save As without a file dialog. An empty path means the current path name;
    // a document without one (and replace set) goes to the new-file folder (else the data
    // folder) under its window title up to the first character a file name cannot hold,
    // numbered when taken. With replace the document takes the path; without it the file
    // is a copy and the document keeps its own. False when nothing could be written.
    bool SaveTo(const QString& path, bool replace) override;

    // Saves under the current path, or under a path made from the title for a new outline;
    // a category the list lacks is added first. False when the save fails.
    bool SaveWithTitle();
    // The same without the category step and without asking, for "Save All", the
    // automatic save and a sync; the filing cabinet is only written.
    bool SaveSilently();
    // A free path for title: the current path's folder, else the new-file folder, else
    // the data folder; the template or document extension. False (path unchanged) when
    // there is no folder or no free name.
    bool MakePathFromTitle(QString& path, const QString& title, bool showErrors);
    // A category oldName was renamed to newName (or removed, or added): the outline's
    // category follows when it was oldName; an unknown category becomes "Unfiled".
    void ReplaceDocCategory(const QString& oldName, const QString& newName);
    // --- recovery copies ---------------------------------------------------------------------
    // Fills this (new, empty) document from a recovery copy: the outline of the copy's file
    // when that file still exists, else a new outline; either way with the recovered text,
    // modified, and owning the copy (removed once the changes are saved or given up).
    // False when the copy does not read as an outline; the document is then empty and is
    // to be discarded.
    bool OpenRecoveredCopy(const recovery::RecoveryCopy& copy);
    // Lets go of the file: the document becomes a new outline that its next save writes
    // to a file of its own (a recovered copy whose file is open elsewhere).
    void DetachFromFile();
    // Writes the recovery copy now when one is due (what the timer does).
    void WriteRecoveryCopy();
    // The id of the document's recovery copy; empty before the first one.
    const QString& RecoveryId() const { return recoveryId_; }
    // A copy of this document is on disk (or on its way there).
    bool HasRecoveryCopy() const { return recoveryWritten_; }

    // "Save As Template": writes the outline as a template and reopens it in place.
    // Returns true when the template was written; the filing cabinet is never saved as one.
    bool SaveAsTemplate();

    // --- titles ----------------------------------------------------------------------------
    const QString& GetDocTitle() const { return docTitle_; }
    // The user edited the title: outline, title field and window follow and the document
    // becomes modified. Empty or unchanged text, and any text for the cabinet, change
    // nothing (false).
    bool ChangeTitle(const QString& text);
    // The library gave the file a new title and path (it already wrote the file).
    void TakeRenamedFile(const QString& title, const QString& path);
    // The library moved the file to newPath (another root, a new DocUID): an unchanged
    // document is read again from there; a changed one keeps its changes and takes the
    // moved file's DocUID, so its next save goes to newPath under that identity.
    void FollowMovedFile(const QString& newPath);

    // --- kinds and folders -----------------------------------------------------------------
    bool IsFilingCabinet() const { return isFilingCabinet_; }
    // Marks the document as the filing cabinet and gives it the cabinet's title.
    void SetFilingCabinet(bool flag);
    bool IsTemplate() const { return isTemplate_; }
    bool IsConflict() const { return isConflict_; }
    const QString& GetNewFileFolder() const { return newFileFolder_; }
    void SetNewFileFolder(const QString& folder) { newFileFolder_ = folder; }
    const platform::LogFont& GetDefaultFont() const { return defaultFont_; }

    CDocOutline& GetOutline() { return outline_; }
    const CDocOutline& GetOutline() const { return outline_; }
    CDocumentHost& Host() const { return host_; }

    // --- platform overridables -------------------------------------------------------------
    void SetTitle(const QString& title) override { SetDocTitle(title); }

protected:
    void DeleteContents() override { outline_.Clear(); }

private:
    void WriteViewSettings();
    bool IsBatchSaveRunning() const;
    bool IsConflictPath(const QString& path) const;
    QString DocumentExtension() const;
    QString TemplateExtension() const;
    // The folder a file of a document without one goes to; empty when none is known.
    QString FolderForNewFile() const;
    // The path the next SaveWithTitle/SaveSilently writes to; empty when none can be made.
    QString PathForSave();
    void EnsureCategoryListed();
    void UpdateLibrary(const QString& path);
    void RefreshListAfterSave(const QString& path);
    bool SaveCabinet();
    void ReportSaveFailure(const QString& path);
    // A change: the recovery copy is due within the delay unless a write is already due.
    void ScheduleRecoveryCopy();
    // The changes were saved or given up: no copy is due and any copy goes.
    void DropRecoveryCopy();
    // The delay is over: the copy now, or, for an outline whose copy holds the window up
    // noticeably, at the next pause in the typing (but never much later).
    void OnRecoveryTimer();

    CDocumentHost& host_;
    CDocOutline outline_;
    platform::LogFont defaultFont_;
    bool isFilingCabinet_ = false;
    QString docTitle_;
    bool isTemplate_ = false;
    QString newFileFolder_;
    bool isConflict_ = false;
    bool saveHeld_ = false;

    std::unique_ptr<QTimer> recoveryTimer_;
    QString recoveryId_;
    QString recoveryFolder_;
    bool recoveryWritten_ = false;
    // The time between copies: the writer's delay, longer for an outline whose copy takes
    // long to make, so that making copies never takes a noticeable share of the UI thread.
    int recoveryIntervalMs_ = 0;
    // How long the last copy took to make; since the last change; since a copy became due.
    qint64 recoveryCostMs_ = 0;
    QElapsedTimer lastChange_;
    QElapsedTimer recoveryDue_;
};
