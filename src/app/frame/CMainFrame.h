#pragma once
// The main window: one tab per open outline in a tabbed QMdiArea, a plain menu bar and
// tool bars that carry every outline command until the ribbon replaces them. Commands go
// through one action each to the router: the active view, then its document, then this
// window (the application adds nothing yet).

#include <memory>

#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>

#include "app/frame/CAppDocumentHost.h"
#include "app/frame/QtPrompter.h"
#include "editor/COrvelleView.h"
#include "editor/core/OutlineCommandInputs.h"
#include "platform/CommandIds.h"
#include "platform/DocTemplate.h"

class QComboBox;
class QFontComboBox;
class QMdiArea;
class QSlider;
class QToolButton;
class COrvelleDoc;
class CommandActions;

class CMainFrame : public QMainWindow, public platform::CommandTarget, public OutlineCommandInputs, public ViewActions {
    Q_OBJECT
public:
    CMainFrame();
    ~CMainFrame() override;

    // Opens path in a tab of its own; false (with nothing opened) when it does not load.
    bool OpenFile(const QString& path);
    // A new untitled outline in a tab of its own.
    bool NewFile();
    COrvelleView* ActiveView() const;
    COrvelleDoc* ActiveDocument() const;
    const platform::CommandRouter& Router() const { return *router_; }
    CommandActions& Actions() const { return *actions_; }
    // The targets the router asks, in order (for tests that walk the table).
    std::vector<platform::CommandTarget*> Chain();

    // Closes the active document, asking first when it is modified; false when it stays.
    bool CloseActive();
    // Saves the active document; false (with the message shown) when the save failed.
    bool SaveActive();

    // CommandTarget: New, Open and Exit.
    bool updateCommand(platform::CommandId id, platform::CommandState& state) override;
    bool executeCommand(platform::CommandId id) override;

    // OutlineCommandInputs: the tool bars' controls.
    QString FontFace() const override;
    QString FontSizeText() const override;
    QColor FontColor() const override { return chosenColor_; }
    int HeadingSlider() const override;
    int SchemeEntry() const override;
    int DividerEntry() const override;
    bool EditCustomNumbering(numbering::LevelCodes& codes) override;
    void ShowControlState(const OutlineControlState& state) override;

    // ViewActions
    QAction* Action(platform::CommandId id) override;
    void UpdateActions() override;

    // The controls, for tests.
    QFontComboBox* FontBox() const { return fontBox_; }
    QComboBox* SizeBox() const { return sizeBox_; }
    QSlider* HeadingLevelSlider() const { return slider_; }
    QComboBox* SchemeBox() const { return schemeBox_; }
    QComboBox* DividerBox() const { return dividerBox_; }
    // The status bar's overwrite indicator: enabled (lit) while overwrite is on.
    QWidget* OverwriteIndicator() const { return overwrite_; }
    // The colour the next Font Color command applies (the colour button sets it).
    void SetChosenColor(QColor c) { chosenColor_ = c; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class DocumentTarget;

    QMdiSubWindow* ActiveSub() const;
    void BuildMenus();
    void BuildToolBars();
    void AddViewFor(COrvelleDoc* doc);
    void OpenWithDialog();
    void ChooseColor();
    // Window and tab texts from the documents' titles and modified flags.
    void RefreshTitles();
    void Refresh();
    // Executes id through the router and refreshes.
    void Run(platform::CommandId id);

    CAppDocumentHost host_;
    platform::DocTemplate template_;
    QtPrompter prompter_;
    std::unique_ptr<platform::ScopedPrompter> scopedPrompter_;
    std::unique_ptr<DocumentTarget> docTarget_;
    std::unique_ptr<platform::CommandRouter> router_;
    CommandActions* actions_ = nullptr;
    QMdiArea* mdi_ = nullptr;
    QPointer<QMdiSubWindow> current_;
    QFontComboBox* fontBox_ = nullptr;
    QComboBox* sizeBox_ = nullptr;
    QToolButton* colorButton_ = nullptr;
    QSlider* slider_ = nullptr;
    QComboBox* schemeBox_ = nullptr;
    QComboBox* dividerBox_ = nullptr;
    QWidget* overwrite_ = nullptr;
    QColor chosenColor_ = Qt::black;
    bool closing_ = false;
};
