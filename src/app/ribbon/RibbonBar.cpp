/*
 * The ribbon widget: a top row with the application button, the category tabs, the quick access
 * buttons and the Style and help buttons, above a stack of pages, one per category, built from the
 * ribbon entry table. Buttons copy the state of the window's actions through hooks_. Controls run
 * their commands through hooks_.run and then AfterCommand, which closes folded panel menus and
 * puts away a ribbon that was only peeked open. FitPanels folds the rightmost panels into
 * drop-down buttons whose menus hold the live panel widget; it runs again on resize, look and font
 * changes. An application-wide event filter handles collapsing, Alt and F10 key tips, and the
 * clicks that dismiss tips and peeks; changeEvent redraws every remembered picture when the look
 * switches between dark and light lines.
 */
#include "app/ribbon/RibbonBar.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QBuffer>
#include <QIcon>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "app/ribbon/ListGallery.h"

using platform::CommandId;

// The pictures live in a static library, whose resource nothing else would pull in.
static void InitCommandIcons() { Q_INIT_RESOURCE(icons); }

namespace {

// Logical icon sizes in pixels: 32 for large buttons, galleries and folded panels (text under the
// picture), 16 for small buttons and for the colour button's drawn picture.
constexpr int kLargeIcon = 32;
constexpr int kSmallIcon = 16;

// A look whose button text is light is a dark one: dark lines would vanish on it.
bool WantsLightLines(const QPalette& palette) { return palette.color(QPalette::ButtonText).lightness() > 160; }

// The picture of a command: the drawing as it is, or for a dark look (lightLines) with
// its dark lines lightened (drawn at each size and density, so it stays sharp).
QIcon CommandIcon(const QString& name, bool lightLines) {
    // An empty name gives a null icon, which makes CommandButton fall back to a text-only small
    // button.
    if (name.isEmpty()) return {};
    const QString path = QStringLiteral(":/icons/%1.svg").arg(name);
    QFile file(path);
    // A name without a drawing in the resource also yields a null icon rather than an empty named
    // one.
    if (!file.exists()) return {};
    // For a light look the resource path goes to QIcon unchanged, which renders the drawing at
    // whatever size is asked.
    if (!lightLines) return QIcon(path);
    // Only the dark look needs the bytes, to rewrite colours before rendering.
    if (!file.open(QIODevice::ReadOnly)) return {};
    QByteArray svg = file.readAll();
    // Paper outlined in the dark line colour turns into dark paper, so the lightened
    // lines on it (a clock's hands, a sheet's rules) still show.
    static const QRegularExpression paper(
        QStringLiteral(R"re(fill="#(ffffff|dfe5ec|cfe2f8)"([^>]*stroke="#3b4a5a"))re"));
    // The pattern runs on text; group 2 keeps the rest of the attributes up to the stroke, so only
    // the fill value is swapped.
    QString text = QString::fromUtf8(svg);
    text.replace(paper, QStringLiteral(R"re(fill="#2b3540"\2)re"));
    svg = text.toUtf8();
    // Runs after the paper rewrite: every remaining use of the dark line colour, stroke or fill,
    // becomes the light one. Done first, it would remove the stroke the paper pattern needs to
    // match.
    svg.replace("#3b4a5a", "#e2e8ef");
    QIcon icon;
    // Four renders: 16 and 32 logical pixels at ratio 1 and 2, that is 16, 32, 32 and 64 device
    // pixels; QIcon chooses among them by size and ratio.
    for (int size : {16, 32}) {
        for (int scale : {1, 2}) {
            // Each pass reads from its own buffer over the same bytes, so every render starts at
            // the beginning of the data.
            QBuffer buffer(&svg);
            QImageReader reader(&buffer, "svg");
            reader.setScaledSize(QSize(size, size) * scale);
            QPixmap pm = QPixmap::fromImage(reader.read());
            // With the ratio set, the 64-pixel render counts as a 32-pixel icon for high-density
            // screens.
            pm.setDevicePixelRatio(scale);
            icon.addPixmap(pm);
        }
    }
    return icon;
}

// Gives w the picture name and remembers the name, so a change of look can draw it again.
template <typename T>
void SetCommandIcon(T* w, const QString& name, bool lightLines) {
    // changeEvent reads this property back from buttons and from File menu actions to redraw the
    // picture for a new look; the template serves both QToolButton and QAction.
    w->setProperty("ribbonIcon", name);
    w->setIcon(CommandIcon(name, lightLines));
}

// Removes each & not followed by another &: "&Save" becomes "Save", and "A && B" becomes "A & B",
// because only the second & of the pair is dropped.
QString StripMnemonic(QString text) {
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return text;
}

// The tooltip of a command: its name, its key and what it does.
QString TooltipOf(CommandId id, const QString& label) {
    // With no command info the tip is the plain label alone. Otherwise the shortcut is shown in
    // the platform's native form and the description follows on a new line, for example "Save
    // (Ctrl+S)" then the description.
    const platform::CommandInfo* info = platform::InfoOf(id);
    QString tip = StripMnemonic(label);
    if (info && !info->shortcut.isEmpty())
        tip += QStringLiteral(" (%1)").arg(QKeySequence(info->shortcut).toString(QKeySequence::NativeText));
    if (info && !info->tooltip.isEmpty()) tip += QLatin1Char('\n') + info->tooltip;
    return tip;
}

// A large button's label of more than one word goes on two lines, as even as they come.
QString TwoLines(const QString& label) {
    // The length and space test uses the text without mnemonics, but the split position is
    // searched in the label itself, so the & marks stay in place.
    const QString plain = StripMnemonic(label);
    if (!plain.contains(QLatin1Char(' ')) || plain.size() < 9) return label;
    // Chooses the space nearest the middle, with ties going to the earlier space. In "Insert New
    // Line" (length 15) the spaces at 6 and 10 are off by 3 and 5, so the result is "Insert" over
    // "New Line".
    int best = -1;
    for (int i = 0; i < label.size(); ++i)
        if (label[i] == QLatin1Char(' ') && (best < 0 || std::abs(label.size() - 2 * i) < std::abs(label.size() - 2 * best)))
            best = i;
    QString two = label;
    two[best] = QLatin1Char('\n');
    return two;
}

// A vertical sunken rule between groups of the top row; its object name lets the style sheet
// target it.
QFrame* Separator() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setObjectName(QStringLiteral("ribbonSeparator"));
    return line;
}

}  // namespace

// hooks_ is moved in before anything else, since building the menus and buttons below asks it for
// actions.
RibbonBar::RibbonBar(Hooks hooks, QWidget* parent) : QWidget(parent), hooks_(std::move(hooks)), tips_() {
    // Registered before the first picture lookup, since every CommandIcon call resolves a path
    // inside that resource.
    InitCommandIcons();
    // Read before any picture is drawn, because every SetCommandIcon call below chooses its line
    // colour by it.
    lightLines_ = WantsLightLines(palette());
    setObjectName(QStringLiteral("ribbonBar"));
    setAccessibleName(QStringLiteral("Ribbon"));
    // Lets a style sheet paint the background of this plain QWidget subclass.
    setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The row of the application button, the category tabs, the quick access buttons and
    // the Style and help buttons.
    auto* top = new QHBoxLayout;
    top->setContentsMargins(2, 2, 4, 0);
    top->setSpacing(2);
    appButton_ = new QToolButton;
    appButton_->setObjectName(QStringLiteral("ribbonApplicationButton"));
    appButton_->setText(ribbon::ApplicationButtonText());
    appButton_->setAccessibleName(ribbon::ApplicationButtonText());
    appButton_->setToolTip(QStringLiteral("File: new, save, print, sync settings, options and exit"));
    // InstantPopup: a click opens the menu at once; the button itself runs no command.
    appButton_->setPopupMode(QToolButton::InstantPopup);
    appButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    appButton_->setMinimumSize(45, 24);
    // Must come after appButton_ exists, because the menu is created as its child.
    BuildApplicationMenu();
    appButton_->setMenu(appMenu_);
    top->addWidget(appButton_);

    tabs_ = new QTabBar;
    tabs_->setObjectName(QStringLiteral("ribbonTabs"));
    tabs_->setAccessibleName(QStringLiteral("Ribbon categories"));
    tabs_->setDrawBase(false);
    tabs_->setExpanding(false);
    // Tabs follow the category order, as do the pages and panelSlots_ added below, so one index
    // serves the tab, the page, its scroller and its panel slots.
    for (const ribbon::Category& c : ribbon::Categories()) tabs_->addTab(c.name);
    // The filter sees double-clicks on the tab bar, which collapse or expand the ribbon (see
    // eventFilter).
    tabs_->installEventFilter(this);
    top->addWidget(tabs_);
    top->addStretch(1);

    auto* quick = new QWidget;
    quick->setObjectName(QStringLiteral("ribbonQuickAccess"));
    quick->setAccessibleName(QStringLiteral("Quick access"));
    auto* quickRow = new QHBoxLayout(quick);
    quickRow->setContentsMargins(0, 0, 0, 0);
    quickRow->setSpacing(0);
    for (CommandId id : ribbon::QuickAccess()) {
        const platform::CommandInfo* info = platform::InfoOf(id);
        // With no command info the label is empty and CommandButton falls back to the action's
        // text; the label still feeds the tooltip even though only the picture is shown.
        QToolButton* b = CommandButton(id, info ? info->text : QString(), ribbon::Size::Small);
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        quickRow->addWidget(b);
        // The order kept here sets the numeric key tips 1, 2, 3 and so on.
        quick_.push_back(b);
    }
    top->addWidget(quick);
    top->addWidget(Separator());

    styleButton_ = new QToolButton;
    styleButton_->setObjectName(QStringLiteral("ribbonStyleButton"));
    styleButton_->setText(QStringLiteral("Style"));
    styleButton_->setAccessibleName(QStringLiteral("Style"));
    styleButton_->setToolTip(QStringLiteral("Modify Visual Style\nChoose one of the Office 2007 themes"));
    SetCommandIcon(styleButton_, QStringLiteral("style"), lightLines_);
    styleButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    styleButton_->setPopupMode(QToolButton::InstantPopup);
    auto* looks = new QMenu(styleButton_);
    looks->setObjectName(QStringLiteral("styleMenu"));
    // Takes every command id between the two bounds in id order, so the look commands must form
    // one unbroken run in the enumeration.
    for (int id = int(CommandId::LookWindows2000); id <= int(CommandId::LookOffice2007Aqua); ++id)
        looks->addAction(hooks_.action(CommandId(id)));
    looks->addSeparator();
    for (CommandId id : {CommandId::SchemeLight, CommandId::SchemeDark, CommandId::SchemeFollowDesktop})
        looks->addAction(hooks_.action(id));
    // Refreshes the actions' checked and enabled states just before the menu shows; the other
    // menus built here do the same.
    connect(looks, &QMenu::aboutToShow, this, [this] {
        if (hooks_.update) hooks_.update();
    });
    styleButton_->setMenu(looks);
    top->addWidget(styleButton_);
    // Built through CommandButton so that it mirrors and triggers the Help action like any ribbon
    // button.
    helpButton_ = CommandButton(CommandId::Help, QStringLiteral("Help"), ribbon::Size::Small);
    helpButton_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    top->addWidget(helpButton_);
    column->addLayout(top);

    pages_ = new QStackedWidget;
    pages_->setObjectName(QStringLiteral("ribbonPages"));
    for (const ribbon::Category& c : ribbon::Categories()) {
        // Panels that do not fit fold into drop-down buttons; a window narrower than even
        // the folded page scrolls it rather than growing: the window keeps its small
        // minimum size.
        auto* scroller = new QScrollArea;
        scroller->setObjectName(QStringLiteral("ribbonPageScroller"));
        scroller->setFrameShape(QFrame::NoFrame);
        // A click on a button would otherwise give the focus to the nearest parent that
        // takes clicks: this scroller, and the outline's commands would refuse.
        scroller->setFocusPolicy(Qt::NoFocus);
        scroller->setWidgetResizable(true);
        scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        QWidget* page = BuildPage(c.name);
        scroller->setWidget(page);
        // The height is fixed at the page's own height plus that of a horizontal scroll bar, so a
        // bar that appears neither covers nor cuts the panels. The Ignored width lets a wide page
        // add nothing to the window's minimum width.
        scroller->setMinimumHeight(page->sizeHint().height() + scroller->horizontalScrollBar()->sizeHint().height());
        scroller->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        pages_->addWidget(scroller);
        scrollers_.push_back(scroller);
    }
    column->addWidget(pages_);
    // Safe by index because tabs and pages were added in the same category order.
    connect(tabs_, &QTabBar::currentChanged, pages_, &QStackedWidget::setCurrentIndex);
    // tabBarClicked also fires on the tab that is already current, when currentChanged would not;
    // while collapsed it shows the pages only for a peek, which AfterCommand or an outside click
    // ends.
    connect(tabs_, &QTabBar::tabBarClicked, this, [this](int) {
        if (collapsed_) {
            peeking_ = true;
            pages_->show();
        }
    });
    // Draws the colour button's picture if the page building made one; otherwise it only stores
    // the colour.
    SetShownColor(shownColor_);
    // As on a tool bar, a click anywhere on the ribbon leaves the focus where it was; only
    // the combos (typed into) and the colour gallery's popup take it.
    setFocusPolicy(Qt::NoFocus);
    // Walks every descendant. Widgets that take no click focus and separate windows are skipped;
    // those inside a combo (its line edit and list), a menu or a window keep click focus, and the
    // rest drop to tab focus, still reachable by keyboard.
    for (QWidget* w : findChildren<QWidget*>()) {
        if ((w->focusPolicy() & Qt::ClickFocus) == 0 || w->isWindow()) continue;
        bool typedInto = false;
        for (QWidget* p = w; p && p != this && !typedInto; p = p->parentWidget())
            typedInto = qobject_cast<QComboBox*>(p) || qobject_cast<QMenu*>(p) || p->isWindow();
        if (!typedInto) w->setFocusPolicy(Qt::TabFocus);
    }
    // Installed on the application, so it sees key presses anywhere, clicks outside the ribbon and
    // the scrollers' resizes, which have no filter of their own; the destructor removes it again.
    qApp->installEventFilter(this);
}

RibbonBar::~RibbonBar() { qApp->removeEventFilter(this); }

// --- building -------------------------------------------------------------------------------

QToolButton* RibbonBar::CommandButton(CommandId id, const QString& label, ribbon::Size size) {
    // The action can be null; the button then has only its text, tooltip and picture, and no
    // command.
    QAction* action = hooks_.action(id);
    auto* b = new QToolButton;
    // An empty label falls back to the action's text; with neither, the button has no text.
    const QString text = label.isEmpty() && action ? action->text() : label;
    b->setText(text);
    // The accessible name and the tooltip take the one-line text; only the visible text of a large
    // button is split over two lines below.
    b->setAccessibleName(StripMnemonic(text));
    b->setToolTip(TooltipOf(id, text));
    SetCommandIcon(b, ribbon::IconOf(id), lightLines_);
    b->setAutoRaise(true);
    // Tab focus only: reachable with the keyboard, while a click leaves the focus where it was.
    b->setFocusPolicy(Qt::TabFocus);
    if (size == ribbon::Size::Large) {
        b->setText(TwoLines(text));
        b->setProperty("ribbonSize", QStringLiteral("large"));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setIconSize(QSize(kLargeIcon, kLargeIcon));
        b->setMinimumWidth(48);
        // A large button grows to the panel's height; small ones keep a fixed height, so three can
        // stack in a column.
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    } else {
        b->setProperty("ribbonSize", QStringLiteral("small"));
        // Without a picture a small button shows text only, leaving no empty space for a missing
        // icon.
        b->setToolButtonStyle(b->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextBesideIcon);
        b->setIconSize(QSize(kSmallIcon, kSmallIcon));
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    if (action) {
        // The button mirrors the action; the action alone decides.
        auto mirror = [b, action] {
            // The button is made checkable before its checked state is set, since setChecked has
            // no effect on a button that is not checkable.
            b->setEnabled(action->isEnabled());
            b->setCheckable(action->isCheckable());
            b->setChecked(action->isChecked());
        };
        mirror();
        // Runs again on every change of the action, so the button never keeps a state of its own.
        connect(action, &QAction::changed, b, mirror);
        // A checkable button toggles itself on click; triggering the action toggles the action,
        // and its changed signal then sets the button back to the action's state.
        connect(b, &QToolButton::clicked, this, [this, action] {
            // From a folded panel's menu the menu goes first: the command may open a dialog.
            CloseFoldedMenus();
            action->trigger();
            AfterCommand();
        });
    }
    return b;
}

QWidget* RibbonBar::BuildControl(const ribbon::Entry& e) {
    // Entries without their own label get one from LabelOf.
    const QString label = ribbon::LabelOf(e);
    QWidget* w = nullptr;
    switch (e.kind) {
    case ribbon::Control::Button: w = CommandButton(e.id, label, e.size); break;
    case ribbon::Control::FontName: {
        fontBox_ = new QFontComboBox;
        fontBox_->setObjectName(QStringLiteral("fontName"));
        fontBox_->setAccessibleName(QStringLiteral("Font name"));
        fontBox_->setToolTip(QStringLiteral("Font name"));
        fontBox_->setFixedWidth(e.width + 10);
        fontBox_->setCurrentFont(QFont(ribbon::DefaultFontName()));
        // activated fires only on a user's choice, not on setCurrentFont, so a font shown from
        // elsewhere does not run the command again.
        connect(fontBox_, QOverload<int>::of(&QComboBox::activated), this, [this](int) {
            // The command receives the family name, not the list index.
            hooks_.run(CommandId::FontName, fontBox_->currentFont().family());
            AfterCommand();
        });
        w = fontBox_;
        break;
    }
    case ribbon::Control::FontSize: {
        sizeBox_ = new QComboBox;
        sizeBox_->setObjectName(QStringLiteral("fontSize"));
        sizeBox_->setAccessibleName(QStringLiteral("Font size"));
        sizeBox_->setToolTip(QStringLiteral("Font size"));
        sizeBox_->setEditable(true);
        // Typed sizes never join the list.
        sizeBox_->setInsertPolicy(QComboBox::NoInsert);
        for (int s : ribbon::FontSizes()) sizeBox_->addItem(QString::number(s));
        sizeBox_->setCurrentText(QString::number(ribbon::kPreselectedFontSize));
        sizeBox_->setFixedWidth(e.width + 12);
        connect(sizeBox_, QOverload<int>::of(&QComboBox::activated), this, [this](int) {
            hooks_.run(CommandId::FontSize, sizeBox_->currentText());
            AfterCommand();
        });
        // A size typed that the list lacks is no activation of the box: Enter applies it.
        connect(sizeBox_->lineEdit(), &QLineEdit::returnPressed, this, [this] {
            // A listed size already runs through activated; the findText check stops it from
            // running a second time here.
            if (sizeBox_->findText(sizeBox_->currentText()) < 0) hooks_.run(CommandId::FontSize, sizeBox_->currentText());
        });
        w = sizeBox_;
        break;
    }
    case ribbon::Control::ColorGallery: {
        colorButton_ = new QToolButton;
        colorButton_->setObjectName(QStringLiteral("fontColor"));
        colorButton_->setAccessibleName(QStringLiteral("Font color"));
        colorButton_->setToolTip(TooltipOf(e.id, label));
        // The main part applies the shown colour; the arrow opens the menu that hooks_.colorMenu
        // gives.
        colorButton_->setPopupMode(QToolButton::MenuButtonPopup);
        colorButton_->setAutoRaise(true);
        colorButton_->setProperty("ribbonSize", QStringLiteral("small"));
        colorButton_->setIconSize(QSize(kSmallIcon, kSmallIcon));
        // Without a colorMenu hook the button has no drop-down.
        if (hooks_.colorMenu) colorButton_->setMenu(hooks_.colorMenu(colorButton_));
        QAction* action = hooks_.action(e.id);
        // Only the enabled state is mirrored; a click does not trigger the action but runs
        // FontColor with the stored colour.
        auto mirror = [this, action] { colorButton_->setEnabled(action->isEnabled()); };
        mirror();
        connect(action, &QAction::changed, colorButton_, mirror);
        connect(colorButton_, &QToolButton::clicked, this, [this] {
            // shownColor_ is whatever SetShownColor last set, the colour painted in the picture's
            // bar.
            hooks_.run(CommandId::FontColor, shownColor_);
            AfterCommand();
        });
        w = colorButton_;
        break;
    }
    case ribbon::Control::Slider: {
        slider_ = new QSlider(Qt::Horizontal);
        slider_->setObjectName(QStringLiteral("headingLevel"));
        slider_->setAccessibleName(label);
        slider_->setToolTip(TooltipOf(e.id, label));
        // Ten positions, one per heading level shown: 0, 10, ... 90 shows levels down to
        // position / 10 (as the outline view reads it).
        slider_->setRange(0, 90);
        slider_->setSingleStep(10);
        slider_->setPageStep(10);
        slider_->setTickInterval(10);
        slider_->setTickPosition(QSlider::TicksBelow);
        // Starts at 10, which shows level 1 only.
        slider_->setValue(10);
        slider_->setFixedWidth(e.width);
        // Dragged with the mouse it leaves the outline its focus; the key tips reach it.
        slider_->setFocusPolicy(Qt::TabFocus);
        // Changes from keys, page clicks or the wheel run at once; during a drag they wait, and
        // the release runs once with the final value, so a drag from 10 to 50 runs a single
        // command with 50.
        connect(slider_, &QSlider::valueChanged, this, [this](int) {
            if (!slider_->isSliderDown()) hooks_.run(CommandId::HeadingLevel, slider_->value());
        });
        connect(slider_, &QSlider::sliderReleased, this, [this] { hooks_.run(CommandId::HeadingLevel, slider_->value()); });
        // The panel's caption names it; the slider sits in the middle of the panel.
        auto* box = new QWidget;
        auto* col = new QVBoxLayout(box);
        col->setContentsMargins(2, 2, 2, 2);
        col->addStretch(1);
        col->addWidget(slider_);
        col->addStretch(1);
        controls_[int(e.id)] = slider_;
        return box;
    }
    case ribbon::Control::ListGallery: {
        // LineScheme takes the scheme names; every other gallery entry takes the divider names.
        const bool isScheme = e.id == CommandId::LineScheme;
        auto* g = new ListGallery(label, isScheme ? ribbon::RibbonSchemeNames() : ribbon::DividerNames());
        SetCommandIcon(g, ribbon::IconOf(e.id), lightLines_);
        g->setIconSize(QSize(kLargeIcon, kLargeIcon));
        g->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        g->setProperty("ribbonSize", QStringLiteral("large"));
        g->setAutoRaise(true);
        g->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        g->setObjectName(isScheme ? QStringLiteral("lineScheme") : QStringLiteral("lineDivider"));
        g->setAccessibleName(isScheme ? QStringLiteral("Numbering scheme") : QStringLiteral("Numbering divider"));
        QAction* action = hooks_.action(e.id);
        auto mirror = [g, action] { g->setEnabled(action->isEnabled()); };
        mirror();
        connect(action, &QAction::changed, g, mirror);
        connect(g, &ListGallery::activated, this, [this, g, id = e.id](int) {
            // ListGallery makes the chosen entry current before emitting activated, so
            // CurrentIndex is the user's choice here.
            hooks_.run(id, g->CurrentIndex());
            AfterCommand();
        });
        connect(g->List(), &QMenu::aboutToShow, this, [this] {
            if (hooks_.update) hooks_.update();
        });
        (isScheme ? scheme_ : divider_) = g;
        w = g;
        break;
    }
    // A drop-down of the entry's commands; the button has no command of its own, and InstantPopup
    // lets ActivateTip open its menu.
    case ribbon::Control::MenuButton: {
        auto* b = new QToolButton;
        b->setText(label);
        b->setAccessibleName(StripMnemonic(label));
        b->setToolTip(TooltipOf(e.id, label));
        SetCommandIcon(b, ribbon::IconOf(e.id), lightLines_);
        b->setIconSize(QSize(kLargeIcon, kLargeIcon));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setProperty("ribbonSize", QStringLiteral("large"));
        b->setAutoRaise(true);
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        b->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(b);
        for (CommandId id : e.menu) menu->addAction(hooks_.action(id));
        connect(menu, &QMenu::aboutToShow, this, [this] {
            if (hooks_.update) hooks_.update();
        });
        b->setMenu(menu);
        w = b;
        break;
    }
    case ribbon::Control::UserCombo: {
        userCombo_ = new QComboBox;
        userCombo_->setObjectName(QStringLiteral("userCombo"));
        userCombo_->setAccessibleName(label);
        userCombo_->setToolTip(TooltipOf(e.id, label));
        userCombo_->setFixedWidth(e.width);
        userCombo_->setMaxVisibleItems(8);  // about 150 pixels of list
        connect(userCombo_, QOverload<int>::of(&QComboBox::activated), this, [this](int) {
            // The command receives no value: the chosen entry is not passed along.
            hooks_.run(CommandId::SwitchUser, QVariant());
        });
        // Wrapped like the slider: the layout receives the centring box, while controls_ keeps the
        // combo.
        auto* box = new QWidget;
        auto* col = new QVBoxLayout(box);
        col->setContentsMargins(2, 2, 2, 2);
        col->addStretch(1);
        col->addWidget(userCombo_);
        col->addStretch(1);
        controls_[int(e.id)] = userCombo_;
        return box;
    }
    }
    // Keyed by command id: a later entry with the same id replaces the earlier one in controls_.
    controls_[int(e.id)] = w;
    return w;
}

QWidget* RibbonBar::BuildPage(const QString& category) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("ribbonPage"));
    // The category name without its & marks.
    page->setAccessibleName(QString(category).remove(QLatin1Char('&')));
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    const auto& table = ribbon::RibbonEntries();
    // One slot list per page, added before its panels, so its index matches the page's index in
    // the category order.
    panelSlots_.emplace_back();
    // The whole table is scanned once for each page. A run of adjacent entries with the same
    // category and panel forms one panel; a panel name that recurs after other entries starts a
    // second panel of that name.
    for (size_t i = 0; i < table.size();) {
        if (table[i].category != category) {
            ++i;
            continue;
        }
        const QString panelName = table[i].panel;
        std::vector<const ribbon::Entry*> entries;
        // This inner loop advances i, so the outer loop only steps past entries of other
        // categories.
        for (; i < table.size() && table[i].category == category && table[i].panel == panelName; ++i)
            entries.push_back(&table[i]);

        auto* panel = new QFrame;
        panel->setObjectName(QStringLiteral("ribbonPanel"));
        panel->setAccessibleName(panelName);
        auto* panelColumn = new QVBoxLayout(panel);
        panelColumn->setContentsMargins(2, 2, 2, 1);
        panelColumn->setSpacing(1);
        auto* body = new QHBoxLayout;
        body->setSpacing(2);
        // The two-line layout is used only when the panel's first entry is the font name combo.
        const bool comboPanel = entries.front()->kind == ribbon::Control::FontName;
        if (comboPanel) {
            // Combos on the first line, the style buttons and the colour on the second.
            auto* lines = new QVBoxLayout;
            auto* first = new QHBoxLayout;
            auto* second = new QHBoxLayout;
            first->setSpacing(2);
            second->setSpacing(0);
            for (const ribbon::Entry* e : entries) {
                QWidget* w = BuildControl(*e);
                if (e->kind == ribbon::Control::FontName || e->kind == ribbon::Control::FontSize) {
                    first->addWidget(w);
                } else {
                    // Buttons on the second line show only their picture; the colour gallery is no
                    // plain button and keeps its own style.
                    if (auto* b = qobject_cast<QToolButton*>(w); b && e->kind == ribbon::Control::Button)
                        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
                    second->addWidget(w);
                }
            }
            second->addStretch(1);
            lines->addLayout(first);
            lines->addLayout(second);
            lines->addStretch(1);
            body->addLayout(lines);
        } else {
            // Large controls take a column each; small ones stack three to a column.
            QVBoxLayout* stack = nullptr;
            int stacked = 0;
            for (const ribbon::Entry* e : entries) {
                QWidget* w = BuildControl(*e);
                // Large controls, the slider and the user combo close the open column. Small,
                // small, large, then four small gives a column of two, the large control, a column
                // of three and a column of one.
                if (e->size == ribbon::Size::Large || e->kind == ribbon::Control::Slider ||
                    e->kind == ribbon::Control::UserCombo) {
                    stack = nullptr;
                    body->addWidget(w);
                    continue;
                }
                // A new column starts when none is open or the open one already holds three.
                if (!stack || stacked == 3) {
                    stack = new QVBoxLayout;
                    stack->setSpacing(0);
                    body->addLayout(stack);
                    stacked = 0;
                }
                stack->addWidget(w);
                ++stacked;
            }
            // Each column gets a trailing stretch so its buttons sit at the top; large widgets are
            // not layouts and fail the cast.
            for (int k = 0; k < body->count(); ++k)
                if (auto* l = qobject_cast<QVBoxLayout*>(body->itemAt(k)->layout())) l->addStretch(1);
        }
        // The body takes the spare height, which keeps the caption at the bottom.
        panelColumn->addLayout(body, 1);
        auto* caption = new QLabel(panelName);
        caption->setObjectName(QStringLiteral("ribbonPanelCaption"));
        caption->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        panelColumn->addWidget(caption);
        row->addWidget(panel);

        // The panel folded: one large button with the panel's caption and the picture of
        // its first command, whose menu holds the panel itself, every control as it is.
        PanelSlot slot;
        slot.panel = panel;
        slot.caption = panelName;
        slot.keyTip = ribbon::PanelKeyTip(category, panelName);
        // The first command's key tip, which ShowPageTips uses when the panel's own tip would
        // clash.
        slot.commandTip = entries.front()->keyTip;
        auto* folded = new QToolButton;
        folded->setObjectName(QStringLiteral("ribbonFoldedPanel"));
        folded->setAccessibleName(panelName);
        folded->setToolTip(panelName);
        // The & is doubled so it shows as written instead of marking a mnemonic. Then "Font &
        // Size" becomes "Font && Size", whose spaces at 4 and 7 in length 12 split it as "Font &&"
        // over "Size".
        folded->setText(TwoLines(QString(panelName).replace(QLatin1Char('&'), QStringLiteral("&&"))));
        // The picture comes from the first entry that has one; with none, the folded button has no
        // picture.
        for (const ribbon::Entry* e : entries)
            if (!e->icon.isEmpty()) {
                SetCommandIcon(folded, e->icon, lightLines_);
                break;
            }
        folded->setIconSize(QSize(kLargeIcon, kLargeIcon));
        folded->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        folded->setProperty("ribbonSize", QStringLiteral("large"));
        folded->setAutoRaise(true);
        folded->setFocusPolicy(Qt::TabFocus);
        folded->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        folded->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(folded);
        menu->setObjectName(QStringLiteral("ribbonFoldedPanelMenu"));
        connect(menu, &QMenu::aboutToShow, this, [this] {
            if (hooks_.update) hooks_.update();
        });
        auto* holder = new QWidget;
        holder->setObjectName(QStringLiteral("ribbonFoldedPanelHolder"));
        // The holder's layout is where FitPanels moves the panel when it folds.
        slot.holder = new QVBoxLayout(holder);
        slot.holder->setContentsMargins(2, 2, 2, 2);
        // The widget action puts the holder itself into the menu, so the folded menu shows the
        // real panel with its live controls.
        auto* inMenu = new QWidgetAction(menu);
        inMenu->setDefaultWidget(holder);
        menu->addAction(inMenu);
        folded->setMenu(menu);
        // Stays hidden until FitPanels folds this panel.
        folded->hide();
        // Placed right after its panel; FitPanels reinserts an unfolded panel at the folded
        // button's index, restoring the order.
        row->addWidget(folded);
        slot.folded = folded;
        panelSlots_.back().push_back(slot);
    }
    // The trailing stretch keeps the panels packed to the left.
    row->addStretch(1);
    return page;
}

void RibbonBar::BuildApplicationMenu() {
    // Created as a child of appButton_, so the constructor makes that button first.
    appMenu_ = new QMenu(appButton_);
    appMenu_->setObjectName(QStringLiteral("applicationMenu"));
    appMenu_->setAccessibleName(QStringLiteral("File"));
    connect(appMenu_, &QMenu::aboutToShow, this, [this] {
        if (hooks_.update) hooks_.update();
    });
    for (const ribbon::AppMenuEntry& e : ribbon::ApplicationMenu()) {
        if (e.separatorBefore) appMenu_->addSeparator();
        QAction* action = hooks_.action(e.id);
        // The picture and its name are set on the window's action itself, so changeEvent's walk
        // through the menus can redraw it.
        SetCommandIcon(action, e.icon, lightLines_);
        if (e.sub.empty()) {
            appMenu_->addAction(action);
        } else {
            // The print entry opens its own choices; the print command itself comes first.
            QMenu* sub = appMenu_->addMenu(CommandIcon(e.icon, lightLines_), action->text());
            sub->setObjectName(QStringLiteral("printMenu"));
            sub->addSection(e.subCaption);
            sub->addAction(action);
            for (CommandId id : e.sub) {
                QAction* a = hooks_.action(id);
                SetCommandIcon(a, ribbon::IconOf(id), lightLines_);
                sub->addAction(a);
            }
        }
        // The recent documents submenu follows the Close entry after a separator and starts
        // disabled until SetRecentFiles fills it. Without a Close entry recentMenu_ stays null and
        // SetRecentFiles does nothing.
        if (e.id == CommandId::Close) {
            appMenu_->addSeparator();
            recentMenu_ = appMenu_->addMenu(QStringLiteral("Recent &Documents"));
            recentMenu_->setObjectName(QStringLiteral("recentDocuments"));
            recentMenu_->setMinimumWidth(300);
            recentMenu_->setEnabled(false);
        }
    }
}

// --- state ----------------------------------------------------------------------------------

QWidget* RibbonBar::ControlFor(CommandId id) const {
    const auto it = controls_.find(int(id));
    // Null for any command with no control on the ribbon.
    return it == controls_.end() ? nullptr : it->second;
}

// Returns a copy, in the order the buttons were built.
std::vector<QToolButton*> RibbonBar::QuickAccessButtons() const { return quick_; }

void RibbonBar::SetShownColor(const QColor& color) {
    // Stored even before the colour button exists, so the constructor's call can draw it later.
    shownColor_ = color;
    if (!colorButton_) return;
    // The picture with the colour in its bar, drawn for each pixel density so it stays sharp.
    const QIcon base = CommandIcon(QStringLiteral("font-color"), lightLines_);
    QIcon icon;
    // Two pixmaps, 16 and 32 device pixels, both painted in 16-pixel logical coordinates.
    for (qreal dpr : {1.0, 2.0}) {
        QPixmap pm(QSize(kSmallIcon, kSmallIcon) * dpr);
        pm.setDevicePixelRatio(dpr);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        if (!base.isNull()) {
            // The base picture fills the top 12 logical pixels, leaving the bottom 4 for the
            // colour bar.
            base.paint(&p, QRect(0, 0, kSmallIcon, kSmallIcon - 4));
        } else {
            // With no font-colour drawing, a bold "A" in the button text colour stands in its
            // place.
            QFont f = p.font();
            f.setBold(true);
            f.setPixelSize(11);
            p.setFont(f);
            p.setPen(palette().color(QPalette::ButtonText));
            p.drawText(QRect(0, 0, kSmallIcon, kSmallIcon - 4), Qt::AlignCenter, QStringLiteral("A"));
        }
        // The bar runs from x 1 to 15 and from y 12 to 15, in the given colour.
        p.fillRect(QRectF(1, kSmallIcon - 4, kSmallIcon - 2, 3), color);
        p.end();
        icon.addPixmap(pm);
    }
    colorButton_->setIcon(icon);
}

void RibbonBar::SetRecentFiles(const QStringList& paths, std::function<void(const QString&)> openRecent) {
    if (!recentMenu_) return;
    // Clearing the menu drops the previous entries before the list is rebuilt.
    recentMenu_->clear();
    int n = 0;
    for (const QString& path : paths) {
        ++n;
        const QString name = QFileInfo(path).fileName();
        QAction* a = recentMenu_->addAction(
            QStringLiteral("&%1 %2").arg(n < 10 ? QString::number(n) : QStringLiteral(" ")).arg(name));
        a->setToolTip(path);
        a->setStatusTip(path);
        // The path and the callback are captured by value for each entry; a null callback makes
        // the entry do nothing.
        connect(a, &QAction::triggered, this, [openRecent, path] {
            if (openRecent) openRecent(path);
        });
    }
    // Disabled when the list is empty.
    recentMenu_->setEnabled(!paths.isEmpty());
}

void RibbonBar::SetCollapsed(bool collapsed) {
    collapsed_ = collapsed;
    // Any peek ends; the pages are shown only when the ribbon is not collapsed.
    peeking_ = false;
    pages_->setVisible(!collapsed);
}

// Also true while a collapsed ribbon is peeked open.
bool RibbonBar::PanelsShown() const { return pages_->isVisible(); }

QToolButton* RibbonBar::FoldedButtonOf(QWidget* control) const {
    for (const auto& page : panelSlots_)
        for (const PanelSlot& slot : page)
            if (slot.isFolded && (slot.panel == control || slot.panel->isAncestorOf(control))) return slot.folded;
    return nullptr;
}

void RibbonBar::FitPanels(int pageIndex) {
    // An index outside the built pages is ignored.
    if (pageIndex < 0 || size_t(pageIndex) >= panelSlots_.size()) return;
    auto& page = panelSlots_[size_t(pageIndex)];
    QWidget* pageWidget = scrollers_[size_t(pageIndex)]->widget();
    auto* row = qobject_cast<QBoxLayout*>(pageWidget->layout());
    const QMargins m = row->contentsMargins();
    // The scroller's width is the visible width the row must fit in.
    const int available = scrollers_[size_t(pageIndex)]->width();
    // Every panel at its full size first; then, while the row is wider than the page,
    // the rightmost panel still open folds.
    std::vector<bool> fold(page.size(), false);
    auto total = [&] {
        // Starts one spacing short, so adding a spacing per panel leaves n-1 gaps. With margins 2
        // and 2, spacing 2 and panels of 100 and 150, the total is 2 + 102 + 152 = 256.
        int w = m.left() + m.right() - row->spacing();
        for (size_t k = 0; k < page.size(); ++k)
            w += row->spacing() + (fold[k] ? page[k].folded->sizeHint().width() : page[k].panel->sizeHint().width());
        return w;
    };
    // Folds from the right until the row fits or every panel is folded. At width 200 in the
    // example, folding the second panel into a 50-wide button gives 2 + 102 + 52 = 156, so the
    // first stays open. A page still too wide then scrolls.
    for (size_t k = page.size(); k-- > 0 && total() > available;) fold[k] = true;
    for (size_t k = 0; k < page.size(); ++k) {
        PanelSlot& slot = page[k];
        // Only slots whose state changes are moved, so the others are left untouched.
        if (slot.isFolded == fold[k]) continue;
        slot.isFolded = fold[k];
        if (fold[k]) {
            row->removeWidget(slot.panel);
            // Adding the panel to the holder reparents it into the menu's widget.
            slot.holder->addWidget(slot.panel);
            slot.folded->show();
        } else {
            slot.holder->removeWidget(slot.panel);
            // The panel returns just before its folded button, its original place in the row.
            row->insertWidget(row->indexOf(slot.folded), slot.panel);
            slot.folded->hide();
        }
        // Reparenting hides a widget, so the panel is shown again in either direction.
        slot.panel->show();
    }
}

void RibbonBar::CloseFoldedMenus() {
    // Covers the menus of every page, not just the current one.
    for (const auto& page : panelSlots_)
        for (const PanelSlot& slot : page)
            if (slot.folded->menu()->isVisible()) slot.folded->menu()->hide();
}

void RibbonBar::AfterCommand() {
    CloseFoldedMenus();
    // A command run during a peek puts the collapsed ribbon's pages away again.
    if (collapsed_ && peeking_) {
        peeking_ = false;
        pages_->hide();
    }
}

// --- key tips -------------------------------------------------------------------------------

void RibbonBar::ShowKeyTips() {
    std::vector<ribbon::KeyTipLayer::Tip> tips;
    // The first tip opens the File menu.
    tips.push_back({appButton_, ribbon::ApplicationButtonKeyTip(), [this] { appButton_->showMenu(); }});
    for (int i = 0; i < tabs_->count(); ++i) {
        // One tip per tab, placed over that tab's rectangle on the tab bar. Choosing it switches
        // to the tab, peeks a collapsed ribbon open and opens a second layer of tips for the page.
        tips.push_back({tabs_, ribbon::Categories()[size_t(i)].keyTip,
                        [this, i] {
                            tabs_->setCurrentIndex(i);
                            if (collapsed_) {
                                peeking_ = true;
                                pages_->show();
                            }
                            ShowPageTips();
                        },
                        tabs_->tabRect(i)});
    }
    int n = 0;
    // Quick access buttons take 1, 2, 3 and so on in order; a tenth would take "10".
    for (QToolButton* b : quick_) tips.push_back({b, QString::number(++n), [b] { b->click(); }});
    tips.push_back({styleButton_, QStringLiteral("Y"), [this] { styleButton_->showMenu(); }});
    tips.push_back({helpButton_, QStringLiteral("A"), [this] { helpButton_->click(); }});
    tips_.Show(window(), std::move(tips));
}

void RibbonBar::ShowPageTips() {
    std::vector<ribbon::KeyTipLayer::Tip> tips;
    // The current tab index selects both the category and its panel slots.
    const QString category = ribbon::Categories()[size_t(tabs_->currentIndex())].name;
    for (const ribbon::Entry& e : ribbon::RibbonEntries()) {
        if (e.category != category) continue;
        QWidget* target = ControlFor(e.id);
        // Entries without a control, or whose control sits inside a folded panel, get no tip of
        // their own.
        if (!target || FoldedButtonOf(target)) continue;
        tips.push_back({target, e.keyTip, [this, target] { ActivateTip(target); }});
    }
    // A folded panel has one tip, on its button, which opens its menu: the panel's own
    // tip, unless another tip of the page begins with it or it with another; then its
    // first command's, which clashes with none (that command's own tip is not shown).
    const auto& page = panelSlots_[size_t(tabs_->currentIndex())];
    std::vector<QString> taken;
    // taken holds the letters of every tip shown so far plus the command tips of all folded
    // panels.
    for (const auto& t : tips) taken.push_back(t.letters);
    for (const PanelSlot& slot : page)
        if (slot.isFolded) taken.push_back(slot.commandTip);
    for (const PanelSlot& slot : page) {
        if (!slot.isFolded) continue;
        QString letters = slot.keyTip;
        for (const QString& t : taken)
            if (letters.isEmpty() || t.startsWith(letters) || letters.startsWith(t)) letters = slot.commandTip;
        tips.push_back({slot.folded, letters, [b = slot.folded] { b->showMenu(); }});
    }
    tips_.Show(window(), std::move(tips));
}

void RibbonBar::ActivateTip(QWidget* target) {
    // Combos take the focus and open their list, so the user can choose or type.
    if (auto* combo = qobject_cast<QComboBox*>(target)) {
        combo->setFocus(Qt::ShortcutFocusReason);
        combo->showPopup();
    } else if (auto* button = qobject_cast<QToolButton*>(target)) {
        // Buttons with an instant menu open it; other buttons are clicked and run their command.
        if (button->menu() && button->popupMode() == QToolButton::InstantPopup) button->showMenu();
        else button->click();
    } else {
        // The remaining targets, such as the slider, take the keyboard focus so arrow keys move
        // them.
        target->setFocus(Qt::ShortcutFocusReason);
    }
}

void RibbonBar::HideKeyTips() { tips_.Hide(); }

void RibbonBar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Another look or font gives the panels other widths.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange)
        for (size_t k = 0; k < scrollers_.size(); ++k) FitPanels(int(k));
    // Only palette and style changes can switch the line colour.
    if (event->type() != QEvent::PaletteChange && event->type() != QEvent::StyleChange) return;
    const bool light = WantsLightLines(palette());
    // Nothing is redrawn while the look stays on the same side of the lightness test.
    if (light == lightLines_) return;
    lightLines_ = light;
    // Every tool button that remembers a picture name gets it redrawn with the new lines.
    for (QToolButton* b : findChildren<QToolButton*>())
        if (const QVariant name = b->property("ribbonIcon"); name.isValid()) b->setIcon(CommandIcon(name.toString(), lightLines_));
    // The File menu's actions belong to the window; the menus reach them.
    std::vector<QMenu*> menus = {appMenu_};
    // A stack walk that covers the File menu and each submenu, such as the print entry's.
    while (!menus.empty()) {
        QMenu* menu = menus.back();
        menus.pop_back();
        for (QAction* a : menu->actions()) {
            if (a->menu()) menus.push_back(a->menu());
            if (const QVariant name = a->property("ribbonIcon"); name.isValid()) a->setIcon(CommandIcon(name.toString(), lightLines_));
        }
    }
    // Redraws the colour button's picture on the new base picture.
    SetShownColor(shownColor_);
}

