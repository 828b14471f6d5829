// `orvelle --find` run as a script runs it: the program itself in a home of its own with
// two users, each with a small library; its output lines, messages and status for a table
// of command lines.

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "config/CAppSettings.h"
#include "config/CPreferences.h"
#include "config/ConfigTable.h"
#include "library/LibraryFixture.h"
#include "platform/QtSettingsStore.h"
#include "sync/CUserItem.h"
#include "sync/CUserList.h"

namespace {

// Builds the text of an outline file: the given title, a fixed Unfiled category and the item
// elements, inside one OrvelleDoc root.
QByteArray Outline(const QByteArray& title, const QByteArray& items) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OrvelleDoc><Version>1.0</Version><Header><Title>" + title +
           "</Title><Category>Unfiled</Category></Header><OutlineItems>" + items + "</OutlineItems></OrvelleDoc>\n";
}

// One item element; indent sets its depth (0 at the top, 1 under the item before it), and note
// fills the Note element, which the search also matches.
QByteArray Item(int indent, const QByteArray& text, const QByteArray& note = {}) {
    return "<Item><Id>0</Id><Indent>" + QByteArray::number(indent) +
           "</Indent><Checked>0</Checked><Expanded>1</Expanded><Deleted>0</Deleted><Text>" + text + "</Text><Note>" +
           note + "</Note><Drawing></Drawing></Item>";
}

class FindCommandTest : public ::testing::Test {
protected:
    // HOME and XDG_CONFIG_HOME point into the temporary home, so the settings and Bob's default
    // folder land there; each QProcess started later inherits these variables.
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        qputenv("HOME", home_.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home_.path() + "/.config").toUtf8());
        platform::QtSettingsStore store;
        CAppSettings settings(store);
        CUserList users(settings);
        CUserItem* ann = users.CreateUser("Ann", "ann-handheld");
        CUserItem* bob = users.CreateUser("Bob", "bob-handheld");
        ASSERT_TRUE(ann && bob);
        // Ann keeps her outlines in a folder of her choosing; Bob in his default one.
        ann_ = home_.path() + "/Ann's outlines";
        // The Conflicts subfolder holds a second Garden.orv; the expected output lists its hits
        // after those of the main folder.
        QDir().mkpath(ann_ + "/Conflicts");
        CPreferences prefs;
        prefs.Load(settings, ann->GetUserKeyName(), ann->GetDefaultDataFolder());
        prefs.SetDataFolder(ann_);
        ASSERT_TRUE(prefs.Save(settings, ann->GetUserKeyName(), ann->GetDefaultDataFolder()));
        // Ann becomes the current user, so a command line without --user searches her folder.
        ASSERT_TRUE(config::SetCurrentUserID(settings, ann->GetDeviceID()));
        bob_ = bob->GetDefaultDataFolder();
        // Flushed here so that the separate process reads the users, Ann's folder and the current
        // user from disk.
        ASSERT_TRUE(store.Flush());

        // The &#13; and newline put a line break inside one item's text; the expected hit prints
        // it as a backslash and n on one output line.
        Write(ann_ + "/Garden.orv", Outline("Garden", Item(0, "Tomatoes") + Item(1, "Cherry tomato&#13;\nred", "water")));
        // The .ort file is a template; it is searched only with --templates, as the "plan" cases
        // show.
        Write(ann_ + "/Plan.ort", Outline("Plan", Item(0, "tomato plan")));
        Write(ann_ + "/Conflicts/Garden.orv", Outline("Garden", Item(0, "Other") + Item(0, "old tomato")));
        // Cutting the last 20 bytes leaves XML that does not parse, so its title and item, both
        // "tomato", never match; the file only yields the broken message on standard error.
        Write(ann_ + "/broken.orv", Outline("tomato", Item(0, "tomato")).chopped(20));
        Write(bob_ + "/Bob.orv", Outline("Bob", Item(0, "Bob's tomato")));
    }

    static void Write(const QString& path, const QByteArray& bytes) { ASSERT_TRUE(librarytest::writeFile(path, bytes)); }

    QTemporaryDir home_;
    QString ann_, bob_;
};

