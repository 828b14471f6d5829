#include "attach/CAttachmentDialogs.h"

#include <QPointer>
#include <QWidget>

#include "attach/CImageDlg.h"
#include "attach/CNoteDlg.h"

namespace {
// After a dialog the keys belong to the outline again, also where no window manager
// hands the activation back to the window the dialog came from.
class GiveFocusBack {
public:
    explicit GiveFocusBack(QWidget* owner) : owner_(owner) {}
    ~GiveFocusBack() {
        if (!owner_) return;
        if (!owner_->isActiveWindow()) owner_->activateWindow();
        owner_->setFocus();
    }

private:
    QPointer<QWidget> owner_;
};
}  // namespace

CAttachmentDialogs::CAttachmentDialogs(QWidget* owner, platform::Prompter& prompter)
    : QObject(owner), owner_(owner), prompter_(prompter) {}

bool CAttachmentDialogs::EditNote(const QString& itemText, QString* note) {
    GiveFocusBack back(owner_);
    CNoteDlg dlg(itemText, *note, prompter_, owner_ ? owner_->window() : nullptr);
    if (dlg.exec() != QDialog::Accepted || !dlg.IsChanged()) return false;
    *note = dlg.Text();
    return true;
}

bool CAttachmentDialogs::EditPicture(const QString& itemText, const QString& imagesFolder, QString* name) {
    GiveFocusBack back(owner_);
    CImageDlg dlg(itemText, imagesFolder, *name, prompter_, owner_ ? owner_->window() : nullptr);
    if (dlg.exec() != QDialog::Accepted || !dlg.IsChanged()) return false;
    *name = dlg.CurrentName();
    return true;
}