bool RibbonBar::eventFilter(QObject* watched, QEvent* event) {
    // A double-click on the tabs toggles the collapse and is swallowed, so the tab bar never
    // handles it.
    if (watched == tabs_ && event->type() == QEvent::MouseButtonDblClick) {
        SetCollapsed(!collapsed_);
        return true;
    }
    // Key events of other windows, such as dialogs, pass through untouched.
    QWidget* window = this->window();
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* target = qobject_cast<QWidget*>(watched);
        if (!target || target->window() != window) break;
        // While tips are shown: Escape hides them, a single letter or digit goes to the tip layer
        // and is swallowed, and any other key but Alt hides them and goes on. Alt passes with the
        // tips still up, so its release can hide them.
        if (KeyTipsShown()) {
            if (key->key() == Qt::Key_Escape) {
                HideKeyTips();
                return true;
            }
            const QString text = key->text();
            if (text.size() == 1 && text[0].isLetterOrNumber()) {
                tips_.Type(text[0]);
                return true;
            }
            if (key->key() != Qt::Key_Alt) HideKeyTips();
            return false;
        }
        // Alt alone arms the Tips (the Alt key itself may or may not report its modifier);
        // any other key in between makes it a chord.
        altArmed_ = key->key() == Qt::Key_Alt && (key->modifiers() & ~Qt::AltModifier) == Qt::NoModifier;
        // F10 alone shows the tips straight away.
        if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::NoModifier) {
            ShowKeyTips();
            return true;
        }
        break;
    }
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* target = qobject_cast<QWidget*>(watched);
        // Auto-repeated releases of a held key are ignored.
        if (!target || target->window() != window || key->isAutoRepeat()) break;
        // Alt pressed and released with no other key between toggles the tips.
        if (key->key() == Qt::Key_Alt && altArmed_) {
            altArmed_ = false;
            if (KeyTipsShown()) HideKeyTips();
            else ShowKeyTips();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress:
        // A click in any window disarms Alt and hides the tips.
        altArmed_ = false;
        if (KeyTipsShown()) HideKeyTips();
        if (collapsed_ && peeking_) {
            // A click outside the ribbon puts the shown panels away again.
            auto* w = qobject_cast<QWidget*>(watched);
            // Only a click in the ribbon's own window and outside the ribbon ends a peek; clicks
            // on the ribbon leave it open.
            if (w && w->window() == window && !isAncestorOf(w) && w != this) AfterCommand();
        }
        break;
    case QEvent::Resize:
        // Of all resizes the filter sees, only a page scroller's counts, and it refits its own
        // page.
        for (size_t k = 0; k < scrollers_.size(); ++k)
            if (watched == scrollers_[k]) FitPanels(int(k));
        break;
    case QEvent::WindowDeactivate:
        // Leaving the window disarms Alt and hides the tips.
        if (watched == window) {
            altArmed_ = false;
            HideKeyTips();
        }
        break;
    default: break;
    }
    // Events not consumed above continue to their targets.
    return QWidget::eventFilter(watched, event);
}
