/*
 * Carries out the file list's commands on the root list, asking the user through the prompter and
 * the name asker, and reaching open documents through FileListDocuments. Each command reads the
 * paths and titles it needs from the infos it is given before changing anything, then returns a
 * CommandResult: refresh set once something may have changed on disk, and a path to select when
 * one file's new place is known. A cancelled question, a declined confirmation or an empty name
 * returns the default result, so the list does nothing. A failed step is reported through Failed
 * and still asks for a refresh. Loops over several files are bracketed by Bulk(true) and
 * Bulk(false) so the list does not rebuild between files.
 */
#include "library/ui/list/FileListCommands.h"

#include <QDir>
#include <QFileInfo>

#include "library/CFileTreeRoot.h"
#include "library/CRootList.h"
#include "library/FileNames.h"
#include "library/ui/list/FileListChoices.h"
#include "platform/Prompter.h"
#include "storage/COutlineDatabase.h"

namespace filelist {

namespace {

// completeBaseName drops the folder and only the last suffix: "a.b.outline" gives "a.b".
QString NameOf(const QString& path) { return QFileInfo(path).completeBaseName(); }

// Any answer other than Yes, including No, reads as not confirmed.
bool Confirmed(platform::Prompter& prompter, const QString& question) {
    return prompter.Ask(question, platform::PromptButtons::YesNo, platform::PromptIcon::Question) ==
           platform::PromptAnswer::Yes;
}

// A file operation that failed is said, naming the file: the library has left the files
// as they were, and the person must know the step did not happen.
void Failed(platform::Prompter& prompter, const QString& message, const QString& path,
            const QString& other = QString()) {
    // The message carries %1 for the file and, for copies and moves, %2 for the second path; each
    // arg fills the lowest placeholder still left, so the order of the two calls fixes which path
    // goes where.
    QString text = message.arg(QDir::toNativeSeparators(path));
    if (!other.isEmpty()) text = text.arg(QDir::toNativeSeparators(other));
    prompter.Ask(text, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
}

}  // namespace

QString ConflictMessage() {
    return QStringLiteral(
               "The conflicts folder holds outlines that were changed on both the desktop and the handheld. "
               "Outlines in the Conflicts folder do not synchronize, and might be over-written the next time you "
               "sync. Before making changes, please drag this outline to a different folder.") +
           QStringLiteral("\n\n");
}

FileListCommands::FileListCommands(CRootList& roots, FileListDocuments& documents, platform::Prompter& prompter,
                                   AskName askName)
    : roots_(roots), documents_(documents), prompter_(prompter), askName_(std::move(askName)) {}

// Only a non-empty path that already exists is numbered; an empty path passes through so callers
// can treat it as no target.
QString FileListCommands::NumberedIfTaken(const QString& path) const {
    if (!path.isEmpty() && FileExists(path)) return MakeNumberedName(path);
    return path;
}

CommandResult FileListCommands::Rename(const CTreeData& file, CFileTreeRoot& root) {
    // The dialog starts at the current title; a cancelled dialog returns the default result with
    // nothing touched.
    const std::optional<QString> text = askName_(QString::fromUtf16(kRenameCaption), file.GetTitle());
    if (!text) return {};
    // The rename finds the same free name before it moves the file.
    const QString newPath =
        roots_.MakeFilePath(root.GetFolder(), MakeFileTitle(text->trimmed()), root.GetKind(), file.GetPath());
    // RenameFile needs the root's own mutable info, looked up by path; a file no longer in the
    // root does nothing.
    CTreeData* info = root.Find(file.GetPath());
    if (!info) return {};
    // An empty or unchanged title renames nothing and is no failure.
    const QString title = text->trimmed();
    if (title.isEmpty() || title == file.GetTitle()) return {};
    // On failure the list refreshes but selects nothing new; on success it selects newPath.
    if (!roots_.RenameFile(info, &root, title)) {
        Failed(prompter_, QString::fromUtf16(kRenameFailed), file.GetPath());
        return {true, {}};
    }
    return {true, newPath};
}

CommandResult FileListCommands::Duplicate(const CTreeData& file, const CFileTreeRoot& root) {
    const QString source = file.GetPath();
    // Duplicate offers the file name, not the title, as the starting text.
    const std::optional<QString> text = askName_(QString::fromUtf16(kDuplicateCaption), NameOf(source));
    if (!text) return {};
    const QString title = text->trimmed();
    if (title.isEmpty()) return {};
    const QString target = roots_.MakeFilePath(root.GetFolder(), MakeFileTitle(title), root.GetKind());
    // An empty target means no path could be made; nothing is copied and there is no refresh.
    if (target.isEmpty()) return {};
    // A modified open document is saved first so the copy has its latest content; if that save
    // fails, nothing is copied and no message is shown here.
    if (!documents_.SaveIfModified(source)) return {};
    if (!roots_.DuplicateFile(source, target, title)) {
        Failed(prompter_, QString::fromUtf16(kCopyFailed), source, target);
        return {true, {}};
    }
    return {true, target};
}

CommandResult FileListCommands::Delete(const CTreeData& file) {
    const QString path = file.GetPath();
    if (!Confirmed(prompter_, QString::fromUtf16(kDeleteOneQuestion).arg(file.GetTitle()))) return {};
    // The open document is closed before removal whether or not RemoveFile then succeeds, so its
    // unsaved changes are gone either way.
    documents_.CloseWithoutSaving(path);
    if (!roots_.RemoveFile(path)) Failed(prompter_, QString::fromUtf16(kDeleteFailed), path);
    return {true, {}};
}

CommandResult FileListCommands::DeleteSeveral(const std::vector<const CTreeData*>& files) {
    QStringList paths;
    // Paths are collected before anything closes or is removed, since the infos may go away with
    // their files.
    for (const CTreeData* f : files) paths << f->GetPath();
    if (!Confirmed(prompter_, QString::fromUtf16(kDeleteSeveralQuestion).arg(paths.size()))) return {};
    Bulk(true);
    QStringList failed;
    for (const QString& path : paths) {
        documents_.CloseWithoutSaving(path);
        // A failure does not stop the loop; failed paths are gathered in native form for one
        // message.
        if (!roots_.RemoveFile(path)) failed << QDir::toNativeSeparators(path);
    }
    Bulk(false);
    // One message for all that stayed, after the rest went.
    if (!failed.isEmpty()) Failed(prompter_, QString::fromUtf16(kDeleteFailed), failed.join(QLatin1Char('\n')));
    return {true, {}};
}

CommandResult FileListCommands::DeleteSelection(const std::vector<const CTreeData*>& selectedFiles, int selectedRows) {
    // Two or more selected rows always go to DeleteSeveral, which counts only the file rows: a
    // root row and two file rows give selectedRows 3 and a question about 2 files.
    if (selectedRows > 1) return DeleteSeveral(selectedFiles);
    // Exactly one selected row that is a file deletes it alone; a single root row or no selection
    // falls through to the prompt.
    if (selectedRows == 1 && selectedFiles.size() == 1) return Delete(*selectedFiles.front());
    prompter_.Ask(QString::fromUtf16(kSelectFileMessage), platform::PromptButtons::Ok,
                   platform::PromptIcon::Information);
    return {};
}

CommandResult FileListCommands::SaveAsTemplate(const CTreeData& outline) {
    const CFileTreeRoot* templates = roots_.FindRoot(RootKind::Templates);
    if (!templates) return {};
    const QString source = outline.GetPath();
    // The template keeps the outline's file name, numbered when that name is already taken in the
    // templates folder.
    const QString target =
        NumberedIfTaken(roots_.MakeFilePath(templates->GetFolder(), NameOf(source), RootKind::Templates));
    if (target.isEmpty()) return {};
    // Refresh is asked for even when the copy fails.
    if (!roots_.CopyAsNew(source, target)) Failed(prompter_, QString::fromUtf16(kCopyFailed), source, target);
    return {true, {}};
}

CommandResult FileListCommands::NewFromTemplate(const CTreeData& templateFile, const QString& currentCategory) {
    const CFileTreeRoot* outlines = roots_.FindRoot(RootKind::Outlines);
    if (!outlines) return {};
    const QString source = templateFile.GetPath();
    const QString target = NumberedIfTaken(roots_.MakeFilePath(outlines->GetFolder(), NameOf(source), RootKind::Outlines));
    if (target.isEmpty()) return {};
    // The new outline takes the list's current category.
    if (!roots_.CopyAsNew(source, target, currentCategory)) {
        Failed(prompter_, QString::fromUtf16(kCopyFailed), source, target);
        return {true, {}};
    }
    // Opened only after a successful copy.
    documents_.Open(target);
    return {true, {}};
}

void FileListCommands::New(const CFileTreeRoot& root) {
    // Nothing is written to disk here and nothing is returned, so the list does not refresh.
    documents_.NewDocument(root.GetFolder(), root.GetKind() == RootKind::Templates);
}

CommandResult FileListCommands::ChangeCategory(const std::vector<const CTreeData*>& files, const QString& category) {
    QStringList paths;
    for (const CTreeData* f : files) {
        // Files that already have the category are skipped, so choosing the same category again
        // writes nothing.
        if (f->GetCategory() != category) paths << f->GetPath();
    }
    for (const QString& path : paths) {
        // A file that cannot be changed is reported and skipped: its open document and its info
        // are left as they were.
        if (!SetFileCategory(path, true, QString(), category)) {
            Failed(prompter_, QString::fromUtf16(kCategoryFailed), path);
            continue;
        }
        // Only after the file itself changed does the open document follow and the root reload
        // that file's info.
        documents_.CategoryChanged(path, category);
        roots_.UpdateFile(path);
    }
    return {true, {}};
}

CommandResult FileListCommands::Drop(const QStringList& paths, const CFileTreeRoot& target,
                                     const std::optional<QString>& filterCategory) {
    // A single drop selects its file afterwards; several drops select nothing and are bracketed by
    // Bulk.
    const bool several = paths.size() > 1;
    if (several) Bulk(true);
    QString last;
    for (const QString& path : paths) {
        const CFileTreeRoot* source = roots_.FindRootOf(path);
        // Paths outside every root, and drops back onto their own root, are skipped.
        if (!source || source == &target) continue;
        // An open file is saved first so what moves or copies is current; when that save fails the
        // file is skipped without a message.
        if (!documents_.SaveIfOpen(path)) continue;
        const DropPlan plan = PlanDrop(roots_, *source, target, path, filterCategory);
        last = ApplyDrop(roots_, path, plan);
        // A plan with no target path and an empty result gives no message.
        if (last.isEmpty() && !plan.targetPath.isEmpty())
            Failed(prompter_, QString::fromUtf16(plan.copy ? kCopyFailed : kMoveFailed), path, plan.targetPath);
    }
    if (several) Bulk(false);
    // With one path, last stays empty after a skip or a failure, and the refresh then keeps its
    // own selection.
    return {true, several ? QString() : last};
}

}  // namespace filelist
