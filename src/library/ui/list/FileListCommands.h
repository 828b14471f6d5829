#pragma once
// The commands of the outline files list, carried out on the library without widgets:
// the context menu's Rename, Duplicate, Delete, Save as Template, New outline from
// template and New, the categories popup, the main window's Delete, and drops between
// roots. Open documents are reached through FileListDocuments, the user through the
// prompter and a name asker, so every command is testable headless.
//
// Each command returns what the list does next: refresh, and which file to select.
// Infos handed in are read before anything changes: they may be gone afterwards.

#include <functional>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

class CRootList;
class CFileTreeRoot;
namespace platform {
class Prompter;
}
class CTreeData;

namespace filelist {

inline constexpr char16_t kRenameCaption[] = u"Rename File Title";
inline constexpr char16_t kDuplicateCaption[] = u"Duplicate File";
inline constexpr char16_t kNameLabel[] = u"New Name";
inline constexpr char16_t kDeleteOneQuestion[] = u"Are you sure you want to delete \"%1\"?";
inline constexpr char16_t kDeleteSeveralQuestion[] = u"Are you sure you want to delete these %1 files?";
inline constexpr char16_t kSelectFileMessage[] = u"Please select a file!";
// What a failed file operation says; the files stay as they were.
inline constexpr char16_t kRenameFailed[] = u"%1 could not be renamed.";
inline constexpr char16_t kCopyFailed[] = u"%1 could not be copied to %2.";
inline constexpr char16_t kMoveFailed[] = u"%1 could not be moved to %2.";
inline constexpr char16_t kDeleteFailed[] = u"%1 could not be deleted.";
inline constexpr char16_t kCategoryFailed[] = u"The category of %1 could not be changed.";
// Shown once a file of the Conflicts root is open.
QString ConflictMessage();

// The open documents, as the commands need them. Implemented by the main window.
class FileListDocuments {
public:
    virtual ~FileListDocuments() = default;
    // True when path is not open, is open and unmodified, or was saved now.
    virtual bool SaveIfModified(const QString& path) = 0;
    // True when path is not open or its document was saved to it now.
    virtual bool SaveIfOpen(const QString& path) = 0;
    // An open document of path is marked unmodified and closed.
    virtual void CloseWithoutSaving(const QString& path) = 0;
    // Opens path (or activates its window).
    virtual void Open(const QString& path) = 0;
    // A new, untitled document to be saved in folder; a template when isTemplate.
    virtual void NewDocument(const QString& folder, bool isTemplate) = 0;
    // The file's category became category: an open document follows it.
    virtual void CategoryChanged(const QString& path, const QString& category) = 0;
};

struct CommandResult {
    bool refresh = false;
    QString select;  // after the refresh; empty: the refresh's own selection
    bool operator==(const CommandResult&) const = default;
};

class FileListCommands {
public:
    // The name dialog: a caption and the initial text; nullopt when cancelled.
    using AskName = std::function<std::optional<QString>(const QString& caption, const QString& initial)>;

    // roots, documents and prompter (whom the commands ask and tell) are not owned and
    // must outlive the commands.
    FileListCommands(CRootList& roots, FileListDocuments& documents, platform::Prompter& prompter, AskName askName);

    // Set while several files change in a row (the list must not rebuild in between).
    std::function<void(bool)> onBulk;

    CommandResult Rename(const CTreeData& file, CFileTreeRoot& root);
    CommandResult Duplicate(const CTreeData& file, const CFileTreeRoot& root);
    // Asks first; an open document is closed without saving.
    CommandResult Delete(const CTreeData& file);
    // Asks once for all of them.
    CommandResult DeleteSeveral(const std::vector<const CTreeData*>& files);
    // The main window's Delete: selectedFiles are the file rows of the selection,
    // selectedRows the number of selected rows of either kind.
    CommandResult DeleteSelection(const std::vector<const CTreeData*>& selectedFiles, int selectedRows);
    CommandResult SaveAsTemplate(const CTreeData& outline);
    // The new outline gets currentCategory and is opened.
    CommandResult NewFromTemplate(const CTreeData& templateFile, const QString& currentCategory);
    void New(const CFileTreeRoot& root);
    // Every file whose category differs gets category, in its file and its open document.
    CommandResult ChangeCategory(const std::vector<const CTreeData*>& files, const QString& category);
    // Files dropped on target (FileListChoices decides what each drop does). An open file
    // is saved first and skipped when that fails. filterCategory: the list's category
    // while a category filter is on.
    CommandResult Drop(const QStringList& paths, const CFileTreeRoot& target,
                       const std::optional<QString>& filterCategory);

private:
    void Bulk(bool on) {
        if (onBulk) onBulk(on);
    }
    QString NumberedIfTaken(const QString& path) const;

    CRootList& roots_;
    FileListDocuments& documents_;
    platform::Prompter& prompter_;
    AskName askName_;
};

}  // namespace filelist
