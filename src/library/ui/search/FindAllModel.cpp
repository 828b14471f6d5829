/*
 * Holds the hits of Find in All as rows and paints them. Append turns each hit into a row with its
 * snippet made once, from the item's text or, when only the note matched, from the note, and
 * counts an outline whenever a hit's path differs from the previous row's. data serves each row
 * under the custom roles, and FindAllDelegate reads those same roles to draw a bold title with the
 * place after it, then the snippet with its marks highlighted. Describe builds the same content as
 * one line for display and accessibility.
 */
#include "library/ui/search/FindAllModel.h"

#include <QApplication>
#include <QPainter>
#include <QPoint>
#include <QTextLayout>

using librarysearch::Hit;

namespace {

// Goes between parents in both PlaceRole and Describe.
const QString kSeparator = QStringLiteral(" \u203a ");

QString PlaceOf(const Hit& hit) {
    // Item 0 is the outline's title, which has no parents to show.
    if (hit.item == 0) return QStringLiteral("Title");
    return hit.parents.join(kSeparator);
}

}  // namespace

FindAllModel::FindAllModel(QObject* parent) : QAbstractListModel(parent) {}

void FindAllModel::Clear() {
    beginResetModel();
    hits_.clear();
    outlines_ = 0;
    endResetModel();
}

void FindAllModel::Append(std::vector<Hit> hits) {
    if (hits.empty()) return;
    // Rows are announced as one range from the current end: 10 rows plus a batch of 3 insert rows
    // 10 to 12.
    beginInsertRows(QModelIndex(), int(hits_.size()), int(hits_.size() + hits.size()) - 1);
    for (Hit& h : hits) {
        // A new outline counts when the path differs from the last row's: paths A, A, B give 2.
        if (hits_.empty() || hits_.back().hit.path != h.path) ++outlines_;
        Row row;
        // The note is the snippet's source only when the text has no marks and the note has some.
        row.note = h.textMarks.empty() && !h.noteMarks.empty();
        row.snippet = row.note ? librarysearch::MakeSnippet(h.note, h.noteMarks)
                               : librarysearch::MakeSnippet(h.text, h.textMarks);
        row.hit = std::move(h);
        hits_.push_back(std::move(row));
    }
    endInsertRows();
}

const Hit* FindAllModel::HitAt(int row) const {
    // Rows outside the list give null.
    return row >= 0 && row < int(hits_.size()) ? &hits_[size_t(row)].hit : nullptr;
}

int FindAllModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(hits_.size()); }

QString FindAllModel::Describe(const Hit& hit) {
    // Static, so it remakes the snippet from the hit instead of reading a stored row.
    const bool note = hit.textMarks.empty() && !hit.noteMarks.empty();
    const librarysearch::Snippet s = note ? librarysearch::MakeSnippet(hit.note, hit.noteMarks)
                                          : librarysearch::MakeSnippet(hit.text, hit.textMarks);
    QString line = hit.title;
    // A title hit reads ", title"; other items add their parents, e.g. "Garden › Roses › Pruning:
    // text".
    if (hit.item == 0) line += QStringLiteral(", title");
    else if (!hit.parents.isEmpty()) line += kSeparator + hit.parents.join(kSeparator);
    if (note) line += QStringLiteral(", note");
    return line + QStringLiteral(": ") + s.text;
}

QVariant FindAllModel::data(const QModelIndex& index, int role) const {
    // Rows past the end give an empty QVariant.
    if (!index.isValid() || index.row() >= int(hits_.size())) return {};
    const Row& row = hits_[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return Describe(row.hit);
    case Qt::ToolTipRole: return QStringLiteral("%1, item %2").arg(row.hit.path).arg(row.hit.item);
    case TitleRole: return row.hit.title;
    case PlaceRole: return PlaceOf(row.hit);
    case SnippetRole: return row.snippet.text;
    case NoteRole: return row.note;
    case MarksRole: {
        QVariantList marks;
        // Marks travel as QPoint(start, length), which the delegate reads back as x = start and y
        // = length.
        for (const librarysearch::Mark& m : row.snippet.marks) marks << QPoint(m.start, m.length);
        return marks;
    }
    default: return {};
    }
}

