#pragma once
// The main window: one tab per open outline in a tabbed QMdiArea, and a plain menu bar
// for the document commands until the ribbon replaces it.

#include <QMainWindow>

#include "app/frame/CAppDocumentHost.h"
#include "platform/DocTemplate.h"

class QMdiArea;
class QMdiSubWindow;
class COrvelleDoc;
class COrvelleView;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    CMainFrame();
    ~CMainFrame() override;

    // Opens path in a tab of its own; false (with nothing opened) when it does not load.
    bool OpenFile(const QString& path);
    // A new untitled outline in a tab of its own.
    bool NewFile();
    COrvelleView* ActiveView() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void AddViewFor(COrvelleDoc* doc);
    void SaveActive();
    void CloseActive();
    void OpenWithDialog();

    CAppDocumentHost host_;
    platform::DocTemplate template_;
    QMdiArea* mdi_ = nullptr;
};
