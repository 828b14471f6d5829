/*
 * Runs one contract against both SettingsStore implementations, the in-memory store and the
 * INI-file QtSettingsStore, each made fresh per test in a temporary folder. Keys are
 * backslash-separated paths under kRoot. Values are ints, strings or bytes, and a value that is
 * missing or of the wrong kind reads as an empty result. Two more tests cover only the Qt store:
 * its default file under the user's config folder, and its refusal of keys outside kRoot.
 */
#include "platform/MemorySettingsStore.h"
#include "platform/QtSettingsStore.h"

#include <functional>
#include <memory>

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/TempHome.h"

using platform::MemorySettingsStore;
using platform::QtSettingsStore;
using platform::SettingsStore;

namespace {

const QString kRoot = QStringLiteral("Software\\Varnholt\\Orvelle");

// Adds one path segment under the root with a backslash, the only separator the tests expect to
// nest keys.
QString key(const QString& rest) { return kRoot + QLatin1Char('\\') + rest; }

// Both stores must behave alike: the program runs on one and the tests of other parts on
// the other.
struct StoreFactory {
    const char* label;
    std::function<std::unique_ptr<SettingsStore>(const QString& dir)> make;
};

class SettingsStoreContract : public ::testing::TestWithParam<StoreFactory> {
protected:
    // GetParam picks the implementation; the memory store ignores the folder, while the Qt store
    // writes s.ini inside it.
    void SetUp() override { store_ = GetParam().make(dir_.path()); }
    QTemporaryDir dir_;
    std::unique_ptr<SettingsStore> store_;
};

TEST_P(SettingsStoreContract, ValuesRoundTripWithAwkwardNames) {
    struct Case { QString key; QString name; };
    // Names hold a slash, a literal %2F, the word General, non-ASCII text and backslashes inside a
    // value name, all of which a file-based store could confuse with its own syntax.
    const Case cases[] = {
        {key("Workspace"), "SyncDirection"},
        {key("IPhone - a/b"), "UserDisplayName"},
        {key("IPhone - %2F"), "x"},
        {key("General"), "General"},
        {key("Odd name ÄÖ 日本"), "List font"},
        {key("W"), "value/with\\slashes%"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(store_->WriteInt(c.key, c.name + "#i", -7)) << c.key.toStdString();
        // The string looks like the @ByteArray marker Qt writes in INI files and holds commas,
        // quotes and a newline, so it must come back exactly as written.
        ASSERT_TRUE(store_->WriteString(c.key, c.name + "#s", "@ByteArray(x), y, \"z\"\n"));
        // The binary value includes a zero byte and 0xff.
        ASSERT_TRUE(store_->WriteBinary(c.key, c.name + "#b", QByteArray("\0\1\xff", 3)));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString() + " / " + c.name.toStdString());
        EXPECT_EQ(store_->ReadInt(c.key, c.name + "#i"), -7);
        EXPECT_EQ(store_->ReadString(c.key, c.name + "#s"), QString("@ByteArray(x), y, \"z\"\n"));
        EXPECT_EQ(store_->ReadBinary(c.key, c.name + "#b"), QByteArray("\0\1\xff", 3));
        EXPECT_TRUE(store_->KeyExists(c.key));
    }
    // A "/" in a key name stays part of that name: no nested group appears.
    EXPECT_EQ(store_->Subkeys(kRoot),
              QStringList({"General", "IPhone - %2F", "IPhone - a/b", "Odd name ÄÖ 日本", "W", "Workspace"}));
    EXPECT_TRUE(store_->Subkeys(key("IPhone - a/b")).isEmpty());
    // Value names come back sorted, so the #b, #i and #s variants appear in that order.
    EXPECT_EQ(store_->ValueNames(key("W")),
              QStringList({"value/with\\slashes%#b", "value/with\\slashes%#i", "value/with\\slashes%#s"}));
}

TEST_P(SettingsStoreContract, MissingAndMistypedValuesReadAsNothing) {
    // Nothing has been written yet, so even the root does not exist.
    EXPECT_FALSE(store_->KeyExists(kRoot));
    EXPECT_FALSE(store_->ReadInt(key("Workspace"), "FirstSync"));
    store_->WriteString(key("W"), "number", " 12 ");
    store_->WriteString(key("W"), "text", "twelve");
    store_->WriteInt(key("W"), "int", 5);
    // This number does not fit in 32 bits, so the int read below gives nothing. Spaces around a
    // number, as in " 12 ", are accepted.
    store_->WriteString(key("W"), "big", "4294967296");
    EXPECT_EQ(store_->ReadInt(key("W"), "number"), 12);
    EXPECT_FALSE(store_->ReadInt(key("W"), "text"));
    EXPECT_FALSE(store_->ReadInt(key("W"), "big"));
    // A string value does not read as binary.
    EXPECT_FALSE(store_->ReadBinary(key("W"), "text"));
    // An int does read back as its decimal text.
    EXPECT_EQ(store_->ReadString(key("W"), "int"), QString("5"));
    EXPECT_FALSE(store_->ReadString(key("Nothing"), "text"));
}

TEST_P(SettingsStoreContract, KeysExistOnlyWhileTheyHoldValues) {
    store_->WriteInt(key("A\\Preferences"), "x", 1);
    // A value and a subkey may share a name, and the removals below show that each survives the
    // removal of the other.
    store_->WriteInt(key("A"), "Preferences", 2);  // a value named like the subkey
    store_->WriteInt(key("B"), "y", 1);
    EXPECT_EQ(store_->Subkeys(kRoot), QStringList({"A", "B"}));
    EXPECT_EQ(store_->Subkeys(key("A")), QStringList({"Preferences"}));

    ASSERT_TRUE(store_->RemoveKey(key("A\\Preferences")));
    EXPECT_FALSE(store_->KeyExists(key("A\\Preferences")));
    EXPECT_EQ(store_->ReadInt(key("A"), "Preferences"), 2);

    store_->WriteInt(key("A\\Preferences"), "x", 1);
    ASSERT_TRUE(store_->RemoveValue(key("A"), "Preferences"));
    EXPECT_FALSE(store_->ReadInt(key("A"), "Preferences"));
    EXPECT_EQ(store_->ReadInt(key("A\\Preferences"), "x"), 1);

    ASSERT_TRUE(store_->RemoveKey(key("A")));
    EXPECT_EQ(store_->Subkeys(kRoot), QStringList({"B"}));
    // Removing a key or a value that never existed still reports success.
    EXPECT_TRUE(store_->RemoveKey(key("Never")));
    EXPECT_TRUE(store_->RemoveValue(key("Never"), "x"));
}

TEST_P(SettingsStoreContract, MalformedKeyPathsAreRefused) {
    // An empty last segment, an empty segment from a doubled backslash and an empty path are each
    // refused, as is an empty value name below.
    for (const QString& bad : {key(""), key("a\\\\b"), QString()}) {
        EXPECT_FALSE(store_->WriteInt(bad, "x", 1)) << bad.toStdString();
    }
    EXPECT_FALSE(store_->WriteInt(key("a"), "", 1));
}

INSTANTIATE_TEST_SUITE_P(
    Stores, SettingsStoreContract,
    ::testing::Values(
        StoreFactory{"Memory", [](const QString&) -> std::unique_ptr<SettingsStore> {
                         return std::make_unique<MemorySettingsStore>();
                     }},
        StoreFactory{"QtIni", [](const QString& dir) -> std::unique_ptr<SettingsStore> {
                         return std::make_unique<QtSettingsStore>(kRoot, dir + "/s.ini");
                     }}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(QtSettingsStore, LivesInTheUsersConfigFolderAndPersists) {
    testsupport::TempHome home;
    const QString expected = home.path() + "/.config/Varnholt/Orvelle.ini";
    // The default file lies under the temporary home's .config folder.
    EXPECT_EQ(QtSettingsStore::DefaultFilePath(), expected);
    {
        QtSettingsStore store;
        ASSERT_TRUE(store.WriteString(key("IPhone - a/b\\Preferences"), "Path", "/x/y"));
        // Flush writes the file before this store goes out of scope, and a second store then reads
        // it anew.
        ASSERT_TRUE(store.Flush());
    }
    ASSERT_TRUE(QFile::exists(expected));
    QtSettingsStore again;
    EXPECT_EQ(again.ReadString(key("IPhone - a/b\\Preferences"), "Path"), QString("/x/y"));
    EXPECT_EQ(again.Subkeys(kRoot), QStringList({"IPhone - a/b"}));
}

TEST(QtSettingsStore, KeysOutsideTheApplicationKeyAreNotHeld) {
    QTemporaryDir dir;
    QtSettingsStore store(kRoot, dir.path() + "/s.ini");
    EXPECT_FALSE(store.WriteInt("Software\\Other", "x", 1));
    // A key whose text only begins with the root's, with no backslash after it, is outside the
    // root as well.
    EXPECT_FALSE(store.WriteInt("Software\\Varnholt\\OrvelleX", "x", 1));
    EXPECT_FALSE(store.ReadInt("Software\\Other", "x"));
    // The root itself can hold values.
    EXPECT_TRUE(store.WriteInt(kRoot, "top", 3));
    EXPECT_EQ(store.ReadInt(kRoot, "top"), 3);
}

}  // namespace
