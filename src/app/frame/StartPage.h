#pragma once
// What the window shows in the outlines' place while none is open: the ways to begin
// (a new outline, an outline file) and the outlines opened lately, each a click away.

#include <functional>

#include <QStringList>
#include <QWidget>

class QAction;
class QLabel;
class QPushButton;
class QVBoxLayout;

class StartPage : public QWidget {
    Q_OBJECT
public:
    // newAction and openAction are the window's own command actions: the page's buttons
    // trigger them, so they do exactly what the ribbon and the keys do.
    StartPage(QAction* newAction, QAction* openAction, QWidget* parent = nullptr);
    // The recent outlines, newest first; a click on one hands its path to open.
    void SetRecent(const QStringList& paths, std::function<void(const QString&)> open);

    QPushButton* NewButton() const { return new_; }
    QPushButton* OpenButton() const { return open_; }
    QList<QPushButton*> RecentButtons() const { return recentButtons_; }

private:
    QPushButton* new_ = nullptr;
    QPushButton* open_ = nullptr;
    QLabel* recentHeading_ = nullptr;
    QLabel* noRecent_ = nullptr;
    QVBoxLayout* recentList_ = nullptr;
    QList<QPushButton*> recentButtons_;
};
