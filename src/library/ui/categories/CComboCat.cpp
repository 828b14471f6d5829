/*
 * A drop-down that mirrors a CategoryChoices object. ShowChoices rebuilds the items from the
 * choices' entries and selection each time the choices report a change, and OnActivated hands each
 * user pick to Choose and then sets the shown selection to whatever Choose settled on. A private
 * delegate paints every popup entry itself, in the box's list font and at EntryHeight, with a
 * gradient behind the selected entry, so a new list font only takes effect in the popup once the
 * view is laid out again.
 */
#include "library/ui/categories/CComboCat.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTimer>

namespace {

// Paints the popup's entries; box_ is not owned, and the delegate is parented to the box, so it is
// destroyed with it.
class CategoryEntryDelegate : public QStyledItemDelegate {
public:
    explicit CategoryEntryDelegate(CComboCat* box) : QStyledItemDelegate(box), box_(box) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        painter->save();
        const QRect r = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        if (selected) {
            // The plain highlight is filled first and the gradient is painted over it.
            painter->fillRect(r, option.palette.color(QPalette::Highlight));
            QLinearGradient gradient(r.topLeft(), r.bottomLeft());
            gradient.setColorAt(0, CComboCat::GradientTop());
            gradient.setColorAt(1, CComboCat::GradientBottom());
            painter->fillRect(r, gradient);
        } else {
            painter->fillRect(r, box_->palette().color(QPalette::Base));
        }
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.rect = r;
            focus.state = option.state;
            focus.palette = option.palette;
            focus.backgroundColor = option.palette.color(QPalette::Highlight);
            box_->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, box_);
        }
        // The text colour comes from the item's palette, while the unselected background comes
        // from the box's own palette.
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::WindowText));
        painter->setFont(box_->ListFont());
        // A name is shown as typed: an '&' in it is a letter, not a mnemonic.
        const QString text = index.data(Qt::DisplayRole).toString();
        painter->drawText(r.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Each entry is exactly EntryHeight tall, whatever the style's hint says, so every row
        // follows the list font.
        size.setHeight(box_->EntryHeight());
        return size;
    }

private:
    CComboCat* box_;
};

}  // namespace

CComboCat::CComboCat(categories::CategoryChoices& choices, QWidget* parent)
    : QComboBox(parent), choices_(choices), listFont_(QApplication::font()) {
    setEditable(false);
    setAccessibleName(QStringLiteral("Category"));
    setItemDelegate(new CategoryEntryDelegate(this));
    connect(this, &QComboBox::activated, this, &CComboCat::OnActivated);
    // Assigning replaces any handler set before, so only the last box built on these choices
    // follows them.
    choices_.onEntriesChanged = [this] { ShowChoices(); };
    ShowChoices();
}

void CComboCat::ShowChoices() {
    // Signals are held so that emptying and refilling the items is not reported as a change of the
    // current index.
    const QSignalBlocker blocker(this);
    clear();
    for (const categories::ComboEntry& entry : choices_.Entries()) addItem(entry.text);
    // SelectedIndex is kNoEntry (-1) right after a Fill, which leaves the box showing no entry.
    setCurrentIndex(choices_.SelectedIndex());
}

void CComboCat::SetListFont(const QFont& font) {
    listFont_ = font;
    setFont(font);
    // Laying the items out again makes the view ask the delegate's sizeHint anew, picking up the
    // new height.
    if (view()) view()->doItemsLayout();
}

int CComboCat::EntryHeight() const {
    const QFontMetrics metrics(listFont_);
    return metrics.height() + metrics.descent();
}

void CComboCat::OnActivated(int index) {
    const auto outcome = choices_.Choose(index);
    if (outcome == categories::CategoryChoices::Outcome::OutOfRange) return;
    {
        const QSignalBlocker blocker(this);
        // For "Edit Categories ..." this moves the box off that entry and back to the entry
        // settled on before; the blocker keeps the reset silent.
        setCurrentIndex(choices_.SelectedIndex());
    }
    if (outcome == categories::CategoryChoices::Outcome::EditCategories) {
        // Posted, so the dialog opens once the popup has gone.
        QTimer::singleShot(0, this, &CComboCat::editCategoriesRequested);
    } else {
        // For Applied the index passed on is also the choices' selected and settled index.
        emit categoryChosen(index);
    }
}
