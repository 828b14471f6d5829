#pragma once
// "Edit Category": one name, typed into "Category Name"; OK only while the name is not
// empty. The name is kept as typed.

#include <optional>

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

class CEditCatName : public QDialog {
    Q_OBJECT
public:
    explicit CEditCatName(const QString& name = QString(), QWidget* parent = nullptr);

    const QString& Name() const { return name_; }
    QLineEdit* NameEdit() const { return edit_; }
    QPushButton* OkButton() const { return ok_; }

    // Runs the dialog modally from name; the typed name on OK, nothing on Cancel.
    static std::optional<QString> Ask(QWidget* parent, const QString& name);

private:
    void OnTextChanged(const QString& text);

    QString name_;
    QLineEdit* edit_ = nullptr;
    QPushButton* ok_ = nullptr;
};
