#include "PrintCommand.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include "config/CAppSettings.h"
#include "config/CPreferences.h"
#include "config/ConfigTable.h"
#include "editor/core/OutlineEditor.h"
#include "model/OutlineMan.h"
#include "platform/QtSettingsStore.h"
#include "print/COutlinePrinter.h"
#include "print/PrintTexts.h"
#include "sync/CUserList.h"

namespace {

int Usage() {
    std::fputs("usage: orvelle --print FILE [--output OUT.pdf]\n", stderr);
    return 2;
}

int Fail(const QString& text) {
    std::fprintf(stderr, "orvelle: %s\n", text.toLocal8Bit().constData());
    return 1;
}

int PrintFile(const QString& file, const QString& output);

}  // namespace

int RunPrintCommand(int& argc, char** argv) {
    QString file, output;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--output") == 0 && i + 1 < argc && output.isEmpty()) {
            output = QFile::decodeName(argv[++i]);
        } else if (argv[i][0] != '-' && file.isEmpty()) {
            file = QFile::decodeName(argv[i]);
        } else {
            return Usage();
        }
    }
    if (file.isEmpty()) return Usage();

    // Printing needs no screen: without a display the pages are still laid out and made.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Varnholt"));
    QApplication::setApplicationName(QStringLiteral("Orvelle"));
    try {
        return PrintFile(file, output);
    } catch (const std::bad_alloc&) {
        // An outline too large for the memory left is refused as an unreadable one.
        return Fail(QStringLiteral("%1: cannot read outline").arg(file));
    }
}

namespace {

// Printing wraps a copy of each item's text and note, and the PDF writer allocates as it
// goes, inside code that cannot pass a failed allocation back: the memory those need must
// be there before the first page, or the outline is refused like one that cannot be read.
void EnsurePrintHeadroom(COutlineMan& outline) {
    constexpr size_t kWriterBytes = size_t(32) << 20;
    size_t largest = 0;
    for (const COutlineNode* n = outline.GetFirstChild(nullptr); n; n = outline.GetNextInPreorder(n)) {
        size_t chars = 0;
        for (int32_t i = 0; i < n->item.text.LineCount(); ++i) chars += size_t(n->item.text.LineLength(i));
        largest = std::max({largest, chars, size_t(n->item.note.size())});
    }
    // Two copies of the text (laying out pages and drawing them) and their rows.
    void* volatile probe = std::malloc(largest * 2 * 2 + largest + kWriterBytes);
    if (!probe) throw std::bad_alloc();
    std::free(probe);
}

int PrintFile(const QString& file, const QString& output) {
    COutlineMan outline;
    if (!outline.Open(file)) return Fail(QStringLiteral("%1: cannot read outline").arg(file));
    EnsurePrintHeadroom(outline);

    // The current user's options and pictures, as the window would print them.
    platform::QtSettingsStore store;
    CAppSettings settings(store);
    CUserList users(settings);
    users.LoadUsers();
    CUserItem* user = users.FindByID(config::GetCurrentUserID(settings));
    if (!user) user = users.GetAt(0);
    CPreferences prefs;
    if (user) prefs.Load(settings, user->GetUserKeyName(), user->GetDefaultDataFolder());

    OutlineEditor view;
    if (!view.OpenOutline(&outline)) return Fail(QStringLiteral("%1: cannot read outline").arg(file));
    QString title;
    outline.GetTitle(title);
    if (title.isEmpty()) title = QFileInfo(file).completeBaseName();
    const PrintSource source = PrintSource::FromView(view, title, prefs.GetDataFolder());
    const PrintOptions options{prefs.GetPrintHiddenItems() != 0, prefs.GetPrintNotes() != 0, false};

    COutlinePrinter printer;
    if (!output.isEmpty()) {
        const int pages = printer.PrintToPdf(source, options, output);
        if (pages < 0) return Fail(printtexts::kCannotWrite.arg(output));
        if (pages == 0) return Fail(QStringLiteral("%1: nothing to print").arg(file));
        std::printf("%d\n", pages);
        return 0;
    }
    if (!COutlinePrinter::HasSystemPrinter())
        return Fail(printtexts::kNoDefaultPrinter + QStringLiteral(" (--output OUT.pdf prints to a file)"));
    const int pages = printer.PrintToDefaultPrinter(source, options);
    if (pages < 0) return Fail(printtexts::kCannotWrite.arg(printer.Settings().deviceName));
    if (pages == 0) return Fail(QStringLiteral("%1: nothing to print").arg(file));
    std::printf("%d\n", pages);
    return 0;
}

}  // namespace
