// The print dialog offscreen: its options tab shows and stores the two print options,
// "Pages" gives the chosen range in order, a preview asks no range, and page setup edits
// the margins of the run.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QPageSetupDialog>
#include <QTimer>
#include <QCoreApplication>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>

#include "config/CPreferences.h"
#include "print/COutlinePrintDlg.h"
#include "print/COutlinePrinter.h"
#include "print/PrintOptionsStore.h"
#include "print/PrintTexts.h"
#include "support/TempHome.h"

namespace {

// Output goes to a PDF file in a temporary home, so the dialogs need no real printer.
struct DialogFixture {
    DialogFixture() {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(home.path() + QStringLiteral("/dialog.pdf"));
    }
    testsupport::TempHome home;
    QPrinter printer;
};

}  // namespace

TEST(PrintDialog, OptionsShowTheStoredValuesAndOkStoresChangedOnes) {
    DialogFixture f;
    CPreferences prefs;
    prefs.SetPrintHiddenItems(1);
    prefs.SetPrintNotes(0);
    int saves = 0;
    // The callback counts saves, showing when the options are written back.
    PreferencesPrintOptions options(prefs, [&] { ++saves; });
    {
        // The last two arguments are the preview flag and whether items are selected; both false
        // give a plain print dialog.
        COutlinePrintDlg dlg(&f.printer, options, false, false);
        dlg.show();
        // Processing events lets the shown dialog build its widgets before they are inspected.
        QCoreApplication::processEvents();
        EXPECT_EQ(dlg.windowTitle(), printtexts::kPrintCaption);
        ASSERT_TRUE(dlg.HiddenItemsBox() && dlg.NotesBox());
        EXPECT_EQ(dlg.HiddenItemsBox()->accessibleName(), QStringLiteral("Print Hidden Items"));
        EXPECT_EQ(dlg.NotesBox()->accessibleName(), QStringLiteral("Print Notes"));
        EXPECT_TRUE(dlg.HiddenItemsBox()->isChecked());
        EXPECT_FALSE(dlg.NotesBox()->isChecked());
        dlg.NotesBox()->setChecked(true);
        // Accepting with Notes changed stores it in prefs and calls the save callback once. The
        // values stay readable from the dialog after accept.
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_TRUE(dlg.Notes());
        EXPECT_TRUE(dlg.HiddenItems());
    }
    EXPECT_EQ(prefs.GetPrintNotes(), 1);
    EXPECT_EQ(prefs.GetPrintHiddenItems(), 1);
    EXPECT_EQ(saves, 1);

    // The next dialog starts from the stored values; OK without a change saves nothing.
    COutlinePrintDlg again(&f.printer, options, false, false);
    again.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(again.NotesBox()->isChecked());
    // Nothing changed since the last store, so the save count stays at 1.
    again.accept();
    EXPECT_EQ(saves, 1);
}

TEST(PrintDialog, PagesGiveTheChosenRangeInOrder) {
    DialogFixture f;
    MemoryPrintOptions options;
    struct Case { int from, to; int first, last; };
    for (const Case c : {Case{5, 3, 3, 5}, Case{2, 4, 2, 4}}) {
        COutlinePrintDlg dlg(&f.printer, options, false, false);
        dlg.show();
        QCoreApplication::processEvents();
        // The range button and the from and to spin boxes are found by object name and set as a
        // user would set them.
        auto* pages = dlg.findChild<QRadioButton*>(QStringLiteral("printRange"));
        auto* from = dlg.findChild<QSpinBox*>(QStringLiteral("from"));
        auto* to = dlg.findChild<QSpinBox*>(QStringLiteral("to"));
        ASSERT_TRUE(pages && from && to);
        pages->setChecked(true);
        from->setValue(c.from);
        to->setValue(c.to);
        dlg.accept();
        // From 5 and to 3 come back as 3 to 5, the same ordering the page range tests check.
        EXPECT_EQ(dlg.ChosenRange().first, c.first);
        EXPECT_EQ(dlg.ChosenRange().last, c.last);
    }
    // All pages: no range.
    COutlinePrintDlg all(&f.printer, options, false, false);
    all.show();
    QCoreApplication::processEvents();
    // Accepting without choosing Pages leaves no range, which means every page.
    all.accept();
    EXPECT_FALSE(all.ChosenRange().IsChosen());
}

