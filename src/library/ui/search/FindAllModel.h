#pragma once
// The hits of Find in All Outlines as a list: one row per hit, appended batch by batch as
// the search hands them on. Each row shows the outline's title, the item's parents and a
// stretch of the text around the words, the words marked; the same as one line of text
// for screen readers and tests (Qt::AccessibleTextRole, Qt::DisplayRole).

#include <vector>

#include <QAbstractListModel>
#include <QStyledItemDelegate>

#include "library/LibrarySearch.h"

class FindAllModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        TitleRole = Qt::UserRole + 1,  // the outline's title
        PlaceRole,                     // "Parent › Child" or "Title" for a title hit
        SnippetRole,                   // the stretch of text shown
        MarksRole,                     // QVariantList of QPoint(start, length) in the snippet
        NoteRole,                      // true when the snippet is of the note
    };

    explicit FindAllModel(QObject* parent = nullptr);

    void Clear();
    void Append(std::vector<librarysearch::Hit> hits);
    int Count() const { return int(hits_.size()); }
    const librarysearch::Hit* HitAt(int row) const;
    // The number of outlines the rows come from.
    int OutlineCount() const { return outlines_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // "Title › Parent › Child: text" (or "Title, note: text"), as one line.
    static QString Describe(const librarysearch::Hit& hit);

private:
    struct Row {
        librarysearch::Hit hit;
        librarysearch::Snippet snippet;
        bool note = false;
    };
    std::vector<Row> hits_;
    int outlines_ = 0;
};

// Paints a row in two lines: the title in bold with the parents after it, then the text
// with the words on a marked background.
class FindAllDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