TEST_F(FindCommandTest, PrintsEveryHitAsFileItemAndTextWithGrepsStatus) {
    struct Case {
        const char* name;
        QStringList args;
        QString out;  // {A} stands for Ann's folder, {B} for Bob's
        QString err;
        int status;
    };
    // Every search of Ann's library meets broken.orv, so this message is expected in each of her
    // cases, even with status 0; Bob's library gives no error.
    const QString broken = "{A}/broken.orv: cannot read outline\n";
    // Status 0 when something matched, 1 when nothing did, 2 for a usage or user error. Words
    // match regardless of case, and every word must occur in the item's text or note.
    const std::vector<Case> cases = {
        {"the current user's outlines, conflicts last",
         {"tomato"},
         "{A}/Garden.orv:1: Tomatoes\n{A}/Garden.orv:2: Cherry tomato\\nred\n{A}/Conflicts/Garden.orv:2: old tomato\n",
         broken, 0},
        {"several words, one in the note", {"WATER", "tomato"}, "{A}/Garden.orv:2: Cherry tomato\\nred  [Note: water]\n",
         broken, 0},
        {"words in one argument", {"water tomato"}, "{A}/Garden.orv:2: Cherry tomato\\nred  [Note: water]\n", broken, 0},
        {"templates when asked",
         {"plan", "--templates"},
         "{A}/Plan.ort:0: Plan\n{A}/Plan.ort:1: tomato plan\n",
         broken, 0},
        {"a title is item 0", {"garden"}, "{A}/Garden.orv:0: Garden\n{A}/Conflicts/Garden.orv:0: Garden\n", broken, 0},
        {"another user's library", {"--user", "Bob", "tomato"}, "{B}/Bob.orv:1: Bob's tomato\n", "", 0},
        {"no hits", {"zucchini"}, "", broken, 1},
        {"no such user", {"tomato", "--user", "Carl"}, "", "orvelle: no user named \"Carl\" (users: Ann, Bob)\n", 2},
        {"no words", {"--user", "Bob"}, "", "usage: orvelle --find WORDS... [--user NAME] [--templates]\n", 2},
        {"an unknown option", {"tomato", "--all"}, "", "usage: orvelle --find WORDS... [--user NAME] [--templates]\n",
         2},
    };
    for (const Case& c : cases) {
        QProcess program;
        program.start(ORVELLE_PROGRAM, QStringList{"--find"} + c.args);
        ASSERT_TRUE(program.waitForFinished(30000)) << c.name;
        // Puts the real folder paths in place of {A} and {B} in the expected text.
        auto fill = [&](QString s) { return s.replace("{A}", ann_).replace("{B}", bob_); };
        EXPECT_EQ(QString::fromUtf8(program.readAllStandardOutput()).toStdString(), fill(c.out).toStdString()) << c.name;
        EXPECT_EQ(QString::fromUtf8(program.readAllStandardError()).toStdString(), fill(c.err).toStdString()) << c.name;
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << c.name;
        EXPECT_EQ(program.exitCode(), c.status) << c.name;
    }
}

TEST_F(FindCommandTest, AMissingLibraryIsAnError) {
    // With Ann's folder gone, the search reports the missing library and exits with 2 rather than
    // 1 for no hits.
    QDir(ann_).removeRecursively();
    QProcess program;
    program.start(ORVELLE_PROGRAM, {"--find", "tomato"});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.readAllStandardOutput(), "");
    EXPECT_EQ(QString::fromUtf8(program.readAllStandardError()).toStdString(),
              ("orvelle: the library of Ann is missing: " + ann_ + "\n").toStdString());
    EXPECT_EQ(program.exitCode(), 2);
}

}  // namespace
