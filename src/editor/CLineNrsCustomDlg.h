#pragma once
// "Custom line numbering": nine combos, one per level, each listing the seven numbering
// kinds. The choices live in LineNrsCustomChoice; the dialog only shows and reads them.

#include <array>

#include <QDialog>

#include "editor/core/LineNrsCustomChoice.h"

class QComboBox;

class CLineNrsCustomDlg : public QDialog {
    Q_OBJECT
public:
    CLineNrsCustomDlg(const numbering::LevelCodes& codes, QWidget* parent = nullptr);

    // The combo of level (0-based), for tests; named "combo<id>" too.
    QComboBox* Combo(int level) const { return combos_[static_cast<size_t>(level)]; }
    // The codes the dialog gives on OK.
    numbering::LevelCodes Result() const;

    // Runs the dialog on codes; true (codes replaced) when closed with OK.
    static bool Edit(numbering::LevelCodes& codes, QWidget* parent);

private:
    numbering::LevelCodes codes_;
    std::array<QComboBox*, LineNrsCustomChoice::kLevels> combos_{};
};
