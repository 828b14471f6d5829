#pragma once
// A real outline window, offscreen, over a document built from the model tests' listing.

#include <QCoreApplication>

#include "editor/COrvelleView.h"
#include "model/OutlineTestSupport.h"
#include "document/COrvelleDoc.h"
#include "document/DocumentHost.h"

namespace viewtest {

using NoHost = CNoDocumentHost;

struct Window {
    explicit Window(const std::vector<std::string>& lines) : doc(host) {
        modeltest::Load(doc.GetOutline(), lines);
        view.resize(500, 300);
        view.show();
        view.OpenDocument(&doc);
        view.setFocus();
        view.activateWindow();
        QCoreApplication::processEvents();
    }
    ~Window() { doc.RemoveView(&view.Editor()); }
    NoHost host;
    COrvelleDoc doc;
    COrvelleView view;
};

}  // namespace viewtest
