#pragma once
// The outline window as assistive technology reads it. The window is a tree whose
// children are the items it displays, in display order (as Qt presents its own tree
// views: one flat list of rows, each row saying its level); each item is a tree item with
// its text, its check mark, whether it is open or closed, whether it is selected, and —
// for the item that holds the caret — the caret's place and the selected range in its
// text.
//
// An outline may hold a million items, so nothing here walks the outline: a child is
// found by its place in the editor's row index and an item's place from its entry, both
// in O(log n); an item's interface is made the first time it is asked for and kept (one
// per item asked for) until the item leaves the window. Whether an interface is still
// good is a look-up in the row index by address, never a read of the node, so an item
// deleted since is never touched.
//
// What changed is told from the view's caret callback, and only while assistive
// technology listens (QAccessible::isActive()): the item that takes the caret takes the
// focus; within it the caret's moves, the text typed or deleted, the selection and the
// check and open states are told as they change.

#include <QAccessibleWidget>
#include <QString>

#include <functional>
#include <unordered_map>

#include "model/OutlineNode.h"

class COrvelleView;
class OutlineItemAccessible;

class OutlineAccessible : public QAccessibleWidget {
public:
    using Node = COutlineNode;

    explicit OutlineAccessible(COrvelleView* view);
    ~OutlineAccessible() override;

    // Makes the outline windows answer with this interface (once per program; later calls
    // do nothing).
    static void InstallFactory();

    // QAccessibleInterface
    bool isValid() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    QString text(QAccessible::Text t) const override;

    // --- for the view -------------------------------------------------------------------
    // The view goes: every item interface is dropped and this one answers as empty.
    void Detach();
    // Tells what changed since the last call (the focused item, its text, caret,
    // selection and states). focusAgain: the focus is told even when the item did not
    // change (the window took the focus back).
    void Notify(bool focusAgain);
    // The view lost the focus: the next Notify tells the focus again.
    void ForgetFocus() { toldNode_ = nullptr; }
    // Where Notify's events go: Qt's bridge to the platform unless a test hears them.
    using Teller = std::function<void(QAccessibleEvent*)>;
    void SetTeller(Teller teller) { teller_ = std::move(teller); }

    // --- for the items ------------------------------------------------------------------
    COrvelleView* View() const { return view_; }
    // Whether node is one of the displayed items (by address only: node may be gone).
    bool IsShown(const Node* node) const;
    // The interface of a displayed item, made on first request; null for anything else.
    QAccessibleInterface* ItemInterface(Node* node) const;
    // The item's place among the displayed items, -1 when it is not displayed.
    int IndexOfNode(const Node* node) const;

private:
    // Drops the interfaces of items that left the window.
    void DropGoneItems();
    void Tell(QAccessibleEvent* event) const;

    COrvelleView* view_;
    mutable std::unordered_map<const Node*, QAccessible::Id> items_;
    size_t keptAtLastSweep_ = 0;
    Teller teller_;

    // What was last told about the caret's item.
    const Node* toldNode_ = nullptr;
    QString toldText_;
    int toldCursor_ = -1;
    int toldSelStart_ = 0, toldSelEnd_ = 0;
    bool toldChecked_ = false, toldExpanded_ = false, toldExpandable_ = false;
    // The first and last items of a selection over several items (null: none).
    const Node* toldFirstSelected_ = nullptr;
    const Node* toldLastSelected_ = nullptr;
};
