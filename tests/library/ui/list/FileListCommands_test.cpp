/*
 * Tests the file list's commands against a real data folder holding two outlines, a template and a
 * conflict. FakeDocuments takes the place of the open documents and records each request as a line
 * of text, so a test can check what was saved, closed or opened and in which order;
 * ScriptedPrompter answers questions from a queue and keeps the texts shown, and askName answers
 * name prompts from name_ while logging the caption. Each test drives a FileListCommands built
 * over these and compares the returned CommandResult, the files on disk and their headers.
 */
#include "library/ui/list/FileListCommands.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

#include "ListFixture.h"
#include "library/CFileTreeRoot.h"
#include "platform/Prompter.h"
#include "storage/COutlineDatabase.h"

namespace {

using namespace filelist;
using listtest::DataFolder;
using platform::PromptAnswer;

// Records what the commands asked of the open documents; paths in failSave refuse to save.
struct FakeDocuments : FileListDocuments {
    // A false return tells the command the document could not be saved; any path listed in
    // failSave fails.
    bool SaveIfModified(const QString& path) override {
        calls << "save-if-modified " + path;
        return !failSave.contains(path);
    }
    bool SaveIfOpen(const QString& path) override {
        calls << "save-if-open " + path;
        return !failSave.contains(path);
    }
    void CloseWithoutSaving(const QString& path) override { calls << "close " + path; }
    void Open(const QString& path) override { calls << "open " + path; }
    void NewDocument(const QString& folder, bool isTemplate) override {
        calls << QString("new %1 %2").arg(folder, isTemplate ? "template" : "outline");
    }
    void CategoryChanged(const QString& path, const QString& category) override {
        calls << "category " + path + " " + category;
    }
    QStringList calls;
    QStringList failSave;
};

struct Header {
    QString title, category, uid;
};
// Reads a file's title, category and DocUID; a file that does not open gives an empty Header.
Header HeaderOf(const QString& path) {
    COutlineDatabase db;
    if (!db.Open(path, 0)) return {};
    return {db.GetTitle(), db.GetCategory(), db.GetDocUID()};
}

class FileListCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        data_.write({"Notes.orv", "Notes", "Home"});
        data_.write({"Work.orv", "Work list", "Work"});
        data_.write({"Plan.ort", "Plan", "Home"});
        data_.write({"Conflicts/Clash.orv", "Clash", "Home"});
        // Distinct DocUIDs, so copies and deletions can be told apart.
        librarytest::writeFile(data_.path("Work.orv"), librarytest::outlineXml("Work list", "Work", "00010AFF00000002"));
        data_.build({});
        // Logging the bulk brackets into the same list shows where a bulk operation starts and
        // ends relative to the saves and closes inside it.
        commands_.onBulk = [this](bool on) { docs_.calls << (on ? "bulk on" : "bulk off"); };
    }
    // Both helpers dereference without a check, so the file must be listed in the roots.
    const CTreeData& info(const QString& name) { return *data_.roots().FindFile(data_.path(name)); }
    CFileTreeRoot& rootOf(const QString& name) { return *data_.roots().FindRootOf(data_.path(name)); }
    // Takes the place of the name dialog: logs caption and initial text and returns name_, where
    // nullopt acts as a cancel.
    std::optional<QString> askName(const QString& caption, const QString& initial) {
        asked_ << caption + ": " + initial;
        return name_;
    }

    DataFolder data_;
    FakeDocuments docs_;
    platform::ScriptedPrompter prompter_;  // the commands' questions and messages
    QStringList asked_;
    std::optional<QString> name_;
    // Declared after the members it refers to, so data_, docs_ and prompter_ are built before
    // commands_.
    FileListCommands commands_{data_.roots(), docs_, prompter_,
                               [this](const QString& c, const QString& i) { return askName(c, i); }};
};

TEST_F(FileListCommandsTest, RenameGivesTitleAndFileNameAndSelectsIt) {
    // Title and file name both lose the outer spaces, and only the file name loses the colon:
    // title Trip: June, file Trip June.orv.
    name_ = "  Trip: June  ";
    EXPECT_EQ(commands_.Rename(info("Notes.orv"), rootOf("Notes.orv")), (CommandResult{true, data_.path("Trip June.orv")}));
    EXPECT_EQ(asked_, QStringList{"Rename File Title: Notes"});
    EXPECT_FALSE(QFile::exists(data_.path("Notes.orv")));
    EXPECT_EQ(HeaderOf(data_.path("Trip June.orv")).title, "Trip: June");

    // A cancel, a name that is blank once trimmed, and the current title each give an empty result
    // and leave the file in place.
    for (const std::optional<QString>& answer : {std::optional<QString>(), std::optional<QString>("   "),
                                                 std::optional<QString>("Trip: June")}) {
        name_ = answer;
        EXPECT_EQ(commands_.Rename(info("Trip June.orv"), rootOf("Trip June.orv")), CommandResult{})
            << "cancelled, blank or unchanged";
    }
    EXPECT_TRUE(QFile::exists(data_.path("Trip June.orv")));
}

