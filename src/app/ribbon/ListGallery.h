#pragma once
// A drop-down button with a list of entries, one of them current (the numbering scheme
// and divider galleries). Choosing an entry makes it current and emits activated(); the
// button shows the command's picture and label, the current entry in its tooltip.

#include <QString>
#include <QToolButton>

class QActionGroup;
class QMenu;

class ListGallery : public QToolButton {
    Q_OBJECT
public:
    ListGallery(const QString& label, const std::vector<QString>& entries, QWidget* parent = nullptr);

    int CurrentIndex() const { return current_; }
    // Marks entry index as current without emitting activated (out of range: none).
    void SetCurrentIndex(int index);
    int Count() const;
    QString EntryText(int index) const;
    QMenu* List() const { return menu_; }

signals:
    // An entry was chosen by the user (it is current by then).
    void activated(int index);

private:
    QString label_;
    QMenu* menu_;
    QActionGroup* group_;
    int current_ = -1;
};
