/*
 * Implements the printing commands on one shared printer that is made on first use. The printer is
 * the system default, else the first printer the system lists, else PDF output to a file. Its own
 * page margins are kept at zero, because the job takes its margins from settings_ and Page Setup
 * puts them on the printer only while its dialog is open. Print, Quick Print and Preview all go
 * through Run, which builds a PrintSource, settles the options and the range, and hands them to a
 * COutlinePrintJob. PrintToPdf and PrintToDefaultPrinter make their own printers and show no
 * dialog.
 */
#include "print/COutlinePrinter.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

#include "editor/core/OutlineEditor.h"
#include "platform/Prompter.h"
#include "print/COutlinePrintDlg.h"
#include "print/PrintTexts.h"

namespace {

// Our margins are the page's; the printer's own page layout keeps only what the device
// cannot print on (a PDF none).
void ZeroPrinterMargins(QPrinter& printer) {
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Each path separator, wildcard, quote, angle bracket, pipe or control character becomes '_', so
// "a/b: c" gives "a_b_ c". A title that is empty or only blanks gives "Outline".
QString SafeFileName(QString title) {
    static const QString bad = QStringLiteral("/\\:*?\"<>|");
    for (QChar& c : title)
        if (bad.contains(c) || c < QChar(32)) c = QLatin1Char('_');
    title = title.trimmed();
    return title.isEmpty() ? QStringLiteral("Outline") : title;
}

}  // namespace

COutlinePrinter::COutlinePrinter() { settings_.ReadDefaultPrinter(); }

COutlinePrinter::~COutlinePrinter() = default;

bool COutlinePrinter::HasSystemPrinter() { return !QPrinterInfo::availablePrinterNames().isEmpty(); }

QPrinter& COutlinePrinter::Printer() {
    if (!printer_) {
        // HighResolution gives the job the device's full resolution, which its scale over the
        // screen's pixels per inch depends on.
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (!info.isNull()) {
            printer_->setPrinterName(info.printerName());
        } else if (HasSystemPrinter()) {
            printer_->setPrinterName(QPrinterInfo::availablePrinterNames().first());
        } else {
            printer_->setOutputFormat(QPrinter::PdfFormat);
        }
        ZeroPrinterMargins(*printer_);
    }
    return *printer_;
}

// With no prompter set, prompter_ is silent_, so the message is dropped and the caller sees only
// the false return.
void COutlinePrinter::Fail(const QString& text, QWidget*) {
    prompter_->Ask(text, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
}

bool COutlinePrinter::EnsurePdfFile(const QString& title, QWidget* parent) {
    QPrinter& printer = Printer();
    // A printer that prints to paper needs no file, so only PDF output goes on to the save dialog.
    if (printer.outputFormat() != QPrinter::PdfFormat) return true;
    const QString start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/') +
                          SafeFileName(title) + QStringLiteral(".pdf");
    // The dialog offers the file name the printer already has, and otherwise the title's name in
    // the Documents folder.
    const QString path = QFileDialog::getSaveFileName(parent, printtexts::kSaveAsPdf,
                                                      printer.outputFileName().isEmpty() ? start : printer.outputFileName(),
                                                      printtexts::kPdfFilter);
    if (path.isEmpty()) return false;
    printer.setOutputFileName(path);
    return true;
}

bool COutlinePrinter::Run(OutlineEditor& view, const QString& title, const QString& dataFolder, QWidget* parent,
                          bool dialog, bool preview) {
    // Without an outline there is nothing to print and nothing is shown.
    if (!view.Outline()) return false;
    QPrinter& printer = Printer();
    // A printer already set to PDF but not valid leaves no device at all, so the run stops with
    // the no-printer message.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.isValid()) {
        // Not even a file can be printed on.
        Fail(printtexts::kNoDefaultPrinter, parent);
        return false;
    }
    // The source is taken once, before any dialog, and every job built below copies it.
    const PrintSource source = PrintSource::FromView(view, title, dataFolder);
    // The stored options are the defaults, and only the dialog can choose the selection.
    PrintOptions options{store_->HiddenItems(), store_->Notes(), false};
    PageRangeChoice range;
    // A PDF target gets the title's name in Documents, so the dialog and EnsurePdfFile start from
    // it.
    if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty())
        printer.setOutputFileName(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                                  QLatin1Char('/') + SafeFileName(title) + QStringLiteral(".pdf"));
    if (dialog) {
        COutlinePrintDlg dlg(&printer, *store_, preview, view.Selection().HasSelection(), parent);
        if (dlg.exec() != QDialog::Accepted) return false;
        options.hiddenItems = dlg.HiddenItems();
        options.notes = dlg.Notes();
        options.selection = dlg.SelectionChosen();
        // A preview always shows every page, so a range chosen in the dialog counts only for a
        // real print.
        if (!preview) range = dlg.ChosenRange();
    } else if (!EnsurePdfFile(title, parent)) {
        return false;
    }
    if (preview) {
        QPrintPreviewDialog dlg(&printer, parent);
        dlg.setWindowTitle(printtexts::kPreviewCaption);
        dlg.setAccessibleName(printtexts::kPreviewCaption);
        // Each paint request builds a fresh job on the printer the preview passes in. The lambda's
        // references to source and options stay valid because exec returns before they go out of
        // scope.
        QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, [&](QPrinter* p) {
            COutlinePrintJob job(source, options, settings_);
            job.PrintTo(*p, PageRangeChoice{});
        });
        dlg.exec();
        // A preview returns true whatever it painted.
        return true;
    }
    COutlinePrintJob job(source, options, settings_);
    const int printed = job.PrintTo(printer, range);
    // A negative count means the device could not be painted on. The message names the file for
    // PDF output and the printer otherwise.
    if (printed < 0) {
        Fail(printtexts::kCannotWrite.arg(printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName()
                                                                                         : printer.printerName()),
             parent);
        return false;
    }
    // A count of 0 means nothing to print, and that gives false without a message.
    return printed > 0;
}

