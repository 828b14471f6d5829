/*
 * Makes the list's decisions without touching widgets: which menu entries a row gets, the lines of
 * a drag picture, whether a drag may start and a drop may land, and what dropping one file does.
 * PlanDrop works out copy or move, the category and the target path from the two roots, and
 * ApplyDrop then hands that plan to CRootList, so a caller plans each dropped file and then
 * applies it.
 */
#include "library/ui/list/FileListChoices.h"

#include <QFileInfo>

#include "library/CFileTreeRoot.h"
#include "library/CRootList.h"
#include "library/FileNames.h"

namespace filelist {

QString CommandText(ListCommand command) {
    switch (command) {
    case ListCommand::Rename: return QStringLiteral("Rename");
    case ListCommand::SaveAsTemplate: return QStringLiteral("Save as Template");
    case ListCommand::Duplicate: return QStringLiteral("Duplicate");
    case ListCommand::Delete: return QStringLiteral("Delete");
    case ListCommand::New: return QStringLiteral("New");
    case ListCommand::NewFromTemplate: return QStringLiteral("New outline from template");
    case ListCommand::MoveToOutlines: return QStringLiteral("Move to Outlines");
    }
    // Reached only for a value outside the enumerators, such as an int cast to ListCommand; the
    // menu text is then empty.
    return {};
}

std::vector<ListCommand> MenuEntries(const RowRef& row, int selectedCount) {
    using C = ListCommand;
    std::vector<C> entries;
    if (row.isRoot) {
        // The Conflicts root row gets no menu at all; every other root row offers only New.
        if (row.rootKind == RootKind::Conflicts) return {};
        entries = {C::New};
    } else if (row.rootKind == RootKind::Outlines) {
        entries = {C::Rename, C::SaveAsTemplate, C::Duplicate, C::Delete, C::New};
    } else if (row.rootKind == RootKind::Templates) {
        entries = {C::Rename, C::NewFromTemplate, C::Duplicate, C::Delete, C::New};
    } else {
        // Files of any other root kind, the Conflicts files among them, can only be deleted.
        entries = {C::Delete};
    }
    // With several rows selected, the commands that work on one file drop out; an Outlines file
    // with 3 selected gives Delete, New.
    if (selectedCount > 1) {
        std::erase_if(entries, [](C c) { return c == C::Rename || c == C::SaveAsTemplate || c == C::Duplicate; });
    }
    return entries;
}

QStringList DragLines(const QStringList& rowTexts) {
    // Five texts A to E give A, the line of dots and E; three come back unchanged.
    if (rowTexts.size() <= 3) return rowTexts;
    return {rowTexts.first(), QString::fromUtf16(kDragEllipsis), rowTexts.last()};
}

bool DragAllowed(const RowRef& pressed, const std::vector<RowRef>& selected) {
    // Only a file row can start a drag.
    if (pressed.isRoot) return false;
    for (const RowRef& r : selected) {
        // A single selected row of another root stops the whole drag, so one drag never mixes
        // roots.
        if (r.rootIndex != pressed.rootIndex) return false;
    }
    return true;
}

bool DropAccepted(const std::vector<RowRef>& dragged, const RowRef& target) {
    if (dragged.empty()) return false;
    for (const RowRef& r : dragged) {
        // One root row, or one row already in the target's root, refuses the entire drop.
        if (r.isRoot || r.rootIndex == target.rootIndex) return false;
    }
    return true;
}

DropPlan PlanDrop(const CRootList& roots, const CFileTreeRoot& source, const CFileTreeRoot& target,
                  const QString& sourcePath, const std::optional<QString>& filterCategory) {
    DropPlan plan;
    // Only a file from Templates is copied; files from every other root move.
    plan.copy = source.GetKind() == RootKind::Templates;
    // A template copied into Outlines takes the filter's category, or "Unfiled" when no filter is
    // on; other copies keep their own.
    if (plan.copy && target.GetKind() == RootKind::Outlines) plan.category = filterCategory.value_or(QStringLiteral("Unfiled"));
    const QString name = QFileInfo(sourcePath).completeBaseName();
    if (!plan.copy && source.GetKind() == RootKind::Conflicts && target.GetKind() == RootKind::Outlines) {
        // A conflict goes back under its own name; the move itself finds a free one.
        plan.targetPath = target.GetFolder() + name + QStringLiteral(".orv");
        return plan;
    }
    plan.targetPath = roots.MakeFilePath(target.GetFolder(), name, target.GetKind());
    // An existing path gets a numbered variant; an empty path stays empty and means the drop does
    // nothing.
    if (!plan.targetPath.isEmpty() && FileExists(plan.targetPath)) plan.targetPath = MakeNumberedName(plan.targetPath);
    return plan;
}

QString ApplyDrop(CRootList& roots, const QString& sourcePath, const DropPlan& plan) {
    if (plan.targetPath.isEmpty()) return {};
    if (plan.copy) return roots.CopyAsNew(sourcePath, plan.targetPath, plan.category) ? plan.targetPath : QString();
    // The plan is const, so a local copy of the path goes to MoveToRoot, and its value after the
    // move is what is returned.
    QString target = plan.targetPath;
    return roots.MoveToRoot(sourcePath, target) ? target : QString();
}

}  // namespace filelist
