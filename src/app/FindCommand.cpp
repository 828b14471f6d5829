/*
 * Runs a windowless search over one user's library and prints each hit as it is found. It first
 * parses the command line into search words and options, then picks a user: the one named by
 * --user, else the stored current user, else the first one listed. It loads that user's
 * preferences to find the library folder and passes every outline file in it to the library
 * search. Each batch of hits is written to standard output as it arrives. Unreadable files are
 * named on standard error only after all hits are printed.
 */
#include "FindCommand.h"

#include <cstdio>
#include <cstring>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "DumpCommand.h"
#include "config/CAppSettings.h"
#include "config/CPreferences.h"
#include "config/ConfigTable.h"
#include "library/LibrarySearch.h"
#include "platform/QtSettingsStore.h"
#include "sync/CUserItem.h"
#include "sync/CUserList.h"

namespace {

int Usage() {
    std::fputs("usage: orvelle --find WORDS... [--user NAME] [--templates]\n", stderr);
    return 2;
}

int Fail(const QString& text) {
    std::fprintf(stderr, "orvelle: %s\n", text.toLocal8Bit().constData());
    // Returns 2, like a usage error, so a missing user or library gives the same status as a wrong
    // command line.
    return 2;
}

}  // namespace

int RunFindCommand(int& argc, char** argv) {
    QStringList words;
    QString userName;
    bool haveUser = false, templates = false;
    // Starts at 2 to skip the program name and "--find". A second "--user", or one with no value
    // after it, falls through to the "--" test and gives usage. An argument with a single leading
    // dash is kept as a search word.
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--user") == 0 && i + 1 < argc && !haveUser) {
            userName = QString::fromLocal8Bit(argv[++i]);
            haveUser = true;
        } else if (std::strcmp(argv[i], "--templates") == 0) {
            templates = true;
        } else if (argv[i][0] == '-' && argv[i][1] == '-') {
            return Usage();
        } else {
            words << QString::fromLocal8Bit(argv[i]);
        }
    }
    // The words are joined with single spaces and parsed as one query, so a bare `--find` or words
    // that parse to nothing give usage.
    const librarysearch::Query query = librarysearch::Query::Parse(words.join(QLatin1Char(' ')));
    if (query.IsEmpty()) return Usage();

    QCoreApplication app(argc, argv);
    platform::QtSettingsStore store;
    CAppSettings settings(store);
    CUserList users(settings);
    users.LoadUsers();
    CUserItem* user = nullptr;
    if (haveUser) {
        QStringList names;
        for (CUserItem* u : users.GetUsers()) {
            names << u->GetName();
            // The first user with the name wins if two share it, while the loop still collects
            // every name for the error message.
            if (!user && u->GetName() == userName) user = u;
        }
        if (!user)
            return Fail(names.isEmpty() ? QStringLiteral("no user named \"%1\": there are no users yet").arg(userName)
                                        : QStringLiteral("no user named \"%1\" (users: %2)")
                                              .arg(userName, names.join(QStringLiteral(", "))));
    } else {
        user = users.FindByID(config::GetCurrentUserID(settings));
        // Falls back to the first user when the stored ID is missing or stale.
        if (!user) user = users.GetAt(0);
        if (!user) return Fail(QStringLiteral("there are no users yet: start Orvelle once to make one"));
    }
    CPreferences prefs;
    prefs.Load(settings, user->GetUserKeyName(), user->GetDefaultDataFolder());
    const QString folder = prefs.GetDataFolder();
    if (!QFileInfo(folder).isDir())
        return Fail(QStringLiteral("the library of %1 is missing: %2").arg(user->GetName(), folder));

    const librarysearch::Summary summary = librarysearch::LibrarySearch::Run(
        librarysearch::ListLibraryFiles(folder, templates), query, {},
        [](std::vector<librarysearch::Hit>&& batch) {
            for (const librarysearch::Hit& hit : batch) {
                // With path "/n/a.orv", item 3 and text "Buy milk", this gives "/n/a.orv:3: Buy
                // milk".
                QString line = QStringLiteral("%1:%2: %3").arg(hit.path).arg(hit.item).arg(OneLine(hit.text));
                if (!hit.noteMarks.empty()) line += QStringLiteral("  [Note: %1]").arg(OneLine(hit.note));
                line += QLatin1Char('\n');
                const QByteArray bytes = line.toUtf8();
                std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
            }
        },
        {});
    std::fflush(stdout);
    for (const QString& path : summary.unreadablePaths)
        std::fprintf(stderr, "%s: cannot read outline\n", QFile::encodeName(path).constData());
    // 1 means the search ran but found nothing, which scripts can tell apart from 2.
    return summary.hits > 0 ? 0 : 1;
}