// --- painting ------------------------------------------------------------------------------

namespace {

constexpr int kPad = 4;

}  // namespace

QSize FindAllDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const int line = option.fontMetrics.height();
    // Two text lines and three paddings: a 16-pixel font gives 2 * 16 + 3 * 4 = 44 pixels of
    // height.
    return QSize(200, 2 * line + 3 * kPad);
}

void FindAllDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // The style draws background, selection and focus with the text cleared, because the text is
    // drawn below in two lines of its own.
    opt.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    const QColor text = option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    QColor dim = text;
    // The place is drawn at 65% opacity of the text colour.
    dim.setAlphaF(0.65f);
    const QRect r = option.rect.adjusted(kPad + 2, kPad, -kPad, -kPad);
    const int line = option.fontMetrics.height();

    painter->save();
    // First line: the title in bold, then where the item sits.
    QFont bold = option.font;
    bold.setBold(true);
    const QString title = index.data(FindAllModel::TitleRole).toString();
    const QFontMetrics boldMetrics(bold);
    // The title gets at most two thirds of the width, leaving room for the place.
    const QString shownTitle = boldMetrics.elidedText(title, Qt::ElideRight, r.width() * 2 / 3);
    painter->setFont(bold);
    painter->setPen(text);
    painter->drawText(QRect(r.left(), r.top(), r.width(), line), Qt::AlignLeft | Qt::AlignVCenter, shownTitle);
    // The place starts 8 pixels after the title's drawn width, not after its two-thirds share.
    const int placeLeft = r.left() + boldMetrics.horizontalAdvance(shownTitle) + 2 * kPad;
    QString place = index.data(FindAllModel::PlaceRole).toString();
    // A note hit gets "Note", or ", note" after a place.
    if (index.data(FindAllModel::NoteRole).toBool()) place += place.isEmpty() ? QStringLiteral("Note") : QStringLiteral(", note");
    painter->setFont(option.font);
    painter->setPen(dim);
    // ElideLeft keeps the end of the path, the parents nearest the item.
    painter->drawText(QRect(placeLeft, r.top(), std::max(0, r.right() - placeLeft), line), Qt::AlignLeft | Qt::AlignVCenter,
                      option.fontMetrics.elidedText(place, Qt::ElideLeft, std::max(0, r.right() - placeLeft)));

    // Second line: the text, the words marked.
    const QString snippet = index.data(FindAllModel::SnippetRole).toString();
    QList<QTextLayout::FormatRange> formats;
    // Unselected marks get a fixed colour; selected ones a 30% tint of the highlighted text
    // colour, so they still show on the highlight.
    QColor markBack = selected ? option.palette.color(group, QPalette::HighlightedText) : QColor(255, 214, 102);
    if (selected) markBack.setAlphaF(0.3f);
    for (const QVariant& v : index.data(FindAllModel::MarksRole).toList()) {
        const QPoint m = v.toPoint();
        QTextLayout::FormatRange f;
        f.start = m.x();
        f.length = m.y();
        f.format.setBackground(markBack);
        f.format.setFontWeight(QFont::Bold);
        // Black text only off the selection, where it sits on the fixed mark colour.
        if (!selected) f.format.setForeground(QColor(0, 0, 0));
        formats << f;
    }
    QTextLayout layout(snippet, option.font);
    layout.setFormats(formats);
    QTextOption to;
    // No wrap keeps the snippet on one line, however long it is.
    to.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(to);
    layout.beginLayout();
    QTextLine textLine = layout.createLine();
    // The one line sits at the layout's origin; draw below offsets it into the row.
    if (textLine.isValid()) textLine.setPosition(QPointF(0, 0));
    layout.endLayout();
    painter->setPen(text);
    // The clip keeps a long snippet inside the second line of this row.
    painter->setClipRect(QRect(r.left(), r.top() + line + kPad, r.width(), line));
    layout.draw(painter, QPointF(r.left(), r.top() + line + kPad));
    painter->restore();
}
