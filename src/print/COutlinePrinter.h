#pragma once
// Printing for the program: the printer settings of the run, the printer a print goes to,
// and the four commands (Print, Quick Print, Print Preview, Print Setup) on an outline
// window. A CUPS printer is used when the system has one; without any, prints and
// previews go to a PDF file instead, so there is always something to print on.

#include <memory>

#include <QString>

#include "print/CAppPrinterSettings.h"
#include "print/COutlinePrintJob.h"
#include "print/PrintOptionsStore.h"
#include "platform/Prompter.h"

class QPrinter;
class QWidget;
class OutlineEditor;

class COutlinePrinter {
public:
    // Takes the default printer's names into the settings.
    COutlinePrinter();
    ~COutlinePrinter();

    CAppPrinterSettings& Settings() { return settings_; }
    // The options' store; null keeps them in memory. Not owned.
    void SetOptionsStore(PrintOptionsStore* store) { store_ = store ? store : &memory_; }
    // Whom a failure is told; null: nobody (every question gets its safest answer). Not owned.
    void SetPrompter(platform::Prompter* prompter) { prompter_ = prompter ? prompter : &silent_; }
    PrintOptionsStore& Options() const { return *store_; }

    static bool HasSystemPrinter();

    // The commands on an open window; title: its document's title, dataFolder: where its
    // pictures are. Print and Preview run the print dialog first; Quick Print uses the
    // stored options. False when nothing was printed (cancelled, or it failed: the
    // message has been shown).
    bool Print(OutlineEditor& view, const QString& title, const QString& dataFolder, QWidget* parent);
    bool QuickPrint(OutlineEditor& view, const QString& title, const QString& dataFolder, QWidget* parent);
    bool Preview(OutlineEditor& view, const QString& title, const QString& dataFolder, QWidget* parent);
    // Page size, orientation and the margins of the run.
    bool PageSetup(QWidget* parent);

    // Without dialogs: every page to a PDF file, or to the default printer. The pages
    // printed, 0 with nothing to print, -1 when the output could not be made.
    int PrintToPdf(const PrintSource& source, const PrintOptions& options, const QString& path,
                   const PageRangeChoice& range = {});
    int PrintToDefaultPrinter(const PrintSource& source, const PrintOptions& options);

    // The printer the commands use (made on first use).
    QPrinter& Printer();

private:
    bool Run(OutlineEditor& view, const QString& title, const QString& dataFolder, QWidget* parent,
             bool dialog, bool preview);
    // A PDF printer needs a file: ask for one unless it has one. False when cancelled.
    bool EnsurePdfFile(const QString& title, QWidget* parent);
    void Fail(const QString& text, QWidget* parent);

    CAppPrinterSettings settings_;
    MemoryPrintOptions memory_;
    PrintOptionsStore* store_ = &memory_;
    platform::SilentPrompter silent_;
    platform::Prompter* prompter_ = &silent_;
    std::unique_ptr<QPrinter> printer_;
};
