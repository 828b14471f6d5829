#pragma once
// The ribbon: the application button "File" with its menu, the category tabs with their
// panels, the quick access buttons, the Style and help buttons, built from the tables of
// RibbonTable. Every button is a view of one command's action: it triggers the action and
// mirrors its enabled and checked state, so the ribbon itself decides nothing. The
// controls that carry a value (font, size, colour, slider, galleries, users) report a
// choice through run(); whoever owns the ribbon reads their values.
//
// Alt (alone) or F10 shows key tips; a double click on a category tab collapses the
// ribbon to its tabs, and a click on a tab then shows the panels until a command runs.

#include <functional>
#include <map>
#include <memory>

#include <QColor>
#include <QPointer>
#include <QWidget>

#include "app/ribbon/KeyTips.h"
#include "app/ribbon/RibbonTable.h"

class QAction;
class QComboBox;
class QFontComboBox;
class QMenu;
class QBoxLayout;
class QScrollArea;
class QSlider;
class QStackedWidget;
class QTabBar;
class QToolButton;
class ListGallery;

class RibbonBar : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        // The one action of a command (never null for a command of the tables).
        std::function<QAction*(platform::CommandId)> action;
        // A control made a choice: run the command, with the value the control chose
        // (none for a control that only runs its command).
        std::function<void(platform::CommandId, const QVariant&)> run;
        // The colour gallery's popup for the colour button (the ribbon owns nothing of it).
        std::function<QMenu*(QWidget* parent)> colorMenu;
        // Brings every action's state up to date before a menu opens.
        std::function<void()> update;
    };

    explicit RibbonBar(Hooks hooks, QWidget* parent = nullptr);
    ~RibbonBar() override;

    QToolButton* ApplicationButton() const { return appButton_; }
    QMenu* ApplicationMenu() const { return appMenu_; }
    QTabBar* Tabs() const { return tabs_; }
    QToolButton* StyleButton() const { return styleButton_; }
    QToolButton* HelpButton() const { return helpButton_; }
    QFontComboBox* FontBox() const { return fontBox_; }
    QComboBox* SizeBox() const { return sizeBox_; }
    QToolButton* ColorButton() const { return colorButton_; }
    QSlider* Slider() const { return slider_; }
    ListGallery* SchemeGallery() const { return scheme_; }
    ListGallery* DividerGallery() const { return divider_; }
    QComboBox* UserCombo() const { return userCombo_; }
    // The control built for a command of the tables (its button, combo, gallery...).
    QWidget* ControlFor(platform::CommandId id) const;
    // The quick access buttons, left to right.
    std::vector<QToolButton*> QuickAccessButtons() const;

    // The colour the colour button shows in its bar.
    void SetShownColor(const QColor& color);
    // The recent documents listed in the application menu (most recent first); choosing
    // one calls openRecent.
    void SetRecentFiles(const QStringList& paths, std::function<void(const QString&)> openRecent);

    bool IsCollapsed() const { return collapsed_; }
    void SetCollapsed(bool collapsed);
    // The panels of the current category are showing (always, unless collapsed).
    bool PanelsShown() const;

    // A panel that does not fit is folded into one drop-down button, from the right; its
    // controls then sit in the button's menu. Empty: the panel shows in full.
    QToolButton* FoldedButtonOf(QWidget* control) const;

    bool KeyTipsShown() const { return tips_.IsShown(); }
    // The tips showing (or last shown), each with its target.
    const std::vector<ribbon::KeyTipLayer::Tip>& Tips() const { return tips_.Tips(); }
    // Shows the first level of key Tips (application button, tabs, quick access, Style, help).
    void ShowKeyTips();
    void HideKeyTips();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A look that turns the ribbon dark redraws the pictures with light lines.
    void changeEvent(QEvent* event) override;

private:
    QWidget* BuildPage(const QString& category);
    QWidget* BuildControl(const ribbon::Entry& entry);
    QToolButton* CommandButton(platform::CommandId id, const QString& label, ribbon::Size size);
    void BuildApplicationMenu();
    void ShowPageTips();
    void ActivateTip(QWidget* target);
    void AfterCommand();
    // Folds or unfolds the panels of a page so that they fit its width.
    void FitPanels(int page);
    void CloseFoldedMenus();

    struct PanelSlot {
        QWidget* panel = nullptr;
        QToolButton* folded = nullptr;  // stands in for the panel while it is folded
        QBoxLayout* holder = nullptr;   // the layout in the folded button's menu
        QString caption;
        QString keyTip;       // the panel's own tip where it has one
        QString commandTip;   // its first command's tip, which no other tip of the page begins
        bool isFolded = false;
    };
    std::vector<std::vector<PanelSlot>> panelSlots_;  // per page, left to right
    std::vector<QScrollArea*> scrollers_;

    Hooks hooks_;
    QToolButton* appButton_ = nullptr;
    QMenu* appMenu_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QTabBar* tabs_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QToolButton* styleButton_ = nullptr;
    QToolButton* helpButton_ = nullptr;
    QFontComboBox* fontBox_ = nullptr;
    QComboBox* sizeBox_ = nullptr;
    QToolButton* colorButton_ = nullptr;
    QSlider* slider_ = nullptr;
    ListGallery* scheme_ = nullptr;
    ListGallery* divider_ = nullptr;
    QComboBox* userCombo_ = nullptr;
    std::vector<QToolButton*> quick_;
    std::map<int, QWidget*> controls_;
    QColor shownColor_ = Qt::red;
    bool collapsed_ = false;
    bool peeking_ = false;
    bool altArmed_ = false;
    // The pictures are drawn for a dark look (their dark lines lightened); each ribbon
    // follows its own window's look.
    bool lightLines_ = false;
    ribbon::KeyTipLayer tips_;
};
