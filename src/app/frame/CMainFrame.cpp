#include "app/frame/CMainFrame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include "app/frame/CommandActions.h"
#include "editor/CLineNrsCustomDlg.h"
#include "storage/document/COrvelleDoc.h"

using platform::CommandId;

// The active document's own commands: Save and Close.
class CMainFrame::DocumentTarget : public platform::CommandTarget {
public:
    explicit DocumentTarget(CMainFrame& frame) : frame_(frame) {}
    bool updateCommand(CommandId id, platform::CommandState& st) override {
        if (id != CommandId::Save && id != CommandId::Close) return false;
        st.enabled = frame_.ActiveDocument() != nullptr;
        return true;
    }
    bool executeCommand(CommandId id) override {
        if (id == CommandId::Save) frame_.SaveActive();
        else if (id == CommandId::Close) frame_.CloseActive();
        else return false;
        return true;
    }

private:
    CMainFrame& frame_;
};

namespace {

const char* const kSchemes[] = {"None", "Numeric", "Alphabetic", "Legal", "Roman", "Mixed", "Custom"};
const char* const kDividers[] = {"None", "Dot", "Parenthesis"};
const int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

QIcon ColorIcon(QColor c) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.fillRect(QRect(1, 11, 14, 4), c);
    p.setPen(Qt::black);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(11);
    p.setFont(f);
    p.drawText(QRect(0, 0, 16, 11), Qt::AlignCenter, QStringLiteral("A"));
    return QIcon(pm);
}

}  // namespace

CMainFrame::CMainFrame()
    : template_(QStringLiteral("orv"), QStringLiteral("ort"), QStringLiteral("Untitled"),
                [this] { return std::make_unique<COrvelleDoc>(host_); }),
      prompter_(this) {
    setObjectName(QStringLiteral("Orvelle Desktop"));
    setWindowTitle(QStringLiteral("Orvelle"));
    setMinimumSize(450, 350);
    scopedPrompter_ = std::make_unique<platform::ScopedPrompter>(&prompter_);
    docTarget_ = std::make_unique<DocumentTarget>(*this);
    router_ = std::make_unique<platform::CommandRouter>([this] { return Chain(); });
    actions_ = new CommandActions(router_.get(), this);
    connect(actions_, &CommandActions::executed, this, [this](CommandId) { Refresh(); });

    mdi_ = new QMdiArea(this);
    mdi_->setViewMode(QMdiArea::TabbedView);
    mdi_->setTabsClosable(true);
    mdi_->setTabsMovable(true);
    mdi_->setDocumentMode(true);
    mdi_->setAccessibleName(QStringLiteral("Outlines"));
    setCentralWidget(mdi_);
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
        if (w) current_ = w;
        if (COrvelleView* v = ActiveView()) v->PublishControlState();
        Refresh();
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget*) { Refresh(); });

    BuildMenus();
    BuildToolBars();
    overwrite_ = new QLabel(QStringLiteral("OVR"));
    overwrite_->setObjectName(QStringLiteral("overwriteIndicator"));
    overwrite_->setAccessibleName(QStringLiteral("Overwrite"));
    overwrite_->setEnabled(false);
    statusBar()->addPermanentWidget(overwrite_);
    resize(1000, 700);
    Refresh();
}

CMainFrame::~CMainFrame() {
    closing_ = true;
    // Focus moves while the widgets go; nothing may reach this half-destroyed window.
    disconnect(qApp, nullptr, this, nullptr);
    // Views go before their documents, those of tabs closed but not yet deleted too.
    for (QMdiSubWindow* w : mdi_->findChildren<QMdiSubWindow*>()) delete w;
    template_.closeAll();
}

std::vector<platform::CommandTarget*> CMainFrame::Chain() {
    return {ActiveView(), docTarget_.get(), this};
}

// --- menus and tool bars ------------------------------------------------------------------

