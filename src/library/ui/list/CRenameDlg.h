#pragma once
// The name dialog of the outline files list: one edit field labelled "New Name" with OK
// and Cancel; the caller sets the caption and the initial text.

#include <optional>

#include <QDialog>

class QLineEdit;

class CRenameDlg : public QDialog {
    Q_OBJECT
public:
    CRenameDlg(const QString& caption, const QString& initial, QWidget* parent = nullptr);

    QString Text() const;
    QLineEdit* Edit() const { return edit_; }

    // Shows the dialog modally: the text on OK, nullopt on Cancel. Fits
    // filelist::FileListCommands::AskName.
    static std::optional<QString> Ask(QWidget* parent, const QString& caption, const QString& initial);

private:
    QLineEdit* edit_;
};
