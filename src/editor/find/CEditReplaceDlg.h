#pragma once
// The Replace dialog: find and replace texts, whole word and match case; "&Find Next",
// "&Replace", "Replace &All" and "Close". Everything it replaces is one undo step, which
// ends when it closes.

#include <memory>

#include <QDialog>

#include "editor/find/FindChoice.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

class CEditReplaceDlg : public QDialog {
    Q_OBJECT
public:
    // Misses and Replace All's end are told to prompter, which must outlive the dialog.
    CEditReplaceDlg(OutlineEditor& view, const FindSettings& stored, platform::Prompter& prompter,
                    QWidget* parent = nullptr);
    ~CEditReplaceDlg() override;

    // The values to store when it closes.
    FindSettings Settings() const { return choice_->Settings(); }

    QLineEdit* FindWhatEdit() const { return findWhat_; }
    QLineEdit* ReplaceWithEdit() const { return replaceWith_; }
    QCheckBox* WholeWordBox() const { return wholeWord_; }
    QCheckBox* MatchCaseBox() const { return matchCase_; }
    QPushButton* FindNextButton() const { return findNext_; }
    QPushButton* ReplaceButton() const { return replace_; }
    QPushButton* ReplaceAllButton() const { return replaceAll_; }
    QPushButton* CloseButton() const { return close_; }

    void done(int result) override;

private:
    void ReadControls();

    std::unique_ptr<ReplaceChoice> choice_;
    QLineEdit* findWhat_ = nullptr;
    QLineEdit* replaceWith_ = nullptr;
    QCheckBox* wholeWord_ = nullptr;
    QCheckBox* matchCase_ = nullptr;
    QPushButton* findNext_ = nullptr;
    QPushButton* replace_ = nullptr;
    QPushButton* replaceAll_ = nullptr;
    QPushButton* close_ = nullptr;
};
