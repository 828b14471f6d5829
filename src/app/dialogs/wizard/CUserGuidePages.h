#pragma once
// The setup wizard's three pages and the step list at its left. Each page sets its texts
// in the wizard's two fonts beside its pictures; the pages know nothing of the sync.

#include <QSize>
#include <QString>
#include <QWizardPage>

class QFont;
class QLabel;
class QPushButton;

// "Steps:" and the three steps down a page's left side, on a soft band; the page's own
// step stands out, the other two are greyed.
class WizardStepList : public QWidget {
public:
    // current: 0 Welcome, 1 Create User, 2 Finish!
    WizardStepList(const QFont& normal, const QFont& bold, int current, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* steps_[3];
    int current_;
};

// What the three pages share: one least size, the largest page's, so the window keeps its
// size from page to page.
class UserGuidePage : public QWizardPage {
public:
    using QWizardPage::QWizardPage;
    void SetLeastSize(QSize size);
    QSize minimumSizeHint() const override { return QWizardPage::minimumSizeHint().expandedTo(least_); }

private:
    QSize least_;
};

// Welcome: what must be true before the first sync.
class CUserGuidePP1 : public UserGuidePage {
public:
    CUserGuidePP1(const QFont& normal, const QFont& bold, QWidget* parent = nullptr);
};

// Create User: how to start the first sync on the handheld. Next is offered only once a
// user exists; until then the page waits.
class CUserGuidePP2 : public UserGuidePage {
    Q_OBJECT
public:
    CUserGuidePP2(const QFont& normal, const QFont& bold, QWidget* parent = nullptr);

    bool isComplete() const override { return userCreated_; }
    bool UserCreated() const { return userCreated_; }
    // On the wizard's thread: a user exists; Next becomes available (at once when this
    // page shows, otherwise when it is reached).
    void OnUserCreated();

    QPushButton* StandaloneButton() const { return standalone_; }

signals:
    // "Use Orvelle without a handheld" was pressed.
    void standaloneRequested();

private:
    bool userCreated_ = false;
    QPushButton* standalone_;
};

// Finish: the congratulation and tips for later syncs.
class CUserGuidePP3 : public UserGuidePage {
public:
    CUserGuidePP3(const QFont& normal, const QFont& bold, QWidget* parent = nullptr);

    void SetFinishText(const QString& text);
    QString FinishText() const { return finishText_; }

protected:
    void initializePage() override;

private:
    QString finishText_;
    QLabel* finish_;
};
