#pragma once
// The users of the desktop, in the order of loading and then of creation. The list owns
// its users; a user stays at the same address for the life of the list, so the current
// user and the ribbon's user box may hold plain pointers.
//
// CreateUser runs on the sync thread while the UI thread may walk the list: every
// operation takes the list's lock, and GetAt/GetCount stay valid during an append.

#include <memory>
#include <mutex>
#include <vector>

#include <QString>

#include "sync/CUserItem.h"

class CAppSettings;

class CUserList {
public:
    // The settings must outlive the list.
    explicit CUserList(CAppSettings& settings);
    ~CUserList();
    CUserList(const CUserList&) = delete;
    CUserList& operator=(const CUserList&) = delete;

    // The prefix of every handheld user's key: "IPhone - "; and of the standalone user's:
    // "Standalone - ".
    static QString UserKeyPrefix();
    static QString StandaloneKeyPrefix();

    // Appends every stored user (handhelds' and the standalone one), in the store's order
    // of keys, and returns how many were added. The kind comes from the key's prefix,
    // never from the device ID. Loading stops at the first user key with an empty or missing
    // "UserDisplayName", or with nothing after the prefix. A key whose rest is not a
    // device ID's name form (edited by hand) is passed over. Users already in the list
    // are not added twice. A store without the application key gives no users.
    int LoadUsers();

    // The first user whose device ID equals deviceId exactly; null when there is none.
    CUserItem* FindByID(const QString& deviceId) const;

    // Makes a handheld user: creates its default data folder (with missing parents) and
    // stores its display name; failures there are not reported, the user is added anyway.
    // A device ID that already has a user gives that user, unchanged. An empty (or
    // blank) name is replaced by the device ID, or by "IPhone" when that is empty too.
    CUserItem* CreateUser(const QString& name, const QString& deviceId);

    // The standalone user (the first, should the store hold more); null when there is none.
    CUserItem* FindStandalone() const;
    // Makes the standalone user under a device ID of its own, random and made once: its
    // data folder and display name are stored as CreateUser stores them.
    CUserItem* CreateStandaloneUser(const QString& name);

    // Takes back a user whose first sync failed: its key (with every setting below it)
    // leaves the store and the user leaves the list. The object itself lives on until the
    // list ends, so a pointer the user interface still holds stays valid until it refills.
    // The data folder is the caller's to handle. false when user is not in the list.
    bool RemoveUser(CUserItem* user);

    int GetCount() const;
    CUserItem* GetAt(int index) const;  // null outside 0..GetCount()-1
    std::vector<CUserItem*> GetUsers() const;

private:
    CUserItem* Create(const QString& name, const QString& deviceId, const QString& kind);
    CUserItem* FindLocked(const QString& deviceId) const;

    CAppSettings& settings_;
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<CUserItem>> users_;
    std::vector<std::unique_ptr<CUserItem>> removed_;
};
