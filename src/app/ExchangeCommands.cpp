/*
 * Implements two command-line commands: export reads an outline and writes it as OPML, Markdown or
 * plain text to a file or standard output, and import turns such a file into a new outline. Each
 * command parses its arguments before it builds a QCoreApplication and sets the application names.
 * It then finds the current user's data folder through the stored settings, and from that the
 * pictures folder. Bad arguments print a usage line and return 2; other failures print one message
 * on stderr and return 1.
 */
#include "ExchangeCommands.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <optional>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "config/CAppSettings.h"
#include "config/CPreferences.h"
#include "config/ConfigTable.h"
#include "config/DataFolders.h"
#include "interchange/ExchangeFormat.h"
#include "interchange/InterchangeTexts.h"
#include "model/OutlineMan.h"
#include "platform/QtSettingsStore.h"
#include "sync/CUserList.h"

namespace {

namespace texts = interchange::texts;

// Returns 1 so a caller can hand it straight back as the exit status.
int Fail(const QString& text) {
    std::fprintf(stderr, "orvelle: %s\n", text.toLocal8Bit().constData());
    return 1;
}

// The current user's data folder, as the window would use it; empty before any user.
QString CurrentDataFolder() {
    platform::QtSettingsStore store;
    CAppSettings settings(store);
    CUserList users(settings);
    users.LoadUsers();
    // A stored current ID that matches no user falls back to the first user; with no users at all
    // the result is empty.
    CUserItem* user = users.FindByID(config::GetCurrentUserID(settings));
    if (!user) user = users.GetAt(0);
    if (!user) return QString();
    CPreferences prefs;
    // The preferences can name a data folder other than the user's default, so the folder comes
    // from them.
    prefs.Load(settings, user->GetUserKeyName(), user->GetDefaultDataFolder());
    return prefs.GetDataFolder();
}

// Both commands call this before CurrentDataFolder reads the settings.
void SetNames() {
    QCoreApplication::setOrganizationName(QStringLiteral("Varnholt"));
    QCoreApplication::setApplicationName(QStringLiteral("Orvelle"));
}

}  // namespace

int RunExportCommand(int& argc, char** argv) {
    auto usage = [] {
        std::fputs("usage: orvelle --export FILE --to opml|md|txt [--output OUT]\n", stderr);
        return 2;
    };
    QString file, output;
    std::optional<interchange::Format> format;
    // Arguments are read from index 2 on. Each option counts once: a second --output, --to or file
    // name, a flag with no value after it, or any other dash argument ends in usage.
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--output") == 0 && i + 1 < argc && output.isEmpty()) {
            output = QFile::decodeName(argv[++i]);
        } else if (std::strcmp(argv[i], "--to") == 0 && i + 1 < argc && !format) {
            format = interchange::FormatFromName(QString::fromLocal8Bit(argv[++i]));
            // An unknown format name is a usage error (2), not a failure (1).
            if (!format) return usage();
        } else if (argv[i][0] != '-' && file.isEmpty()) {
            file = QFile::decodeName(argv[i]);
        } else {
            return usage();
        }
    }
    // Without --to the output's extension names the format.
    if (!format && !output.isEmpty()) format = interchange::FormatFromPath(output);
    if (file.isEmpty() || !format) return usage();

    // The application is built only once the arguments are known to be good, so a usage error
    // needs none.
    QCoreApplication app(argc, argv);
    SetNames();
    try {
        COutlineMan outline;
        if (!outline.Open(file)) return Fail(texts::kCannotReadOutline.arg(file));
        const QString data = CurrentDataFolder();
        const QString pictures = data.isEmpty() ? QString() : config::JoinFolder(data, config::kImagesFolder);
        // Links are made relative to the output's folder; with standard output there is no base.
        const QString linkBase = output.isEmpty() ? QString() : QFileInfo(output).absolutePath();
        const QByteArray bytes = interchange::ExportBytes(outline, *format, pictures, linkBase);
        if (output.isEmpty()) {
            const bool written = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size());
            // The flush is checked too, since buffered write errors may show only then.
            if (std::fflush(stdout) != 0 || !written) return Fail(texts::kCannotWrite.arg(QStringLiteral("standard output")));
            return 0;
        }
        // Written aside and renamed into place: a failed export leaves no half file.
        QSaveFile out(output);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
            return Fail(texts::kCannotWrite.arg(output));
        return 0;
    } catch (const std::bad_alloc&) {
        return Fail(texts::kCannotReadOutline.arg(file));
    }
}

int RunImportCommand(int& argc, char** argv) {
    auto usage = [] {
        std::fputs("usage: orvelle --import FILE.opml|FILE.md|FILE.txt [--output OUT.orv]\n", stderr);
        return 2;
    };
    QString file, output;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--output") == 0 && i + 1 < argc && output.isEmpty()) {
            output = QFile::decodeName(argv[++i]);
        } else if (argv[i][0] != '-' && file.isEmpty()) {
            file = QFile::decodeName(argv[i]);
        } else {
            return usage();
        }
    }
    if (file.isEmpty()) return usage();

    QCoreApplication app(argc, argv);
    SetNames();
    // An outline given by name is never replaced: an import only ever adds a file.
    if (!output.isEmpty() && QFileInfo::exists(output))
        return Fail(QStringLiteral("%1: exists already; nothing imported").arg(output));
    const QString data = CurrentDataFolder();
    // Without --output the import goes into the library, so there must be one: before the first
    // start no user exists and data is empty.
    if (output.isEmpty() && data.isEmpty())
        return Fail(QStringLiteral("there is no library yet: start orvelle once, or give --output OUT.orv"));
    const QString pictures = data.isEmpty() ? QString() : config::JoinFolder(data, config::kImagesFolder);
    const interchange::ImportOutcome outcome = interchange::ImportFile(file, output, data, pictures);
    if (!outcome.error.isEmpty()) return Fail(outcome.error);
    if (!outcome.notice.isEmpty()) std::fprintf(stderr, "orvelle: %s\n", outcome.notice.toLocal8Bit().constData());
    // Only the new file's path goes to standard output, so scripts can capture it; notices stay on
    // stderr.
    std::printf("%s\n", QFile::encodeName(outcome.path).constData());
    return 0;
}
