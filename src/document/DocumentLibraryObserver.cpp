/*
 * Passes the library's move and rename notices to the open document at the old path, and only when
 * that document is an outline document; otherwise nothing happens.
 */
#include "document/DocumentLibraryObserver.h"

#include "platform/DocTemplate.h"
#include "document/COrvelleDoc.h"

void CDocumentLibraryObserver::OnFileMoved(const QString& oldPath, const QString& newPath) {
    if (auto* doc = dynamic_cast<COrvelleDoc*>(docs_.FindOpenDocument(oldPath))) doc->FollowMovedFile(newPath);
}

void CDocumentLibraryObserver::OnFileRenamed(const QString& oldPath, const QString& newPath, const QString& title) {
    if (auto* doc = dynamic_cast<COrvelleDoc*>(docs_.FindOpenDocument(oldPath))) doc->TakeRenamedFile(title, newPath);
}
