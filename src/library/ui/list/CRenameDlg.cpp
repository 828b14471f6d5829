/*
 * Builds a modal name prompt: a labelled line edit preloaded with the initial text above OK and
 * Cancel buttons wired to accept and reject, and Ask runs it and returns the edited text only on
 * OK.
 */
#include "library/ui/list/CRenameDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "library/ui/list/FileListCommands.h"

CRenameDlg::CRenameDlg(const QString& caption, const QString& initial, QWidget* parent)
    : QDialog(parent), edit_(new QLineEdit(initial, this)) {
    setWindowTitle(caption);
    auto* label = new QLabel(QString::fromUtf16(filelist::kNameLabel), this);
    // Ties the label to the field, so focus given through the label lands in the edit.
    label->setBuddy(edit_);
    edit_->setAccessibleName(QString::fromUtf16(filelist::kNameLabel));
    // With everything selected up front, typing replaces the initial name instead of adding to it.
    edit_->selectAll();
    edit_->setMinimumWidth(260);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(edit_);
    layout->addWidget(buttons);
}

QString CRenameDlg::Text() const { return edit_->text(); }

std::optional<QString> CRenameDlg::Ask(QWidget* parent, const QString& caption, const QString& initial) {
    CRenameDlg dialog(caption, initial, parent);
    // Any result other than Accepted, closing the window included, counts as Cancel.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Text();
}
