#pragma once
// What the outline files list decides without its widgets: the entries of its context
// menu for the clicked row, the lines of a drag picture, which rows may be dragged and
// where they may land, and what a drop does to one file. The list only shows these and
// hands the user's choices back; the pane carries the commands out.

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "library/CFileTreeRoot.h"

class CRootList;
class CTreeData;

namespace filelist {

// The commands of the list's context menu, by the ids they carry.
enum class ListCommand : int {
    Rename = 32813,
    SaveAsTemplate = 32815,
    Duplicate = 32816,
    Delete = 32817,
    New = 32818,
    NewFromTemplate = 32853,
    MoveToOutlines = 32856,
};

// The menu text of a command ("Rename", "New outline from template", ...).
QString CommandText(ListCommand command);

// A row as the decisions see it: the kind of the root it belongs to (a root row belongs
// to itself), whether it is the root row, and for a root row or file row the position
// of its root in the list.
struct RowRef {
    RootKind rootKind = RootKind::Default;
    bool isRoot = false;
    int rootIndex = 0;
};

// The entries, in menu order, for a right click on row while selectedCount rows are
// selected; empty means no menu at All (the Conflicts root).
std::vector<ListCommand> MenuEntries(const RowRef& row, int selectedCount);

// The texts of a drag picture, one line each, from the dragged rows' texts in list
// order: one or up to three rows as they are; four or more the first, a line of dots and
// the last.
QStringList DragLines(const QStringList& rowTexts);
inline constexpr char16_t kDragEllipsis[] = u".............";

// A drag may start on a file row when every selected row belongs to that row's root.
bool DragAllowed(const RowRef& pressed, const std::vector<RowRef>& selected);
// A row is a drop target for rows of sourceRootIndex when it lies in another root.
inline bool IsDropTarget(const RowRef& target, int sourceRootIndex) { return target.rootIndex != sourceRootIndex; }
// A drop lands as a whole or not at all: no dragged row may be a root row or lie in
// the target's root.
bool DropAccepted(const std::vector<RowRef>& dragged, const RowRef& target);

// What dropping one file of root source onto root target does.
struct DropPlan {
    bool copy = false;                  // templates are copied, everything else moves
    std::optional<QString> category;    // the category a copy gets; none keeps the file's
    QString targetPath;                 // empty: nothing happens (as on the Conflicts root)
};
// filterCategory: the list's category while a category filter is on, none otherwise.
DropPlan PlanDrop(const CRootList& roots, const CFileTreeRoot& source, const CFileTreeRoot& target,
                  const QString& sourcePath, const std::optional<QString>& filterCategory);
// Carries the plan out (CopyAsNew or MoveToRoot); the resulting path, or empty on
// failure or when the plan has no target.
QString ApplyDrop(CRootList& roots, const QString& sourcePath, const DropPlan& plan);

}  // namespace filelist
