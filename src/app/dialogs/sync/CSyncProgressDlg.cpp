#include "app/dialogs/sync/CSyncProgressDlg.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QThread>
#include <QVBoxLayout>

#include "app/dialogs/sync/SyncDialogTexts.h"

using namespace syncdlgtext;

CSyncProgressDlg::CSyncProgressDlg(QWidget* parent)
    // A title and nothing else: no close button, no window menu to close it from.
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("dialog198"));
    setWindowTitle(QString::fromUtf8(kProgressTitle));
    setModal(false);
    // A sync starts from the handheld, whatever the user is doing here: typing goes on in
    // the window that has the focus.
    setAttribute(Qt::WA_ShowWithoutActivating);

    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("progress1177"));
    bar_->setAccessibleName(QStringLiteral("Sync progress"));
    bar_->setRange(0, 0);  // busy: how long a sync takes is not known beforehand
    bar_->setTextVisible(false);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status1178"));
    status_->setAccessibleName(QStringLiteral("Sync status"));
    mode_ = new QLabel(this);
    mode_->setObjectName(QStringLiteral("mode1212"));
    mode_->setAccessibleName(QStringLiteral("Sync mode"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar_);
    layout->addWidget(status_);
    layout->addWidget(mode_);
    // Wide enough for the title with a handheld's name in it.
    setMinimumWidth(440);
    status_->setText(QString::fromUtf8(kInitializing));
}

template <typename F>
void CSyncProgressDlg::OnOwnThread(F&& f) {
    if (QThread::currentThread() == thread()) f();
    else QMetaObject::invokeMethod(this, std::forward<F>(f), Qt::QueuedConnection);
}

QString CSyncProgressDlg::UserTitle(const QString& deviceName) {
    return QString::fromUtf8(kUserTitlePrefix) + QLatin1Char('"') + deviceName + QLatin1Char('"');
}

void CSyncProgressDlg::Begin() {
    OnOwnThread([this] {
        setWindowTitle(QString::fromUtf8(kProgressTitle));
        status_->setText(QString::fromUtf8(kInitializing));
        mode_->clear();
        running_ = true;
        show();
        raise();
    });
}

void CSyncProgressDlg::End() {
    OnOwnThread([this] {
        running_ = false;
        QDialog::reject();
    });
}

void CSyncProgressDlg::SetStatus(const QString& text) {
    OnOwnThread([this, text] { status_->setText(text); });
}

void CSyncProgressDlg::SetMode(const QString& text) {
    OnOwnThread([this, text] { mode_->setText(text); });
}

void CSyncProgressDlg::SetUserTitle(const QString& deviceName) {
    OnOwnThread([this, deviceName] { setWindowTitle(UserTitle(deviceName)); });
}

void CSyncProgressDlg::reject() {
    if (running_) return;
    QDialog::reject();
}

void CSyncProgressDlg::closeEvent(QCloseEvent* event) {
    if (running_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
