#pragma once
// The one editing state the parts of the outline editor share: the outline and its
// measures, the row index and the scroll place, the caret and the selection, and what
// the editing, drag, find and command parts keep between calls. It is plain data: each
// part holds a reference to it and the behaviour lives in the parts, so a part's file
// shows what it does and this file shows everything any of them may change.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>

#include "editor/core/AttachmentDialogs.h"
#include "editor/core/EditorHost.h"
#include "editor/core/ItemPos.h"
#include "editor/core/OutlineControls.h"
#include "editor/core/OutlineMetrics.h"
#include "editor/core/RowIndex.h"
#include "model/CheckMode.h"
#include "model/LineNumbering.h"
#include "model/OutlineMan.h"
#include "model/OutlineObserver.h"
#include "model/UndoMan.h"
#include "platform/LogFont.h"
#include "platform/TextMeasurer.h"
#include "text/CTextFont.h"

namespace edittexts {
inline const QString kDeleteSelectedItems = QStringLiteral("All selected items will be deleted. Are you sure?");
inline const QString kCannotJoin = QStringLiteral("You can not join an item that has sub-items");
inline const QString kDeleteChecked = QStringLiteral("Are you sure you want to delete the checked items?");
inline const QString kFontSizeRange = QStringLiteral("The number must be between 1 and 1638.");
inline const QString kNotFound = QStringLiteral("The string '%1' was not found");
inline const QString kNoMoreFound = QStringLiteral("No more occurences of '%1' found");
inline const QString kAllReplaced = QStringLiteral("All ocurrences were replaced.");
}  // namespace edittexts

// A drop place: a position (0 above the first row, 1 before the target, 2 after the last
// row, 3 none), a target and a level.
struct DropPlace {
    int position = 3;
    COutlineNode* target = nullptr;
    int level = 0;
};

// Where Copy and Cut to Filing Cabinet send the caret's item: the fragment text of its
// subtree, appended by the receiver as a step of the cabinet's own; false when the
// cabinet did not take it (a cut then keeps the item).
using CabinetSink = std::function<bool(const QString& fragment)>;

struct EditorState {
    using Node = COutlineNode;

    // --- the outline, the widget and the measurer
    EditorHost* host = &EditorHost::None();
    COutlineMan* outline = nullptr;
    std::unique_ptr<platform::TextMeasurer> ownMeasurer;
    platform::TextMeasurer* measurer = nullptr;
    bool ready = false;

    // --- measures and layout
    OutlineMetrics metrics;
    CTextFont font;
    QColor textColor = Qt::black;
    int lineHeight = 19;
    int textHeight = 16;
    int wWidth = 0;
    numbering::WidestGlyphs widest;
    numbering::Numbering numbering;
    numbering::Scheme styleIndex = numbering::Scheme::None;
    std::array<bool, OutlineMetrics::kLevels> remeasure{};
    bool layoutDirty = true;
    int docWidth = 0;
    int minWidth = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    int dpiY = 96;
    ::CheckMode checkMode = ::CheckMode::ShowCheckboxes;
    int headingLevel = 9;
    bool headingUnset = false;

    // --- rows and scrolling
    RowIndex index;
    int64_t vMax = 0;
    int hMax = 0;
    int hPos = 0;
    ItemPos firstVisible;
    int64_t lastVPos = 0;
    uint32_t stamp = 1;
    uint32_t widthStamp = 1;
    std::array<uint32_t, OutlineMetrics::kLevels> levelStamp{};
    bool needRebuild = false;
    // While an undo group is replayed the editing part enters what it touched afterwards:
    // insertions and check changes are not entered one by one meanwhile.
    bool replaying = false;
    std::vector<Node*> pendingReenter;
    int32_t idleCursor = 0;
    int32_t idleClean = 0;
    bool wrapDone = true;

    // --- caret and selection
    ItemPos caret, anchor, selStart, selEnd;
    LogicalPos savedCaret, savedAnchor, savedSelStart, savedSelEnd;
    bool hasFocus = false;
    bool caretHidden = false;
    bool mouseSelecting = false;
    bool wordMode = false;
    bool pendingClickInSelection = false;
    ItemPos wordAnchorStart, wordAnchorEnd;

    // --- editing
    bool readOnly = false;
    bool overwrite = false;
    bool filingCabinet = false;
    Node* markDown = nullptr;
    Node* contextItem = nullptr;
    OutlineControls* controls = nullptr;
    AttachmentDialogs* attachments = nullptr;
    CabinetSink cabinetSink;
    mutable platform::LogFont fontCache;
    mutable const COutlineMan* fontCacheOf = nullptr;
    mutable bool fontCached = false;

    // --- find
    bool hasSearch = false;
    QString searchText;
    uint32_t searchFlags = 0;
    bool replaced = false;  // something was replaced in the open Replace step
    bool findHighlight = false;

    // --- the drag: armed by a press, the press point, the item and range it carries,
    // whether a drop of it was carried out here, and the feedback of the place under the
    // mouse
    bool dragArmed = false;
    bool pendingItemClick = false;
    Qt::KeyboardModifiers pressMods;
    QPoint pressPoint;
    Node* pressedNode = nullptr;
    Node* dragNode = nullptr;
    Node* dragFirst = nullptr;
    Node* dragLast = nullptr;
    std::vector<Node*> draggedNodes;
    bool droppedHere = false;
    DropPlace feedback;
};
