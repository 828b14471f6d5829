/*
 * Tests the preference record that loads from and saves to a per-user settings section over an
 * in-memory store. It covers defaults for a fresh user, values carried over from the user loaded
 * before, clamping of ranges on load and in the setters, a full save and load round trip, the data
 * folder fallback and rejecting a font record of the wrong form. It also checks the version text,
 * the workspace values and the save-flag scopes. Each fixture gets its own MemorySettingsStore
 * behind a CAppSettings, so no case sees another's values.
 */
#include "config/CPreferences.h"

#include <gtest/gtest.h>

#include "config/AppVersion.h"
#include "config/CAppSettings.h"
#include "config/ConfigTable.h"
#include "config/SaveFlags.h"
#include "platform/MemorySettingsStore.h"

namespace {

const QString kUserA = "IPhone - A";
const QString kUserB = "IPhone - B";
// The section that Load and Save use for kUserA: the user name followed by "\\Preferences". The
// tests write raw values here to set up what Load finds.
const QString kPrefsA = "IPhone - A\\Preferences";

class PreferencesTest : public ::testing::Test {
protected:
    platform::MemorySettingsStore store_;
    // Members are built in declaration order, so store_ already exists when settings_ is built on
    // top of it.
    CAppSettings settings_{store_};
};

TEST_F(PreferencesTest, AFreshUserReadsTheDocumentedDefaults) {
    CPreferences p;
    // The third argument of Load is the default data folder; with nothing stored, GetDataFolder
    // returns it unchanged.
    p.Load(settings_, kUserA, "/docs/A");
    EXPECT_EQ(p.GetDataFolder(), "/docs/A");
    EXPECT_EQ(p.GetListFont(), CPreferences::DefaultListFont());
    EXPECT_EQ(p.GetOutlineFont(), CPreferences::DefaultOutlineFont());
    EXPECT_EQ(p.GetCreateNew(), 1);
    EXPECT_EQ(p.GetPrintHiddenItems(), 1);  // unlike the record's initial 0
    EXPECT_EQ(p.GetSaveFolder(), 0);
    EXPECT_EQ(p.GetAutoSave(), 0);
    EXPECT_EQ(p.GetPrintNotes(), 0);
    EXPECT_EQ(p.GetDefaultTextColor(), 0u);
}

TEST_F(PreferencesTest, ValuesNeverStoredAreInheritedFromThePreviousUserWhereTheRecordSaysSo) {
    settings_.WriteInt(kPrefsA, "Create new", 0);
    settings_.WriteInt(kPrefsA, "Auto-checking", 1);
    settings_.WriteInt(kPrefsA, "Paste in a single node", 1);
    settings_.WriteInt(kPrefsA, "Move to archive", 1);
    settings_.WriteInt(kPrefsA, "Word export", 1);
    settings_.WriteInt(kPrefsA, "Word export notes", 1);
    settings_.WriteInt(kPrefsA, "Auto-save", 10);
    settings_.WriteInt(kPrefsA, "Print hidden items", 0);
    settings_.WriteInt(kPrefsA, "Print notes", 1);
    settings_.WriteInt(kPrefsA, "Save folder", 1);
    CPreferences p;
    // The same object loads A and then B. Nothing is stored for B, so the values marked "held"
    // keep A's stored values, while the rest fall back to fixed defaults. For example, Auto-save
    // is 10 for A and reads 0 for B.
    p.Load(settings_, kUserA, "/docs/A");
    p.Load(settings_, kUserB, "/docs/B");
    // held
    EXPECT_EQ(p.GetCreateNew(), 0);
    EXPECT_EQ(p.GetAutoChecking(), 1);
    EXPECT_EQ(p.GetPasteInSingleNode(), 1);
    EXPECT_EQ(p.GetMoveToArchive(), 1);
    EXPECT_EQ(p.GetWordExport(), 1);
    // fixed defaults
    EXPECT_EQ(p.GetWordExportNotes(), 0);
    EXPECT_EQ(p.GetAutoSave(), 0);
    EXPECT_EQ(p.GetPrintHiddenItems(), 1);
    EXPECT_EQ(p.GetPrintNotes(), 0);
    EXPECT_EQ(p.GetSaveFolder(), 0);
    EXPECT_EQ(p.GetDataFolder(), "/docs/B");
}

TEST_F(PreferencesTest, StoredValuesOutOfRangeAreClamped) {
    // get is a pointer to a const getter, so one loop can check different fields; (p.*c.get)()
    // calls it on the freshly loaded record.
    struct Case { const char* name; int32_t stored; int32_t (CPreferences::*get)() const; int32_t expected; };
    const Case cases[] = {
        {"Save folder", 7, &CPreferences::GetSaveFolder, 1},
        {"Save folder", -3, &CPreferences::GetSaveFolder, 0},
        {"Word export", 9, &CPreferences::GetWordExport, 1},
        {"Auto-save", 1000, &CPreferences::GetAutoSave, 60},
        {"Auto-save", -5, &CPreferences::GetAutoSave, 0},
        {"Create new", 5, &CPreferences::GetCreateNew, 5},  // flags are kept as stored
    };
    // Each case writes into the same section, so a later case with the same name overwrites the
    // earlier one. A new CPreferences per case keeps one load's values from the next. Examples:
    // Auto-save 1000 reads 60, -5 reads 0, and Save folder 7 reads 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings_.WriteInt(kPrefsA, c.name, c.stored);
        CPreferences p;
        p.Load(settings_, kUserA, "/d");
        EXPECT_EQ((p.*c.get)(), c.expected);
    }
}

