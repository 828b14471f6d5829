// Recovery copies in the window: kept while outlines have unsaved changes, offered back
// after a run that did not end normally.
#include <QDir>
#include <QLocale>

#include "app/frame/CMainFrame.h"
#include "document/COrvelleDoc.h"
#include "document/RecoveryStore.h"
#include "document/RecoveryWriter.h"

namespace {

// %1: the outline (its file, or its title for one never saved); %2: when the copy was written.
const QString kRecoveredChanges = QStringLiteral(
    "Orvelle did not end normally: changes to %1 were not saved, but a copy of them from %2 was kept.\n\n"
    "Restore opens the outline with these changes; Discard deletes the copy.");
// %1: the title; %2: the file.
const QString kOutlineFile = QStringLiteral("\"%1\" (%2)");
const QString kNewOutline = QStringLiteral("the new outline \"%1\"");
// %1: what the copy belonged to; %2: where the unreadable copy was put.
const QString kCopyUnreadable =
    QStringLiteral("The recovered copy of %1 could not be read; it was set aside as %2.");

QString Naming(const recovery::RecoveryCopy& copy) {
    const QString title = copy.title.isEmpty() ? QStringLiteral("Untitled") : copy.title;
    if (copy.originalPath.isEmpty()) return kNewOutline.arg(title);
    return kOutlineFile.arg(title, QDir::toNativeSeparators(copy.originalPath));
}

}  // namespace

void CMainFrame::KeepRecoveryCopies(bool on) { host_.KeepRecoveryCopies(on, userKey_); }

bool CMainFrame::RestoreRecovered(const recovery::RecoveryCopy& copy) {
    auto doc = std::make_unique<COrvelleDoc>(host_);
    if (!doc->OpenRecoveredCopy(copy)) return false;
    if (!doc->PathName().isEmpty()) {
        // One window per file: an unchanged one (reopened at start) gives way to the
        // recovered text; one with changes of its own keeps its file, and the recovered
        // text becomes an outline of its own.
        if (COrvelleDoc* open = DocumentOf(doc->PathName())) {
            if (open->IsModified()) doc->DetachFromFile();
            else CloseQuietly(open);
        }
    }
    auto* shown = static_cast<COrvelleDoc*>(template_.Adopt(std::move(doc)));
    AddViewFor(shown);
    return true;
}

int CMainFrame::OfferRecoveredOutlines() {
    recovery::RecoveryWriter* writer = host_.Recovery();
    if (!writer) return 0;
    // Copies of documents closed a moment ago may still be on their way out.
    writer->WaitIdle();
    recovery::RecoveryStore store(writer->Folder());
    QStringList problems;
    const std::vector<recovery::RecoveryCopy> copies = store.List(&problems);
    std::vector<QString> ownIds;
    for (COrvelleDoc* doc : DocumentsAndHiddenCabinet())
        if (doc->HasRecoveryCopy()) ownIds.push_back(doc->RecoveryId());
    int restored = 0;
    for (const recovery::RecoveryCopy& copy : copies) {
        if (std::find(ownIds.begin(), ownIds.end(), copy.id) != ownIds.end()) continue;
        const QString when = QLocale::system().toString(copy.written.toLocalTime(), QLocale::ShortFormat);
        switch (prompter_.Ask(kRecoveredChanges.arg(Naming(copy), when),
                              platform::PromptButtons::RestoreDiscard, platform::PromptIcon::Question)) {
        case platform::PromptAnswer::Restore:
            if (RestoreRecovered(copy)) {
                ++restored;
            } else {
                const QString kept = store.SetAside(copy.id);
                problems << kCopyUnreadable.arg(Naming(copy),
                                                QDir::toNativeSeparators(kept.isEmpty() ? copy.copyPath : kept));
            }
            break;
        case platform::PromptAnswer::Discard: store.Remove(copy.id); break;
        default: break;  // kept for the next start
        }
    }
    for (const QString& problem : problems)
        prompter_.Ask(problem, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
    Refresh();
    return restored;
}