TEST(PrintDialog, PreviewNamesItselfAndOffersNoSelection) {
    DialogFixture f;
    MemoryPrintOptions options;
    COutlinePrintDlg preview(&f.printer, options, true, true);
    EXPECT_EQ(preview.windowTitle(), printtexts::kPreviewCaption);
    // A preview offers no Selection option even when items are selected, while the print dialog
    // offers it and preselects it.
    EXPECT_FALSE(preview.testOption(QAbstractPrintDialog::PrintSelection));
    EXPECT_FALSE(preview.SelectionChosen());

    COutlinePrintDlg print(&f.printer, options, false, true);
    EXPECT_TRUE(print.testOption(QAbstractPrintDialog::PrintSelection));
    EXPECT_TRUE(print.SelectionChosen());  // preselected while items are selected
}

TEST(PrintDialog, PreviewAsksNoOutputFileAndItsButtonSaysPreview) {
    struct Case {
        bool preview;
        QString caption, button;
        bool fileOffered;
    };
    const Case cases[] = {
        {true, printtexts::kPreviewCaption, QStringLiteral("&Preview"), false},
        {false, printtexts::kPrintCaption, QStringLiteral("&Print"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preview ? "preview" : "print");
        DialogFixture f;
        MemoryPrintOptions options;
        COutlinePrintDlg dlg(&f.printer, options, c.preview, false);
        dlg.show();
        QApplication::processEvents();
        EXPECT_EQ(dlg.windowTitle(), c.caption);
        // Only a direct child is taken, so the dialog's own button box is found and nested ones
        // are skipped.
        auto* box = dlg.findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(box, nullptr);
        ASSERT_NE(box->button(QDialogButtonBox::Ok), nullptr);
        EXPECT_EQ(box->button(QDialogButtonBox::Ok)->text(), c.button);
        // Only the print dialog offers printing to a file. The checks below also look for a
        // printer entry naming a file and for a visible filename field.
        EXPECT_EQ(dlg.testOption(QAbstractPrintDialog::PrintToFile), c.fileOffered);
        // No printer entry that writes a file, and no field naming one.
        auto* printers = dlg.findChild<QComboBox*>(QStringLiteral("printers"));
        ASSERT_NE(printers, nullptr);
        bool fileEntry = false;
        for (int i = 0; i < printers->count(); ++i)
            fileEntry = fileEntry || printers->itemText(i).contains(QStringLiteral("File"), Qt::CaseInsensitive);
        EXPECT_EQ(fileEntry, c.fileOffered);
        if (!c.fileOffered) {
            auto* file = dlg.findChild<QLineEdit*>(QStringLiteral("filename"));
            EXPECT_TRUE(file == nullptr || !file->isVisible());
        }
        // Rejecting closes each dialog before the next case builds a new fixture.
        dlg.reject();
    }
}

TEST(PrintDialog, PageSetupEditsTheRunsMarginsAndLeavesThePrinterWithoutItsOwn) {
    DialogFixture f;
    COutlinePrinter printer;
    printer.Printer().setOutputFormat(QPrinter::PdfFormat);
    // Margins are kept in 1/1440 inch. So 1440 shows as 25.4 mm and 360 as 6.35 mm, and the right
    // margin of 720, not set here, shows as 12.7 mm.
    printer.Settings().left = 1440;
    printer.Settings().top = 360;
    QMarginsF shown;
    // The zero-delay timer fires once the modal page setup dialog runs its own event loop, so it
    // can read the margins shown and accept. Without it PageSetup would wait for a user.
    QTimer::singleShot(0, [&] {
        if (auto* dlg = qobject_cast<QPageSetupDialog*>(QApplication::activeModalWidget())) {
            // What the dialog shows is the run's margins, on the printer while it is open.
            shown = dlg->printer()->pageLayout().margins(QPageLayout::Millimeter);
            dlg->accept();
        }
    });
    // Accepting unchanged keeps the run's four margins, and the printer is left with zero margins
    // of its own.
    ASSERT_TRUE(printer.PageSetup(nullptr));
    EXPECT_NEAR(shown.left(), 25.4, 0.1);
    EXPECT_NEAR(shown.top(), 6.35, 0.1);
    EXPECT_NEAR(shown.right(), 12.7, 0.1);
    EXPECT_EQ(printer.Settings().left, 1440);
    EXPECT_EQ(printer.Settings().top, 360);
    EXPECT_EQ(printer.Settings().right, 720);
    EXPECT_EQ(printer.Settings().bottom, 720);
    // The margins are applied once, by the page layout of the print, not again by the printer.
    EXPECT_EQ(printer.Printer().pageLayout().margins(QPageLayout::Millimeter), QMarginsF(0, 0, 0, 0));
}