TEST_F(FileListCommandsTest, DuplicateCopiesUnderTheTrimmedNameAfterSavingTheOpenDocument) {
    name_ = "  Copy  ";
    // Duplicate first saves the open document if it is modified, then copies the file under the
    // trimmed name with that name as its title.
    EXPECT_EQ(commands_.Duplicate(info("Work.orv"), rootOf("Work.orv")), (CommandResult{true, data_.path("Copy.orv")}));
    EXPECT_EQ(asked_, QStringList{"Duplicate File: Work"});
    EXPECT_EQ(docs_.calls, QStringList{"save-if-modified " + data_.path("Work.orv")});
    const Header copy = HeaderOf(data_.path("Copy.orv"));
    EXPECT_EQ(copy.title, "Copy");
    EXPECT_EQ(copy.uid, "00010AFF00000002") << "a duplicate keeps the DocUID";

    name_ = "  ";
    EXPECT_EQ(commands_.Duplicate(info("Work.orv"), rootOf("Work.orv")), CommandResult{});
    name_ = "Other";
    // A refused save stops the copy and gives an empty result.
    docs_.failSave << data_.path("Work.orv");
    EXPECT_EQ(commands_.Duplicate(info("Work.orv"), rootOf("Work.orv")), CommandResult{});
    EXPECT_FALSE(QFile::exists(data_.path("Other.orv"))) << "a document that cannot be saved is not copied";
}

TEST_F(FileListCommandsTest, DeleteAsksClosesAndRemoves) {
    // No leaves the file and makes no document calls; Yes closes the document without saving,
    // removes the file and records its DocUID in DeletedFiles.xml.
    prompter_.Push(PromptAnswer::No);
    EXPECT_EQ(commands_.Delete(info("Notes.orv")), CommandResult{});
    EXPECT_TRUE(QFile::exists(data_.path("Notes.orv")));
    EXPECT_TRUE(docs_.calls.isEmpty());

    prompter_.Push(PromptAnswer::Yes);
    EXPECT_EQ(commands_.Delete(info("Work.orv")), (CommandResult{true, {}}));
    EXPECT_EQ(prompter_.Texts(), (std::vector<QString>{"Are you sure you want to delete \"Notes\"?",
                                                       "Are you sure you want to delete \"Work list\"?"}));
    // Asked() keeps each question's icon; index 1 is the second, confirmed question.
    EXPECT_EQ(prompter_.Asked()[1].icon, platform::PromptIcon::Question);
    EXPECT_EQ(docs_.calls, QStringList{"close " + data_.path("Work.orv")});
    EXPECT_FALSE(QFile::exists(data_.path("Work.orv")));
    EXPECT_TRUE(librarytest::readFile(data_.path("DeletedFiles.xml")).contains("00010AFF00000002"));
}

