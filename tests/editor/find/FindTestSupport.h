#pragma once
// A real outline window (offscreen) for the find, replace, date and time tests: placing
// the caret and a selection by item text, reading the selection back, and acting on the
// modal dialog that a command is about to run.

#include <functional>
#include <string>

#include <QApplication>
#include <QTimer>

#include "../ViewTestSupport.h"
#include "platform/Prompter.h"

namespace findtest {

using viewtest::Window;

inline COutlineNode* Item(Window& w, const char* text) { return modeltest::Find(w.doc.GetOutline(), text); }

// Items are short enough to take one row each, so a column is a character.
inline void Select(Window& w, const char* item, int from, int to) {
    COutlineNode* n = Item(w, item);
    w.view.Editor().Selection().SetCaret(ItemPos{to, 0, n});
    w.view.Editor().Selection().SetAnchor(ItemPos{from, 0, n});
    w.view.Editor().Selection().SetSelection(ItemPos{from, 0, n}, ItemPos{to, 0, n});
}
inline void PutCaret(Window& w, const char* item, int at) {
    Select(w, item, at, at);
    w.view.Editor().Selection().CollapseSelection();
}

// "item text[from,to)" of the selection in one item, "" without a selection.
inline std::string Selection(const OutlineEditor& v) {
    if (!v.Selection().HasSelection()) return "";
    return v.Selection().SelectionStart().node->item.GetText().toStdString() + "[" + std::to_string(v.Selection().SelectionStart().col) +
           "," + std::to_string(v.Selection().SelectionEnd().col) + ")";
}

// Runs act on the modal dialog the next exec() shows, once its loop runs.
inline void OnModal(std::function<void(QWidget*)> act) {
    QTimer::singleShot(0, [act] {
        QWidget* dlg = QApplication::activeModalWidget();
        if (dlg) act(dlg);
    });
}

}  // namespace findtest
