#include "library/ui/list/CRenameDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "library/ui/list/FileListCommands.h"

CRenameDlg::CRenameDlg(const QString& caption, const QString& initial, QWidget* parent)
    : QDialog(parent), m_edit(new QLineEdit(initial, this)) {
    setWindowTitle(caption);
    auto* label = new QLabel(QString::fromUtf16(filelist::kNameLabel), this);
    label->setBuddy(m_edit);
    m_edit->setAccessibleName(QString::fromUtf16(filelist::kNameLabel));
    m_edit->selectAll();
    m_edit->setMinimumWidth(260);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
}

QString CRenameDlg::Text() const { return m_edit->text(); }

std::optional<QString> CRenameDlg::Ask(QWidget* parent, const QString& caption, const QString& initial) {
    CRenameDlg dialog(caption, initial, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Text();
}
