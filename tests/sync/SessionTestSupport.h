#pragma once
// The fixture of whole sync sessions: the desktop's session in this process against the
// handheld simulator over real loopback TCP, on real files under a temporary home.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "HandheldSimulator.h"
#include "config/CAppSettings.h"
#include "config/ConfigTable.h"
#include "config/DataFolders.h"
#include "config/SaveFlags.h"
#include "platform/MemorySettingsStore.h"
#include "platform/Sockets.h"
#include "storage/CDeletedOutlinesDatabase.h"
#include "storage/COutlineDatabase.h"
#include "sync/COrvelleSync.h"
#include "sync/CUserList.h"
#include "sync/ISyncHost.h"
#include "sync/SyncFolders.h"
#include "support/TempHome.h"
#include "SyncTestFiles.h"

namespace synctest {


// The program's side as the session sees it: the current user, its data folder, and a
// record of every text and request, in order.
struct RecordingHost : ISyncHost {
    CUserItem* current = nullptr;
    QString folder;
    bool mainWindow = true;
    QStringList statuses, modes, messages, events;
    QString title;
    const std::vector<std::string>* desktopWords = nullptr;
    std::mutex* wordsMutex = nullptr;
    std::vector<std::string> wordsAtSwitch;
    bool silentDuringSave = false, listRefreshDuringSave = true;
    config::SaveFlags saving;
    config::SaveFlags* Saving() override { return &saving; }

    void ShowMessage(const QString& text, const QString&) override { messages << text; }
    CUserItem* CurrentUser() const override { return current; }
    QString DataFolder() const override { return folder; }
    bool HasMainWindow() const override { return mainWindow; }
    void SwitchUser(CUserItem* user) override {
        events << "switch " + (user ? user->GetDeviceID() : QString("nobody"));
        if (desktopWords) {
            std::lock_guard lock(*wordsMutex);
            wordsAtSwitch = *desktopWords;
        }
        current = user;
        folder = user ? user->GetDefaultDataFolder() : QString();
        if (user) QDir().mkpath(folder);
    }
    QStringList unsavable;  // what the save before a session reports it could not save
    QStringList SaveModifiedDocuments() override {
        events << "save";
        silentDuringSave = saving.IsSilentSave();
        listRefreshDuringSave = saving.IsRefreshListAfterSave();
        return unsavable;
    }
    void RefillUsers() override { events << "refill"; }
    // The user's answer to a new handheld (as the setup wizard gives it, unless a test
    // says no); every question asked, with the users there were when it was asked.
    bool allowNew = true;
    QStringList asked;
    std::function<void()> onAsk;
    bool AskNewHandheld(const QString& name) override {
        asked << name;
        events << "ask " + name;
        if (onAsk) onAsk();
        return allowNew;
    }
    void RefreshListPane() override { events << "list"; }
    void RefreshAllViews() override { events << "views"; }
    void ShowProgress() override { events << "progress"; }
    void CloseProgress() override { events << "close"; }
    void SetStatus(const QString& text) override {
        statuses << text;
        if (onStatus) onStatus(text);
    }
    std::function<void(const QString&)> onStatus;  // lets a test act at a step of the session
    void SetMode(const QString& text) override { modes << text; }
    void SetUserTitle(const QString& name) override { title = name; }
    void OnUserCreated() override { events << "wizard"; }
};

class Session : public ::testing::Test {
protected:
    void SetUp() override {
        handheldIn = home.path() + "/handheld";
        QDir().mkpath(handheldIn);
        options.inputFolder = handheldIn;
        options.outputFolder = home.path() + "/handheld-out";
        options.deviceName = "Anna's iPhone";
        options.deviceId = "DEV-A";
        options.timeoutMs = 5000;
        StartDesktop();
    }
    void TearDown() override { sync.reset(); }

    void StartDesktop() {
        sync = std::make_unique<COrvelleSync>(settings, users, host);
        sync->SetPort(0);
        sync->SetTimeout(2000);
        sync->SetProgressPauses(false);
        sync->Transport().SetTracer([this](bool sent, const char* data, long size) {
            // Callers are identified side by side, so words may come from several threads.
            std::lock_guard lock(wordsMutex);
            if (sent && size < 64) desktopWords.emplace_back(data, static_cast<std::size_t>(size));
        });
        host.desktopWords = &desktopWords;
        host.wordsMutex = &wordsMutex;
        sync->SetReportSink([this](const COrvelleSync::SessionReport& r) {
            std::lock_guard lock(mutex);
            reports.push_back(r);
            done.notify_all();
        });
        ASSERT_TRUE(sync->StartListener());
    }

