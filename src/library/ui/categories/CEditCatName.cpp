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
    m_edit = new QLineEdit(this);
    m_edit->setAccessibleName(QString::fromUtf16(kNameLabel));
    label->setBuddy(m_edit);
    m_ok = new QPushButton(QString::fromUtf16(kOkText), this);
    m_ok->setDefault(true);
    auto* cancel = new QPushButton(QString::fromUtf16(kCancelText), this);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_edit);
    layout->addLayout(buttons);
    setMinimumWidth(300);

    connect(m_edit, &QLineEdit::textChanged, this, &CEditCatName::onTextChanged);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // OK starts disabled whatever the name; the first change of the field decides.
    m_name = name;
    {
        const QSignalBlocker blocker(m_edit);
        m_edit->setText(name);
    }
    m_edit->selectAll();
    m_ok->setEnabled(false);
}

void CEditCatName::onTextChanged(const QString& text) {
    m_name = text;
    m_ok->setEnabled(NameAcceptable(text));
}

std::optional<QString> CEditCatName::ask(QWidget* parent, const QString& name) {
    CEditCatName dialog(name, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.name();
}
