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

class CategoryEntryDelegate : public QStyledItemDelegate {
public:
    explicit CategoryEntryDelegate(CComboCat* box) : QStyledItemDelegate(box), m_box(box) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        painter->save();
        const QRect r = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        if (selected) {
            painter->fillRect(r, option.palette.color(QPalette::Highlight));
            QLinearGradient gradient(r.topLeft(), r.bottomLeft());
            gradient.setColorAt(0, CComboCat::gradientTop());
            gradient.setColorAt(1, CComboCat::gradientBottom());
            painter->fillRect(r, gradient);
        } else {
            painter->fillRect(r, m_box->palette().color(QPalette::Base));
        }
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.rect = r;
            focus.state = option.state;
            focus.palette = option.palette;
            focus.backgroundColor = option.palette.color(QPalette::Highlight);
            m_box->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, m_box);
        }
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::WindowText));
        painter->setFont(m_box->listFont());
        // A name is shown as typed: an '&' in it is a letter, not a mnemonic.
        const QString text = index.data(Qt::DisplayRole).toString();
        painter->drawText(r.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(m_box->entryHeight());
        return size;
    }

private:
    CComboCat* m_box;
};

}  // namespace

CComboCat::CComboCat(categories::CategoryChoices& choices, QWidget* parent)
    : QComboBox(parent), m_choices(choices), m_listFont(QApplication::font()) {
    setEditable(false);
    setAccessibleName(QStringLiteral("Category"));
    setItemDelegate(new CategoryEntryDelegate(this));
    connect(this, &QComboBox::activated, this, &CComboCat::onActivated);
    m_choices.onEntriesChanged = [this] { showChoices(); };
    showChoices();
}

void CComboCat::showChoices() {
    const QSignalBlocker blocker(this);
    clear();
    for (const categories::ComboEntry& entry : m_choices.entries()) addItem(entry.text);
    setCurrentIndex(m_choices.selectedIndex());
}

void CComboCat::setListFont(const QFont& font) {
    m_listFont = font;
    setFont(font);
    if (view()) view()->doItemsLayout();
}

int CComboCat::entryHeight() const {
    const QFontMetrics metrics(m_listFont);
    return metrics.height() + metrics.descent();
}

void CComboCat::onActivated(int index) {
    const auto outcome = m_choices.choose(index);
    if (outcome == categories::CategoryChoices::Outcome::OutOfRange) return;
    {
        const QSignalBlocker blocker(this);
        setCurrentIndex(m_choices.selectedIndex());
    }
    if (outcome == categories::CategoryChoices::Outcome::EditCategories) {
        // Posted, so the dialog opens once the popup has gone.
        QTimer::singleShot(0, this, &CComboCat::editCategoriesRequested);
    } else {
        emit categoryChosen(index);
    }
}
