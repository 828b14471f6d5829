/*
 * Maps section-relative reads and writes onto the settings store by putting the application key in
 * front of each section. Each method builds the full key through KeyPath and forwards to one store
 * call. The Get methods fill in a default where the store finds nothing, while GetBinary and the
 * Find methods pass the absence through.
 */
#include "config/CAppSettings.h"

#include "platform/SettingsStore.h"

CAppSettings::CAppSettings(platform::SettingsStore& store) : store_(store) {}

QString CAppSettings::ApplicationKey() { return QStringLiteral("Software\\Varnholt\\Orvelle"); }
QString CAppSettings::WorkspaceSection() { return QStringLiteral("Workspace"); }

QString CAppSettings::UserSection(const QString& userKey, const QString& subkey) {
    // Example: user key "U" with subkey "Preferences" gives "U\Preferences"; an empty subkey gives
    // the user key itself.
    if (subkey.isEmpty()) return userKey;
    return userKey + QLatin1Char('\\') + subkey;
}

QString CAppSettings::KeyPath(const QString& section) const {
    if (section.isEmpty()) return ApplicationKey();
    // Example: section "Workspace" becomes the application key, a backslash and "Workspace".
    return ApplicationKey() + QLatin1Char('\\') + section;
}

int32_t CAppSettings::GetInt(const QString& section, const QString& name, int32_t defaultValue) const {
    // value_or uses the default only when the store returns no value.
    return store_.ReadInt(KeyPath(section), name).value_or(defaultValue);
}

QString CAppSettings::GetString(const QString& section, const QString& name, const QString& defaultValue) const {
    return store_.ReadString(KeyPath(section), name).value_or(defaultValue);
}

std::optional<QByteArray> CAppSettings::GetBinary(const QString& section, const QString& name) const {
    return store_.ReadBinary(KeyPath(section), name);
}

std::optional<int32_t> CAppSettings::FindInt(const QString& section, const QString& name) const {
    return store_.ReadInt(KeyPath(section), name);
}

std::optional<QString> CAppSettings::FindString(const QString& section, const QString& name) const {
    return store_.ReadString(KeyPath(section), name);
}

bool CAppSettings::WriteInt(const QString& section, const QString& name, int32_t value) {
    return store_.WriteInt(KeyPath(section), name, value);
}

bool CAppSettings::WriteString(const QString& section, const QString& name, const QString& value) {
    return store_.WriteString(KeyPath(section), name, value);
}

bool CAppSettings::WriteBinary(const QString& section, const QString& name, const QByteArray& value) {
    return store_.WriteBinary(KeyPath(section), name, value);
}

bool CAppSettings::RemoveSection(const QString& section) {
    // KeyPath maps an empty section to the application key itself, so removing it would clear
    // every setting; false is returned instead.
    if (section.isEmpty()) return false;  // never the whole application key by accident
    return store_.RemoveKey(KeyPath(section));
}

bool CAppSettings::SectionExists(const QString& section) const {
    return store_.KeyExists(KeyPath(section));
}

QStringList CAppSettings::Subkeys(const QString& section) const {
    return store_.Subkeys(KeyPath(section));
}
