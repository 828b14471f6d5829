#pragma once
// The print dialog: the system's print dialog with a tab of its own for the two print
// options, "Print Hidden Items" and "Print Notes". The boxes show the stored options each
// time the dialog opens; OK stores them when they changed, and turns "Pages" into the
// chosen range (in order; an end of 0 or less prints page 1). When printing, "Print to File
// (PDF)" is always among the printers; before a preview it is not, and the dialog's button
// says "Preview".

#include <QPrintDialog>

#include "print/PageRangeChoice.h"

class QCheckBox;
class PrintOptionsStore;

class COutlinePrintDlg : public QPrintDialog {
    Q_OBJECT
public:
    // printer and options: not owned, must outlive the dialog. preview: the dialog asks
    // for a preview ("Print Preview"), which always shows every page. selection: the
    // window has selected items (offered, and chosen, when printing).
    COutlinePrintDlg(QPrinter* printer, PrintOptionsStore& options, bool preview, bool selection,
                     QWidget* parent = nullptr);

    bool HiddenItems() const { return hidden_; }
    bool Notes() const { return notes_; }
    bool IsPreview() const { return preview_; }
    bool SelectionChosen() const;
    // 0 and 0 when no range was chosen.
    PageRangeChoice ChosenRange() const { return range_; }

    QCheckBox* HiddenItemsBox() const { return hiddenBox_; }
    QCheckBox* NotesBox() const { return notesBox_; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    PrintOptionsStore& options_;
    bool preview_;
    QCheckBox* hiddenBox_;
    QCheckBox* notesBox_;
    bool hidden_ = false;
    bool notes_ = false;
    PageRangeChoice range_;
};