TEST_F(FileListCommandsTest, AFileThatCannotBeHandledIsNamedAndLeftAsItWas) {
    // The list still shows Notes, but its file no longer reads: each command fails on it,
    // says so naming the file, and leaves the folder as it was.
    struct Case {
        const char* name;
        std::function<void()> run;
        const char* message;
    };
    const QString notes = data_.path("Notes.orv");
    const Case cases[] = {
        {"rename", [&] { name_ = "Trip"; commands_.Rename(info("Notes.orv"), rootOf("Notes.orv")); }, "could not be renamed"},
        {"duplicate", [&] { name_ = "Copy"; commands_.Duplicate(info("Notes.orv"), rootOf("Notes.orv")); }, "could not be copied"},
        {"delete", [&] { prompter_.Push(PromptAnswer::Yes); commands_.Delete(info("Notes.orv")); }, "could not be deleted"},
        {"delete several",
         [&] { prompter_.Push(PromptAnswer::Yes); commands_.DeleteSeveral({&info("Notes.orv")}); }, "could not be deleted"},
        {"save as template", [&] { commands_.SaveAsTemplate(info("Notes.orv")); }, "could not be copied"},
        {"category", [&] { commands_.ChangeCategory({&info("Notes.orv")}, "Work"); }, "could not be changed"},
        {"drop on templates", [&] { commands_.Drop({notes}, *data_.roots().FindRoot(RootKind::Templates), std::nullopt); },
         "could not be"},
    };
    // A truncated document that no longer reads, which every command must fail on.
    const QByteArray broken = "<OrvelleDoc><Header><Title>Notes";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rewritten each round so that one command's attempt cannot affect the next.
        librarytest::writeFile(notes, broken);
        const QStringList before = QDir(data_.path("")).entryList(QDir::Files);
        prompter_.Clear();
        c.run();
        // The last message must name the failure and the file with native separators, and neither
        // the file's bytes nor the folder listing may change.
        ASSERT_FALSE(prompter_.Texts().empty());
        const QString said = prompter_.Texts().back();
        EXPECT_TRUE(said.contains(c.message)) << said.toStdString();
        EXPECT_TRUE(said.contains(QDir::toNativeSeparators(notes))) << said.toStdString();
        EXPECT_EQ(librarytest::readFile(notes), broken);
        EXPECT_EQ(QDir(data_.path("")).entryList(QDir::Files), before);
    }
}

TEST_F(FileListCommandsTest, TheDeleteCommandFitsTheSelection) {
    struct Case {
        const char* name;
        std::vector<QString> files;
        int rows;
        PromptAnswer answer;
        QString asked;
        QStringList gone;
    };
    // rows counts every selected row while files holds only the file rows: with no file the
    // command only asks for one, and the question counts files, so three rows with one root give
    // "these 2 files".
    const Case cases[] = {
        {"nothing selected", {}, 0, PromptAnswer::Ok, "Please select a file!", {}},
        {"a root row", {}, 1, PromptAnswer::Ok, "Please select a file!", {}},
        {"one file, No", {"Notes.orv"}, 1, PromptAnswer::No, "Are you sure you want to delete \"Notes\"?", {}},
        {"several, No", {"Notes.orv", "Plan.ort"}, 2, PromptAnswer::No,
         "Are you sure you want to delete these 2 files?", {}},
        // The question counts the files, not the rows.
        {"several with a root row", {"Notes.orv", "Plan.ort"}, 3, PromptAnswer::Yes,
         "Are you sure you want to delete these 2 files?", {"Notes.orv", "Plan.ort"}},
    };
    for (const Case& c : cases) {
        prompter_.Clear();
        docs_.calls.clear();
        prompter_.Push(c.answer);
        std::vector<const CTreeData*> files;
        for (const QString& f : c.files) files.push_back(&info(f));
        commands_.DeleteSelection(files, c.rows);
        EXPECT_EQ(prompter_.Texts(), std::vector<QString>{c.asked}) << c.name;
        for (const QString& f : c.files) EXPECT_EQ(QFile::exists(data_.path(f)), !c.gone.contains(f)) << c.name;
    }
    // Calls build up over all rounds, yet only the Yes case did any work: deleting several runs as
    // one bulk operation closing each document in turn.
    EXPECT_EQ(docs_.calls, (QStringList{"bulk on", "close " + data_.path("Notes.orv"), "close " + data_.path("Plan.ort"),
                                        "bulk off"}));
}

TEST_F(FileListCommandsTest, TemplatesAndOutlinesFromEachOther) {
    // Save as template copies the outline to a .ort with a new DocUID and the outline's category,
    // leaving the outline in place; a second copy lands beside the first as Wo-1.ort.
    EXPECT_EQ(commands_.SaveAsTemplate(info("Work.orv")), (CommandResult{true, {}}));
    Header t = HeaderOf(data_.path("Work.ort"));
    EXPECT_EQ(t.title, "Work list");
    EXPECT_EQ(t.category, "Work") << "the template keeps the outline's category";
    EXPECT_NE(t.uid, "00010AFF00000002");
    EXPECT_TRUE(QFile::exists(data_.path("Work.orv")));
    commands_.SaveAsTemplate(info("Work.orv"));
    EXPECT_TRUE(QFile::exists(data_.path("Wo-1.ort"))) << "a second one beside the first";

    // New from template writes Plan.orv with the given category, opens it, and keeps the template.
    EXPECT_EQ(commands_.NewFromTemplate(info("Plan.ort"), "Errands"), (CommandResult{true, {}}));
    const Header o = HeaderOf(data_.path("Plan.orv"));
    EXPECT_EQ(o.category, "Errands");
    EXPECT_EQ(docs_.calls, QStringList{"open " + data_.path("Plan.orv")});
    EXPECT_TRUE(QFile::exists(data_.path("Plan.ort")));

    docs_.calls.clear();
    // New only asks the document side for a new document in the root's folder; both calls here use
    // the folder read from the outlines root.
    commands_.New(*data_.roots().FindRoot(RootKind::Templates));
    commands_.New(*data_.roots().FindRoot(RootKind::Outlines));
    const QString folder = data_.roots().FindRoot(RootKind::Outlines)->GetFolder();
    EXPECT_EQ(docs_.calls, (QStringList{"new " + folder + " template", "new " + folder + " outline"}));
}

