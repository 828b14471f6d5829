#pragma once
// "Windows": the open outlines in a list, to bring one to the front, save or close some.

#include <QDialog>

class QListWidget;
class QMdiArea;
class QPushButton;

class CWindowListDlg : public QDialog {
    Q_OBJECT
public:
    CWindowListDlg(QMdiArea* area, QWidget* parent = nullptr);

    QListWidget* List() const { return list_; }
    void Activate();
    void SaveSelected();
    void CloseSelected();

private:
    void Fill();
    void UpdateButtons();

    QMdiArea* area_;
    QListWidget* list_;
    QPushButton* activate_;
    QPushButton* save_;
    QPushButton* close_;
};
