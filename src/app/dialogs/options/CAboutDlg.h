#pragma once
// The "About" page of the options sheet: the program's picture, its version line and one
// line about what the program is for.

#include <QWidget>

class QLabel;

class CAboutDlg : public QWidget {
    Q_OBJECT
public:
    // versionText: as config::GetVersionText() gives it ("1.2.3", or "1.2" for build 0).
    explicit CAboutDlg(const QString& versionText, QWidget* parent = nullptr);
    // The program's own version.
    explicit CAboutDlg(QWidget* parent = nullptr);

    static QString Caption();     // "About"
    static QString HeaderText();  // "About Orvelle"

    QLabel* IconLabel() const { return icon_; }
    QLabel* VersionLabel() const { return version_; }
    QLabel* DescriptionLabel() const { return description_; }

private:
    QLabel* icon_ = nullptr;
    QLabel* version_ = nullptr;
    QLabel* description_ = nullptr;
};
