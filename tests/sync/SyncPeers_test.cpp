// Who the sync serves: the standalone user never (by its old fixed ID, by its own random
// one, or by anything of that form), a new handheld only when the user allows it, and
// neither refusal leaves a trace. A new handheld's first sync into a folder that already
// holds outlines keeps them in "Conflicts". Whole sessions against the simulator.

#include "SessionTestSupport.h"

namespace {

using namespace synctest;
using Outcome = COrvelleSync::Outcome;

// Everything the store holds, one "key | name = value" line each.
QStringList Dump(const platform::SettingsStore& store, const QString& key = QString()) {
    QStringList out;
    for (const QString& name : store.ValueNames(key)) {
        QString value;
        if (auto s = store.ReadString(key, name)) value = *s;
        else if (auto i = store.ReadInt(key, name)) value = QString::number(*i);
        else if (auto b = store.ReadBinary(key, name)) value = QString::fromLatin1(b->toHex());
        out << key + " | " + name + " = " + value;
    }
    for (const QString& sub : store.Subkeys(key)) out << Dump(store, key.isEmpty() ? sub : key + "\\" + sub);
    return out;
}

class Peers : public Session {
protected:
    // What a refused peer must leave as it was: every file of every user, the store, the
    // users, and the mode of the next sync.
    struct Trace {
        Snapshot files;
        QStringList settings;
        int users;
    };
    Trace Now() { return {Take(config::UsersParentFolder()), Dump(store), users.GetCount()}; }
    void ExpectUnchanged(const Trace& before) {
        const Trace after = Now();
        ExpectRestored(before.files, after.files);
        EXPECT_EQ(after.settings, before.settings);
        EXPECT_EQ(after.users, before.users);
    }
    // The handheld was told "EndConnection" right after its identity, and got no mode.
    void ExpectToldToEnd() {
        EXPECT_EQ(handheld.desktopWords, (std::vector<std::string>{"SendDeviceName", "SendDeviceID", "EndConnection"}));
        EXPECT_TRUE(handheld.endConnection);
        EXPECT_EQ(handheld.mode, -1);
        EXPECT_TRUE(handheld.received.isEmpty());
    }
    CUserItem* MakeCurrent(CUserItem* user) {
        host.current = user;
        host.folder = user->GetDefaultDataFolder();
        return user;
    }
};

// An installation of today: the standalone user under its own random ID, current or not;
// peers present that ID, the old fixed one, or another of the standalone form.
TEST_F(Peers, TheStandaloneUserIsNeverServed) {
    CUserItem* desk = users.CreateStandaloneUser("Desk");
    Outline(desk->GetDefaultDataFolder() + "/Plans.orv", "S000000000000001", 1, "the desk's plans");
    Put(desk->GetDefaultDataFolder() + "/Images/p.png", "PNG");
    CUserItem* anna = users.CreateUser("Anna's iPhone", "DEV-A");
    Outline(anna->GetDefaultDataFolder() + "/Anna.orv", "S000000000000002", 1);
    Outline(handheldIn + "/Intruder.orv", "S000000000000003", 0, "from the peer");
    struct Case {
        const char* name;
        CUserItem* current;
        QString id;
        int mode;
    };
    const Case cases[] = {
        {"its own ID, it current, Synchronize", desk, desk->GetDeviceID(), 0},
        {"its own ID, it current, Handheld overwrites Desktop", desk, desk->GetDeviceID(), 2},
        {"its own ID, a handheld current", anna, desk->GetDeviceID(), 0},
        {"the old fixed ID", desk, CUserItem::LegacyStandaloneDeviceID(), 2},
        {"another of the form", anna, "Standalone_0000", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeCurrent(c.current);
        SetDirections(c.mode, 0);
        host.events.clear();
        options.deviceId = c.id;
        options.deviceName = "Desk";
        const Trace before = Now();

        const auto report = Sync();

        EXPECT_EQ(report.outcome, Outcome::NotAHandheld);
        ExpectToldToEnd();
        ExpectUnchanged(before);
        EXPECT_EQ(host.current, c.current);
        EXPECT_TRUE(host.asked.isEmpty()) << "refused before anyone is asked";
        EXPECT_FALSE(host.events.join(",").contains("switch"));
        ExpectNoSessionFolders();
    }
    EXPECT_EQ(COrvelleSync::OutcomeText(Outcome::NotAHandheld), "refused: the ID is not a handheld's");
}

// An installation from before: the standalone user stored under the old fixed ID, which
// only its key marks as the standalone user's.
TEST_F(Peers, AnOldInstallationsStandaloneUserIsRecognisedAndNotServed) {
    store.WriteString("Software\\Varnholt\\Orvelle\\Standalone - Standalone_123456789", "UserDisplayName", "Old desk");
    ASSERT_EQ(users.LoadUsers(), 1);
    CUserItem* desk = users.FindByID(CUserItem::LegacyStandaloneDeviceID());
    ASSERT_NE(desk, nullptr);
    ASSERT_TRUE(desk->IsStandalone());
    MakeCurrent(desk);
    Outline(Data() + "/Old plans.orv", "S000000000000011", 0, "kept");
    SetDirections(2, 2);
    options.deviceId = CUserItem::LegacyStandaloneDeviceID();
    const Trace before = Now();

    const auto report = Sync();

    EXPECT_EQ(report.outcome, Outcome::NotAHandheld);
    ExpectToldToEnd();
    ExpectUnchanged(before);
    EXPECT_EQ(desk->GetName(), "Old desk");
}

// Outside the setup wizard a new handheld is asked about before anything of it exists; a
// no leaves nothing, a yes syncs. A handheld already known is never asked.
TEST_F(Peers, ANewHandheldIsAskedAboutAndANoLeavesNothing) {
    CurrentUser("DEV-A");
    Outline(Data() + "/Anna.orv", "N000000000000001", 1);
    SetDirections(1, 0);
    options.deviceId = "DEV-BO";
    options.deviceName = "Bo's iPhone";
    Outline(handheldIn + "/Bo.orv", "N000000000000002", 0, "Bo's list");
    const QString boFolder = config::DefaultDataFolderFor("DEV-BO");
    bool nothingYetWhenAsked = false;
    host.onAsk = [&] {
        nothingYetWhenAsked = !users.FindByID("DEV-BO") && !QFileInfo::exists(boFolder) &&
                              !store.KeyExists("Software\\Varnholt\\Orvelle\\IPhone - DEV-BO");
    };

    host.allowNew = false;
    const Trace before = Now();
    auto report = Sync();
    EXPECT_EQ(report.outcome, Outcome::NewNotAllowed);
    EXPECT_EQ(host.asked, QStringList({"Bo's iPhone"}));
    EXPECT_TRUE(nothingYetWhenAsked);
    ExpectToldToEnd();
    ExpectUnchanged(before);
    EXPECT_FALSE(QFileInfo::exists(boFolder));
    EXPECT_EQ(host.current->GetDeviceID(), "DEV-A");
    EXPECT_EQ(Direction(), 1) << "the one-time mode is kept for the sync it was chosen for";
    ExpectNoSessionFolders();

    host.allowNew = true;
    host.asked.clear();
    report = Sync();
    EXPECT_EQ(report.outcome, Outcome::Ok);
    EXPECT_EQ(report.mode, 2);
    EXPECT_EQ(host.asked, QStringList({"Bo's iPhone"}));
    EXPECT_TRUE(nothingYetWhenAsked);
    ASSERT_NE(users.FindByID("DEV-BO"), nullptr);
    EXPECT_EQ(Title(boFolder + "/Bo.orv"), "Bo's list");

    // Known now: no question.
    host.asked.clear();
    host.allowNew = false;
    report = Sync();
    EXPECT_EQ(report.outcome, Outcome::Ok);
    EXPECT_TRUE(host.asked.isEmpty());
}

// A first sync fills a folder that may hold outlines already (a user whose key went, a
// folder copied in): none is deleted; those the handheld's would replace or not, they are
// all kept in "Conflicts" under a free name, and the user is told.
TEST_F(Peers, AFirstSyncKeepsTheOutlinesAlreadyInItsFolder) {
    CurrentUser("DEV-A");
    const QString folder = config::DefaultDataFolderFor("DEV-NEW");
    Outline(folder + "/Trip.orv", "K000000000000001", 0, "the desktop's trip");
    Outline(folder + "/Plain.ort", "K000000000000002", 0, "a template");
    Outline(folder + "/Conflicts/Trip.orv", "K000000000000003", 0, "an older conflict");
    Put(folder + "/Images/old.png", "PNG");
    Put(folder + "/Categories.xml", "<Categories/>");
    DeletedList(folder + "/DeletedFiles.xml", {"K000000000000009"});
    options.deviceId = "DEV-NEW";
    options.deviceName = "New phone";
    Outline(handheldIn + "/Trip.orv", "K000000000000001", 0, "the handheld's trip");
    Outline(handheldIn + "/Other.orv", "K000000000000004", 0, "other");

    const auto report = Sync();

    ASSERT_EQ(report.outcome, Outcome::Ok);
    EXPECT_EQ(report.mode, 2);
    EXPECT_EQ(Data(), folder);
    EXPECT_EQ(Title(folder + "/Trip.orv"), "the handheld's trip");
    EXPECT_EQ(Title(folder + "/Other.orv"), "other");
    EXPECT_EQ(Title(folder + "/Conflicts/Trip (2).orv"), "the desktop's trip");
    EXPECT_EQ(Title(folder + "/Conflicts/Plain.ort"), "a template");
    EXPECT_EQ(Title(folder + "/Conflicts/Trip.orv"), "an older conflict");
    EXPECT_FALSE(QFileInfo::exists(folder + "/Plain.ort"));
    EXPECT_TRUE(QFile::exists(folder + "/Images/old.png"));
    EXPECT_TRUE(QFile::exists(folder + "/Categories.xml"));
    EXPECT_FALSE(QFile::exists(folder + "/DeletedFiles.xml")) << "old deletions are no record of this handheld's";
    EXPECT_EQ(report.keptInConflicts, QStringList({"Trip (2).orv", "Plain.ort"}));
    EXPECT_EQ(host.messages, QStringList({"Outlines that were already in the folder of New phone before its first "
                                          "sync are kept in \"Conflicts\": Trip (2).orv, Plain.ort"}));
    ExpectNoSessionFolders();
}

// The same first sync failing half-way: the folder is exactly as it was, outlines in
// their places, and the new user is gone again.
TEST_F(Peers, AFailedFirstSyncPutsTheOutlinesBackWhereTheyWere) {
    CurrentUser("DEV-A");
    const QString folder = config::DefaultDataFolderFor("DEV-NEW");
    Outline(folder + "/Trip.orv", "K000000000000001", 0, "the desktop's trip");
    Outline(folder + "/Plain.ort", "K000000000000002", 0, "a template");
    options.deviceId = "DEV-NEW";
    Outline(handheldIn + "/Trip.orv", "K000000000000001", 0, "the handheld's trip");
    options.failAt = 1;  // "SyncFailed" for the desktop's "SyncFinalize"
    const Snapshot before = Take(folder);

    const auto report = Sync();

    EXPECT_EQ(report.outcome, Outcome::HandheldFailed);
    ExpectRestored(before, Take(folder));
    EXPECT_EQ(users.FindByID("DEV-NEW"), nullptr);
    EXPECT_TRUE(report.keptInConflicts.isEmpty());
    EXPECT_TRUE(host.messages.isEmpty());
}

}  // namespace
