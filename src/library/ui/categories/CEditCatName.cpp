/*
 * A modal prompt for one category name: the field starts with the given name selected,
 * OnTextChanged keeps name_ in step with the field and enables OK through NameAcceptable, and Ask
 * returns name_ only when the dialog is accepted.
 */
#include "library/ui/categories/CEditCatName.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "library/ui/categories/CategoryChoices.h"

using namespace categories;

CEditCatName::CEditCatName(const QString& name, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromUtf16(kNameDialogTitle));
    auto* label = new QLabel(QString::fromUtf16(kNameLabel), this);
    edit_ = new QLineEdit(this);
    edit_->setAccessibleName(QString::fromUtf16(kNameLabel));
    label->setBuddy(edit_);
    ok_ = new QPushButton(QString::fromUtf16(kOkText), this);
    // As the default button, OK is pressed by Return in the field, but only while it is enabled.
    ok_->setDefault(true);
    auto* cancel = new QPushButton(QString::fromUtf16(kCancelText), this);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(edit_);
    layout->addLayout(buttons);
    setMinimumWidth(300);

    connect(edit_, &QLineEdit::textChanged, this, &CEditCatName::OnTextChanged);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // OK starts disabled whatever the name; the first change of the field decides.
    name_ = name;
    {
        // Without the blocker setText would run OnTextChanged and enable OK for any non-empty
        // starting name.
        const QSignalBlocker blocker(edit_);
        edit_->setText(name);
    }
    // Selecting the whole text means the first key typed replaces the old name.
    edit_->selectAll();
    ok_->setEnabled(false);
}

void CEditCatName::OnTextChanged(const QString& text) {
    name_ = text;
    ok_->setEnabled(NameAcceptable(text));
}

std::optional<QString> CEditCatName::Ask(QWidget* parent, const QString& name) {
    CEditCatName dialog(name, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // The name comes back untrimmed: leading or trailing spaces stay part of it.
    return dialog.Name();
}