    // A user of the desktop, made current.
    CUserItem* CurrentUser(const QString& id, const QString& name = "Anna's iPhone") {
        CUserItem* user = users.CreateUser(name, id);
        host.current = user;
        host.folder = user->GetDefaultDataFolder();
        return user;
    }
    QString Data() const { return host.folder; }

    // One sync, to the end of the desktop's session.
    COrvelleSync::SessionReport Sync() {
        {
            std::lock_guard lock(wordsMutex);
            desktopWords.clear();
        }
        std::size_t before;
        {
            std::lock_guard lock(mutex);
            before = reports.size();
        }
        handheld = sim::RunHandheld("127.0.0.1", sync->Port(), options);
        std::unique_lock lock(mutex);
        const bool ended = done.wait_for(lock, std::chrono::seconds(20), [&] { return reports.size() > before; });
        EXPECT_TRUE(ended) << "the desktop's session did not end";
        return ended ? reports.back() : COrvelleSync::SessionReport{};
    }

    static void DeletedList(const QString& path, const QStringList& uids) {
        CDeletedOutlinesDatabase db;
        db.InitNew();
        for (const QString& u : uids) db.AddDeleted(u);
        ASSERT_TRUE(db.Save(path, 0));
    }
    static QString Title(const QString& path) {
        COutlineDatabase db;
        return db.Open(path, 0) ? db.GetTitle() : QString("<unreadable>");
    }
    static int Modified(const QString& path) {
        COutlineDatabase db;
        return db.Open(path, 0) ? db.GetModified() : -1;
    }
    // The data folder is exactly as it was: every file back with its old contents, and
    // nothing the failed sync added.
    static void ExpectRestored(const Snapshot& before, const Snapshot& after) {
        for (const auto& [path, bytes] : before) {
            auto it = after.find(path);
            if (it == after.end()) ADD_FAILURE() << path.toStdString() << " is missing";
            else EXPECT_EQ(it->second, bytes) << path.toStdString() << " has other contents";
        }
        for (const auto& [path, bytes] : after)
            if (!before.count(path)) ADD_FAILURE() << path.toStdString() << " was added";
    }
    QStringList ReceivedNames() const {
        QStringList names;
        for (const QString& p : handheld.received) names << QFileInfo(p).fileName();
        return names;
    }
    void ExpectNoSessionFolders() {
        EXPECT_FALSE(QFileInfo::exists(Data() + "/TempData"));
        for (const char* name : {"/Backup", "/Backup~", "/Backup.journal", "/Backup~.journal"})
            EXPECT_FALSE(QFileInfo::exists(config::UsersParentFolder() + name)) << name;
    }
    int Direction() { return config::GetSyncDirection(settings); }
    void SetDirections(int next, int fallback) {
        config::SetSyncDirection(settings, next);
        config::SetSyncDefaultDirection(settings, fallback);
    }
    // The desktop's word right after the first occurrence of word; "" when none.
    std::string WordAfter(const std::string& word) const {
        auto it = std::find(desktopWords.begin(), desktopWords.end(), word);
        if (it == desktopWords.end() || ++it == desktopWords.end()) return "";
        return *it;
    }

    testsupport::TempHome home;
    platform::MemorySettingsStore store;
    CAppSettings settings{store};
    CUserList users{settings};
    RecordingHost host;
    std::unique_ptr<COrvelleSync> sync;
    sim::HandheldOptions options;
    sim::HandheldResult handheld;
    QString handheldIn;
    std::vector<std::string> desktopWords;
    std::mutex wordsMutex;
    std::mutex mutex;
    std::condition_variable done;
    std::vector<COrvelleSync::SessionReport> reports;
};

// The library every failure case starts from: outlines on both sides, deletions, pictures.
class Failing : public Session {
protected:
    void Library() {
        CurrentUser("DEV-A");
        Outline(Data() + "/Gone.orv", "H000000000000001", 0, "deleted on the handheld");
        Outline(Data() + "/Both.orv", "H000000000000002", 1, "desktop version");
        Outline(Data() + "/Mine.orv", "H000000000000003", 1, "changed here", {"m.jpg"});
        Put(Data() + "/Images/m.jpg", "JPEG");
        DeletedList(handheldIn + "/DeletedFiles.xml", {"H000000000000001"});
        Outline(handheldIn + "/Both.orv", "H000000000000002", 0, "handheld version");
        Outline(handheldIn + "/New.orv", "H000000000000004", 0, "new");
    }
    // Makes the data folder hold exactly what the snapshot holds.
    void PutBack(const Snapshot& snapshot) {
        DeleteFolderTree(Data());
        QDir().mkpath(Data());
        for (const auto& [path, bytes] : snapshot) Put(Data() + "/" + path, bytes);
    }
};

}  // namespace synctest
