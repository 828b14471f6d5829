/*
 * Sets up the system print dialog for either printing or a preview and adds a tab with two option
 * check boxes tied to PrintOptionsStore. The constructor and showEvent load the stored options
 * into the boxes. accept reads the boxes and the page range as typed, stores the options only when
 * changed, then lets QPrintDialog accept. Callers read the outcome through the getters afterwards.
 */
#include "print/COutlinePrintDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "print/PrintOptionsStore.h"
#include "print/PrintTexts.h"

COutlinePrintDlg::COutlinePrintDlg(QPrinter* printer, PrintOptionsStore& options, bool preview, bool selection,
                                   QWidget* parent)
    : QPrintDialog(printer, parent), options_(options), preview_(preview) {
    setWindowTitle(preview ? printtexts::kPreviewCaption : printtexts::kPrintCaption);
    setAccessibleName(windowTitle());
    // When printing, a PDF file is always a choice beside the printers, and the only one
    // without any. A preview writes nothing, so it offers no file to write.
    setOption(QAbstractPrintDialog::PrintToFile, !preview);
    setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    setOption(QAbstractPrintDialog::PrintSelection, selection && !preview);
    setOption(QAbstractPrintDialog::PrintPageRange, !preview);
    // Page numbers are allowed from 1 to 65535.
    setMinMax(1, 65535);
    // Clears any range left on the printer from an earlier use.
    printer->setFromTo(0, 0);
    // When a selection is offered, it starts out chosen.
    printer->setPrintRange(selection && !preview ? QPrinter::Selection : QPrinter::AllPages);

    auto* tab = new QWidget;
    tab->setWindowTitle(printtexts::kOptionsTab);
    tab->setAccessibleName(printtexts::kOptionsTab);
    auto* layout = new QVBoxLayout(tab);
    hiddenBox_ = new QCheckBox(printtexts::kPrintHiddenItems, tab);
    hiddenBox_->setAccessibleName(printtexts::kPrintHiddenItems);
    hiddenBox_->setObjectName(QStringLiteral("printHiddenItems"));
    notesBox_ = new QCheckBox(printtexts::kPrintNotes, tab);
    notesBox_->setAccessibleName(printtexts::kPrintNotes);
    notesBox_->setObjectName(QStringLiteral("printNotes"));
    layout->addWidget(hiddenBox_);
    layout->addWidget(notesBox_);
    layout->addStretch(1);
    setOptionTabs({tab});

    if (preview) {
        // If the button box or its OK button is not found, the button keeps its own label.
        if (auto* box = findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly))
            if (QPushButton* ok = box->button(QDialogButtonBox::Ok)) ok->setText(printtexts::kPreviewButton);
    }

    hidden_ = options_.HiddenItems();
    notes_ = options_.Notes();
    hiddenBox_->setChecked(hidden_);
    notesBox_->setChecked(notes_);
}

void COutlinePrintDlg::showEvent(QShowEvent* event) {
    // The preferences may have changed since the dialog was made.
    hiddenBox_->setChecked(options_.HiddenItems());
    notesBox_->setChecked(options_.Notes());
    // Reset on each showing, so a dialog that is then cancelled reports no range.
    range_ = PageRangeChoice{};
    QPrintDialog::showEvent(event);
}

bool COutlinePrintDlg::SelectionChosen() const {
    return !preview_ && printer()->printRange() == QPrinter::Selection;
}

void COutlinePrintDlg::accept() {
    // The fields as typed: the system dialog would lift "To:" up to "From:" on its own.
    auto* pages = findChild<QRadioButton*>(QStringLiteral("printRange"));
    auto* from = findChild<QSpinBox*>(QStringLiteral("from"));
    auto* to = findChild<QSpinBox*>(QStringLiteral("to"));
    const bool pagesChosen = !preview_ && pages && pages->isChecked();
    if (pagesChosen && from && to) range_ = PageRangeChoice::FromFields(from->value(), to->value());
    hidden_ = hiddenBox_->isChecked();
    notes_ = notesBox_->isChecked();
    // The store is written only when a box differs from what it holds.
    if (hidden_ != options_.HiddenItems() || notes_ != options_.Notes()) options_.Store(hidden_, notes_);
    // This writes the dialog's choices into the printer, which the fallback below reads.
    QPrintDialog::accept();
    // Without the spin boxes, the range is taken from the printer as the system dialog left it.
    if (pagesChosen && !(from && to) && printer()->printRange() == QPrinter::PageRange)
        range_ = PageRangeChoice::FromFields(printer()->fromPage(), printer()->toPage());
}