bool COutlinePrinter::Print(OutlineEditor& view, const QString& title, const QString& dataFolder, QWidget* parent) {
    return Run(view, title, dataFolder, parent, true, false);
}

bool COutlinePrinter::QuickPrint(OutlineEditor& view, const QString& title, const QString& dataFolder,
                                 QWidget* parent) {
    return Run(view, title, dataFolder, parent, false, false);
}

bool COutlinePrinter::Preview(OutlineEditor& view, const QString& title, const QString& dataFolder,
                              QWidget* parent) {
    return Run(view, title, dataFolder, parent, true, true);
}

bool COutlinePrinter::PageSetup(QWidget* parent) {
    QPrinter& printer = Printer();
    // The dialog shows and edits the run's margins; afterwards they are ours again.
    printer.setPageMargins(settings_.MarginsMillimetres(), QPageLayout::Millimeter);
    QPageSetupDialog dlg(&printer, parent);
    dlg.setAccessibleName(dlg.windowTitle());
    const bool ok = dlg.exec() == QDialog::Accepted;
    // The margins move into settings_ only when the dialog is accepted.
    if (ok) settings_.SetMarginsMillimetres(printer.pageLayout().margins(QPageLayout::Millimeter));
    // The margins go back to zero whether the dialog was accepted or not.
    ZeroPrinterMargins(printer);
    return ok;
}

int COutlinePrinter::PrintToPdf(const PrintSource& source, const PrintOptions& options, const QString& path,
                                const PageRangeChoice& range) {
    const QFileInfo target(path);
    // -1 before any printer is made when the target's folder does not exist or cannot be written.
    if (!QFileInfo(target.absolutePath()).isDir() || !QFileInfo(target.absolutePath()).isWritable()) return -1;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(target.absoluteFilePath());
    printer.setDocName(source.title);
    printer.setCreator(QStringLiteral("Orvelle"));
    // Once the command printer exists, its page size and orientation from Page Setup carry over.
    // The layout brings margins too, so they are zeroed again after it.
    if (printer_) printer.setPageLayout(printer_->pageLayout());
    ZeroPrinterMargins(printer);
    COutlinePrintJob job(source, options, settings_);
    return job.PrintTo(printer, range);
}

int COutlinePrinter::PrintToDefaultPrinter(const PrintSource& source, const PrintOptions& options) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // -1 with no default printer, with no fall back to PDF as Printer() does.
    if (info.isNull()) return -1;
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(source.title);
    ZeroPrinterMargins(printer);
    COutlinePrintJob job(source, options, settings_);
    return job.PrintTo(printer, PageRangeChoice{});
}
