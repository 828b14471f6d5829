/*
 * Checks how handheld users are made from device IDs, stored as a display name under one settings
 * key per user, and loaded back, including the standalone user and how its ID is made. It also
 * checks how SyncPrefChoice turns the stored sync directions into the dialog's two selections and
 * back. Tests run in a temporary home, so user folders go to a temporary documents folder.
 * Settings live either in a real settings file or in a memory store.
 */
#include "sync/CUserList.h"

#include <set>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "config/CAppSettings.h"
#include "config/ConfigTable.h"
#include "platform/MemorySettingsStore.h"
#include "platform/QtSettingsStore.h"
#include "support/TempHome.h"
#include "sync/SyncPrefChoice.h"

namespace {

// The settings key under which each user key lies; storeUser writes its display name there.
const QString kApp = "Software\\Varnholt\\Orvelle";

// Every file and folder below root, hidden ones included, so a test can tell what was created.
std::set<QString> EverythingBelow(const QString& root) {
    std::set<QString> out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) out.insert(it.next());
    return out;
}

// The IDs hold parent paths, slashes, backslashes, an empty text, 300 characters, dot names, one
// shaped like a user key, a percent escape, and tab and newline. Each must come back exactly from
// the user and after loading, with its own folder directly inside parent.
TEST(CUserList, HostileDeviceIdsComeBackExactlyAndStayInsideTheUsersFolder) {
    testsupport::TempHome home;
    const QString parent = home.Documents() + "/Varnholt/Orvelle";
    const std::set<QString> before = EverythingBelow(home.path());
    const QString ids[] = {"../../x", "a/b", "", QString(300, QChar('x')), "a\\b", "..", ".",
                           "IPhone - x", "%41", "tab\tnew\nline", "ABCDEF0123456789"};
    {
        platform::QtSettingsStore store;
        CAppSettings settings(store);
        CUserList users(settings);
        for (const QString& id : ids) {
            // The name takes only the first 10 characters of the ID, so the 300-character ID gives
            // "Phone of xxxxxxxxxx".
            CUserItem* user = users.CreateUser("Phone of " + id.left(10), id);
            ASSERT_NE(user, nullptr);
            EXPECT_EQ(user->GetDeviceID(), id);
            EXPECT_EQ(QFileInfo(user->GetDefaultDataFolder()).path(), parent) << id.toStdString();
            EXPECT_TRUE(QFileInfo(user->GetDefaultDataFolder()).isDir()) << id.toStdString();
        }
        EXPECT_EQ(users.GetCount(), static_cast<int>(std::size(ids)));
        store.Flush();
    }
    // Only the settings file and the users' folders (one each, all distinct) appeared.
    std::set<QString> created;
    for (const QString& p : EverythingBelow(home.path())) {
        if (!before.count(p)) created.insert(p);
    }
    std::set<QString> folders;
    for (const QString& p : created) {
        if (p.startsWith(parent + "/")) {
            EXPECT_EQ(QFileInfo(p).path(), parent) << p.toStdString();
            folders.insert(p);
        } else {
            // Apart from the user folders, only the settings folder and file and the documents
            // folders above parent may appear.
            EXPECT_TRUE(p == home.path() + "/.config/Varnholt" || p == home.path() + "/.config/Varnholt/Orvelle.ini" ||
                        p == home.Documents() + "/Varnholt" || p == parent)
                << p.toStdString();
        }
    }
    // One folder per ID means no two IDs, "." and ".." included, were mapped to the same folder.
    EXPECT_EQ(folders.size(), std::size(ids));

    platform::QtSettingsStore store;
    CAppSettings settings(store);
    CUserList loaded(settings);
    EXPECT_EQ(loaded.LoadUsers(), static_cast<int>(std::size(ids)));
    for (const QString& id : ids) {
        const CUserItem* user = loaded.FindByID(id);
        ASSERT_NE(user, nullptr) << id.toStdString();
        EXPECT_EQ(user->GetName(), "Phone of " + id.left(10));
        // Loaded handheld users report an empty kind, which builds the same key as the handheld
        // kind.
        EXPECT_EQ(user->GetKind(), "");
    }
}

