#include "app/dialogs/wizard/CUserGuidePS.h"

#include <array>
#include <utility>

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>

#include "app/dialogs/wizard/CUserGuidePages.h"
#include "sync/CUserItem.h"

// The resources live in a static library: their registration is not linked in unless
// something names it.
static void InitUserGuideResources() { Q_INIT_RESOURCE(userguide); }

namespace {

QFont WizardFont() {
    // "Arial" resolves to a metric-compatible face (Liberation Sans) where it is missing.
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(15);
    font.setWeight(QFont::Normal);
    return font;
}

QFont BoldOf(QFont font) {
    font.setWeight(QFont::Bold);
    return font;
}

}  // namespace

CUserGuidePS::CUserGuidePS(QWidget* parent)
    : QWizard(parent),
      normalFont_(WizardFont()),
      boldFont_(BoldOf(normalFont_)),
      pp1_(new CUserGuidePP1(normalFont_, boldFont_)),
      pp2_(new CUserGuidePP2(normalFont_, boldFont_)),
      pp3_(new CUserGuidePP3(normalFont_, boldFont_)) {
    InitUserGuideResources();
    setObjectName(QStringLiteral("userGuideWizard"));
    setWindowTitle(QStringLiteral("Orvelle Setup Wizard"));
    setWizardStyle(QWizard::ClassicStyle);
    // Once the user exists there is no way back: the last page offers Finish alone.
    setOptions(options() | QWizard::NoBackButtonOnLastPage | QWizard::NoCancelButtonOnLastPage);
    setPage(WelcomePage, pp1_);
    setPage(CreateUserPage, pp2_);
    setPage(FinishPage, pp3_);
    setStartId(WelcomePage);
    // Every page as large as the largest, so the window keeps its size from page to page.
    const std::array<UserGuidePage*, 3> pages{pp1_, pp2_, pp3_};
    QSize most;
    for (UserGuidePage* page : pages) most = most.expandedTo(page->sizeHint());
    for (UserGuidePage* page : pages) page->SetLeastSize(most);
    NameButtons();
    connect(pp2_, &CUserGuidePP2::standaloneRequested, this, &CUserGuidePS::UseStandalone);
}

CUserGuidePS::~CUserGuidePS() = default;

void CUserGuidePS::NameButtons() {
    struct Named {
        QWizard::WizardButton which;
        const char* name;
        const char* spoken;
    };
    const Named buttons[] = {
        {QWizard::BackButton, "backButton", "Back"},
        {QWizard::NextButton, "nextButton", "Next"},
        {QWizard::FinishButton, "finishButton", "Finish"},
        {QWizard::CancelButton, "cancelButton", "Cancel"},
    };
    for (const Named& b : buttons) {
        QAbstractButton* button = this->button(b.which);
        button->setObjectName(QLatin1String(b.name));
        button->setAccessibleName(QLatin1String(b.spoken));
    }
}

int CUserGuidePS::Run() {
    cancelMarker_ = 0;
    restart();
    return exec() == QDialog::Accepted ? Finished : Cancelled;
}

void CUserGuidePS::reject() {
    // Every way out but Finish lands here: the Cancel button, Escape, the window's close.
    cancelMarker_ = kCancelMarker;
    QWizard::reject();
}

void CUserGuidePS::showEvent(QShowEvent* event) {
    QWizard::showEvent(event);
    if (!fitted_) {
        // The wizard learns its pages' size only once the first one is in place: take it
        // now, before the window appears, and keep every text whole from then on.
        fitted_ = true;
        const QSize fit = sizeHint();
        setMinimumSize(fit);
        resize(fit.expandedTo(size()));
        // It comes before any other window: in the middle of the screen, whatever places it.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            move(area.center() - QPoint(width() / 2, height() / 2));
        }
    }
    raise();
    activateWindow();
}

void CUserGuidePS::OnUserCreated() {
    QMetaObject::invokeMethod(this, [this] { UserCreated(); });
}

void CUserGuidePS::SetFinishText(CUserItem* user) {
    QMetaObject::invokeMethod(this, [this, user] { FinishTextFor(user); });
}

void CUserGuidePS::SetStandaloneCreator(std::function<CUserItem*()> creator) {
    createStandaloneUser_ = std::move(creator);
}

void CUserGuidePS::UserCreated() { pp2_->OnUserCreated(); }

void CUserGuidePS::FinishTextFor(CUserItem* user) {
    user_ = user;
    pp3_->SetFinishText(QStringLiteral("Congratulations! You have created ") +
                        (user ? user->GetName() : QStringLiteral("User")));
}

void CUserGuidePS::UseStandalone() {
    if (!createStandaloneUser_) return;
    CUserItem* user = createStandaloneUser_();
    if (!user) return;
    UserCreated();
    FinishTextFor(user);
    if (currentId() == CreateUserPage) next();
}
