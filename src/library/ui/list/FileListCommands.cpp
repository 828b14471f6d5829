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

QString NameOf(const QString& path) { return QFileInfo(path).completeBaseName(); }

bool Confirmed(platform::Prompter& prompter, const QString& question) {
    return prompter.ask(question, platform::PromptButtons::YesNo, platform::PromptIcon::Question) ==
           platform::PromptAnswer::Yes;
}

// A file operation that failed is said, naming the file: the library has left the files
// as they were, and the person must know the step did not happen.
void Failed(platform::Prompter& prompter, const QString& message, const QString& path,
            const QString& other = QString()) {
    QString text = message.arg(QDir::toNativeSeparators(path));
    if (!other.isEmpty()) text = text.arg(QDir::toNativeSeparators(other));
    prompter.ask(text, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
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
    : m_roots(roots), m_documents(documents), m_prompter(prompter), m_askName(std::move(askName)) {}

QString FileListCommands::NumberedIfTaken(const QString& path) const {
    if (!path.isEmpty() && FileExists(path)) return MakeNumberedName(path);
    return path;
}

CommandResult FileListCommands::Rename(const CTreeData& file, CFileTreeRoot& root) {
    const std::optional<QString> text = m_askName(QString::fromUtf16(kRenameCaption), file.GetTitle());
    if (!text) return {};
    // The rename finds the same free name before it moves the file.
    const QString newPath =
        m_roots.MakeFilePath(root.GetFolder(), MakeFileTitle(text->trimmed()), root.GetKind(), file.GetPath());
    CTreeData* info = root.Find(file.GetPath());
    if (!info) return {};
    // An empty or unchanged title renames nothing and is no failure.
    const QString title = text->trimmed();
    if (title.isEmpty() || title == file.GetTitle()) return {};
    if (!m_roots.RenameFile(info, &root, title)) {
        Failed(m_prompter, QString::fromUtf16(kRenameFailed), file.GetPath());
        return {true, {}};
    }
    return {true, newPath};
}

CommandResult FileListCommands::Duplicate(const CTreeData& file, const CFileTreeRoot& root) {
    const QString source = file.GetPath();
    const std::optional<QString> text = m_askName(QString::fromUtf16(kDuplicateCaption), NameOf(source));
    if (!text) return {};
    const QString title = text->trimmed();
    if (title.isEmpty()) return {};
    const QString target = m_roots.MakeFilePath(root.GetFolder(), MakeFileTitle(title), root.GetKind());
    if (target.isEmpty()) return {};
    if (!m_documents.SaveIfModified(source)) return {};
    if (!m_roots.DuplicateFile(source, target, title)) {
        Failed(m_prompter, QString::fromUtf16(kCopyFailed), source, target);
        return {true, {}};
    }
    return {true, target};
}

CommandResult FileListCommands::Delete(const CTreeData& file) {
    const QString path = file.GetPath();
    if (!Confirmed(m_prompter, QString::fromUtf16(kDeleteOneQuestion).arg(file.GetTitle()))) return {};
    m_documents.CloseWithoutSaving(path);
    if (!m_roots.RemoveFile(path)) Failed(m_prompter, QString::fromUtf16(kDeleteFailed), path);
    return {true, {}};
}

CommandResult FileListCommands::DeleteSeveral(const std::vector<const CTreeData*>& files) {
    QStringList paths;
    for (const CTreeData* f : files) paths << f->GetPath();
    if (!Confirmed(m_prompter, QString::fromUtf16(kDeleteSeveralQuestion).arg(paths.size()))) return {};
    Bulk(true);
    QStringList failed;
    for (const QString& path : paths) {
        m_documents.CloseWithoutSaving(path);
        if (!m_roots.RemoveFile(path)) failed << QDir::toNativeSeparators(path);
    }
    Bulk(false);
    // One message for all that stayed, after the rest went.
    if (!failed.isEmpty()) Failed(m_prompter, QString::fromUtf16(kDeleteFailed), failed.join(QLatin1Char('\n')));
    return {true, {}};
}

CommandResult FileListCommands::DeleteSelection(const std::vector<const CTreeData*>& selectedFiles, int selectedRows) {
    if (selectedRows > 1) return DeleteSeveral(selectedFiles);
    if (selectedRows == 1 && selectedFiles.size() == 1) return Delete(*selectedFiles.front());
    m_prompter.ask(QString::fromUtf16(kSelectFileMessage), platform::PromptButtons::Ok,
                   platform::PromptIcon::Information);
    return {};
}

CommandResult FileListCommands::SaveAsTemplate(const CTreeData& outline) {
    const CFileTreeRoot* templates = m_roots.FindRoot(RootKind::Templates);
    if (!templates) return {};
    const QString source = outline.GetPath();
    const QString target =
        NumberedIfTaken(m_roots.MakeFilePath(templates->GetFolder(), NameOf(source), RootKind::Templates));
    if (target.isEmpty()) return {};
    if (!m_roots.CopyAsNew(source, target)) Failed(m_prompter, QString::fromUtf16(kCopyFailed), source, target);
    return {true, {}};
}

CommandResult FileListCommands::NewFromTemplate(const CTreeData& templateFile, const QString& currentCategory) {
    const CFileTreeRoot* outlines = m_roots.FindRoot(RootKind::Outlines);
    if (!outlines) return {};
    const QString source = templateFile.GetPath();
    const QString target = NumberedIfTaken(m_roots.MakeFilePath(outlines->GetFolder(), NameOf(source), RootKind::Outlines));
    if (target.isEmpty()) return {};
    if (!m_roots.CopyAsNew(source, target, currentCategory)) {
        Failed(m_prompter, QString::fromUtf16(kCopyFailed), source, target);
        return {true, {}};
    }
    m_documents.Open(target);
    return {true, {}};
}

void FileListCommands::New(const CFileTreeRoot& root) {
    m_documents.NewDocument(root.GetFolder(), root.GetKind() == RootKind::Templates);
}

CommandResult FileListCommands::ChangeCategory(const std::vector<const CTreeData*>& files, const QString& category) {
    QStringList paths;
    for (const CTreeData* f : files) {
        if (f->GetCategory() != category) paths << f->GetPath();
    }
    for (const QString& path : paths) {
        if (!SetFileCategory(path, true, QString(), category)) {
            Failed(m_prompter, QString::fromUtf16(kCategoryFailed), path);
            continue;
        }
        m_documents.CategoryChanged(path, category);
        m_roots.UpdateFile(path);
    }
    return {true, {}};
}

CommandResult FileListCommands::Drop(const QStringList& paths, const CFileTreeRoot& target,
                                     const std::optional<QString>& filterCategory) {
    const bool several = paths.size() > 1;
    if (several) Bulk(true);
    QString last;
    for (const QString& path : paths) {
        const CFileTreeRoot* source = m_roots.FindRootOf(path);
        if (!source || source == &target) continue;
        if (!m_documents.SaveIfOpen(path)) continue;
        const DropPlan plan = PlanDrop(m_roots, *source, target, path, filterCategory);
        last = ApplyDrop(m_roots, path, plan);
        if (last.isEmpty() && !plan.targetPath.isEmpty())
            Failed(m_prompter, QString::fromUtf16(plan.copy ? kCopyFailed : kMoveFailed), path, plan.targetPath);
    }
    if (several) Bulk(false);
    return {true, several ? QString() : last};
}

}  // namespace filelist