// Members are built in declaration order, so settings_ wraps a ready store_ and users_ a ready
// settings_; reordering them would hand on objects not yet built.
class UserStoreTest : public ::testing::Test {
protected:
    void storeUser(const QString& keyName, const QString& displayName) {
        store_.WriteString(kApp + "\\" + keyName, "UserDisplayName", displayName);
    }
    testsupport::TempHome home_;  // CreateUser makes folders in the documents folder
    platform::MemorySettingsStore store_;
    CAppSettings settings_{store_};
    CUserList users_{settings_};
};

// Keys are read in order: A loads, B has an empty name and ends the load, so C is never read. The
// Workspace key is not a user.
TEST_F(UserStoreTest, LoadingFollowsTheKeyOrderAndStopsAtAnEmptyName) {
    storeUser("IPhone - A", "Anna");
    storeUser("IPhone - B", "");
    storeUser("IPhone - C", "Carl");
    store_.WriteInt(kApp + "\\Workspace", "FirstSync", 0);
    EXPECT_EQ(users_.LoadUsers(), 1);
    ASSERT_EQ(users_.GetCount(), 1);
    EXPECT_EQ(users_.GetAt(0)->GetName(), "Anna");
    EXPECT_EQ(users_.FindByID("C"), nullptr);
}

// In byte order the keys run "IPhone - a/b", "- ok", "- zed", "Iphone - lower", then the
// standalone key, since 'P' comes before 'p'. The raw slash and the small-letter prefix are
// skipped without ending the load, which gives ok, zed and the standalone user. A second load adds
// nothing and leaves the first item at index 0.
TEST_F(UserStoreTest, OtherKeysAndHandEditedNamesAreSkippedWithoutEndingTheLoad) {
    storeUser("Standalone - Standalone_123456789", "Desk");
    storeUser("IPhone - a/b", "raw slash is not a name this program writes");
    storeUser("IPhone - ok", "Oskar");
    storeUser("Iphone - lower", "Lena");
    storeUser("IPhone - zed", "Zed");
    EXPECT_EQ(users_.LoadUsers(), 3);
    EXPECT_EQ(users_.GetAt(0)->GetDeviceID(), "ok");
    EXPECT_EQ(users_.GetAt(1)->GetDeviceID(), "zed");
    EXPECT_EQ(users_.GetAt(2)->GetDeviceID(), "Standalone_123456789");
    EXPECT_TRUE(users_.GetAt(2)->IsStandalone());
    // Loading again adds nothing and keeps the users where they were.
    CUserItem* first = users_.GetAt(0);
    EXPECT_EQ(users_.LoadUsers(), 0);
    EXPECT_EQ(users_.GetAt(0), first);
}

TEST_F(UserStoreTest, AnEmptyStoreGivesNoUsers) {
    EXPECT_EQ(users_.LoadUsers(), 0);
    EXPECT_EQ(users_.GetCount(), 0);
    // An index past the end gives nullptr.
    EXPECT_EQ(users_.GetAt(0), nullptr);
}

// Names are cut to 199 UTF-16 units. For M, units 198 and 199 are the two halves of one emoji, so
// the whole pair goes and 198 'p' remain.
TEST_F(UserStoreTest, LongDisplayNamesAreCutWhenLoaded) {
    storeUser("IPhone - L", QString(250, QChar('n')));
    QString pairAtEdge = QString(198, QChar('p')) + QString::fromUtf16(u"\U0001F600") + "tail";
    storeUser("IPhone - M", pairAtEdge);
    ASSERT_EQ(users_.LoadUsers(), 2);
    EXPECT_EQ(users_.FindByID("L")->GetName(), QString(199, QChar('n')));
    EXPECT_EQ(users_.FindByID("M")->GetName(), QString(198, QChar('p')));  // pair not split
}

// Matching is exact: a different case or a trailing space finds nothing.
TEST_F(UserStoreTest, FindByIDIsExact) {
    users_.CreateUser("Anna", "abc");
    EXPECT_NE(users_.FindByID("abc"), nullptr);
    EXPECT_EQ(users_.FindByID("ABC"), nullptr);
    EXPECT_EQ(users_.FindByID("abc "), nullptr);
}

