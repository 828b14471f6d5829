#include "sync/CUserList.h"

#include <algorithm>

#include <QDir>

#include "config/CAppSettings.h"
#include "config/ConfigTable.h"
#include "config/DataFolders.h"

CUserList::CUserList(CAppSettings& settings) : m_settings(settings) {
    m_users.reserve(10);
}

CUserList::~CUserList() = default;

QString CUserList::UserKeyPrefix() {
    return CUserItem::HandheldKind() + QStringLiteral(" - ");
}

QString CUserList::StandaloneKeyPrefix() {
    return CUserItem::StandaloneKind() + QStringLiteral(" - ");
}

int CUserList::LoadUsers() {
    if (!m_settings.SectionExists(QString())) return 0;
    int added = 0;
    for (const QString& key : m_settings.Subkeys()) {
        QString prefix, kind;
        if (key.startsWith(UserKeyPrefix())) {
            prefix = UserKeyPrefix();
        } else if (key.startsWith(StandaloneKeyPrefix())) {
            prefix = StandaloneKeyPrefix();
            kind = CUserItem::StandaloneKind();
        } else {
            continue;
        }
        const QString name = m_settings.GetString(key, config::kUserDisplayName, QString());
        if (name.isEmpty()) break;
        const QString rest = key.mid(prefix.size());
        if (rest.isEmpty()) break;
        const auto deviceId = config::DecodeDeviceId(rest);
        if (!deviceId) continue;
        std::lock_guard lock(m_mutex);
        if (FindLocked(*deviceId)) continue;
        m_users.push_back(std::make_unique<CUserItem>(UserRecord{name, *deviceId, kind}));
        ++added;
    }
    return added;
}

CUserItem* CUserList::FindLocked(const QString& deviceId) const {
    for (const auto& user : m_users) {
        if (user->GetDeviceID() == deviceId) return user.get();
    }
    return nullptr;
}

CUserItem* CUserList::FindByID(const QString& deviceId) const {
    std::lock_guard lock(m_mutex);
    return FindLocked(deviceId);
}

CUserItem* CUserList::FindStandalone() const {
    std::lock_guard lock(m_mutex);
    for (const auto& user : m_users)
        if (user->IsStandalone()) return user.get();
    return nullptr;
}

CUserItem* CUserList::CreateStandaloneUser(const QString& name) {
    if (CUserItem* existing = FindStandalone()) return existing;
    QString id;
    do id = CUserItem::MakeStandaloneDeviceID();
    while (FindByID(id));
    return Create(name, id, CUserItem::StandaloneKind());
}

CUserItem* CUserList::CreateUser(const QString& name, const QString& deviceId) {
    return Create(name, deviceId, CUserItem::HandheldKind());
}

CUserItem* CUserList::Create(const QString& name, const QString& deviceId, const QString& kind) {
    {
        std::lock_guard lock(m_mutex);
        if (CUserItem* existing = FindLocked(deviceId)) return existing;
    }
    // A stored empty display name ends loading at start-up and would hide this user and
    // every user after it, so a handheld without a name is named after its device.
    QString displayName = name.trimmed().isEmpty() ? deviceId : name;
    if (displayName.trimmed().isEmpty()) displayName = CUserItem::HandheldKind();
    auto user = std::make_unique<CUserItem>(UserRecord{displayName, deviceId, kind});
    QDir().mkpath(user->GetDefaultDataFolder());
    user->StoreName(m_settings);
    std::lock_guard lock(m_mutex);
    m_users.push_back(std::move(user));
    return m_users.back().get();
}

bool CUserList::RemoveUser(CUserItem* user) {
    std::lock_guard lock(m_mutex);
    auto it = std::find_if(m_users.begin(), m_users.end(), [user](const auto& u) { return u.get() == user; });
    if (it == m_users.end()) return false;
    m_settings.RemoveSection(user->GetUserKeyName());
    m_removed.push_back(std::move(*it));
    m_users.erase(it);
    return true;
}

int CUserList::GetCount() const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_users.size());
}

CUserItem* CUserList::GetAt(int index) const {
    std::lock_guard lock(m_mutex);
    if (index < 0 || index >= static_cast<int>(m_users.size())) return nullptr;
    return m_users[static_cast<size_t>(index)].get();
}

std::vector<CUserItem*> CUserList::GetUsers() const {
    std::lock_guard lock(m_mutex);
    std::vector<CUserItem*> out;
    out.reserve(m_users.size());
    for (const auto& user : m_users) out.push_back(user.get());
    return out;
}
