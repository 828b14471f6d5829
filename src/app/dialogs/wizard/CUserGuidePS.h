#pragma once
// "Orvelle Setup Wizard": the first start's three pages (Welcome, Create User, Finish).
// A user comes into being only when a handheld syncs, so the wizard waits on its second
// page until the sync reports a created user; on Linux a person may instead choose to
// use the program without a handheld, which asks the owner for the standalone user.

#include <functional>

#include <QFont>
#include <QWizard>

class CUserItem;
class CUserGuidePP1;
class CUserGuidePP2;
class CUserGuidePP3;

class CUserGuidePS : public QWizard {
    Q_OBJECT
public:
    // The value of CancelMarker() after the wizard was cancelled (0 otherwise).
    static constexpr int kCancelMarker = 16;
    // What Run() returns; the values are those of QDialog's results.
    enum RunResult { Cancelled = 0, Finished = 1 };
    enum PageId { WelcomePage = 0, CreateUserPage = 1, FinishPage = 2 };

    explicit CUserGuidePS(QWidget* parent = nullptr);
    ~CUserGuidePS() override;

    // Shows the wizard modally from its first page and returns how it ended.
    int Run();
    int CancelMarker() const { return cancelMarker_; }

    // The sync's hooks, safe from any thread while the wizard exists: the work is done on
    // the wizard's thread (at once when called there, otherwise as soon as its event loop
    // runs, in the order of the calls).
    // A user exists now: page 2 lets the person go on.
    void OnUserCreated();
    // Page 3 congratulates on user (null: a user with no name known) and the wizard
    // keeps it. The user must outlive the wizard (the user list owns it).
    void SetFinishText(CUserItem* user);

    // Makes the standalone user and returns it, or null when that failed. Without a
    // creator (or when it fails) the standalone button does nothing.
    void SetStandaloneCreator(std::function<CUserItem*()> creator);

    // The user of the last SetFinishText, or null. Read on the wizard's thread.
    CUserItem* CreatedUser() const { return user_; }

    const QFont& NormalFont() const { return normalFont_; }
    const QFont& BoldFont() const { return boldFont_; }

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void UserCreated();
    void FinishTextFor(CUserItem* user);
    void UseStandalone();
    void NameButtons();

    QFont normalFont_;
    QFont boldFont_;
    CUserGuidePP1* pp1_;
    CUserGuidePP2* pp2_;
    CUserGuidePP3* pp3_;
    bool fitted_ = false;
    int cancelMarker_ = 0;
    CUserItem* user_ = nullptr;
    std::function<CUserItem*()> createStandaloneUser_;
};
