#pragma once
// The Find dialog: the text, whole word, match case and the direction; "&Find Next"
// closes it with OK on a hit and says so on a miss.

#include <memory>

#include <QDialog>

#include "editor/find/FindChoice.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CFindTextDlg : public QDialog {
    Q_OBJECT
public:
    // A miss is told to prompter, which must outlive the dialog.
    CFindTextDlg(OutlineEditor& view, const FindSettings& stored, platform::Prompter& prompter,
                 QWidget* parent = nullptr);
    ~CFindTextDlg() override;

    // The values to store after OK.
    FindSettings Settings() const { return choice_->Settings(); }

    QLineEdit* FindWhatEdit() const { return findWhat_; }
    QCheckBox* WholeWordBox() const { return wholeWord_; }
    QCheckBox* MatchCaseBox() const { return matchCase_; }
    QRadioButton* UpButton() const { return up_; }
    QRadioButton* DownButton() const { return down_; }
    QPushButton* FindNextButton() const { return findNext_; }

private:
    void ReadControls();
    void OnFindNext();

    std::unique_ptr<FindTextChoice> choice_;
    QLineEdit* findWhat_ = nullptr;
    QCheckBox* wholeWord_ = nullptr;
    QCheckBox* matchCase_ = nullptr;
    QRadioButton* up_ = nullptr;
    QRadioButton* down_ = nullptr;
    QPushButton* findNext_ = nullptr;
};
