#pragma once
// A real outline window offscreen (1000 x 700) over an outline of `items` items whose
// records `fill` writes (the index counts from 0), wrapped to its end before anything is
// timed.
#include <functional>

#include <QCoreApplication>

#include "editor/COrvelleView.h"
#include "document/COrvelleDoc.h"
#include "document/DocumentHost.h"

struct BenchWindow {
    BenchWindow(int items, const std::function<void(int, COutlineRecord&)>& fill) : doc(host) {
        COutlineMan& o = doc.GetOutline();
        o.InitNew(false);
        auto* records = o.GetDatabase()->GetRecords();
        for (int i = 0; i < items; ++i) fill(i, *records->AddNew());
        o.BuildTree();
        view.resize(1000, 700);
        view.show();
        QCoreApplication::processEvents();
        view.OpenDocument(&doc);
        view.setFocus();
        view.Editor().Selection().SetFocus(true);
        view.viewport()->repaint();
        while (view.Editor().Layout().WrapSomeMore(100000)) {
        }
    }
    ~BenchWindow() { doc.RemoveView(&view.Editor()); }
    // The item at a place in document order, or null past the end.
    COutlineNode* Item(int index) {
        COutlineNode* n = doc.GetOutline().GetFirstChild(nullptr);
        for (int i = 0; i < index && n; ++i) n = doc.GetOutline().GetNextInPreorder(n);
        return n;
    }
    void CaretTo(int index) {
        view.Editor().Selection().SetCaret(ItemPos{0, 0, Item(index)});
        view.Editor().Selection().CollapseSelection();
    }

    CNoDocumentHost host;
    COrvelleDoc doc;
    COrvelleView view;
};
