#pragma once
// The "Orvelle Options" sheet: a navigation list on the left ("Preferences", "About"), the
// current page's header band and the page on the right, OK and Cancel below.
//
// The sheet edits a working copy of the preferences it is given. OK copies the page's
// values into that record and nothing else: saving the record for the current user,
// restarting the auto-save timer and rebuilding the list font are the caller's, who knows
// the user's key and default data folder. Cancel leaves the record untouched.

#include <QDialog>

class CAboutDlg;
class COptionsPage;
class CPreferences;
class QDialogButtonBox;
class QListWidget;
class QStackedWidget;
class QWidget;

class COptionsPropSheet : public QDialog {
    Q_OBJECT
public:
    enum Page { kPreferencesPage = 0, kAboutPage = 1 };

    // prefs must outlive the sheet. dpiY: the vertical dots per inch that turn font
    // heights into points; 0 takes the screen's logical dpi.
    explicit COptionsPropSheet(CPreferences& prefs, QWidget* parent = nullptr, int dpiY = 0);

    // Shows the sheet modally. True on OK, with prefs holding the confirmed values (the
    // caller saves them); false on Cancel, with prefs as they were.
    static bool Run(CPreferences& prefs, QWidget* parent = nullptr, int dpiY = 0);

    static QString Caption();  // "Orvelle Options"

    COptionsPage* PreferencesPage() const { return preferences_; }
    CAboutDlg* AboutPage() const { return about_; }
    QListWidget* Navigation() const { return navigation_; }
    QDialogButtonBox* Buttons() const { return buttons_; }

    int CurrentPage() const;
    void SetCurrentPage(int page);
    // The header band's text for the page shown.
    QString HeaderText() const;
    QWidget* HeaderBand() const { return header_; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    CPreferences* target_;
    COptionsPage* preferences_ = nullptr;
    CAboutDlg* about_ = nullptr;
    QListWidget* navigation_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QWidget* header_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};