void CMainFrame::BuildMenus() {
    auto menu = [this](const QString& title, std::initializer_list<int> ids) {
        QMenu* m = menuBar()->addMenu(title);
        for (int id : ids) {
            if (id == 0) m->addSeparator();
            else m->addAction(actions_->action(CommandId(id)));
        }
        connect(m, &QMenu::aboutToShow, this, [this] { actions_->update(); });
        return m;
    };
    using C = CommandId;
    menu(QStringLiteral("&File"), {int(C::New), int(C::Open), int(C::Save), int(C::Close), 0, int(C::Exit)});
    menu(QStringLiteral("&Edit"),
         {int(C::Undo), int(C::Redo), 0, int(C::Cut), int(C::Copy), int(C::Paste), int(C::SelectAll), 0,
          int(C::CopyItem), int(C::CutItem), int(C::PasteItem), 0, int(C::Overwrite), 0, int(C::Find),
          int(C::FindNext), int(C::FindPrevious), int(C::FindReplace), int(C::Replace)});
    menu(QStringLiteral("&Item"),
         {int(C::NewItem), int(C::DuplicateItem), int(C::DeleteItem), 0, int(C::MoveLeft), int(C::MoveRight),
          int(C::MoveUp), int(C::MoveDown), 0, int(C::CollapseItem), int(C::ExpandItem), 0, int(C::AttachNote),
          int(C::AttachDrawing), 0, int(C::CutToCabinet), int(C::CopyToCabinet)});
    menu(QStringLiteral("&Outline"),
         {int(C::DeleteChecked), int(C::UncheckChecked), 0, int(C::HideCheckboxes), int(C::ShowCheckboxes),
          int(C::HideCheckedItems), 0, int(C::SortAscending), int(C::SortDescending)});
    QMenu* format = menu(QStringLiteral("F&ormat"),
                         {int(C::Bold), int(C::Italic), int(C::Underline), int(C::Strikeout)});
    format->addSeparator();
    format->addAction(QStringLiteral("Font &Color..."), this, [this] { ChooseColor(); });
}

void CMainFrame::BuildToolBars() {
    using C = CommandId;
    auto bar = [this](const QString& name) {
        QToolBar* t = addToolBar(name);
        t->setObjectName(name);
        t->setAccessibleName(name);
        t->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return t;
    };
    QToolBar* file = bar(QStringLiteral("Document"));
    for (C id : {C::New, C::Open, C::Save, C::Undo, C::Redo}) file->addAction(actions_->action(id));

    QToolBar* font = bar(QStringLiteral("Font"));
    auto label = [](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text);
        l->setBuddy(buddy);
        l->setContentsMargins(6, 0, 3, 0);
        return l;
    };
    fontBox_ = new QFontComboBox;
    fontBox_->setObjectName(QStringLiteral("fontName"));
    fontBox_->setAccessibleName(QStringLiteral("Font name"));
    fontBox_->setToolTip(QStringLiteral("Font name"));
    fontBox_->setMaximumWidth(180);
    connect(fontBox_, QOverload<int>::of(&QComboBox::activated), this, [this](int) { Run(C::FontName); });
    font->addWidget(label(QStringLiteral("Fo&nt:"), fontBox_));
    font->addWidget(fontBox_);
    sizeBox_ = new QComboBox;
    sizeBox_->setObjectName(QStringLiteral("fontSize"));
    sizeBox_->setAccessibleName(QStringLiteral("Font size"));
    sizeBox_->setToolTip(QStringLiteral("Font size"));
    sizeBox_->setEditable(true);
    sizeBox_->setInsertPolicy(QComboBox::NoInsert);
    for (int s : kSizes) sizeBox_->addItem(QString::number(s));
    sizeBox_->setCurrentText(QStringLiteral("11"));
    sizeBox_->setMinimumContentsLength(3);
    connect(sizeBox_, QOverload<int>::of(&QComboBox::activated), this, [this](int) { Run(C::FontSize); });
    // A size typed that the list lacks is no activation of the box: Enter applies it.
    connect(sizeBox_->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (sizeBox_->findText(sizeBox_->currentText()) < 0) Run(C::FontSize);
    });
    font->addWidget(label(QStringLiteral("Si&ze:"), sizeBox_));
    font->addWidget(sizeBox_);
    for (C id : {C::Bold, C::Italic, C::Underline, C::Strikeout}) font->addAction(actions_->action(id));
    colorButton_ = new QToolButton;
    colorButton_->setObjectName(QStringLiteral("fontColor"));
    colorButton_->setAccessibleName(QStringLiteral("Font color"));
    colorButton_->setToolTip(QStringLiteral("Font color"));
    colorButton_->setText(QStringLiteral("Co&lor"));
    colorButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    colorButton_->setIcon(ColorIcon(chosenColor_));
    connect(colorButton_, &QToolButton::clicked, this, [this] { ChooseColor(); });
    font->addWidget(colorButton_);
    addToolBarBreak();

    QToolBar* items = bar(QStringLiteral("Outlining"));
    for (C id : {C::NewItem, C::DuplicateItem, C::DeleteItem}) items->addAction(actions_->action(id));
    items->addSeparator();
    for (C id : {C::MoveLeft, C::MoveRight, C::MoveUp, C::MoveDown}) items->addAction(actions_->action(id));
    items->addSeparator();
    for (C id : {C::DeleteChecked, C::UncheckChecked}) items->addAction(actions_->action(id));
    items->addSeparator();
    for (C id : {C::SortAscending, C::SortDescending}) items->addAction(actions_->action(id));
    addToolBarBreak();

    QToolBar* levels = bar(QStringLiteral("Levels"));
    slider_ = new QSlider(Qt::Horizontal);
    slider_->setObjectName(QStringLiteral("headingLevel"));
    slider_->setAccessibleName(QStringLiteral("Expand/Collapse"));
    slider_->setToolTip(QStringLiteral("Show items down to the chosen heading level"));
    slider_->setRange(0, 90);
    slider_->setSingleStep(10);
    slider_->setPageStep(10);
    slider_->setTickInterval(10);
    slider_->setTickPosition(QSlider::TicksBelow);
    slider_->setFixedWidth(110);
    slider_->setFocusPolicy(Qt::StrongFocus);
    connect(slider_, &QSlider::valueChanged, this, [this](int) {
        if (!slider_->isSliderDown()) Run(C::HeadingLevel);
    });
    connect(slider_, &QSlider::sliderReleased, this, [this] { Run(C::HeadingLevel); });
    levels->addWidget(label(QStringLiteral("Le&vels:"), slider_));
    levels->addWidget(slider_);
    schemeBox_ = new QComboBox;
    schemeBox_->setObjectName(QStringLiteral("lineScheme"));
    schemeBox_->setAccessibleName(QStringLiteral("Numbering scheme"));
    schemeBox_->setToolTip(QStringLiteral("Line numbering scheme"));
    for (const char* s : kSchemes) schemeBox_->addItem(QString::fromUtf8(s));
    connect(schemeBox_, QOverload<int>::of(&QComboBox::activated), this, [this](int) { Run(C::LineScheme); });
    levels->addWidget(label(QStringLiteral("Num&bering:"), schemeBox_));
    levels->addWidget(schemeBox_);
    dividerBox_ = new QComboBox;
    dividerBox_->setObjectName(QStringLiteral("lineDivider"));
    dividerBox_->setAccessibleName(QStringLiteral("Numbering divider"));
    dividerBox_->setToolTip(QStringLiteral("Line numbering divider"));
    for (const char* s : kDividers) dividerBox_->addItem(QString::fromUtf8(s));
    connect(dividerBox_, QOverload<int>::of(&QComboBox::activated), this, [this](int) { Run(C::LineDivider); });
    levels->addWidget(label(QStringLiteral("&Divider:"), dividerBox_));
    levels->addWidget(dividerBox_);
    levels->addSeparator();
    for (C id : {C::HideCheckboxes, C::ShowCheckboxes, C::HideCheckedItems}) levels->addAction(actions_->action(id));
}

