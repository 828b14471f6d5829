/*
 * Builds the Replace dialog around a ReplaceChoice that holds the texts and flags and does the
 * work in the view. Each button first copies the controls into the choice through ReadControls and
 * then calls the matching choice method, so the choice always acts on what the widgets show at the
 * moment of the click. done is reached by Close, Escape or the window's close button; it reads the
 * controls a last time and closes the choice, after which Settings reports the final values.
 */
#include "editor/find/CEditReplaceDlg.h"

#include <iterator>

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/find/FindControls.h"

CEditReplaceDlg::CEditReplaceDlg(OutlineEditor& view, const FindSettings& stored, platform::Prompter& prompter,
                                 QWidget* parent)
    : QDialog(parent), choice_(std::make_unique<ReplaceChoice>(view, stored, prompter)) {
    setWindowTitle(QStringLiteral("Replace"));
    setObjectName(QStringLiteral("Replace"));

    // The shared controls start from the choice's values, which the choice already took from the
    // stored settings and from any selection in the view.
    const FindControls shared(this, choice_->findWhat, choice_->wholeWord, choice_->matchCase);
    auto* findLabel = shared.label;
    findWhat_ = shared.findWhat;
    wholeWord_ = shared.wholeWord;
    matchCase_ = shared.matchCase;
    auto* replaceLabel = new QLabel(QStringLiteral("Re&place with:"), this);
    replaceWith_ = new QLineEdit(choice_->replaceWith, this);
    replaceWith_->setAccessibleName(QStringLiteral("Replace with"));
    replaceLabel->setBuddy(replaceWith_);

    auto button = [this](const QString& text, const QString& name) {
        auto* b = new QPushButton(text, this);
        b->setAccessibleName(name);
        // With auto-default off, focusing a button does not make it the default, so Return keeps
        // going to Find Next.
        b->setAutoDefault(false);
        return b;
    };
    findNext_ = button(QStringLiteral("&Find Next"), QStringLiteral("Find Next"));
    findNext_->setDefault(true);
    replace_ = button(QStringLiteral("&Replace"), QStringLiteral("Replace"));
    replaceAll_ = button(QStringLiteral("Replace &All"), QStringLiteral("Replace All"));
    close_ = button(QStringLiteral("Close"), QStringLiteral("Close"));

    auto* grid = new QGridLayout;
    grid->addWidget(findLabel, 0, 0);
    grid->addWidget(findWhat_, 0, 1);
    grid->addWidget(replaceLabel, 1, 0);
    grid->addWidget(replaceWith_, 1, 1);
    grid->addWidget(wholeWord_, 2, 0, 1, 2);
    grid->addWidget(matchCase_, 3, 0, 1, 2);
    grid->setRowStretch(4, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(findNext_);
    buttons->addWidget(replace_);
    buttons->addWidget(replaceAll_);
    buttons->addWidget(close_);
    buttons->addStretch();
    auto* top = new QHBoxLayout(this);
    top->addLayout(grid, 1);
    top->addLayout(buttons);
    findWhat_->setMinimumWidth(220);
    // The shared controls are made before "Replace with"; Tab follows the layout instead.
    QWidget* order[] = {findWhat_, replaceWith_, wholeWord_, matchCase_, findNext_, replace_, replaceAll_, close_};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    // Only Find Next follows the find text; Replace and Replace All stay enabled, and the choice
    // itself refuses an empty find text or equal texts.
    auto enable = [this] { findNext_->setEnabled(!findWhat_->text().isEmpty()); };
    enable();
    connect(findWhat_, &QLineEdit::textChanged, this, enable);
    connect(findNext_, &QPushButton::clicked, this, [this] {
        ReadControls();
        choice_->FindNext();
    });
    connect(replace_, &QPushButton::clicked, this, [this] {
        ReadControls();
        choice_->Replace();
    });
    connect(replaceAll_, &QPushButton::clicked, this, [this] {
        ReadControls();
        choice_->ReplaceAll();
    });
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    // Selecting the prefilled text lets typing replace it at once.
    findWhat_->selectAll();
    findWhat_->setFocus();
}

CEditReplaceDlg::~CEditReplaceDlg() = default;

void CEditReplaceDlg::ReadControls() {
    choice_->findWhat = findWhat_->text();
    choice_->replaceWith = replaceWith_->text();
    choice_->wholeWord = wholeWord_->isChecked();
    choice_->matchCase = matchCase_->isChecked();
}

// Close, Escape and the window's close button all end the undo step here.
void CEditReplaceDlg::done(int result) {
    // Reading the controls before Close lets Settings report what was typed even when no button
    // was pressed.
    ReadControls();
    choice_->Close();
    QDialog::done(result);
}
