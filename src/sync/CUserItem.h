#pragma once
// One user of the desktop: a handheld that has synced with it (or the standalone user),
// with its display name, its device ID, a data folder and settings of its own.

#include <QString>

class CAppSettings;

// The three texts a user is made from, copied whole into the CUserItem.
struct UserRecord {
    QString name;      // display name: the device name the handheld gave
    QString deviceId;  // unique among users
    QString kind;      // "IPhone" for a handheld's user, "Standalone" for the standalone user
};

class CUserItem {
public:
    // Longest display name and kind kept; longer texts are cut (never inside a surrogate
    // pair). The device ID is kept exactly as given: it identifies the handheld.
    static constexpr int kMaxNameLength = 199;
    static constexpr int kMaxKindLength = 47;

    // The device ID every standalone user had before each installation made its own. A
    // user stored under it is still the standalone user (its key says so), and no peer
    // presenting it is served.
    static QString LegacyStandaloneDeviceID();  // "Standalone_123456789"
    // What every standalone device ID begins with; handhelds never present such an ID.
    static QString StandaloneIDPrefix();  // "Standalone_"
    // A new standalone device ID: the prefix and 32 random hexadecimal digits.
    static QString MakeStandaloneDeviceID();
    static QString HandheldKind();     // "IPhone"
    static QString StandaloneKind();   // "Standalone"
    // Whether a peer presenting this ID claims to be a standalone user (old or new form).
    static bool IsStandaloneLikeID(const QString& deviceId);

    explicit CUserItem(const UserRecord& record);

    QString GetName() const { return name_; }
    QString GetDeviceID() const { return deviceId_; }
    QString GetKind() const { return kind_; }
    // Set for the kind "Standalone" (how the store keeps the standalone user), never
    // from the ID's text: a handheld cannot make itself the standalone user.
    bool IsStandalone() const { return standalone_; }

    // "IPhone - <device>" ("Standalone - <device>" for the standalone user), the device
    // ID in its reversible name form (config::EncodeDeviceId), so the key is one key of
    // the store whatever the ID holds.
    QString GetUserKeyName() const;
    // Documents/Varnholt/Orvelle/<device folder>; always directly inside
    // config::UsersParentFolder().
    QString GetDefaultDataFolder() const;
    // Writes "UserDisplayName" under the user's key; false when the store refused it.
    bool StoreName(CAppSettings& settings) const;

    // A text cut to at most max UTF-16 units without splitting a surrogate pair.
    static QString CutToLength(const QString& text, int max);

private:
    QString name_;
    QString deviceId_;
    QString kind_;
    bool standalone_ = false;
};
