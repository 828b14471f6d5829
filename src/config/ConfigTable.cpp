/*
 * Keeps one static table describing every configuration value, plus typed accessors for the
 * application-wide "Workspace" values. The table functions only read that array, so the spans and
 * pointers they return stay valid for the whole run. Each accessor is one CAppSettings call with
 * the workspace section and a value name from the header. The integer getters pass the default the
 * table lists, so an absent value reads as its table default.
 */
#include "config/ConfigTable.h"

#include <array>

#include "config/CAppSettings.h"

namespace config {

namespace {

// Each row is section, per-user flag, name, type, integer default and whether a default applies.
// "MatchCase", "WholeWord" and "FindWhat" occur under both "Find" and "Replace", so only section
// and name together identify a value. The empty section stands for the user's key itself.
constexpr ConfigEntry kTable[] = {
    {u"Workspace", false, u"SyncDirection", ValueType::Integer, 0, true},
    {u"Workspace", false, u"SyncDefaultDirection", ValueType::Integer, 0, true},
    {u"Workspace", false, u"FirstSync", ValueType::Integer, 1, true},
    {u"Workspace", false, u"CurrentUser", ValueType::String, 0, true},
    {u"Workspace", false, u"ApplicationLook", ValueType::Integer, kDefaultApplicationLook, true},
    {u"Workspace", false, u"ColorScheme", ValueType::Integer, kSchemeFollowDesktop, true},
    {u"", true, u"UserDisplayName", ValueType::String, 0, false},
    // The preferences record; integer defaults are those of a record that has never
    // been loaded (CPreferences documents what a missing value reads as).
    {u"Preferences", true, u"List font", ValueType::Binary, 0, true},
    {u"Preferences", true, u"Outline font", ValueType::Binary, 0, true},
    {u"Preferences", true, u"Path", ValueType::String, 0, true},
    {u"Preferences", true, u"Save folder", ValueType::Integer, 0, true},
    {u"Preferences", true, u"Create new", ValueType::Integer, 1, true},
    {u"Preferences", true, u"Move to archive", ValueType::Integer, 0, true},
    {u"Preferences", true, u"Auto-checking", ValueType::Integer, 0, true},
    {u"Preferences", true, u"Auto-save", ValueType::Integer, 0, true},
    {u"Preferences", true, u"Paste in a single node", ValueType::Integer, 0, true},
    {u"Preferences", true, u"Word export", ValueType::Integer, 0, true},
    {u"Preferences", true, u"Word export notes", ValueType::Integer, 0, true},
    {u"Preferences", true, u"Print hidden items", ValueType::Integer, 0, true},
    {u"Preferences", true, u"Print notes", ValueType::Integer, 0, true},
    {u"Open Files", true, u"Amount", ValueType::Integer, 0, true},
    {u"Open Files", true, u"File%d", ValueType::String, 0, false},
    {u"FileList", true, u"Columns", ValueType::Binary, 0, false},
    {u"Find", true, u"MatchCase", ValueType::Integer, 0, true},
    {u"Find", true, u"WholeWord", ValueType::Integer, 0, true},
    {u"Find", true, u"FindWhat", ValueType::String, 0, true},
    {u"Replace", true, u"MatchCase", ValueType::Integer, 0, true},
    {u"Replace", true, u"WholeWord", ValueType::Integer, 0, true},
    {u"Replace", true, u"FindWhat", ValueType::String, 0, true},
    {u"Replace", true, u"ReplaceWith", ValueType::String, 0, true},
};

}  // namespace

// The span covers the whole array in declaration order.
std::span<const ConfigEntry> ConfigurationTable() { return kTable; }

// A linear scan that returns the first row where the per-user flag, section and name all match,
// compared case-sensitively, or nullptr when none does. An empty section finds "UserDisplayName"
// only when perUser is true. The open-files pattern row matches only its own pattern text, never a
// numbered name such as "File0".
const ConfigEntry* FindConfigEntry(const QString& section, bool perUser, const QString& name) {
    for (const ConfigEntry& e : kTable) {
        if (e.perUser == perUser && section == QStringView(e.section) && name == QStringView(e.name)) return &e;
    }
    return nullptr;
}

// An absent value reads as kSyncSynchronize (0), as in the table.
int32_t GetSyncDirection(const CAppSettings& settings) {
    return settings.GetInt(CAppSettings::WorkspaceSection(), kSyncDirection, kSyncSynchronize);
}
// Returns what CAppSettings::WriteInt reports; the mode is written as given.
bool SetSyncDirection(CAppSettings& settings, int32_t mode) {
    return settings.WriteInt(CAppSettings::WorkspaceSection(), kSyncDirection, mode);
}
int32_t GetSyncDefaultDirection(const CAppSettings& settings) {
    return settings.GetInt(CAppSettings::WorkspaceSection(), kSyncDefaultDirection, kSyncSynchronize);
}
bool SetSyncDefaultDirection(CAppSettings& settings, int32_t mode) {
    return settings.WriteInt(CAppSettings::WorkspaceSection(), kSyncDefaultDirection, mode);
}
// An absent value reads 1, the table's default.
int32_t GetFirstSync(const CAppSettings& settings) {
    return settings.GetInt(CAppSettings::WorkspaceSection(), kFirstSync, 1);
}
bool SetFirstSync(CAppSettings& settings, int32_t value) {
    return settings.WriteInt(CAppSettings::WorkspaceSection(), kFirstSync, value);
}
// An absent value reads as an empty string.
QString GetCurrentUserID(const CAppSettings& settings) {
    return settings.GetString(CAppSettings::WorkspaceSection(), kCurrentUser, QString());
}
bool SetCurrentUserID(CAppSettings& settings, const QString& deviceId) {
    return settings.WriteString(CAppSettings::WorkspaceSection(), kCurrentUser, deviceId);
}
int32_t GetApplicationLook(const CAppSettings& settings) {
    return settings.GetInt(CAppSettings::WorkspaceSection(), kApplicationLook, kDefaultApplicationLook);
}
bool SetApplicationLook(CAppSettings& settings, int32_t look) {
    return settings.WriteInt(CAppSettings::WorkspaceSection(), kApplicationLook, look);
}
int32_t GetColorScheme(const CAppSettings& settings) {
    // A stored 1 or 2 passes through; anything else, such as -1 or 7, reads as
    // kSchemeFollowDesktop (0). SetColorScheme writes any value, so this check runs on every read.
    const int32_t v = settings.GetInt(CAppSettings::WorkspaceSection(), kColorScheme, kSchemeFollowDesktop);
    return v == kSchemeLight || v == kSchemeDark ? v : kSchemeFollowDesktop;
}
bool SetColorScheme(CAppSettings& settings, int32_t scheme) {
    return settings.WriteInt(CAppSettings::WorkspaceSection(), kColorScheme, scheme);
}

}  // namespace config
