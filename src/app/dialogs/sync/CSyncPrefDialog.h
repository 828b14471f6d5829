#pragma once
// "iPhone Sync Preference": the mode of the next sync and the mode every sync returns to,
// as two columns of radio buttons over the same three rows, read from the settings file
// each time it opens. What it opens with and what
// OK stores are syncpref's; the dialog only shows and reads the buttons.

#include <QDialog>

#include "sync/SyncPrefChoice.h"

class CAppSettings;
class QAbstractButton;
class QButtonGroup;

class CSyncPrefDialog : public QDialog {
    Q_OBJECT
public:
    // settings must outlive the dialog; it is read here and written by OK.
    explicit CSyncPrefDialog(CAppSettings& settings, QWidget* parent = nullptr);

    // The radio of a syncpref::RadioId (also named "radio<id>"); null for another id.
    QAbstractButton* Radio(int id) const;
    // What the buttons show now.
    syncpref::Selection CurrentSelection() const;

    // Shows the dialog modally; true when it was closed with OK (and the choice stored).
    static bool Run(CAppSettings& settings, QWidget* parent);

public slots:
    void accept() override;

private:
    CAppSettings& settings_;
    QButtonGroup* next_ = nullptr;
    QButtonGroup* default_ = nullptr;
};
