#pragma once
// The Date and Time dialogs: the moment they open, written in every format of the
// locale, in a sorted list; OK (or a double-click on an entry) chooses the selected one.

#include <QDateTime>
#include <QDialog>
#include <QLocale>
#include <QStringList>

class QListWidget;

class CDateTimeDlg : public QDialog {
    Q_OBJECT
public:
    // The chosen entry after OK; empty when none was selected.
    QString Chosen() const { return chosen_; }
    QListWidget* List() const { return list_; }
    void accept() override;

protected:
    CDateTimeDlg(const QString& caption, const QStringList& entries, QWidget* parent);

private:
    QListWidget* list_ = nullptr;
    QString chosen_;
};

class CDateDlg : public CDateTimeDlg {
    Q_OBJECT
public:
    explicit CDateDlg(QWidget* parent = nullptr, const QDateTime& moment = QDateTime::currentDateTime(),
                      const QLocale& locale = QLocale());
};

class CTimeDlg : public CDateTimeDlg {
    Q_OBJECT
public:
    explicit CTimeDlg(QWidget* parent = nullptr, const QDateTime& moment = QDateTime::currentDateTime(),
                      const QLocale& locale = QLocale());
};
