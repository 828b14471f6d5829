/*
 * Sets the sync mode from the command line. It maps the single mode word to a stored sync
 * direction and writes it as the next sync's direction. With --default it also writes it as the
 * default direction. It then flushes the settings file and prints both directions as read back
 * from the settings.
 */
#include "SyncModeCommand.h"

#include <cstdio>
#include <cstring>
#include <optional>

#include <QCoreApplication>

#include "config/CAppSettings.h"
#include "config/ConfigTable.h"
#include "platform/QtSettingsStore.h"
#include "sync/COrvelleSync.h"

namespace {

// An unknown word gives nullopt, which the caller turns into usage.
std::optional<int> ModeOf(const char* word) {
    if (std::strcmp(word, "synchronize") == 0) return config::kSyncSynchronize;
    if (std::strcmp(word, "desktop-overwrites") == 0) return config::kSyncDesktopOverwritesHandheld;
    if (std::strcmp(word, "handheld-overwrites") == 0) return config::kSyncHandheldOverwritesDesktop;
    return std::nullopt;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: orvelle --sync-mode synchronize|desktop-overwrites|handheld-overwrites [--default]\n");
    return 2;
}

}  // namespace

int RunSyncModeCommand(int& argc, char** argv) {
    std::optional<int> mode;
    bool asDefault = false;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--default") == 0 && !asDefault) {
            asDefault = true;
            continue;
        }
        const std::optional<int> m = ModeOf(argv[i]);
        // An unknown word, a second mode word, or a repeated "--default" (which lands here) gives
        // usage.
        if (!m || mode) return Usage();
        mode = m;
    }
    if (!mode) return Usage();

    QCoreApplication app(argc, argv);
    platform::QtSettingsStore store;
    CAppSettings settings(store);
    bool written = config::SetSyncDirection(settings, *mode);
    // The default is written before "&& written", so it is set even when the first write failed.
    if (asDefault) written = config::SetSyncDefaultDirection(settings, *mode) && written;
    // Written now, not at exit: a serving desktop reads the file when the next sync starts.
    if (!written || !store.Flush()) {
        std::fprintf(stderr, "orvelle: cannot write the settings file %s\n",
                     store.FilePath().toLocal8Bit().constData());
        return 1;
    }
    // Both modes are read back from settings, so without --default the line shows the default
    // already stored.
    const QString line = QStringLiteral("next sync: %1; later syncs: %2\n")
                             .arg(COrvelleSync::ModeName(config::GetSyncDirection(settings)),
                                  COrvelleSync::ModeName(config::GetSyncDefaultDirection(settings)));
    std::fputs(line.toUtf8().constData(), stdout);
    return 0;
}