// A new user gets the handheld kind, the key "<kind> - <id>", a folder named by its ID, and its
// display name in settings. A second create with the same ID returns the first item. A blank name
// is replaced by the ID, because an empty stored name would end loading.
TEST_F(UserStoreTest, CreatingAUserStoresItsNameAndKeepsIdsUnique) {
    CUserItem* a = users_.CreateUser("Anna's phone", "dev1");
    EXPECT_EQ(a->GetKind(), "IPhone");
    EXPECT_EQ(a->GetUserKeyName(), "IPhone - dev1");
    EXPECT_EQ(a->GetDefaultDataFolder(), home_.Documents() + "/Varnholt/Orvelle/dev1");
    EXPECT_EQ(settings_.GetString("IPhone - dev1", "UserDisplayName", ""), "Anna's phone");
    EXPECT_EQ(users_.CreateUser("Other name", "dev1"), a);
    EXPECT_EQ(users_.GetCount(), 1);
    // A nameless handheld must not store the empty name that would end loading.
    CUserItem* nameless = users_.CreateUser("  ", "dev2");
    EXPECT_EQ(nameless->GetName(), "dev2");
    CUserList reloaded(settings_);
    EXPECT_EQ(reloaded.LoadUsers(), 2);
}

// The standalone user is told by its kind (its key), never by the text of its ID.
TEST(CUserItem, TheStandaloneUserIsToldByItsKindNotByItsID) {
    struct Case {
        const char* id;
        const char* kind;
        bool standalone;
        const char* key;
    };
    const Case cases[] = {
        {"Standalone_123456789", "Standalone", true, "Standalone - Standalone_123456789"},
        {"Standalone_0123456789abcdef0123456789abcdef", "Standalone", true,
         "Standalone - Standalone_0123456789abcdef0123456789abcdef"},
        {"Standalone_123456789", "IPhone", false, "IPhone - Standalone_123456789"},
        {"Standalone_123456789", "", false, "IPhone - Standalone_123456789"},
        {"PHONE-1", "IPhone", false, "IPhone - PHONE-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " / " + c.kind);
        const CUserItem user(UserRecord{"Desk", c.id, c.kind});
        EXPECT_EQ(user.IsStandalone(), c.standalone);
        EXPECT_EQ(user.GetUserKeyName(), c.key);
    }
    for (const char* id : {"Standalone_123456789", "Standalone_x", "standalone_123456789", " Standalone_1"})
        EXPECT_TRUE(CUserItem::IsStandaloneLikeID(id)) << id;
    for (const char* id : {"Standalone", "PHONE-1", "", "MyStandalone_1"})
        EXPECT_FALSE(CUserItem::IsStandaloneLikeID(id)) << id;
}

// Each installation makes a standalone ID of its own, once; old installations keep the
// user stored under the old fixed ID, and both kinds load back as the standalone user.
TEST_F(UserStoreTest, TheStandaloneUserIsMadeOnceUnderARandomIDAndLoadsBack) {
    // The ID is "Standalone_" and 32 lowercase hex digits, not the old fixed ID. A second call
    // returns the same user whatever the name, and the user's folder exists.
    CUserItem* made = users_.CreateStandaloneUser("Desk");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsStandalone());
    EXPECT_TRUE(QRegularExpression("^Standalone_[0-9a-f]{32}$").match(made->GetDeviceID()).hasMatch())
        << made->GetDeviceID().toStdString();
    EXPECT_NE(made->GetDeviceID(), CUserItem::LegacyStandaloneDeviceID());
    EXPECT_EQ(users_.CreateStandaloneUser("Other"), made) << "made once";
    EXPECT_EQ(users_.FindStandalone(), made);
    EXPECT_TRUE(QFileInfo(made->GetDefaultDataFolder()).isDir());
    users_.CreateUser("Anna", "PHONE-1");

    // Reloaded, the standalone user is found by its ID and keeps its name, and the handheld user
    // stays ordinary.
    CUserList reloaded(settings_);
    EXPECT_EQ(reloaded.LoadUsers(), 2);
    const CUserItem* again = reloaded.FindByID(made->GetDeviceID());
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->IsStandalone());
    EXPECT_EQ(again->GetName(), "Desk");
    EXPECT_EQ(reloaded.FindStandalone(), again);
    EXPECT_FALSE(reloaded.FindByID("PHONE-1")->IsStandalone());

    // Another installation gets another ID.
    testsupport::TempHome otherHome;
    platform::MemorySettingsStore otherStore;
    CAppSettings otherSettings(otherStore);
    CUserList other(otherSettings);
    EXPECT_NE(other.CreateStandaloneUser("Desk")->GetDeviceID(), made->GetDeviceID());

    // An old installation: its user under the fixed ID is still the standalone user.
    platform::MemorySettingsStore oldStore;
    oldStore.WriteString(kApp + "\\Standalone - Standalone_123456789", "UserDisplayName", "Old desk");
    CAppSettings oldSettings(oldStore);
    CUserList old(oldSettings);
    EXPECT_EQ(old.LoadUsers(), 1);
    ASSERT_NE(old.FindStandalone(), nullptr);
    EXPECT_EQ(old.FindStandalone()->GetDeviceID(), "Standalone_123456789");
    EXPECT_EQ(old.CreateStandaloneUser("Desk"), old.FindStandalone()) << "no second standalone user";
}

