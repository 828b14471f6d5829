#include "attach/CAttachmentDialogs.h"

#include <QWidget>

#include "attach/CImageDlg.h"
#include "attach/CNoteDlg.h"

CAttachmentDialogs::CAttachmentDialogs(QWidget* owner) : QObject(owner), owner_(owner) {}

bool CAttachmentDialogs::EditNote(const QString& itemText, QString* note) {
    CNoteDlg dlg(itemText, *note, owner_ ? owner_->window() : nullptr);
    if (dlg.exec() != QDialog::Accepted || !dlg.IsChanged()) return false;
    *note = dlg.Text();
    return true;
}

bool CAttachmentDialogs::EditPicture(const QString& itemText, const QString& imagesFolder, QString* name) {
    CImageDlg dlg(itemText, imagesFolder, *name, owner_ ? owner_->window() : nullptr);
    if (dlg.exec() != QDialog::Accepted || !dlg.IsChanged()) return false;
    *name = dlg.CurrentName();
    return true;
}
