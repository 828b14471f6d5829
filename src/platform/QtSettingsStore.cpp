/*
 * Maps the key-path store interface onto one QSettings INI file: GroupOf and ValueKeyOf turn a key
 * path and value name into an escaped QSettings key, reads fetch the QVariant under mutex_ and
 * convert it after the lock is released, and writes go through WriteVariant. Removals work around
 * QSettings::remove taking both a value and a group of the same name by saving and restoring
 * whichever part must survive. The file is synced on Flush and on destruction.
 */
#include "platform/QtSettingsStore.h"

#include <algorithm>

#include <QSettings>
#include <QStandardPaths>
#include <QVariant>

namespace platform {

QString QtSettingsStore::DefaultRootKey() {
    return QStringLiteral("Software\\Varnholt\\Orvelle");
}

QString QtSettingsStore::DefaultFilePath() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return base + QStringLiteral("/Varnholt/Orvelle.ini");
}

QtSettingsStore::QtSettingsStore() : QtSettingsStore(DefaultRootKey(), DefaultFilePath()) {}

QtSettingsStore::QtSettingsStore(const QString& rootKey, const QString& iniFilePath)
    : rootKey_(rootKey), settings_(std::make_unique<QSettings>(iniFilePath, QSettings::IniFormat)) {}

QtSettingsStore::~QtSettingsStore() {
    std::lock_guard lock(mutex_);
    // Writes pending changes before settings_ is destroyed.
    settings_->sync();
}

QString QtSettingsStore::FilePath() const {
    return settings_->fileName();
}

QString QtSettingsStore::EscapeName(const QString& name) {
    QString out;
    out.reserve(name.size());
    for (QChar c : name) {
        switch (c.unicode()) {
        // Escaping "%" too keeps the scheme reversible: a literal "%2F" in a name becomes "%252F"
        // and unescapes back to "%2F"; "50%/a" becomes "50%25%2Fa".
        case '%': out += QStringLiteral("%25"); break;
        case '/': out += QStringLiteral("%2F"); break;
        case '\\': out += QStringLiteral("%5C"); break;
        default: out += c;
        }
    }
    return out;
}

QString QtSettingsStore::UnescapeName(const QString& name) {
    QString out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        // Needs two characters after "%"; unknown codes such as "%41" and a trailing "%" are
        // copied as they stand.
        if (name[i] == QLatin1Char('%') && i + 2 < name.size()) {
            const QString code = name.mid(i + 1, 2);
            if (code == QLatin1String("25")) { out += QLatin1Char('%'); i += 2; continue; }
            if (code == QLatin1String("2F")) { out += QLatin1Char('/'); i += 2; continue; }
            if (code == QLatin1String("5C")) { out += QLatin1Char('\\'); i += 2; continue; }
        }
        out += name[i];
    }
    return out;
}

std::optional<QString> QtSettingsStore::GroupOf(const QString& key) const {
    // The root maps to the empty group, which beginGroup treats as the top of the file.
    if (key == rootKey_) return QString();
    const QString prefix = rootKey_ + QLatin1Char('\\');
    // The prefix includes the separator, so root + "X" is not taken for a child; the test is
    // case-sensitive.
    if (!key.startsWith(prefix)) return std::nullopt;
    const QStringList parts = SplitKey(key.mid(prefix.size()));
    // A path with the root and separator but no component is not held.
    if (parts.isEmpty()) return std::nullopt;
    QStringList escaped;
    escaped.reserve(parts.size());
    for (const QString& p : parts) escaped << EscapeName(p);
    // Escaped components joined with "/", the QSettings group separator.
    return escaped.join(QLatin1Char('/'));
}

std::optional<QString> QtSettingsStore::ValueKeyOf(const QString& key, const QString& name) const {
    if (name.isEmpty()) return std::nullopt;
    const auto group = GroupOf(key);
    if (!group) return std::nullopt;
    // Values under the root sit at the top level with no group prefix.
    return group->isEmpty() ? EscapeName(name) : *group + QLatin1Char('/') + EscapeName(name);
}

bool QtSettingsStore::KeyExists(const QString& key) const {
    const auto group = GroupOf(key);
    if (!group) return false;
    std::lock_guard lock(mutex_);
    settings_->beginGroup(*group);
    // allKeys also counts keys in nested groups, so a group holding only subgroups exists.
    const bool exists = !settings_->allKeys().isEmpty();
    settings_->endGroup();
    return exists;
}

QStringList QtSettingsStore::ChildNames(const QString& key, QStringList (QSettings::*children)() const) const {
    const auto group = GroupOf(key);
    if (!group) return {};
    QStringList out;
    {
        std::lock_guard lock(mutex_);
        settings_->beginGroup(*group);
        // The member pointer picks childGroups or childKeys, sharing the same group handling.
        for (const QString& child : (settings_.get()->*children)()) out << UnescapeName(child);
        settings_->endGroup();
    }
    // Sorted after unescaping and after the lock is released.
    std::sort(out.begin(), out.end());
    return out;
}