// --- documents ----------------------------------------------------------------------------

QMdiSubWindow* CMainFrame::ActiveSub() const {
    // While the window itself is not active the area names no active tab: the tab last
    // activated or added is still the one the commands are for.
    if (QMdiSubWindow* w = mdi_->activeSubWindow()) return w;
    const QList<QMdiSubWindow*> list = mdi_->subWindowList();
    if (current_ && list.contains(current_.data())) return current_.data();
    return list.isEmpty() ? nullptr : list.back();
}

COrvelleView* CMainFrame::ActiveView() const {
    QMdiSubWindow* w = ActiveSub();
    return w ? qobject_cast<COrvelleView*>(w->widget()) : nullptr;
}

COrvelleDoc* CMainFrame::ActiveDocument() const {
    COrvelleView* v = ActiveView();
    return v ? v->Document() : nullptr;
}

void CMainFrame::AddViewFor(COrvelleDoc* doc) {
    auto* view = new COrvelleView;
    view->setAccessibleName(QStringLiteral("Outline"));
    view->SetActions(this);
    view->SetCommandInputs(this);
    auto* sub = mdi_->addSubWindow(view);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->installEventFilter(this);
    sub->setWindowTitle(doc->title());
    connect(view, &COrvelleView::titleChanged, this, [this](const QString&) { RefreshTitles(); });
    connect(view, &COrvelleView::commandStateChanged, this, [this] { Refresh(); });
    // The view's own destructor has let go of the document by the time it is destroyed;
    // the tab's destroyed signal may come before its children go.
    connect(view, &QObject::destroyed, this, [this, doc] {
        template_.removeDocument(doc);
        if (!closing_) Refresh();
    });
    current_ = sub;
    sub->showMaximized();
    view->OpenDocument(doc);
    view->setFocus();
    Refresh();
}

bool CMainFrame::OpenFile(const QString& path) {
    auto* doc = static_cast<COrvelleDoc*>(template_.openDocumentFile(path));
    if (!doc) return false;
    if (!doc->firstView()) AddViewFor(doc);
    return true;
}

bool CMainFrame::NewFile() {
    auto* doc = static_cast<COrvelleDoc*>(template_.newDocument());
    if (!doc) return false;
    AddViewFor(doc);
    return true;
}

void CMainFrame::OpenWithDialog() {
    const QStringList paths = QFileDialog::getOpenFileNames(this, QStringLiteral("Open"), QString(),
                                                            QStringLiteral("Orvelle Files (*.orv *.ort)"));
    for (const QString& p : paths)
        if (!OpenFile(p))
            platform::prompter().ask(QStringLiteral("%1 could not be opened.").arg(p), platform::PromptButtons::Ok,
                                     platform::PromptIcon::Warning);
}

