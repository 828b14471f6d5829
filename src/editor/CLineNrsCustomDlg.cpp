/*
 * Shows one labelled combo per level, filled from LineNrsCustomChoice and preselected from the
 * given codes, and turns the combos' indices back into codes through a fresh choice built from
 * those same codes; Edit wraps both around a modal run.
 */
#include "editor/CLineNrsCustomDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

CLineNrsCustomDlg::CLineNrsCustomDlg(const numbering::LevelCodes& codes, QWidget* parent)
    : QDialog(parent), codes_(codes) {
    setWindowTitle(QStringLiteral("Custom line numbering"));
    setObjectName(QStringLiteral("dialog249"));
    auto* form = new QFormLayout;
    const LineNrsCustomChoice choice(codes);
    for (int l = 0; l < LineNrsCustomChoice::kLevels; ++l) {
        auto* combo = new QComboBox(this);
        // The name comes from the choice's id table, not from the level number, so tests can find
        // each combo by the same id the choice uses.
        combo->setObjectName(QStringLiteral("combo%1").arg(LineNrsCustomChoice::ComboIds()[size_t(l)]));
        // Items are added in Entries order, so a combo index is the entry index that Selected
        // returns and Select takes; the code rides along as item data.
        for (const auto& e : LineNrsCustomChoice::Entries()) combo->addItem(e.text, int(e.code));
        combo->setCurrentIndex(choice.Selected(l));
        const QString label = QStringLiteral("Level &%1:").arg(l + 1);
        combo->setAccessibleName(QStringLiteral("Level %1").arg(l + 1));
        auto* caption = new QLabel(label, this);
        caption->setBuddy(combo);
        form->addRow(caption, combo);
        combos_[size_t(l)] = combo;
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

numbering::LevelCodes CLineNrsCustomDlg::Result() const {
    // Starts again from codes_, so the result is the original codes with only the combos'
    // selections applied.
    LineNrsCustomChoice choice(codes_);
    for (int l = 0; l < LineNrsCustomChoice::kLevels; ++l) choice.Select(l, combos_[size_t(l)]->currentIndex());
    return choice.Result();
}

bool CLineNrsCustomDlg::Edit(numbering::LevelCodes& codes, QWidget* parent) {
    CLineNrsCustomDlg dlg(codes, parent);
    if (dlg.exec() != QDialog::Accepted) return false;
    // On Cancel the caller's codes stay as they were.
    codes = dlg.Result();
    return true;
}