TEST_F(PreferencesTest, SettersAndCopyKeepTheRanges) {
    CPreferences p;
    // The setters clamp as Load does: 61 becomes 60, 2 becomes 1 and -1 becomes 0. Copy assignment
    // and copy construction then carry the clamped values and the folder over.
    p.SetAutoSave(61);
    EXPECT_EQ(p.GetAutoSave(), 60);
    p.SetSaveFolder(2);
    EXPECT_EQ(p.GetSaveFolder(), 1);
    p.SetWordExport(-1);
    EXPECT_EQ(p.GetWordExport(), 0);
    p.SetDataFolder("/x");
    p.SetPrintNotes(1);
    CPreferences copy;
    copy = p;
    EXPECT_EQ(copy.GetAutoSave(), 60);
    EXPECT_EQ(copy.GetSaveFolder(), 1);
    EXPECT_EQ(copy.GetDataFolder(), "/x");
    EXPECT_EQ(copy.GetPrintNotes(), 1);
    CPreferences constructed(p);
    EXPECT_EQ(constructed.GetDataFolder(), "/x");
}

TEST_F(PreferencesTest, SaveThenLoadGivesEveryFieldBackAndWritesEveryName) {
    CPreferences p;
    platform::LogFont f;
    f.height = -20;
    f.weight = 700;
    f.SetFaceName("Carlito");
    p.SetListFont(f);
    f.italic = 1;
    p.SetOutlineFont(f);
    p.SetDataFolder("/data/A");
    p.SetSaveFolder(1); p.SetCreateNew(0); p.SetAutoChecking(1); p.SetPasteInSingleNode(1);
    p.SetAutoSave(15); p.SetMoveToArchive(1); p.SetWordExport(1); p.SetWordExportNotes(1);
    p.SetPrintHiddenItems(0); p.SetPrintNotes(1);
    ASSERT_TRUE(p.Save(settings_, kUserA, "/default"));

    QStringList expectedNames;
    // The names Save must write are the configuration table entries whose section is
    // "Preferences". There are exactly 13, and the store's value names under user A's key must
    // equal this sorted list, in this order.
    for (const auto& e : config::ConfigurationTable()) {
        if (QStringView(e.section) == u"Preferences") expectedNames << QString::fromUtf16(e.name);
    }
    expectedNames.sort();
    EXPECT_EQ(expectedNames.size(), 13);
    EXPECT_EQ(store_.ValueNames(settings_.KeyPath(kPrefsA)), expectedNames);

    CPreferences back;
    back.Load(settings_, kUserA, "/default");
    EXPECT_EQ(back.GetListFont(), p.GetListFont());
    EXPECT_EQ(back.GetOutlineFont(), p.GetOutlineFont());
    EXPECT_EQ(back.GetDataFolder(), "/data/A");
    EXPECT_EQ(back.GetSaveFolder(), 1);
    EXPECT_EQ(back.GetCreateNew(), 0);
    EXPECT_EQ(back.GetAutoChecking(), 1);
    EXPECT_EQ(back.GetPasteInSingleNode(), 1);
    EXPECT_EQ(back.GetAutoSave(), 15);
    EXPECT_EQ(back.GetMoveToArchive(), 1);
    EXPECT_EQ(back.GetWordExport(), 1);
    EXPECT_EQ(back.GetWordExportNotes(), 1);
    EXPECT_EQ(back.GetPrintHiddenItems(), 0);
    EXPECT_EQ(back.GetPrintNotes(), 1);
}

TEST_F(PreferencesTest, AMissingOrEmptyPathBecomesTheDefaultFolderAndIsSavedAsSuch) {
    CPreferences p;
    p.Load(settings_, kUserA, "/docs/A");
    // Save writes the folder into "Path" even when it is only the default. Reading it with "?" as
    // the fallback shows that the value really exists.
    ASSERT_TRUE(p.Save(settings_, kUserA, "/docs/A"));
    EXPECT_EQ(settings_.GetString(kPrefsA, "Path", "?"), "/docs/A");

    // An empty stored Path counts as missing, so the next Load takes its own default, "/docs/A2",
    // and not the empty text.
    settings_.WriteString(kPrefsA, "Path", "");
    p.Load(settings_, kUserA, "/docs/A2");
    EXPECT_EQ(p.GetDataFolder(), "/docs/A2");
}

