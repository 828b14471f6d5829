/*
 * Reads and writes the find values in the user's section built from userKey and subkey.
 * replaceWith is read or written only when subkey is the Replace subkey, so a Find section never
 * holds it and a Find load leaves it empty.
 */
#include "editor/find/FindSettings.h"

#include "config/CAppSettings.h"
#include "config/ConfigTable.h"

FindSettings FindSettings::Load(const CAppSettings* settings, const QString& userKey, const QString& subkey) {
    FindSettings s;
    if (!settings || userKey.isEmpty()) return s;
    const QString section = CAppSettings::UserSection(userKey, subkey);
    // Any non-zero stored number counts as checked, so 2 reads as true just like 1.
    s.matchCase = settings->GetInt(section, config::kMatchCase, 0) != 0;
    s.wholeWord = settings->GetInt(section, config::kWholeWord, 0) != 0;
    s.findWhat = settings->GetString(section, config::kFindWhat, QString());
    if (subkey == config::kReplaceSubkey) s.replaceWith = settings->GetString(section, config::kReplaceWith, QString());
    return s;
}

bool FindSettings::Save(CAppSettings* settings, const QString& userKey, const QString& subkey) const {
    if (!settings || userKey.isEmpty()) return false;
    const QString section = CAppSettings::UserSection(userKey, subkey);
    bool ok = settings->WriteInt(section, config::kMatchCase, matchCase ? 1 : 0);
    // Each write comes before && ok, so every value is still attempted after an earlier failure;
    // the result is false if any write failed.
    ok = settings->WriteInt(section, config::kWholeWord, wholeWord ? 1 : 0) && ok;
    ok = settings->WriteString(section, config::kFindWhat, findWhat) && ok;
    if (subkey == config::kReplaceSubkey) ok = settings->WriteString(section, config::kReplaceWith, replaceWith) && ok;
    return ok;
}
