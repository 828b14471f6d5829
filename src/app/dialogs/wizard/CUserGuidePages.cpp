/*
 * Builds the three setup wizard pages and the step list shown at the left of each. Each page is a
 * row made by PageRow: the step list with that page's step enabled, a column of static texts from
 * a PageText table, and a column of pictures from the ":/wizard/" resources. The step list paints
 * a palette-tinted rounded band with a pill behind the current step. The Create User page forwards
 * its standalone button as standaloneRequested and emits completeChanged when first told a user
 * exists. The Finish page keeps its congratulation text until it is entered.
 */
#include "app/dialogs/wizard/CUserGuidePages.h"

#include <QFont>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWizard>

namespace {

enum class Face { Normal, Bold };

// One static text of a page: its name for tests and screen readers, the text as it
// stands, its font, and the room above it (0 for the second line of a wrapped item).
struct PageText {
    const char* name;
    const char* text;
    Face face;
    // Space goes in only when this is above 0, so 0 attaches a continuation line directly under
    // the item above.
    int gapBefore;
};

constexpr int kTitleGap = 18;  // between a page's title and what follows
constexpr int kLineGap = 7;    // between the items of a list

// An item too long for one label continues in the next entry, indented by leading spaces and with
// a gap of 0.
const PageText kWelcomeTexts[] = {
    {"welcomeTitle", "Welcome to the Orvelle Setup Wizard!", Face::Bold, 0},
    {"beforeYouBegin", "Before you begin, please ensure:", Face::Normal, kTitleGap},
    {"ensureAppRunning", "1. Orvelle is running on your iPhone or iPod touch.", Face::Normal, kLineGap},
    {"ensureWifi", "2. iPhone or iPod touch is connected to Wi-Fi.", Face::Normal, kLineGap},
    {"ensureNetwork", "3. This computer running the wizard is also connected to ", Face::Normal, kLineGap},
    {"ensureNetworkMore", "  the same local network connection (Wi-Fi or Wired)", Face::Normal, 0},
    {"handheldOptional", "No handheld? Orvelle works on this computer alone: press Next and", Face::Normal, kTitleGap},
    {"handheldOptionalMore", "  choose \"Use Orvelle without a handheld\".", Face::Normal, 0},
};

const PageText kCreateUserTexts[] = {
    {"createUserTitle", "Create Orvelle user account on the desktop:", Face::Bold, 0},
    {"syncStepTools", "1. Open the Tools menu in Orvelle on your iPhone or iPod touch", Face::Normal, kTitleGap},
    {"syncStepSelect", "2. Select \"Sync\"", Face::Normal, kLineGap},
    {"syncStepChoose", "3. Choose the name of the desktop computer you want to sync with", Face::Normal, kLineGap},
    {"syncStepTap", "4. Tap on \"Start Sync\" button", Face::Normal, kLineGap},
    {"ipAddressNote", "Note: IP address displayed is that of the desktop computer", Face::Normal, kTitleGap},
};

const PageText kFinishTexts[] = {
    {"tipsTitle", "Tips on Getting Started:", Face::Normal, kTitleGap},
    {"tipSameProcedure", "1. Follow the same procedure to synchronize Orvelle documents between", Face::Normal,
     kLineGap},
    {"tipSameProcedureMore", " the desktop and the handheld. Sync settings are found in the File menu option",
     Face::Normal, 0},
};

// Both arrays are indexed by step, 0 to 2. They must keep exactly three entries, because the step
// list's loop counts to 3.
const char* const kStepTexts[] = {"1. Welcome", "2. Create User", "3. Finish!"};
const char* const kStepNames[] = {"stepWelcome", "stepCreateUser", "stepFinish"};

// Plain text, so any markup characters in a text show as written. The label is created without a
// parent and gets one when a layout adds it.
QLabel* MakeText(const char* name, const QString& text, const QFont& font) {
    auto* label = new QLabel(text);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

const QFont& FontOf(Face face, const QFont& normal, const QFont& bold) {
    return face == Face::Bold ? bold : normal;
}

// N is deduced from the array, so the loop covers the whole table.
template <size_t N>
void AddTexts(QVBoxLayout* column, const PageText (&texts)[N], const QFont& normal, const QFont& bold) {
    for (const PageText& t : texts) {
        if (t.gapBefore > 0) column->addSpacing(t.gapBefore);
        column->addWidget(MakeText(t.name, QString::fromUtf8(t.text), FontOf(t.face, normal, bold)));
    }
}

// A drawing from the wizard's resources, painted at the screen's own pixel density so
// it stays sharp on any scale.
class WizardPicture : public QLabel {
public:
    // The file name is appended to the resource prefix, so "handheld.svg" loads
    // ":/wizard/handheld.svg". The fixed size stops layouts from stretching the drawing.
    WizardPicture(const char* name, const QString& file, QSize size, const QString& description)
        : icon_(QStringLiteral(":/wizard/") + file) {
        setObjectName(QLatin1String(name));
        setFixedSize(size);
        setAccessibleName(description);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The icon is fitted to the whole fixed rect; QLabel's own text and pixmap painting is
        // bypassed.
        icon_.paint(&painter, rect());
    }

private:
    QIcon icon_;
};

// A linear blend of each channel: t of 0 gives a and 1 gives b. For example, red 0.2 to 0.6 at t
// 0.25 gives 0.2 + 0.4 × 0.25 = 0.3. Alpha is not blended, so the result is opaque.
QColor Mix(const QColor& a, const QColor& b, qreal t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

// 13% of the way from the window colour toward the highlight. Both the band and the greyed step
// ink use it, so they stay matched.
QColor BandColor(const QPalette& pal) {
    return Mix(pal.color(QPalette::Window), pal.color(QPalette::Highlight), 0.13);
}

// A step of the list: greyed steps are drawn in a grey mixed from the band itself, so
// they read on it in a light look and in a dark one.
class StepLabel : public QLabel {
public:
    StepLabel(const char* name, const QString& text, const QFont& font) : QLabel(text) {
        setObjectName(QLatin1String(name));
        setTextFormat(Qt::PlainText);
        setFont(font);
        setContentsMargins(10, 5, 10, 5);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QPalette& pal = palette();
        // The Active colour group is used even for a disabled label, so the grey comes only from a
        // half-and-half mix with the band colour.
        const QColor ink = pal.color(QPalette::Active, QPalette::WindowText);
        p.setPen(isEnabled() ? ink : Mix(ink, BandColor(pal), 0.5));
        // Painted by hand so that the greyed colour above is used; the text is kept to one line.
        p.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, text());
    }
};

// The step list at the page's left, then its texts, then its pictures in a column.
QHBoxLayout* PageRow(QWizardPage* page, int step, const QFont& normal, const QFont& bold) {
    // The layout is installed on the page itself, with 28 pixels between the step list, the texts
    // and the pictures.
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(28);
    row->addWidget(new WizardStepList(normal, bold, step));
    return row;
}

QVBoxLayout* TextColumn() {
    auto* column = new QVBoxLayout;
    // Top and bottom margins match PictureColumn's, so the texts and pictures start level.
    column->setContentsMargins(0, 20, 0, 14);
    column->setSpacing(0);
    return column;
}

QVBoxLayout* PictureColumn() {
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 20, 12, 14);
    column->setSpacing(6);
    return column;
}

}  // namespace

