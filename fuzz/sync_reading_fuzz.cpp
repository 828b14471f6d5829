// Plays the handheld's side of a sync from the fuzzer's bytes against the desktop's real
// listener and session, over loopback, on a small library of real files. The bytes are
// the handheld's messages (each a length byte and that many bytes), sent one at a time
// after each word of the desktop, so they reach every reading of words, sizes, names and
// file data. What must hold whatever the bytes are:
// - nothing crashes, hangs, leaks or trips a sanitizer;
// - a session that does not complete leaves the data folder exactly as it was;
// - no file appears outside the data folders, and no backup or journal stays behind;
// - a caller that never gave a proper identity creates no user.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <optional>
#include <mutex>
#include <thread>
#include <vector>

#include "config/CAppSettings.h"
#include "config/ConfigTable.h"
#include "config/DataFolders.h"
#include "platform/MemorySettingsStore.h"
#include "platform/Sockets.h"
#include "storage/COutlineDatabase.h"
#include "sync/COrvelleSync.h"
#include "sync/CUserList.h"
#include "sync/ISyncHost.h"
#include "sync/SyncFolders.h"

namespace {

using Snapshot = std::map<QString, QByteArray>;

[[noreturn]] void Finding(const char* what) {
    std::fprintf(stderr, "sync reading: %s\n", what);
    std::abort();
}

Snapshot Take(const QString& folder) {
    Snapshot s;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        QFile f(p);
        f.open(QIODevice::ReadOnly);
        s[QDir(folder).relativeFilePath(p)] = f.readAll();
    }
    return s;
}

struct Host : ISyncHost {
    CUserItem* current = nullptr;
    void ShowMessage(const QString&, const QString&) override {}
    CUserItem* CurrentUser() const override { return current; }
    QString DataFolder() const override { return current ? current->GetDefaultDataFolder() : QString(); }
    void SwitchUser(CUserItem* user) override { current = user; }
};

// The home, the settings, the users, the desktop's sync and the library every input
// starts from; the desktop keeps listening from one input to the next, as it does.
struct World {
    QTemporaryDir home;
    QString data;
    Snapshot library;
    platform::MemorySettingsStore store;
    CAppSettings settings{store};
    CUserList users{settings};
    Host host;
    std::unique_ptr<COrvelleSync> sync;
    std::mutex mutex;
    std::condition_variable ended;
    std::optional<COrvelleSync::SessionReport> report;

    World() {
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
        qunsetenv("XDG_DOCUMENTS_DIR");
        data = config::DefaultDataFolderFor("DEV-F");
        QDir().mkpath(data + "/Images");
        for (int i = 0; i < 2; ++i) {
            COutlineDatabase db;
            db.Init();
            db.SetDocUID(QString("F00000000000000%1").arg(i));
            db.SetModified(i);
            db.SetTitle(QString("outline %1").arg(i));
            db.GetRecords()->AddNew()->text = "item";
            db.Save(data + QString("/Outline %1.orv").arg(i), 1);
        }
        QFile picture(data + "/Images/p.png");
        picture.open(QIODevice::WriteOnly);
        picture.write("PNG");
        picture.close();
        library = Take(data);
        host.current = users.CreateUser("Fuzz", "DEV-F");
        sync = std::make_unique<COrvelleSync>(settings, users, host);
        sync->SetPort(0);
        sync->SetTimeout(150);
        sync->SetProgressPauses(false);
        sync->SetReportSink([this](const COrvelleSync::SessionReport& r) {
            std::lock_guard lock(mutex);
            report = r;
            ended.notify_all();
        });
        if (!sync->StartListener()) Finding("cannot listen");
    }
    void PutBack() {
        DeleteFolderTree(data);
        for (const auto& [path, bytes] : library) {
            QDir().mkpath(QFileInfo(data + "/" + path).path());
            QFile f(data + "/" + path);
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
        }
    }
    // Every file of the home lies in a data folder or the settings folder.
    void CheckNothingOutside() const {
        const QString users = config::UsersParentFolder() + "/";
        QDirIterator it(home.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            if (p.startsWith(home.path() + "/.config/")) continue;
            if (!p.startsWith(users)) Finding("a file outside the data folders");
            const QString rest = p.mid(users.size());
            if (rest.startsWith("Backup")) Finding("a backup or journal stayed behind");
        }
    }
};

World& TheWorld() {
    static World world;
    return world;
}

// The handheld's messages: each a length byte and that many bytes.
std::vector<QByteArray> Messages(const uint8_t* data, size_t size) {
    std::vector<QByteArray> messages;
    for (size_t i = 0; i < size;) {
        const size_t length = data[i++];
        const size_t take = std::min(length, size - i);
        messages.emplace_back(reinterpret_cast<const char*>(data + i), static_cast<qsizetype>(take));
        i += take;
    }
    return messages;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    World& world = TheWorld();
    world.PutBack();
    config::SetSyncDirection(world.settings, data[0] % 3);
    config::SetSyncDefaultDirection(world.settings, 0);
    world.host.current = world.users.FindByID("DEV-F");
    const int usersBefore = world.users.GetCount();
    {
        std::lock_guard lock(world.mutex);
        world.report.reset();
    }

    const int fd = platform::ConnectTo("127.0.0.1", world.sync->Port());
    if (fd < 0) Finding("cannot connect");
    // One message after each thing the desktop says (or after a short silence).
    char buffer[8192];
    for (const QByteArray& message : Messages(data + 1, size - 1)) {
        if (platform::ReceiveSome(fd, buffer, sizeof buffer, 5) == 0) break;
        if (platform::SendAll(fd, message.constData(), static_cast<std::size_t>(message.size())) < 0) break;
    }
    platform::ShutdownSocket(fd);
    COrvelleSync::SessionReport report;
    {
        std::unique_lock lock(world.mutex);
        if (!world.ended.wait_for(lock, std::chrono::seconds(20), [&] { return world.report.has_value(); }))
            Finding("the session hung");
        report = *world.report;
    }
    platform::CloseSocket(fd);

    const bool proper = !report.deviceId.isEmpty();
    if (report.outcome != COrvelleSync::Outcome::Ok && Take(world.data) != world.library)
        Finding("a session that did not complete changed the data folder");
    if (!proper && world.users.GetCount() != usersBefore) Finding("a caller without a proper identity made a user");
    world.CheckNothingOutside();
    // Whatever a new handheld left is removed, so every input starts from the same home.
    for (const QString& folder :
         QDir(config::UsersParentFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        if (folder != "DEV-F") DeleteFolderTree(config::UsersParentFolder() + "/" + folder);
    return 0;
}