QStringList QtSettingsStore::Subkeys(const QString& key) const { return ChildNames(key, &QSettings::childGroups); }

QStringList QtSettingsStore::ValueNames(const QString& key) const { return ChildNames(key, &QSettings::childKeys); }

std::optional<int32_t> QtSettingsStore::ReadInt(const QString& key, const QString& name) const {
    const auto k = ValueKeyOf(key, name);
    if (!k) return std::nullopt;
    QVariant v;
    {
        std::lock_guard lock(mutex_);
        v = settings_->value(*k);
    }
    // A value read from an INI file arrives as text and takes the string branch; one set during
    // this session keeps its integer type.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        // A number outside int32 gives nothing: 3000000000 is rejected rather than wrapped.
        if (ok && n >= INT32_MIN && n <= INT32_MAX) return static_cast<int32_t>(n);
        return std::nullopt;
    }
    case QMetaType::QString: {
        bool ok = false;
        const int32_t n = v.toString().trimmed().toInt(&ok);
        if (ok) return n;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<QString> QtSettingsStore::ReadString(const QString& key, const QString& name) const {
    const auto k = ValueKeyOf(key, name);
    if (!k) return std::nullopt;
    QVariant v;
    {
        std::lock_guard lock(mutex_);
        v = settings_->value(*k);
    }
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString();
    case QMetaType::QStringList:
        // An unquoted text with commas, as a hand-edited file may hold it.
        return v.toStringList().join(QStringLiteral(", "));
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // Numbers come back as decimal text.
        return v.toString();
    default:
        return std::nullopt;
    }
}

std::optional<QByteArray> QtSettingsStore::ReadBinary(const QString& key, const QString& name) const {
    const auto k = ValueKeyOf(key, name);
    if (!k) return std::nullopt;
    QVariant v;
    {
        std::lock_guard lock(mutex_);
        v = settings_->value(*k);
    }
    // No conversion: text stored under this name reads as nothing.
    if (v.typeId() != QMetaType::QByteArray) return std::nullopt;
    return v.toByteArray();
}

bool QtSettingsStore::WriteVariant(const QString& key, const QString& name, const QVariant& value) {
    const auto k = ValueKeyOf(key, name);
    if (!k) return false;
    std::lock_guard lock(mutex_);
    // A read-only file is refused before anything is set.
    if (!settings_->isWritable()) return false;
    settings_->setValue(*k, value);
    return true;
}

bool QtSettingsStore::WriteInt(const QString& key, const QString& name, int32_t value) {
    return WriteVariant(key, name, QVariant(static_cast<int>(value)));
}
bool QtSettingsStore::WriteString(const QString& key, const QString& name, const QString& value) {
    return WriteVariant(key, name, QVariant(value));
}
bool QtSettingsStore::WriteBinary(const QString& key, const QString& name, const QByteArray& value) {
    return WriteVariant(key, name, QVariant(value));
}

bool QtSettingsStore::RemoveValue(const QString& key, const QString& name) {
    const auto k = ValueKeyOf(key, name);
    if (!k) return false;
    std::lock_guard lock(mutex_);
    // A value that is not there is already removed, so this counts as success.
    if (!settings_->contains(*k)) return true;
    // remove() of a name that is also a group takes the group's keys too; put them back.
    settings_->beginGroup(*k);
    QList<std::pair<QString, QVariant>> below;
    // Listing under the value's own name gives the group below it: with value "A/b" and key
    // "A/b/c", "c" is saved.
    for (const QString& sub : settings_->allKeys()) below.append({sub, settings_->value(sub)});
    settings_->endGroup();
    settings_->remove(*k);
    // Restored with the full path, so "c" comes back as "A/b/c".
    for (const auto& [sub, value] : below) settings_->setValue(*k + QLatin1Char('/') + sub, value);
    return true;
}

bool QtSettingsStore::RemoveKey(const QString& key) {
    const auto group = GroupOf(key);
    if (!group) return false;
    std::lock_guard lock(mutex_);
    if (group->isEmpty()) {
        // Removing the root empties the whole file.
        settings_->clear();
    } else {
        // remove() would also take a value of the same name in the parent group; keep it.
        const bool hadValue = settings_->contains(*group);
        const QVariant value = hadValue ? settings_->value(*group) : QVariant();
        settings_->remove(*group);
        if (hadValue) settings_->setValue(*group, value);
    }
    return true;
}

bool QtSettingsStore::Flush() {
    std::lock_guard lock(mutex_);
    settings_->sync();
    // Success only when sync leaves QSettings without error, such as when the file cannot be
    // written.
    return settings_->status() == QSettings::NoError;
}

}  // namespace platform