WizardStepList::WizardStepList(const QFont& normal, const QFont& bold, int current, QWidget* parent)
    : QWidget(parent), current_(current) {
    setObjectName(QStringLiteral("wizardSteps"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 22, 18, 18);
    column->setSpacing(0);
    column->addWidget(MakeText("stepsTitle", QStringLiteral("Steps:"), normal));
    column->addSpacing(14);
    for (int i = 0; i < 3; ++i) {
        if (i > 0) column->addSpacing(10);
        steps_[i] = new StepLabel(kStepNames[i], QString::fromUtf8(kStepTexts[i]), bold);
        // Only the current step is enabled, so the other two paint in StepLabel's greyed ink.
        steps_[i]->setEnabled(i == current);
        column->addWidget(steps_[i]);
    }
    column->addStretch(1);
    setMinimumWidth(176);
}

void WizardStepList::paintEvent(QPaintEvent*) {
    // The band takes its tint from the palette, so it suits a light look and a dark one.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    const QColor window = pal.color(QPalette::Window);
    const QColor accent = pal.color(QPalette::Highlight);
    QPainterPath band;
    // Inset by half a pixel so the 1-pixel outline falls on whole pixels and is not clipped at the
    // edges.
    band.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    p.fillPath(band, BandColor(pal));
    p.setPen(QPen(Mix(window, accent, 0.24), 1));
    p.drawPath(band);

    // The pill follows the current step label's geometry, widened by 4 pixels on each side, so it
    // depends on the layout having placed the labels.
    const QRectF pill = QRectF(steps_[current_]->geometry()).adjusted(-4, 0, 4, 0);
    QPainterPath path;
    path.addRoundedRect(pill, 6, 6);
    p.fillPath(path, Mix(pal.color(QPalette::Base), accent, 0.06));
    p.setPen(QPen(Mix(window, accent, 0.35), 1));
    p.drawPath(path);
    // A 3-pixel accent bar on the pill's left edge, inset 6 pixels at top and bottom; for example,
    // a 30-pixel pill gives an 18-pixel bar.
    p.fillRect(QRectF(pill.left() + 1, pill.top() + 6, 3, pill.height() - 12), accent);
}

void UserGuidePage::SetLeastSize(QSize size) {
    least_ = size;
    // updateGeometry makes the enclosing layout recompute with the new least size.
    updateGeometry();
}

CUserGuidePP1::CUserGuidePP1(const QFont& normal, const QFont& bold, QWidget* parent) : UserGuidePage(parent) {
    setObjectName(QStringLiteral("welcomePage"));
    QHBoxLayout* row = PageRow(this, 0, normal, bold);
    QVBoxLayout* texts = TextColumn();
    AddTexts(texts, kWelcomeTexts, normal, bold);
    texts->addStretch(1);
    row->addLayout(texts, 1);

    QVBoxLayout* pictures = PictureColumn();
    pictures->addWidget(new WizardPicture("handheldPicture", QStringLiteral("handheld.svg"), QSize(84, 140),
                                          QStringLiteral("A handheld running Orvelle")),
                        0, Qt::AlignHCenter);
    pictures->addWidget(new WizardPicture("wifiPicture", QStringLiteral("wifi.svg"), QSize(72, 52),
                                          QStringLiteral("Wi-Fi")),
                        0, Qt::AlignHCenter);
    pictures->addWidget(new WizardPicture("desktopPicture", QStringLiteral("desktop.svg"), QSize(138, 112),
                                          QStringLiteral("This computer on the same network")),
                        0, Qt::AlignHCenter);
    pictures->addStretch(1);
    row->addLayout(pictures);
}

CUserGuidePP2::CUserGuidePP2(const QFont& normal, const QFont& bold, QWidget* parent) : UserGuidePage(parent) {
    setObjectName(QStringLiteral("createUserPage"));
    QHBoxLayout* row = PageRow(this, 1, normal, bold);
    QVBoxLayout* texts = TextColumn();
    AddTexts(texts, kCreateUserTexts, normal, bold);
    texts->addStretch(1);
    // Not every desktop has a handheld to sync with: this way a person starts with a user
    // of this computer alone.
    const QString standalone = QStringLiteral("Use Orvelle without a handheld");
    standalone_ = new QPushButton(QStringLiteral("Use Orvelle &without a handheld"));
    standalone_->setObjectName(QStringLiteral("standaloneButton"));
    standalone_->setAccessibleName(standalone);
    // Not auto-default, so it does not become the dialog's default button when it takes focus.
    standalone_->setAutoDefault(false);
    // Adds 24 by 6 pixels to its natural size; for example, a 200x30 hint becomes a 224x36
    // minimum.
    standalone_->setMinimumSize(standalone_->sizeHint() + QSize(24, 6));
    texts->addWidget(standalone_, 0, Qt::AlignLeft);
    // The click is forwarded as the page's own signal; the wizard decides what it does.
    connect(standalone_, &QPushButton::clicked, this, &CUserGuidePP2::standaloneRequested);
    row->addLayout(texts, 1);

    QVBoxLayout* pictures = PictureColumn();
    pictures->addWidget(new WizardPicture("syncScreenPicture", QStringLiteral("syncscreen.svg"), QSize(150, 266),
                                          QStringLiteral("The Sync screen of Orvelle on the handheld")),
                        0, Qt::AlignHCenter);
    pictures->addStretch(1);
    row->addLayout(pictures);
}

void CUserGuidePP2::OnUserCreated() {
    // completeChanged is emitted only on the first call; later reports of a created user change
    // nothing about completeness.
    const bool was = userCreated_;
    userCreated_ = true;
    if (!was) emit completeChanged();
    // The wizard comes forward and Next takes focus only while this page is showing.
    if (QWizard* sheet = wizard(); sheet && sheet->currentPage() == this) {
        sheet->raise();
        sheet->activateWindow();
        if (QAbstractButton* next = sheet->button(QWizard::NextButton)) next->setFocus();
    }
}

CUserGuidePP3::CUserGuidePP3(const QFont& normal, const QFont& bold, QWidget* parent) : UserGuidePage(parent) {
    setObjectName(QStringLiteral("finishPage"));
    QHBoxLayout* row = PageRow(this, 2, normal, bold);
    QVBoxLayout* texts = TextColumn();
    // Starts empty and takes finishText_ when the page is entered.
    finish_ = MakeText("finishText", QString(), bold);
    texts->addWidget(finish_);
    AddTexts(texts, kFinishTexts, normal, bold);
    texts->addStretch(1);
    row->addLayout(texts, 1);

    QVBoxLayout* pictures = PictureColumn();
    pictures->addWidget(new WizardPicture("finishPicture", QStringLiteral("finish.svg"), QSize(120, 120),
                                          QStringLiteral("The handheld and this computer in step")),
                        0, Qt::AlignHCenter);
    pictures->addStretch(1);
    row->addLayout(pictures);
}

void CUserGuidePP3::SetFinishText(const QString& text) {
    finishText_ = text;
    // While the page is hidden only the stored text changes, and initializePage copies it into the
    // label later. While it is visible, the label changes at once.
    if (isVisible()) finish_->setText(text);
}

// QWizard calls this each time the page is entered, so the label shows the latest stored text.
void CUserGuidePP3::initializePage() { finish_->setText(finishText_); }
