#pragma once
// The window that shows a sync while it runs: a busy bar, the status line and the mode
// line, titled after the handheld once the sync knows it. It is not modal, so the main
// window keeps answering during a sync, and the user cannot close it: only End() does.
//
// One object serves every sync of the program's run. Its public calls may come from any
// thread (the sync's host calls them from the listener thread): from another thread they
// are carried out on the dialog's thread, later but in the order they were made.

#include <QDialog>

class QLabel;
class QProgressBar;

class CSyncProgressDlg : public QDialog {
    Q_OBJECT
public:
    // parent: the window to stay above (the main window), or null before one exists.
    explicit CSyncProgressDlg(QWidget* parent = nullptr);

    // Shows the dialog afresh for a new sync: the program's title, "Initializing....",
    // no mode yet.
    void Begin();
    // Closes the dialog (with the Rejected result, as a cancel would).
    void End();
    void SetStatus(const QString& text);
    void SetMode(const QString& text);
    // The title becomes UserTitle(deviceName).
    void SetUserTitle(const QString& deviceName);

    // Between Begin and End, on the dialog's thread.
    bool IsRunning() const { return running_; }
    // "Sync is in progress with the user :" followed by the name in double quotes.
    static QString UserTitle(const QString& deviceName);

    QProgressBar* Bar() const { return bar_; }
    QLabel* StatusLine() const { return status_; }
    QLabel* ModeLine() const { return mode_; }

public slots:
    // Escape and the window manager's close end here: refused while a sync runs.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Runs f now when on the dialog's thread, otherwise queues it there.
    template <typename F>
    void OnOwnThread(F&& f);

    QProgressBar* bar_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* mode_ = nullptr;
    bool running_ = false;
};