// Directions 0, 1 and 2 map to the Synchronize, desktop-overwrites and handheld-overwrites
// choices. The one-time group reads the direction and the default group the default direction. A
// value of 7 clears only its own group.
TEST(SyncPrefChoice, EachGroupOpensAtItsOwnStoredMode) {
    struct Case { int direction, defaultDirection; syncpref::Selection expected; };
    const Case cases[] = {
        {0, 0, {syncpref::kNextSynchronize, syncpref::kDefaultSynchronize}},
        {1, 1, {syncpref::kNextDesktopOverwritesHandheld, syncpref::kDefaultDesktopOverwritesHandheld}},
        {2, 2, {syncpref::kNextHandheldOverwritesDesktop, syncpref::kDefaultHandheldOverwritesDesktop}},
        // A one-time mode unlike the default shows as it is.
        {2, 0, {syncpref::kNextHandheldOverwritesDesktop, syncpref::kDefaultSynchronize}},
        {1, 2, {syncpref::kNextDesktopOverwritesHandheld, syncpref::kDefaultHandheldOverwritesDesktop}},
        {7, 1, {syncpref::kNone, syncpref::kDefaultDesktopOverwritesHandheld}},
        {0, 7, {syncpref::kNextSynchronize, syncpref::kNone}},
    };
    for (const Case& c : cases) {
        platform::MemorySettingsStore store;
        CAppSettings settings(store);
        config::SetSyncDirection(settings, c.direction);
        config::SetSyncDefaultDirection(settings, c.defaultDirection);
        EXPECT_EQ(syncpref::InitialSelection(settings), c.expected) << c.direction << " " << c.defaultDirection;
    }
}

// Each selected choice writes 0, 1 or 2. With nothing selected the one-time direction keeps its
// earlier 5, while the default direction still becomes 0 in place of the 9.
TEST(SyncPrefChoice, OkWritesWhatIsSelected) {
    struct Case { syncpref::Selection selection; int direction; int defaultDirection; };
    const Case cases[] = {
        {{syncpref::kNextHandheldOverwritesDesktop, syncpref::kDefaultDesktopOverwritesHandheld}, 2, 1},
        {{syncpref::kNextDesktopOverwritesHandheld, syncpref::kDefaultHandheldOverwritesDesktop}, 1, 2},
        {{syncpref::kNextSynchronize, syncpref::kDefaultSynchronize}, 0, 0},
        {{syncpref::kNone, syncpref::kNone}, 5, 0},  // nothing selected: direction untouched
    };
    for (const Case& c : cases) {
        platform::MemorySettingsStore store;
        CAppSettings settings(store);
        config::SetSyncDirection(settings, 5);
        config::SetSyncDefaultDirection(settings, 9);
        syncpref::ApplySelection(settings, c.selection);
        EXPECT_EQ(config::GetSyncDirection(settings), c.direction);
        EXPECT_EQ(config::GetSyncDefaultDirection(settings), c.defaultDirection);
    }
}

}  // namespace