TEST_F(FileListCommandsTest, CategoryChangesOnlyWhatDiffers) {
    // Only Notes has a different category, so only it gets the CategoryChanged call, the Modified
    // 1 mark in its file and the new category in the listing.
    EXPECT_EQ(commands_.ChangeCategory({&info("Notes.orv"), &info("Work.orv")}, "Work"), (CommandResult{true, {}}));
    EXPECT_EQ(docs_.calls, QStringList{"category " + data_.path("Notes.orv") + " Work"});
    EXPECT_EQ(HeaderOf(data_.path("Notes.orv")).category, "Work");
    EXPECT_EQ(info("Notes.orv").GetCategory(), "Work") << "the library shows the file as it is now";
    EXPECT_TRUE(librarytest::readFile(data_.path("Notes.orv")).contains("<Modified>1</Modified>"));
    EXPECT_TRUE(librarytest::readFile(data_.path("Work.orv")).contains("<Modified>0</Modified>")) << "left alone";
}

TEST_F(FileListCommandsTest, DropsSaveOpenFilesFirstAndSelectASingleResult) {
    CFileTreeRoot& outlines = *data_.roots().FindRoot(RootKind::Outlines);
    CFileTreeRoot& templates = *data_.roots().FindRoot(RootKind::Templates);
    // A single drop with a filter copies the template under that category and returns the new path
    // to select.
    EXPECT_EQ(commands_.Drop({data_.path("Plan.ort")}, outlines, "Work"), (CommandResult{true, data_.path("Plan.orv")}));
    EXPECT_EQ(HeaderOf(data_.path("Plan.orv")).category, "Work");

    docs_.calls.clear();
    docs_.failSave << data_.path("Notes.orv");
    // Several sources run as one bulk operation, each open document saved first; a source whose
    // save fails is skipped while the rest are moved, and the result names no path to select.
    EXPECT_EQ(commands_.Drop({data_.path("Notes.orv"), data_.path("Work.orv")}, templates, std::nullopt),
              (CommandResult{true, {}}));
    EXPECT_EQ(docs_.calls, (QStringList{"bulk on", "save-if-open " + data_.path("Notes.orv"),
                                        "save-if-open " + data_.path("Work.orv"), "bulk off"}));
    EXPECT_TRUE(QFile::exists(data_.path("Notes.orv"))) << "skipped: its document could not be saved";
    EXPECT_FALSE(QFile::exists(data_.path("Work.orv")));
    EXPECT_TRUE(QFile::exists(data_.path("Work.ort")));

    // A conflict dragged back to outlines moves to Clash.orv and is selected.
    EXPECT_EQ(commands_.Drop({data_.path("Conflicts/Clash.orv")}, outlines, std::nullopt),
              (CommandResult{true, data_.path("Clash.orv")}));
    // A drop on the conflicts root still returns true but leaves the file where it was.
    EXPECT_EQ(commands_.Drop({data_.path("Notes.orv")}, *data_.roots().FindRoot(RootKind::Conflicts), std::nullopt),
              (CommandResult{true, {}}));
    EXPECT_TRUE(QFile::exists(data_.path("Notes.orv")));
}

TEST(FileListCommands, ConflictMessageSpeaksOfTheHandheldAndSyncAndEndsWithTwoLineBreaks) {
    // Fixes the exact text, the two trailing line breaks included, and the loop below checks it
    // names no other device or sync product.
    EXPECT_EQ(ConflictMessage(),
              "The conflicts folder holds outlines that were changed on both the desktop and the handheld. "
              "Outlines in the Conflicts folder do not synchronize, and might be over-written the next time you "
              "sync. Before making changes, please drag this outline to a different folder.\n\n");
    for (const char* other : {"Palm", "HotSync"}) EXPECT_FALSE(ConflictMessage().contains(other)) << other;
}

}  // namespace
