// The main window's print commands on the active outline, offscreen: on with an outline
// open, off without; with no printer, Quick Print and Print write a PDF file and the
// preview shows the pages.

#include <gtest/gtest.h>

#include <functional>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "app/frame/CMainFrame.h"
#include "app/frame/CommandActions.h"
#include "print/COutlinePrintDlg.h"
#include "print/COutlinePrinter.h"
#include "print/PrintTestSupport.h"
#include "platform/Prompter.h"
#include "document/COrvelleDoc.h"

using platform::CommandId;

namespace {

// Runs f on the next modal dialog to appear (the command's own event loop runs it).
void WhenModal(std::function<void(QWidget*)> f) {
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, f] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            f(w);
        }
    });
    timer->start();
}

// People see the dialogs in screenshots when ORVELLE_SHOTS names a folder.
void Shoot(QWidget* w, const char* name) {
    const QString folder = qEnvironmentVariable("ORVELLE_SHOTS");
    if (!folder.isEmpty()) w->grab().save(folder + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png"));
}

struct FrameFixture {
    testsupport::TempHome home;
    platform::ScriptedPrompter prompts;  // the window's questions and messages
};

}  // namespace

TEST(FramePrint, CommandsAreOnWithAnOutlineOpen) {
    FrameFixture f;
    CMainFrame frame;
    frame.SetPrompter(&f.prompts);
    frame.Actions().Update();
    for (CommandId id : {CommandId::Print, CommandId::QuickPrint, CommandId::PrintPreview})
        EXPECT_FALSE(frame.Actions().Action(id)->isEnabled()) << int(id);
    EXPECT_TRUE(frame.Actions().Action(CommandId::PrintSetup)->isEnabled());
    ASSERT_TRUE(frame.NewFile());
    frame.Actions().Update();
    for (CommandId id : {CommandId::Print, CommandId::QuickPrint, CommandId::PrintPreview, CommandId::PrintSetup})
        EXPECT_TRUE(frame.Actions().Action(id)->isEnabled()) << int(id);
}

TEST(FramePrint, WithoutAPrinterTheOutlineIsPrintedIntoAPdfFile) {
    if (COutlinePrinter::HasSystemPrinter()) GTEST_SKIP() << "a system printer is installed: the PDF stand-in is not used";
    if (!printtest::HaveTools()) GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext, pdftoppm) are not installed";
    FrameFixture f;
    CMainFrame frame;
    frame.SetPrompter(&f.prompts);
    frame.show();
    ASSERT_TRUE(frame.NewFile());
    COrvelleDoc* doc = frame.ActiveDocument();
    ASSERT_NE(doc, nullptr);
    const QString title = doc->Title();

    // Quick Print asks where the PDF goes, then prints without the print dialog.
    const QString quick = f.home.path() + QStringLiteral("/quick.pdf");
    bool askedForFile = false;
    WhenModal([&](QWidget* w) {
        auto* files = qobject_cast<QFileDialog*>(w);
        askedForFile = files != nullptr;
        if (!files) return w->close();
        Shoot(w, "quick-print-file");
        // Typed as a person would: the dialog's own selection may still be settling.
        auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name) name->setText(quick);
        else files->selectFile(quick);
        static_cast<QDialog*>(files)->accept();
        return true;
    });
    frame.Router().Execute(CommandId::QuickPrint);
    EXPECT_TRUE(askedForFile);
    ASSERT_EQ(printtest::PdfPages(quick), 1);
    const QString text = printtest::PdfText(quick);
    EXPECT_TRUE(text.contains(title)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Page 1/1")));

    // Print shows the print dialog (with its options tab) and writes to the file it names.
    frame.Printer().Printer().setOutputFileName(f.home.path() + QStringLiteral("/dialog.pdf"));
    bool sawDialog = false;
    WhenModal([&](QWidget* w) {
        auto* dlg = qobject_cast<COutlinePrintDlg*>(w);
        sawDialog = dlg != nullptr;
        if (!dlg) return w->close();
        // Open the dialog's options and its own tab for the picture.
        for (auto* button : dlg->findChildren<QPushButton*>())
            if (button->text().contains(QStringLiteral("Options"))) button->click();
        if (auto* tabs = dlg->findChild<QTabWidget*>()) tabs->setCurrentIndex(tabs->count() - 1);
        QApplication::processEvents();
        Shoot(w, "print-dialog");
        dlg->accept();
        return true;
    });
    frame.Router().Execute(CommandId::Print);
    EXPECT_TRUE(sawDialog);
    EXPECT_EQ(printtest::PdfPages(f.home.path() + QStringLiteral("/dialog.pdf")), 1);

    // Print Preview: the print dialog (as "Print Preview"), then the pages.
    int previewPages = -1;
    WhenModal([&](QWidget* w) {
        auto* dlg = qobject_cast<COutlinePrintDlg*>(w);
        if (!dlg) return w->close();
        EXPECT_TRUE(dlg->IsPreview());
        WhenModal([&](QWidget* p) {
            if (auto* preview = p->findChild<QPrintPreviewWidget*>()) {
                preview->updatePreview();
                previewPages = preview->pageCount();
                Shoot(p, "print-preview");
            }
            p->close();
        });
        dlg->accept();
        return true;
    });
    frame.Router().Execute(CommandId::PrintPreview);
    EXPECT_EQ(previewPages, 1);
}
