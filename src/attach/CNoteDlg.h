#pragma once
// The notes dialog: one item's note in a multi-line field, OK, Cancel and "&Delete".

#include <QDialog>
#include <QString>

#include "platform/Prompter.h"

class QPlainTextEdit;
class QPushButton;

class CNoteDlg : public QDialog {
    Q_OBJECT
public:
    // itemText names the item in the caption; note is shown with its line breaks. Delete
    // asks prompter, which must outlive the dialog.
    CNoteDlg(const QString& itemText, const QString& note, platform::Prompter& prompter, QWidget* parent = nullptr);

    // After OK: whether the note changed, and its new text with CR LF line breaks.
    bool IsChanged() const { return changed_; }
    const QString& Text() const { return text_; }

    QPlainTextEdit* Edit() const { return edit_; }
    QPushButton* DeleteButton() const { return delete_; }

    // 'Note for "text"', the item's line breaks shown as blanks.
    static QString Caption(const QString& itemText);
    // The note with each bare line feed made a carriage return and line feed.
    static QString WithCrLf(const QString& note);

public slots:
    void accept() override;
    // Asks first; on Yes the note becomes empty and the dialog ends as with OK.
    void OnDelete();

private:
    platform::Prompter& prompter_;
    QPlainTextEdit* edit_ = nullptr;
    QPushButton* delete_ = nullptr;
    QString text_;
    bool changed_ = false;
};
