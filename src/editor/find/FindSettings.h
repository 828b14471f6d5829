#pragma once
// The find and replace choices a user keeps between dialogs: "MatchCase", "WholeWord",
// "FindWhat" (and "ReplaceWith" for Replace) in the user's "Find" or "Replace" section.

#include <QString>

class CAppSettings;

struct FindSettings {
    bool matchCase = false;
    bool wholeWord = false;
    QString findWhat;
    QString replaceWith;  // kept in the "Replace" section only

    // Missing values read as 0 and the empty string; a missing store or user reads so too.
    static FindSettings Load(const CAppSettings* settings, const QString& userKey, const QString& subkey);
    // False when nothing could be written (no store, no user, or the store refused).
    bool Save(CAppSettings* settings, const QString& userKey, const QString& subkey) const;
};