TEST_F(PreferencesTest, AFontOfAnotherSizeReadsAsTheDefault) {
    CPreferences p;
    platform::LogFont custom;
    custom.SetFaceName("Custom");
    p.SetOutlineFont(custom);
    p.SetListFont(custom);
    // Each byte count is a binary value of a size the font record does not take, and the List font
    // value is a string, not binary. Both read as the defaults and replace the custom font set
    // before.
    for (int size : {0, 60, 91, 93, 184}) {
        settings_.WriteBinary(kPrefsA, "Outline font", QByteArray(size, '\x01'));
        settings_.WriteString(kPrefsA, "List font", "not binary");
        p.Load(settings_, kUserA, "/d");
        EXPECT_EQ(p.GetOutlineFont(), CPreferences::DefaultOutlineFont()) << size;
        EXPECT_EQ(p.GetListFont(), CPreferences::DefaultListFont()) << size;
    }
}

TEST(DefaultOutlineFont, IsElevenPointCalibriAtTheScreenResolution) {
    // The height is minus eleven points converted at the given dpi and rounded to the nearest
    // pixel: 11*96/72 = 14.67 gives -15, 11*120/72 = 18.33 gives -18, and 11*144/72 = 22 gives
    // -22.
    const platform::LogFont at96 = CPreferences::DefaultOutlineFont(96);
    EXPECT_EQ(at96.height, -15);
    EXPECT_EQ(CPreferences::DefaultOutlineFont(120).height, -18);  // 18.33 rounds down
    EXPECT_EQ(CPreferences::DefaultOutlineFont(144).height, -22);
    EXPECT_EQ(at96.weight, 0);
    EXPECT_EQ(at96.outPrecision, 4);
    EXPECT_EQ(at96.quality, 2);
    EXPECT_EQ(at96.pitchAndFamily, 34);
    EXPECT_EQ(at96.FaceNameString(), "Calibri");
}

TEST(VersionText, LeavesOutABuildOfZero) {
    // Major and minor always show, and a build of 0 is left out; "10.12" shows that the parts are
    // not padded.
    EXPECT_EQ(config::FormatVersionText(3, 0, 0), "3.0");
    EXPECT_EQ(config::FormatVersionText(3, 0, 2), "3.0.2");
    EXPECT_EQ(config::FormatVersionText(10, 12, 0), "10.12");
    EXPECT_FALSE(config::GetVersionText().isEmpty());
}

TEST(WorkspaceValues, DefaultsAndRoundTrip) {
    platform::MemorySettingsStore store;
    CAppSettings settings(store);
    // With nothing stored these are the fallbacks. After the setters, the raw store holds the
    // direction under the workspace key, and the user ID reads back unchanged, slash included.
    EXPECT_EQ(config::GetSyncDirection(settings), 0);
    EXPECT_EQ(config::GetSyncDefaultDirection(settings), 0);
    EXPECT_EQ(config::GetFirstSync(settings), 1);
    EXPECT_EQ(config::GetApplicationLook(settings), 215);
    EXPECT_EQ(config::GetCurrentUserID(settings), "");
    config::SetSyncDirection(settings, 2);
    config::SetCurrentUserID(settings, "a/b");
    EXPECT_EQ(store.ReadInt("Software\\Varnholt\\Orvelle\\Workspace", "SyncDirection"), 2);
    EXPECT_EQ(config::GetCurrentUserID(settings), "a/b");
}

TEST(SaveFlags, ScopesPutBackWhatTheyFoundAndTouchOnlyTheirOwnFlags) {
    config::SaveFlags flags, other;
    EXPECT_FALSE(flags.IsSilentSave());
    EXPECT_TRUE(flags.IsRefreshListAfterSave());
    {
        // Each scope sets its own flag on construction and puts back what it found when it ends.
        config::SilentSaveScope silent(&flags);
        config::NoListRefreshScope quiet(&flags);
        EXPECT_TRUE(flags.IsSilentSave());
        EXPECT_FALSE(flags.IsRefreshListAfterSave());
        {
            // The inner scope finds the flag already set and restores true, not false, so the
            // outer scope still reads silent afterwards.
            config::SilentSaveScope nested(&flags);
        }
        EXPECT_TRUE(flags.IsSilentSave());
        EXPECT_FALSE(other.IsSilentSave()) << "another application's flags";
        EXPECT_TRUE(other.IsRefreshListAfterSave());
        // A null flags pointer is accepted, and the scope then touches nothing.
        config::SilentSaveScope none(nullptr);  // a host without documents
    }
    EXPECT_FALSE(flags.IsSilentSave());
    EXPECT_TRUE(flags.IsRefreshListAfterSave());
}

}  // namespace
