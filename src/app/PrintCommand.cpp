#include "PrintCommand.h"

#include <cstdio>
#include <cstring>

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include "app/config/CAppSettings.h"
#include "app/config/CPreferences.h"
#include "app/config/ConfigTable.h"
#include "editor/core/COutlineTextView.h"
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

    COutlineMan outline;
    if (!outline.Open(file)) return Fail(QStringLiteral("%1: cannot read outline").arg(file));

    // The current user's options and pictures, as the window would print them.
    platform::QtSettingsStore store;
    CAppSettings settings(store);
    CUserList users(settings);
    users.LoadUsers();
    CUserItem* user = users.FindByID(config::GetCurrentUserID(settings));
    if (!user) user = users.GetAt(0);
    CPreferences prefs;
    if (user) prefs.Load(settings, user->GetUserKeyName(), user->GetDefaultDataFolder());

    COutlineTextView view;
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
