/*
 * Builds users from their stored texts and derives what each user needs from its device ID: the
 * settings key under which its values live, and its default data folder. It also holds the fixed
 * kind and prefix texts, makes fresh random standalone IDs, and cuts over-long texts at a
 * surrogate-safe point.
 */
#include "sync/CUserItem.h"

#include <QUuid>

#include "config/CAppSettings.h"
#include "config/ConfigTable.h"
#include "config/DataFolders.h"

QString CUserItem::LegacyStandaloneDeviceID() { return QStringLiteral("Standalone_123456789"); }
QString CUserItem::StandaloneIDPrefix() { return QStringLiteral("Standalone_"); }
QString CUserItem::HandheldKind() { return QStringLiteral("IPhone"); }
QString CUserItem::StandaloneKind() { return QStringLiteral("Standalone"); }

QString CUserItem::MakeStandaloneDeviceID() {
    // QUuid::Id128 gives the 32 hexadecimal digits with no braces or hyphens, so the ID is the
    // prefix directly followed by them.
    return StandaloneIDPrefix() + QUuid::createUuid().toString(QUuid::Id128);
}

bool CUserItem::IsStandaloneLikeID(const QString& deviceId) {
    // The ID is trimmed and compared without regard to case, so a leading space or lowercase
    // prefix still counts as a standalone claim.
    return deviceId.trimmed().startsWith(StandaloneIDPrefix(), Qt::CaseInsensitive);
}

QString CUserItem::CutToLength(const QString& text, int max) {
    if (text.size() <= max) return text;
    int n = max;
    // A high surrogate left as the last unit is dropped as well: with "ab" followed by a two-unit
    // character and max 3, text[2] is that high surrogate, so n drops to 2 and "ab" comes back.
    if (n > 0 && text[n - 1].isHighSurrogate()) --n;
    return text.left(n);
}

CUserItem::CUserItem(const UserRecord& record)
    : name_(CutToLength(record.name, kMaxNameLength)),
      deviceId_(record.deviceId),
      kind_(CutToLength(record.kind, kMaxKindLength)),
      standalone_(record.kind == StandaloneKind()) {}

QString CUserItem::GetUserKeyName() const {
    // The key uses a fixed kind text chosen by the flag, not kind_, so an odd stored kind cannot
    // change which key a user reads or writes.
    const QString kind = standalone_ ? QStringLiteral("Standalone") : HandheldKind();
    return QStringLiteral("%1 - %2").arg(kind, config::EncodeDeviceId(deviceId_));
}

QString CUserItem::GetDefaultDataFolder() const {
    return config::DefaultDataFolderFor(deviceId_);
}

bool CUserItem::StoreName(CAppSettings& settings) const {
    return settings.WriteString(GetUserKeyName(), config::kUserDisplayName, name_);
}
