/*
 * Keeps the desktop's users in memory and in the settings store. LoadUsers fills the list from the
 * store's keys, Create appends a new user after making its folder and writing its display name,
 * and RemoveUser deletes the user's key while parking the object in removed_ so pointers stay
 * valid. One mutex guards both vectors; each public lookup takes it and calls FindLocked, which
 * expects it held.
 */
#include "sync/CUserList.h"

#include <algorithm>

#include <QDir>

#include "config/CAppSettings.h"
#include "config/ConfigTable.h"
#include "config/DataFolders.h"

CUserList::CUserList(CAppSettings& settings) : settings_(settings) {
    // Only a capacity hint: the vector holds unique_ptrs, so a user keeps its address however
    // often the vector grows.
    users_.reserve(10);
}

CUserList::~CUserList() = default;

QString CUserList::UserKeyPrefix() {
    return CUserItem::HandheldKind() + QStringLiteral(" - ");
}

QString CUserList::StandaloneKeyPrefix() {
    return CUserItem::StandaloneKind() + QStringLiteral(" - ");
}

int CUserList::LoadUsers() {
    // An empty section name asks after the application's own key.
    if (!settings_.SectionExists(QString())) return 0;
    int added = 0;
    for (const QString& key : settings_.Subkeys()) {
        QString prefix, kind;
        // Only the standalone prefix sets kind, and that kind is what marks the loaded user as
        // standalone.
        if (key.startsWith(UserKeyPrefix())) {
            prefix = UserKeyPrefix();
        } else if (key.startsWith(StandaloneKeyPrefix())) {
            prefix = StandaloneKeyPrefix();
            kind = CUserItem::StandaloneKind();
        } else {
            continue;
        }
        const QString name = settings_.GetString(key, config::kUserDisplayName, QString());
        // break, not continue: a key with an empty or missing display name ends the whole load,
        // leaving the keys after it unread.
        if (name.isEmpty()) break;
        const QString rest = key.mid(prefix.size());
        if (rest.isEmpty()) break;
        const auto deviceId = config::DecodeDeviceId(rest);
        // A rest that does not decode is passed over and loading goes on.
        if (!deviceId) continue;
        // The lock is taken per key and only around the lookup and append, so the UI thread can
        // read the list between keys.
        std::lock_guard lock(mutex_);
        // Users already present are skipped, so a second LoadUsers adds none of the same IDs.
        if (FindLocked(*deviceId)) continue;
        users_.push_back(std::make_unique<CUserItem>(UserRecord{name, *deviceId, kind}));
        ++added;
    }
    return added;
}

// The caller must hold mutex_; a linear search that returns the first exact match.
CUserItem* CUserList::FindLocked(const QString& deviceId) const {
    for (const auto& user : users_) {
        if (user->GetDeviceID() == deviceId) return user.get();
    }
    return nullptr;
}

CUserItem* CUserList::FindByID(const QString& deviceId) const {
    std::lock_guard lock(mutex_);
    return FindLocked(deviceId);
}

CUserItem* CUserList::FindStandalone() const {
    std::lock_guard lock(mutex_);
    for (const auto& user : users_)
        if (user->IsStandalone()) return user.get();
    return nullptr;
}

CUserItem* CUserList::CreateStandaloneUser(const QString& name) {
    // An existing standalone user comes back as it is, so the list mints a standalone ID at most
    // once.
    if (CUserItem* existing = FindStandalone()) return existing;
    QString id;
    // Draws again while any user already has the drawn ID.
    do id = CUserItem::MakeStandaloneDeviceID();
    while (FindByID(id));
    return Create(name, id, CUserItem::StandaloneKind());
}

CUserItem* CUserList::CreateUser(const QString& name, const QString& deviceId) {
    return Create(name, deviceId, CUserItem::HandheldKind());
}

CUserItem* CUserList::Create(const QString& name, const QString& deviceId, const QString& kind) {
    {
        std::lock_guard lock(mutex_);
        // The lock covers only the lookup here and the append below, so the folder creation and
        // store write do not block readers.
        if (CUserItem* existing = FindLocked(deviceId)) return existing;
    }
    // A stored empty display name ends loading at start-up and would hide this user and
    // every user after it, so a handheld without a name is named after its device.
    QString displayName = name.trimmed().isEmpty() ? deviceId : name;
    if (displayName.trimmed().isEmpty()) displayName = CUserItem::HandheldKind();
    auto user = std::make_unique<CUserItem>(UserRecord{displayName, deviceId, kind});
    QDir().mkpath(user->GetDefaultDataFolder());
    user->StoreName(settings_);
    std::lock_guard lock(mutex_);
    users_.push_back(std::move(user));
    return users_.back().get();
}

bool CUserList::RemoveUser(CUserItem* user) {
    std::lock_guard lock(mutex_);
    // Matched by pointer identity, not by device ID.
    auto it = std::find_if(users_.begin(), users_.end(), [user](const auto& u) { return u.get() == user; });
    if (it == users_.end()) return false;
    settings_.RemoveSection(user->GetUserKeyName());
    // The object moves to removed_ rather than being destroyed, so pointers to it stay valid until
    // the list ends.
    removed_.push_back(std::move(*it));
    users_.erase(it);
    return true;
}

int CUserList::GetCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(users_.size());
}

CUserItem* CUserList::GetAt(int index) const {
    std::lock_guard lock(mutex_);
    if (index < 0 || index >= static_cast<int>(users_.size())) return nullptr;
    return users_[static_cast<size_t>(index)].get();
}

// A snapshot of the pointers taken under the lock: walking it needs no lock, and users appended
// later are not in it.
std::vector<CUserItem*> CUserList::GetUsers() const {
    std::lock_guard lock(mutex_);
    std::vector<CUserItem*> out;
    out.reserve(users_.size());
    for (const auto& user : users_) out.push_back(user.get());
    return out;
}
