/*
 * Builds the Date and Time picker dialogs. A shared base dialog shows the given entries in a
 * single-selection list with OK and Cancel, and each subclass supplies only the caption and the
 * entries from the datetime helpers. OK or a double-click runs accept(), which copies the selected
 * entry's text into chosen_ before closing. Chosen() is therefore meaningful only after exec
 * returns Accepted.
 */
#include "editor/find/CDateDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/find/DateTimeFormats.h"

CDateTimeDlg::CDateTimeDlg(const QString& caption, const QStringList& entries, QWidget* parent) : QDialog(parent) {
    setWindowTitle(caption);
    setObjectName(caption);
    auto* label = new QLabel(QStringLiteral("&Available formats:"), this);
    list_ = new QListWidget(this);
    list_->setAccessibleName(QStringLiteral("Available formats"));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->addItems(entries);
    // Starting on the first row lets OK return an entry without a click; an empty list leaves
    // nothing selected, and Chosen() then comes back empty.
    if (list_->count() > 0) list_->setCurrentRow(0);
    label->setBuddy(list_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setAccessibleName(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(QStringLiteral("Cancel"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(list_, 1);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // Making the clicked item current before accept() ensures accept reads that entry as the
        // selection.
        list_->setCurrentItem(item);
        accept();
    });
    resize(300, 190);
    list_->setFocus();
}

void CDateTimeDlg::accept() {
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    chosen_ = selected.isEmpty() ? QString() : selected.first()->text();
    QDialog::accept();
}

CDateDlg::CDateDlg(QWidget* parent, const QDateTime& moment, const QLocale& locale)
    : CDateTimeDlg(QStringLiteral("Date"), datetime::DateEntries(moment, locale), parent) {}

CTimeDlg::CTimeDlg(QWidget* parent, const QDateTime& moment, const QLocale& locale)
    : CDateTimeDlg(QStringLiteral("Time"), datetime::TimeEntries(moment, locale), parent) {}
