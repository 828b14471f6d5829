#pragma once
// The texts printing shows or prints, in one place, as the program has always used them.

#include <QString>

namespace printtexts {

inline const QString kNoDefaultPrinter = QStringLiteral(
    "There is no default printer installed! Please setup a printer before attempting to print.");
// Footer of every page: the page number, then the page count.
inline const QString kPageFooter = QStringLiteral("Page %1/%2");
inline const QString kPrintCaption = QStringLiteral("Print");
inline const QString kPreviewCaption = QStringLiteral("Print Preview");
// The print dialog's own button when it leads to a preview.
inline const QString kPreviewButton = QStringLiteral("&Preview");
inline const QString kPrintHiddenItems = QStringLiteral("Print Hidden Items");
inline const QString kPrintNotes = QStringLiteral("Print Notes");
// Beside the system dialog's own "Options" tab.
inline const QString kOptionsTab = QStringLiteral("Outline");
inline const QString kCannotWrite = QStringLiteral("The printed outline could not be written to %1.");
inline const QString kPdfFilter = QStringLiteral("PDF files (*.pdf)");
inline const QString kSaveAsPdf = QStringLiteral("Print to PDF");

}  // namespace printtexts
