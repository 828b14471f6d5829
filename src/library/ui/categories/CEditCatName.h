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

    const QString& name() const { return m_name; }
    QLineEdit* nameEdit() const { return m_edit; }
    QPushButton* okButton() const { return m_ok; }

    // Runs the dialog modally from name; the typed name on OK, nothing on Cancel.
    static std::optional<QString> ask(QWidget* parent, const QString& name);

private:
    void onTextChanged(const QString& text);

    QString m_name;
    QLineEdit* m_edit = nullptr;
    QPushButton* m_ok = nullptr;
};