bool CMainFrame::SaveActive() {
    COrvelleDoc* doc = ActiveDocument();
    if (!doc) return false;
    // The document shows the message itself when the save fails, and stays modified.
    const bool ok = doc->SaveWithTitle();
    Refresh();
    return ok;
}

bool CMainFrame::CloseActive() {
    QMdiSubWindow* sub = ActiveSub();
    if (!sub) return false;
    return sub->close();
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close && !closing_) {
        auto* sub = qobject_cast<QMdiSubWindow*>(watched);
        auto* view = sub ? qobject_cast<COrvelleView*>(sub->widget()) : nullptr;
        if (view && view->Document() && !view->Document()->CanClose()) {
            event->ignore();
            Refresh();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    for (QMdiSubWindow* w : mdi_->subWindowList()) {
        auto* view = qobject_cast<COrvelleView*>(w->widget());
        if (view && view->Document() && !view->Document()->CanClose()) {
            mdi_->setActiveSubWindow(w);
            event->ignore();
            return;
        }
    }
    closing_ = true;
    event->accept();
}

// --- frame commands ----------------------------------------------------------------------

bool CMainFrame::updateCommand(CommandId id, platform::CommandState& st) {
    switch (id) {
    case CommandId::New:
    case CommandId::Open:
    case CommandId::Exit:
        st.enabled = true;
        return true;
    default: return false;
    }
}

bool CMainFrame::executeCommand(CommandId id) {
    switch (id) {
    case CommandId::New: NewFile(); return true;
    case CommandId::Open: OpenWithDialog(); return true;
    case CommandId::Exit: close(); return true;
    default: return false;
    }
}

void CMainFrame::Run(CommandId id) {
    router_->execute(id);
    // A choice made in a box goes on in the outline; the slider keeps the keys.
    if (id != CommandId::HeadingLevel)
        if (COrvelleView* v = ActiveView()) v->setFocus();
    Refresh();
}

void CMainFrame::Refresh() {
    if (closing_) return;
    actions_->update();
    // The indicator is lit while the active view types over its text.
    overwrite_->setEnabled(actions_->action(CommandId::Overwrite)->isChecked());
    RefreshTitles();
}

void CMainFrame::RefreshTitles() {
    for (QMdiSubWindow* w : mdi_->subWindowList()) {
        auto* view = qobject_cast<COrvelleView*>(w->widget());
        if (!view || !view->Document()) continue;
        const COrvelleDoc* doc = view->Document();
        w->setWindowTitle(doc->title() + (doc->isModified() ? QStringLiteral("*") : QString()));
    }
    const COrvelleDoc* doc = ActiveDocument();
    setWindowTitle(doc ? doc->title() + (doc->isModified() ? QStringLiteral("*") : QString()) +
                             QStringLiteral(" - Orvelle")
                       : QStringLiteral("Orvelle"));
}

// --- the controls -----------------------------------------------------------------------

QString CMainFrame::FontFace() const { return fontBox_->currentFont().family(); }
QString CMainFrame::FontSizeText() const { return sizeBox_->currentText(); }
int CMainFrame::HeadingSlider() const { return slider_->value(); }
int CMainFrame::SchemeEntry() const { return schemeBox_->currentIndex(); }
int CMainFrame::DividerEntry() const { return dividerBox_->currentIndex(); }

bool CMainFrame::EditCustomNumbering(numbering::LevelCodes& codes) { return CLineNrsCustomDlg::Edit(codes, this); }

void CMainFrame::ShowControlState(const OutlineControlState& s) {
    const QSignalBlocker b1(fontBox_), b2(sizeBox_), b3(slider_), b4(schemeBox_), b5(dividerBox_);
    if (!s.fontFace.isEmpty()) fontBox_->setCurrentFont(QFont(s.fontFace));
    sizeBox_->setCurrentText(QString::number(s.fontSize));
    slider_->setValue(s.headingSlider);
    schemeBox_->setCurrentIndex(s.schemeEntry);
    dividerBox_->setCurrentIndex(s.dividerEntry);
    chosenColor_ = s.color;
    colorButton_->setIcon(ColorIcon(chosenColor_));
}

void CMainFrame::ChooseColor() {
    const QColor c = QColorDialog::getColor(chosenColor_, this, QStringLiteral("Font Color"));
    if (!c.isValid()) return;
    chosenColor_ = c;
    colorButton_->setIcon(ColorIcon(c));
    Run(CommandId::FontColor);
}

QAction* CMainFrame::Action(CommandId id) { return actions_->action(id); }
void CMainFrame::UpdateActions() { actions_->update(); }
