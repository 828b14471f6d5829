/*
 * Builds the Find dialog around a FindTextChoice that owns the search values and talks to the
 * view. Find Next copies the controls into the choice and searches. On a hit, it records the
 * search in the view and closes with Accepted. On a miss, the choice tells the prompter and the
 * dialog stays open for another try. The caller reads Settings after OK to store the choices.
 */
#include "editor/find/CFindTextDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editor/find/FindControls.h"

CFindTextDlg::CFindTextDlg(OutlineEditor& view, const FindSettings& stored, platform::Prompter& prompter,
                           QWidget* parent)
    : QDialog(parent), choice_(std::make_unique<FindTextChoice>(view, stored, prompter)) {
    setWindowTitle(QStringLiteral("Find"));
    setObjectName(QStringLiteral("Find"));

    const FindControls shared(this, choice_->findWhat, choice_->wholeWord, choice_->matchCase);
    auto* label = shared.label;
    findWhat_ = shared.findWhat;
    wholeWord_ = shared.wholeWord;
    matchCase_ = shared.matchCase;

    auto* direction = new QGroupBox(QStringLiteral("Direction"), this);
    direction->setAccessibleName(QStringLiteral("Direction"));
    up_ = new QRadioButton(QStringLiteral("&Up"), direction);
    up_->setAccessibleName(QStringLiteral("Up"));
    down_ = new QRadioButton(QStringLiteral("&Down"), direction);
    down_->setAccessibleName(QStringLiteral("Down"));
    (choice_->up ? up_ : down_)->setChecked(true);
    auto* dirLayout = new QHBoxLayout(direction);
    dirLayout->addWidget(up_);
    dirLayout->addWidget(down_);

    findNext_ = new QPushButton(QStringLiteral("&Find Next"), this);
    findNext_->setAccessibleName(QStringLiteral("Find Next"));
    findNext_->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setAccessibleName(QStringLiteral("Cancel"));

    auto* grid = new QGridLayout;
    grid->addWidget(label, 0, 0);
    grid->addWidget(findWhat_, 0, 1, 1, 2);
    auto* checks = new QVBoxLayout;
    checks->addWidget(wholeWord_);
    checks->addWidget(matchCase_);
    checks->addStretch();
    grid->addLayout(checks, 1, 0, 1, 2);
    grid->addWidget(direction, 1, 2);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(findNext_);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto* top = new QHBoxLayout(this);
    top->addLayout(grid, 1);
    top->addLayout(buttons);
    findWhat_->setMinimumWidth(220);

    // Find Next is enabled only while there is text to find, and it is re-checked on every edit.
    auto enable = [this] { findNext_->setEnabled(!findWhat_->text().isEmpty()); };
    enable();
    connect(findWhat_, &QLineEdit::textChanged, this, enable);
    connect(findNext_, &QPushButton::clicked, this, &CFindTextDlg::OnFindNext);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    findWhat_->selectAll();
    findWhat_->setFocus();
}

// The view's selection stops being painted as found with the dialog gone.
CFindTextDlg::~CFindTextDlg() = default;

void CFindTextDlg::ReadControls() {
    choice_->findWhat = findWhat_->text();
    choice_->wholeWord = wholeWord_->isChecked();
    choice_->matchCase = matchCase_->isChecked();
    choice_->up = up_->isChecked();
}

void CFindTextDlg::OnFindNext() {
    ReadControls();
    // An empty find text ends here without any message, since the prompter is reached only through
    // FindNext's miss path.
    if (!choice_->CanSearch()) return;
    // On a miss FindNext has already told the prompter, so the dialog just stays open.
    if (!choice_->FindNext()) return;
    // The view takes the search before accept() closes the dialog, so the search is in place when
    // exec returns to the caller.
    choice_->Accept();
    accept();
}
