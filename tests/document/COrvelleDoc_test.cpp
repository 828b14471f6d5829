/*
 * Tests the outline document through a DocumentFixture that provides a fake host, the document
 * template, a data folder and scripted prompts. The cases cover new and opened documents, the
 * modified flag, saving new and saved outlines under free file names, and the question on closing.
 * They also cover batch saves, saves held back during a sync, the filing cabinet, SaveTo, category
 * changes, Save As Template and following files the library renames or moves. Documents come from
 * the fixture or are adopted by its template, and most cases build their own fixture so files and
 * answers never carry over. The host records list refreshes, recent files, reopen requests and
 * held documents, which the cases read back.
 */
#include <gtest/gtest.h>

#include "config/SaveFlags.h"
#include "document/DocumentTestSupport.h"
#include "model/UndoMan.h"
#include "document/DocumentLibraryObserver.h"

namespace {

using namespace doctest;
using platform::PromptAnswer;
using platform::PromptButtons;

// Cases match only the start, because the path and the rest of the message follow it.
const QString kSaveFailedPrefix = QStringLiteral("The outline could not be saved to ");

// Types text at the start of the first item, as the view does for a keystroke, and marks
// the document modified as the view does after every step.
void Type(COrvelleDoc* doc, const QString& text) {
    COutlineMan& o = doc->GetOutline();
    // BeginAction and EndAction bracket the insert as one typing step. Inserting at {0, 0} of the
    // root's first child puts the text before "First", so "Eggs " gives "Eggs First".
    o.BeginAction(UndoAction::Typing, false);
    TextPos end;
    o.InsertText(o.GetFirstChild(nullptr), TextPos{0, 0}, text, &end);
    o.EndAction();
    o.AfterChange(true);
    doc->SetModified(true);
}

QString FirstItemText(const COrvelleDoc* doc) {
    const auto* n = doc->GetOutline().GetFirstChild(nullptr);
    // Returns an empty string when the outline has no item at all.
    return n ? n->item.text.GetText() : QString();
}

// --- new and open -------------------------------------------------------------------------

TEST(NewDocument, StartsAsAnUntitledUnfiledOutlineWithOneEmptyItem) {
    DocumentFixture f;
    COrvelleDoc* doc = f.NewDoc();
    ASSERT_NE(doc, nullptr);
    // Untitled documents are numbered in creation order, so the next one is Untitled2. A new
    // outline's UID has 16 characters.
    EXPECT_EQ(doc->GetDocTitle(), "Untitled1");
    EXPECT_EQ(doc->Title(), "Untitled1");
    QString title, category;
    doc->GetOutline().GetTitle(title);
    doc->GetOutline().GetCategory(category);
    EXPECT_EQ(title, "Untitled1");
    EXPECT_EQ(category, "Unfiled");
    EXPECT_EQ(doc->GetOutline().GetDatabase()->GetDocUID().size(), 16);
    EXPECT_EQ(doc->GetOutline().GetCount(), 1);
    EXPECT_TRUE(doc->GetOutline().IsNew());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(doc->IsTemplate());
    EXPECT_FALSE(doc->IsConflict());
    EXPECT_TRUE(doc->PathName().isEmpty());
    // The title field is taken once; a later default title does not replace it.
    doc->SetDocTitle("Other");
    EXPECT_EQ(doc->GetDocTitle(), "Untitled1");
    EXPECT_EQ(f.NewDoc()->GetDocTitle(), "Untitled2");
}

TEST(OpenDocument, OpeningAnOpenFileActivatesItsWindowAndMakesNoSecondDocument) {
    DocumentFixture f;
    COrvelleDoc* first = f.OpenNewFile("Groceries.orv", "Groceries");
    ASSERT_NE(first, nullptr);
    RecordingView view;
    first->AddView(&view);

    // The "/./" path names the same file, so opening it returns the document already open and
    // activates its view once, without adding a document.
    EXPECT_EQ(f.OpenDoc(f.dataFolder + "/./Groceries.orv"), first);
    EXPECT_EQ(f.docs.Documents().size(), 1u);
    EXPECT_EQ(view.activations, 1);

    // A document made by hand and handed to the template is refused the same file too.
    auto* second = static_cast<COrvelleDoc*>(f.docs.Adopt(std::make_unique<COrvelleDoc>(f.host)));
    // Opening a file another document already holds fails, leaves this document without a path and
    // activates the first one's view a second time.
    EXPECT_FALSE(second->OpenDocument(f.Path("Groceries.orv")));
    EXPECT_EQ(view.activations, 2);
    EXPECT_TRUE(second->PathName().isEmpty());
}

TEST(OpenDocument, TakesTitleAndKindFromTheFile) {
    struct Case {
        const char* name;
        const char* file;
        bool isTemplate;
        bool isConflict;
    };
    const Case cases[] = {
        {"outline", "Plan.orv", false, false},
        {"template", "Plan.ort", true, false},
        {"template, upper-case extension", "Plan.ORT", true, false},
        {"outline in Conflicts", "Conflicts/Plan.orv", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentFixture f;
        // Being a template follows the extension regardless of case ("ORT"), and being a conflict
        // follows the file's place under Conflicts.
        COrvelleDoc* doc = f.OpenNewFile(c.file, "Summer plan");
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->IsTemplate(), c.isTemplate);
        EXPECT_EQ(doc->IsConflict(), c.isConflict);
        EXPECT_EQ(doc->GetDocTitle(), "Summer plan");
        EXPECT_EQ(doc->Title(), "Summer plan");
        EXPECT_FALSE(doc->IsModified());
        EXPECT_FALSE(doc->GetOutline().IsNew());
        EXPECT_EQ(FirstItemText(doc), "First");
    }
}

TEST(OpenDocument, AFileThatDoesNotLoadLeavesNoDocument) {
    DocumentFixture f;
    // A cut-off file and a missing file both fail to open and leave no document behind.
    ASSERT_TRUE(WriteFile(f.Path("Broken.orv"), "<OrvelleDoc><Header>"));
    EXPECT_EQ(f.OpenDoc(f.Path("Broken.orv")), nullptr);
    EXPECT_EQ(f.OpenDoc(f.Path("Missing.orv")), nullptr);
    EXPECT_TRUE(f.docs.Documents().empty());
}

// --- modified flag ------------------------------------------------------------------------

TEST(ModifiedFlag, FollowsTheOutlineExceptForAConflictsDocument) {
    DocumentFixture f;
    COrvelleDoc* plain = f.OpenNewFile("Plan.orv", "Plan");
    COrvelleDoc* conflict = f.OpenNewFile("Conflicts/Plan.orv", "Plan");
    ASSERT_TRUE(plain && conflict);

    // For an ordinary outline, OnModified alone sets and clears IsModified.
    plain->GetOutline().OnModified(true);
    EXPECT_TRUE(plain->IsModified());
    plain->GetOutline().OnModified(false);
    EXPECT_FALSE(plain->IsModified());

    Type(conflict, "edit ");
    // A Conflicts document ignores the outline's modified state, so CanClose returns true without
    // a question and leaves the file's bytes as they were.
    conflict->GetOutline().OnModified(true);
    EXPECT_FALSE(conflict->IsModified());
    const QByteArray before = ReadFile(f.Path("Conflicts/Plan.orv"));
    EXPECT_TRUE(conflict->CanClose());
    EXPECT_TRUE(f.prompts.Asked().empty()) << "a Conflicts document never asks to be saved";
    EXPECT_EQ(ReadFile(f.Path("Conflicts/Plan.orv")), before);
}

// --- saving a new outline -----------------------------------------------------------------

TEST(SaveWithTitle, ANewOutlineGetsAFreeFileNameFromItsTitleInTheDataFolder) {
    DocumentFixture f;
    f.host.prefs.currentCategory = "Work";
    // The current category is set and listed beforehand, so a new outline's header takes "Work".
    f.host.categories.Add(GenerateUID(), "Work");

    COrvelleDoc* first = f.NewDoc();
    // The file name drops the "/" while the header keeps the title as typed, so "Shop/ping list"
    // is saved as "Shopping list.orv".
    ASSERT_TRUE(first->ChangeTitle("Shop/ping list"));
    const QString initialUID = first->GetOutline().GetDatabase()->GetDocUID();
    Type(first, "Milk");
    ASSERT_TRUE(first->SaveWithTitle());

    const QString path = f.Path("Shopping list.orv");
    EXPECT_EQ(first->PathName(), path);
    EXPECT_FALSE(first->IsModified());
    EXPECT_FALSE(first->GetOutline().IsNew());
    const Header h = ReadHeader(path);
    ASSERT_TRUE(h.read);
    EXPECT_EQ(h.title, "Shop/ping list");
    EXPECT_EQ(h.category, "Work");
    EXPECT_EQ(h.modified, 1);
    EXPECT_EQ(h.uid.size(), 16);
    // The initial UID is only provisional; the first save replaces it with a new one.
    EXPECT_NE(h.uid, initialUID) << "the first save gives the outline its identity";
    EXPECT_EQ(h.items, QStringList{"Milk"});
    EXPECT_NE(f.host.roots.FindFile(path), nullptr) << "the library lists the new file";
    // The host saw exactly one list refresh and one recent-file entry, both for the new path.
    EXPECT_EQ(f.host.listRefreshes, QStringList{path});
    EXPECT_EQ(f.host.recent, QStringList{path});

    // The same title again: the name is taken, so the next one is numbered.
    COrvelleDoc* second = f.NewDoc();
    second->ChangeTitle("Shop/ping list");
    ASSERT_TRUE(second->SaveWithTitle());
    // The number replaces the end of the name so that its length stays the same: "Shopping list"
    // has 13 characters, and so has "Shopping li-1".
    EXPECT_EQ(second->PathName(), f.Path("Shopping li-1.orv"));
    EXPECT_EQ(ReadHeader(path).items, QStringList{"Milk"}) << "the first file is untouched";
    EXPECT_NE(ReadHeader(second->PathName()).uid, h.uid);
}

TEST(SaveWithTitle, TheNewFileFolderTakesPrecedenceOverTheDataFolder) {
    DocumentFixture f;
    COrvelleDoc* doc = f.NewDoc();
    doc->ChangeTitle("a/b");
    const QString folder = f.home.path() + "/elsewhere";
    doc->SetNewFileFolder(folder);
    ASSERT_TRUE(doc->SaveWithTitle());
    // Given a new-file folder, the name "ab.orv" is made there; without one, the same title goes
    // to the data folder.
    EXPECT_EQ(doc->PathName(), folder + "/ab.orv");

    COrvelleDoc* plain = f.NewDoc();
    plain->ChangeTitle("a/b");
    ASSERT_TRUE(plain->SaveWithTitle());
    EXPECT_EQ(plain->PathName(), f.Path("ab.orv"));
}

TEST(SaveWithTitle, ASavedOutlineKeepsItsFileNameWhenItsTitleChanges) {
    DocumentFixture f;
    COrvelleDoc* doc = f.OpenNewFile("Groceries.orv", "Groceries", "Unfiled", "00010AFF10203040");
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->ChangeTitle("Hardware store"));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->Title(), "Hardware store");
    // The changed title marks the document modified, so closing asks; Yes saves to the existing
    // path.
    f.prompts.Push(PromptAnswer::Yes);
    ASSERT_TRUE(doc->CanClose());

    EXPECT_EQ(doc->PathName(), f.Path("Groceries.orv"));
    const Header h = ReadHeader(f.Path("Groceries.orv"));
    EXPECT_EQ(h.title, "Hardware store");
    EXPECT_EQ(h.uid, "00010AFF10203040") << "a saved outline keeps its identity";
    // Only the original file exists afterwards, so a renamed title never causes a second file.
    EXPECT_EQ(FolderEntries(f.dataFolder), QStringList{"Groceries.orv"});
    EXPECT_EQ(f.host.roots.FindFile(f.Path("Groceries.orv"))->GetTitle(), "Hardware store");
}

TEST(SaveWithTitle, AnUnknownCategoryIsAddedToTheListOnceExceptForTemplates) {
    DocumentFixture f;
    COrvelleDoc* outline = f.OpenNewFile("Beds.orv", "Beds", "Garden");
    COrvelleDoc* templ = f.OpenNewFile("Trip.ort", "Trip", "Travel");
    ASSERT_TRUE(outline && templ);

    Type(outline, "Roses");
    ASSERT_TRUE(outline->SaveWithTitle());
    // The first save adds the unknown category and refreshes the category list once. The second
    // save adds no duplicate: the count stays 2 and the refresh count stays 1.
    ASSERT_NE(f.host.categories.FindByName("Garden"), nullptr);
    EXPECT_EQ(f.host.categoryRefreshes, 1);
    Type(outline, "Tulips");
    ASSERT_TRUE(outline->SaveWithTitle());
    EXPECT_EQ(f.host.categories.GetCount(), 2);
    EXPECT_EQ(f.host.categoryRefreshes, 1);

    // (The library lists a template's category when it reads the saved file; the document
    // itself adds none for a template.)
    Type(templ, "Passport");
    // Saving a template adds no category, so the refresh count stays 1.
    ASSERT_TRUE(templ->SaveWithTitle());
    EXPECT_EQ(f.host.categoryRefreshes, 1);
}

TEST(SaveWithTitle, TheListIsNotRefreshedWhileTheSyncHoldsRefreshesBack) {
    DocumentFixture f;
    COrvelleDoc* doc = f.NewDoc();
    // The scope holds list refreshes back on the host's save flags until the case ends.
    config::NoListRefreshScope noRefresh(&f.host.saving);
    ASSERT_TRUE(doc->SaveWithTitle());
    EXPECT_TRUE(f.host.listRefreshes.isEmpty());
    EXPECT_NE(f.host.roots.FindFile(doc->PathName()), nullptr) << "the library entry is still brought up to date";
}

TEST(SaveDocument, TheViewPutsItsSettingsIntoTheHeaderBeforeEverySave) {
    DocumentFixture f;
    COrvelleDoc* doc = f.OpenNewFile("Plan.orv", "Plan");
    RecordingView view;
    // The view writes its settings into the header just before the save, so the selected row 7 is
    // in the file. A COutlineDatabase opened on the file, where Open returns 1 on success, reads
    // it back.
    view.selectedRow = 7;
    doc->AddView(&view);
    ASSERT_TRUE(doc->SaveDocument(doc->PathName()));
    EXPECT_EQ(view.settingsWritten, 1);
    COutlineDatabase db;
    ASSERT_EQ(db.Open(f.Path("Plan.orv"), 0), 1);
    EXPECT_EQ(db.GetSelectedIndex(), 7);
    // Closing unchanged keeps the view's settings in the header, asking nothing.
    EXPECT_TRUE(doc->CanClose());
    // The close writes the view settings a second time even though nothing was asked.
    EXPECT_EQ(view.settingsWritten, 2);
    EXPECT_TRUE(f.prompts.Asked().empty());
}

// --- closing ------------------------------------------------------------------------------

TEST(CanClose, AsksAboutAModifiedDocumentAndDoesWhatTheAnswerSays) {
    struct Case {
        const char* name;
        PromptAnswer answer;
        bool closes;
        bool written;
    };
    const Case cases[] = {
        {"Yes saves and closes", PromptAnswer::Yes, true, true},
        {"No closes without saving", PromptAnswer::No, true, false},
        {"Cancel keeps the window", PromptAnswer::Cancel, false, false},
    };
    // Each answer gets a fresh fixture. Yes writes "Eggs First", while No and Cancel leave the
    // file's bytes as before. No still closes but leaves the document modified.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentFixture f;
        COrvelleDoc* doc = f.OpenNewFile("Groceries.orv", "Groceries");
        ASSERT_NE(doc, nullptr);
        const QByteArray before = ReadFile(f.Path("Groceries.orv"));
        Type(doc, "Eggs ");
        f.prompts.Push(c.answer);
        EXPECT_EQ(doc->CanClose(), c.closes);
        ASSERT_EQ(f.prompts.Asked().size(), 1u);
        // The question names the document's title, and Yes, No and Cancel are its only buttons.
        EXPECT_EQ(f.prompts.Asked()[0].text, "Save changes to Groceries?");
        EXPECT_EQ(f.prompts.Asked()[0].buttons, PromptButtons::YesNoCancel);
        if (c.written) EXPECT_EQ(ReadHeader(f.Path("Groceries.orv")).items, QStringList{"Eggs First"});
        else EXPECT_EQ(ReadFile(f.Path("Groceries.orv")), before);
        EXPECT_EQ(doc->IsModified(), !c.written);
    }
}

TEST(CanClose, ABatchSaveSavesModifiedDocumentsWithoutAsking) {
    struct Case {
        const char* name;
        // A captureless lambda that switches on one kind of batch saving on the fake host.
        void (*start)(FakeHost&);
    };
    const Case cases[] = {
        {"Save All", [](FakeHost& h) { h.saveAll = true; }},
        {"automatic save", [](FakeHost& h) { h.autoSave = true; }},
        {"sync", [](FakeHost& h) { h.sync = true; }},
        {"silent save flag", [](FakeHost& h) { h.saving.SetSilentSave(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentFixture f;
        COrvelleDoc* saved = f.OpenNewFile("Groceries.orv", "Groceries");
        COrvelleDoc* untitled = f.NewDoc();
        ASSERT_TRUE(saved && untitled);
        // An outline whose title was emptied still gets a file name.
        untitled->TakeRenamedFile(QString(), QString());
        Type(saved, "Eggs ");
        Type(untitled, "Draft");
        c.start(f.host);
        // In every batch mode, closing saves each modified document without a question. The
        // untitled one becomes "Untitled.orv" with the title "Untitled".
        EXPECT_TRUE(saved->CanClose());
        EXPECT_TRUE(untitled->CanClose());

        EXPECT_TRUE(f.prompts.Asked().empty());
        EXPECT_EQ(ReadHeader(f.Path("Groceries.orv")).items, QStringList{"Eggs First"});
        EXPECT_EQ(untitled->PathName(), f.Path("Untitled.orv"));
        EXPECT_EQ(ReadHeader(f.Path("Untitled.orv")).title, "Untitled");
        EXPECT_NE(f.host.roots.FindFile(f.Path("Untitled.orv")), nullptr);
        EXPECT_FALSE(saved->IsModified() || untitled->IsModified());
    }
}

TEST(CanClose, AFailedSaveKeepsTheDocumentOpenWithItsChanges) {
    DocumentFixture f;
    // A new outline whose folder cannot be made: a file stands where a folder should be.
    ASSERT_TRUE(WriteFile(f.home.path() + "/blocked", "x"));
    COrvelleDoc* doc = f.NewDoc();
    // The new-file folder lies below a plain file, so it cannot be created.
    doc->SetNewFileFolder(f.home.path() + "/blocked/sub");
    Type(doc, "Important");

    f.prompts.Push(PromptAnswer::Yes);
    EXPECT_FALSE(doc->CanClose());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(doc->GetOutline().IsNew());
    EXPECT_TRUE(doc->PathName().isEmpty());
    // Two questions were asked: whether to save, then the failure message with the path.
    ASSERT_EQ(f.prompts.Asked().size(), 2u);
    EXPECT_TRUE(f.prompts.Asked()[1].text.startsWith(kSaveFailedPrefix)) << f.prompts.Asked()[1].text.toStdString();
    // The template's close also goes through CanClose, so the document stays in the list.
    EXPECT_EQ(f.docs.CloseDocument(doc), false);
    EXPECT_EQ(f.docs.Documents().size(), 1u);

    // In a batch there is nobody to ask, and the answer is still "stop".
    f.host.saveAll = true;
    EXPECT_FALSE(doc->CanClose());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(FirstItemText(doc), "Important");
}

TEST(CanClose, AFailedSaveOverAnExistingFileLeavesItWhole) {
    DocumentFixture f;
    COrvelleDoc* doc = f.OpenNewFile("Groceries.orv", "Groceries", "Unfiled", "00010AFF10203040", LargeItems());
    ASSERT_NE(doc, nullptr);
    const QByteArray before = ReadFile(f.Path("Groceries.orv"));
    Type(doc, "Eggs ");
    bool closes = true;
    {
        // FileSizeLimit caps writes at 64 bytes for this block, and LargeItems makes the file
        // larger than that.
        FileSizeLimit full(64);  // as on a full disk
        f.prompts.Push(PromptAnswer::Yes);
        closes = doc->CanClose();
    }
    EXPECT_FALSE(closes);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(ReadFile(f.Path("Groceries.orv")), before);
    // The failed write leaves no partial or temporary file next to the old one.
    EXPECT_EQ(FolderEntries(f.dataFolder), QStringList{"Groceries.orv"}) << "no partial file is left";
    // Once there is room again the same answer saves.
    f.prompts.Push(PromptAnswer::Yes);
    EXPECT_TRUE(doc->CanClose());
    EXPECT_EQ(ReadHeader(f.Path("Groceries.orv")).items.value(0), "Eggs First");
}

// While a sync works on the data folder, no way of saving writes into it: the document
// stays modified, the host hears of it (and saves it later), and no failure is reported,
// because nothing failed. Closing is refused, so the changes cannot be dropped.
TEST(SaveHeld, NoSaveWritesIntoTheFolderASyncWorksOn) {
    struct Case {
        const char* name;
        // Each way of saving returns false while the data folder is held.
        bool (*save)(DocumentFixture&, COrvelleDoc*);
    };
    const Case cases[] = {
        {"Save", [](DocumentFixture&, COrvelleDoc* d) { return d->SaveWithTitle(); }},
        {"Save without a dialog", [](DocumentFixture&, COrvelleDoc* d) { return d->SaveTo(QString(), true); }},
        {"automatic save, Save All", [](DocumentFixture&, COrvelleDoc* d) { return d->SaveSilently(); }},
        {"close, answering Yes",
         [](DocumentFixture& f, COrvelleDoc* d) {
             f.prompts.Push(PromptAnswer::Yes);
             return d->CanClose();
         }},
        {"close while the sync runs",
         [](DocumentFixture& f, COrvelleDoc* d) {
             // With the host's sync flag also set, closing tries a batch save without a question.
             f.host.sync = true;
             return d->CanClose();
         }},
        {"Save As Template", [](DocumentFixture&, COrvelleDoc* d) { return d->SaveAsTemplate(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentFixture f;
        COrvelleDoc* doc = f.OpenNewFile("Groceries.orv", "Groceries");
        ASSERT_NE(doc, nullptr);
        const QByteArray before = ReadFile(f.Path("Groceries.orv"));
        Type(doc, "Eggs ");
        // The held folder is the data folder itself, which contains the document's file.
        f.host.holdFolder = f.dataFolder;

        EXPECT_FALSE(c.save(f, doc));

        EXPECT_TRUE(doc->SaveWasHeld());
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(FirstItemText(doc), "Eggs First");
        EXPECT_EQ(ReadFile(f.Path("Groceries.orv")), before);
        EXPECT_EQ(FolderEntries(f.dataFolder), QStringList{"Groceries.orv"});
        // The host was told of the held save exactly once, for this document.
        EXPECT_EQ(f.host.held, std::vector<COrvelleDoc*>{doc});
        // Some cases asked a question, but none of the texts may be a failure message.
        for (const QString& text : f.prompts.Texts()) EXPECT_FALSE(text.startsWith(kSaveFailedPrefix));
        // Once the sync has ended, the save goes through.
        f.host.holdFolder.clear();
        f.host.sync = false;
        EXPECT_TRUE(doc->SaveSilently());
        EXPECT_EQ(ReadHeader(f.Path("Groceries.orv")).items, QStringList{"Eggs First"});
    }
}

TEST(SaveHeld, AFileOutsideTheSyncsFolderSavesAsUsual) {
    DocumentFixture f;
    const QString elsewhere = f.home.path() + "/Elsewhere.orv";
    // The file lies outside the held folder, so the hold does not apply and the save writes it.
    ASSERT_TRUE(WriteFile(elsewhere, OutlineXml("Elsewhere", "Unfiled", "00010AFF10203041")));
    COrvelleDoc* doc = f.OpenDoc(elsewhere);
    ASSERT_NE(doc, nullptr);
    Type(doc, "Eggs ");
    f.host.holdFolder = f.dataFolder;
    EXPECT_TRUE(doc->SaveWithTitle());
    EXPECT_FALSE(doc->SaveWasHeld());
    EXPECT_TRUE(f.host.held.empty());
    EXPECT_EQ(ReadHeader(elsewhere).items, QStringList{"Eggs First"});
}

// --- the filing cabinet -------------------------------------------------------------------

TEST(FilingCabinet, IsSavedOnCloseWithoutAskingAndKeepsItsHiddenFile) {
    DocumentFixture f;
    const QString cabinetPath = f.Path(".FilingCabinet.xml");
    COrvelleDoc* cabinet = f.NewDoc();
    RecordingView view;
    cabinet->AddView(&view);
    // The cabinet flag and path are set before the first save. After that the title stays "Filing
    // Cabinet": SetDocTitle is ignored and ChangeTitle is refused.
    cabinet->SetFilingCabinet(true);
    cabinet->SetPathName(cabinetPath);
    ASSERT_TRUE(cabinet->SaveTo(cabinetPath, true));
    EXPECT_EQ(cabinet->Title(), "Filing Cabinet");
    cabinet->SetDocTitle("Untitled3");
    EXPECT_EQ(cabinet->GetDocTitle(), "Filing Cabinet");
    EXPECT_FALSE(cabinet->ChangeTitle("Mine"));

    Type(cabinet, "Kept item");
    // Closing saves the cabinet to its own hidden file without asking. It writes no view settings
    // and adds neither a recent-file entry nor a list refresh.
    EXPECT_TRUE(cabinet->CanClose());
    EXPECT_TRUE(f.prompts.Asked().empty());
    EXPECT_FALSE(cabinet->IsModified());
    EXPECT_EQ(cabinet->PathName(), cabinetPath);
    EXPECT_EQ(FolderEntries(f.dataFolder), QStringList{".FilingCabinet.xml"});
    const Header h = ReadHeader(cabinetPath);
    EXPECT_EQ(h.title, "Filing Cabinet");
    EXPECT_EQ(h.items, QStringList{"Kept item"});
    EXPECT_EQ(view.settingsWritten, 0) << "the cabinet keeps no view settings";
    EXPECT_TRUE(f.host.recent.isEmpty()) << "the cabinet is not a recently used file";
    EXPECT_TRUE(f.host.listRefreshes.isEmpty());

    // Save All only writes it.
    Type(cabinet, "More ");
    // With Save All the cabinet is only written again; no other file appears.
    f.host.saveAll = true;
    EXPECT_TRUE(cabinet->CanClose());
    EXPECT_EQ(ReadHeader(cabinetPath).items, QStringList{"More Kept item"});
    EXPECT_EQ(FolderEntries(f.dataFolder), QStringList{".FilingCabinet.xml"});
}

TEST(FilingCabinet, ACabinetThatCannotBeWrittenDoesNotClose) {
    DocumentFixture f;
    const QString cabinetPath = f.Path(".FilingCabinet.xml");
    COrvelleDoc* cabinet = f.NewDoc();
    cabinet->SetFilingCabinet(true);
    ASSERT_TRUE(cabinet->SaveTo(cabinetPath, true));
    const QByteArray before = ReadFile(cabinetPath);
    // The large items are typed as one string, so the write exceeds the 64-byte limit.
    Type(cabinet, LargeItems().join(' '));
    bool closes = true;
    {
        FileSizeLimit full(64);
        closes = cabinet->CanClose();
    }
    // A failed write refuses the close, keeps the changes and leaves the old file as it was.
    EXPECT_FALSE(closes);
    EXPECT_TRUE(cabinet->IsModified());
    EXPECT_EQ(ReadFile(cabinetPath), before);
}

// --- saving without a dialog --------------------------------------------------------------

TEST(SaveTo, ADocumentWithoutAFileIsNamedAfterItsWindowTitleAndNeverOverwrites) {
    DocumentFixture f;
    ASSERT_TRUE(WriteFile(f.Path("Plan.orv"), OutlineXml("Other plan", "Unfiled", "0001000000000001")));
    const QByteArray other = ReadFile(f.Path("Plan.orv"));
    COrvelleDoc* doc = f.NewDoc();
    doc->ChangeTitle("Plan: summer");
    Type(doc, "Beach");
    // "Plan.orv" already exists with other content, so the new file gets "Pl-1.orv" and the other
    // file's bytes stay the same.
    ASSERT_TRUE(doc->SaveTo(QString(), true));
    EXPECT_EQ(doc->PathName(), f.Path("Pl-1.orv"));
    EXPECT_EQ(ReadFile(f.Path("Plan.orv")), other);
    EXPECT_EQ(ReadHeader(f.Path("Pl-1.orv")).items, QStringList{"Beach"});
    EXPECT_NE(f.host.roots.FindFile(f.Path("Pl-1.orv")), nullptr);
    EXPECT_EQ(f.host.listRefreshes, QStringList{f.Path("Pl-1.orv")});
    // The wait cursor was shown once, and the depth is back to 0, so each show was balanced.
    EXPECT_EQ(f.host.waitCursors, 1);
    EXPECT_EQ(f.host.waitDepth, 0);

    // Without replace there is nowhere to save a document that has no file.
    COrvelleDoc* fresh = f.NewDoc();
    // Without replace and without a path, a document that has no file cannot be saved.
    EXPECT_FALSE(fresh->SaveTo(QString(), false));
}

TEST(SaveTo, AFailedSaveDeletesNothingThatWasThereAndReportsFailure) {
    DocumentFixture f;
    COrvelleDoc* doc = f.OpenNewFile("Groceries.orv", "Groceries", "Unfiled", "00010AFF10203040", LargeItems());
    ASSERT_NE(doc, nullptr);
    const QByteArray before = ReadFile(f.Path("Groceries.orv"));
    Type(doc, "Eggs ");
    bool saved = true;
    {
        FileSizeLimit full(64);
        // The failed SaveTo keeps the old file, the path and the modified state. It asks one
        // question, the failure message, and still brings the wait depth back to 0.
        saved = doc->SaveTo(QString(), true);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadFile(f.Path("Groceries.orv")), before) << "the old file stays as it was";
    EXPECT_EQ(FolderEntries(f.dataFolder), QStringList{"Groceries.orv"});
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->PathName(), f.Path("Groceries.orv"));
    ASSERT_EQ(f.prompts.Asked().size(), 1u);
    EXPECT_TRUE(f.prompts.Asked()[0].text.startsWith(kSaveFailedPrefix));
    EXPECT_EQ(f.host.waitDepth, 0);
}

TEST(SaveTo, AnExplicitPathIsWrittenAndBecomesThePathOnlyWithReplace) {
    DocumentFixture f;
    COrvelleDoc* doc = f.OpenNewFile("Groceries.orv", "Groceries");
    // Without replace, an explicit path only gets a copy; with replace, it becomes the document's
    // path.
    ASSERT_TRUE(doc->SaveTo(f.Path("Copy.orv"), false));
    EXPECT_TRUE(ReadHeader(f.Path("Copy.orv")).read);
    EXPECT_EQ(doc->PathName(), f.Path("Groceries.orv")) << "a copy leaves the document with its own file";
    ASSERT_TRUE(doc->SaveTo(f.Path("Moved.orv"), true));
    EXPECT_EQ(doc->PathName(), f.Path("Moved.orv"));
}

// --- categories ---------------------------------------------------------------------------

TEST(ReplaceDocCategory, FollowsARenamedOrRemovedCategory) {
    struct Case {
        const char* name;
        // Columns: the document's category, the renamed category's old and new names, and whether
        // the new name is listed.
        const char* category;   // the document's
        const char* oldName;
        const char* newName;
        bool listNew;
        // Whether the document was already modified, the category expected afterwards, and whether
        // the document was marked modified.
        bool modifiedBefore;
        const char* expected;
        bool marked;            // the document was marked modified
        // Whether the new category was written to the file at once.
        bool savedAtOnce;
    };
    // A renamed category is saved at once only when the document had no changes; otherwise it is
    // left modified. A new name that is not listed gives Unfiled, as does any other category that
    // is not listed, which is changed in memory without being marked or saved.
    const Case cases[] = {
        {"renamed, unmodified: saved at once", "Garden", "Garden", "Yard", true, false, "Yard", true, true},
        {"renamed, modified: left for the user", "Garden", "Garden", "Yard", true, true, "Yard", true, false},
        {"renamed to a name not listed", "Garden", "Garden", "Yard", false, false, "Unfiled", true, true},
        {"other category, listed: kept", "Work", "Garden", "Yard", true, false, "Work", false, false},
        {"other category, not listed: Unfiled", "Lost", "Garden", "Yard", true, false, "Unfiled", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentFixture f;
        f.host.categories.Add(GenerateUID(), "Work");
        if (c.listNew) f.host.categories.Add(GenerateUID(), c.newName);
        COrvelleDoc* doc = f.OpenNewFile("Beds.orv", "Beds", c.category);
        ASSERT_NE(doc, nullptr);
        RecordingView view;
        doc->AddView(&view);
        if (c.modifiedBefore) Type(doc, "x");

        doc->ReplaceDocCategory(c.oldName, c.newName);
        QString category;
        doc->GetOutline().GetCategory(category);
        EXPECT_EQ(category, c.expected);
        // The file holds the new category when saved at once, and otherwise the category it was
        // opened with.
        EXPECT_EQ(ReadHeader(f.Path("Beds.orv")).category, c.savedAtOnce ? c.expected : c.category);
        // The document stays modified only when it was marked and not saved at once.
        EXPECT_EQ(doc->IsModified(), c.marked && !c.savedAtOnce);
    }
}

TEST(ReplaceDocCategory, LeavesADocumentWithoutAViewAndTheCabinetAlone) {
    DocumentFixture f;
    COrvelleDoc* doc = f.OpenNewFile("Beds.orv", "Beds", "Garden");
    // No view was added, so the replacement leaves the category and the modified flag alone.
    doc->ReplaceDocCategory("Garden", "Yard");
    QString category;
    doc->GetOutline().GetCategory(category);
    EXPECT_EQ(category, "Garden");
    EXPECT_FALSE(doc->IsModified());
}

// --- Save As Template ---------------------------------------------------------------------

TEST(SaveAsTemplate, WritesANewTemplateAndReopensItInPlace) {
    DocumentFixture f;
    f.host.prefs.currentCategory = "Work";
    COrvelleDoc* doc = f.OpenNewFile("Groceries.orv", "Groceries", "Home", "00010AFF10203040");
    ASSERT_NE(doc, nullptr);
    const QByteArray outline = ReadFile(f.Path("Groceries.orv"));
    // The template takes the current category "Work", not the outline's "Home", and a new UID. The
    // outline's file stays the same, no question is asked and the host is asked to reopen the
    // document from the template path.
    ASSERT_TRUE(doc->SaveAsTemplate());

    const QString templ = f.Path("Groceries.ort");
    const Header h = ReadHeader(templ);
    ASSERT_TRUE(h.read);
    EXPECT_EQ(h.title, "Groceries");
    EXPECT_EQ(h.category, "Work");
    EXPECT_NE(h.uid, "00010AFF10203040") << "a template is a document of its own";
    EXPECT_EQ(ReadFile(f.Path("Groceries.orv")), outline);
    EXPECT_TRUE(f.prompts.Asked().empty());
    EXPECT_EQ(f.host.listRefreshes, QStringList{templ});
    ASSERT_EQ(f.host.reopened.size(), 1u);
    EXPECT_EQ(f.host.reopened[0].first, doc);
    EXPECT_EQ(f.host.reopened[0].second, templ);
    EXPECT_NE(f.host.roots.FindFile(templ), nullptr);
}

TEST(SaveAsTemplate, AskesBeforeReplacingATemplateOfTheSameName) {
    for (PromptAnswer answer : {PromptAnswer::No, PromptAnswer::Yes}) {
        SCOPED_TRACE(answer == PromptAnswer::Yes ? "Yes" : "No");
        DocumentFixture f;
        ASSERT_TRUE(WriteFile(f.Path("Groceries.ort"), OutlineXml("Old groceries", "Unfiled", "0001000000000009")));
        const QByteArray oldTemplate = ReadFile(f.Path("Groceries.ort"));
        COrvelleDoc* doc = f.OpenNewFile("Groceries.orv", "Groceries");
        ASSERT_NE(doc, nullptr);
        Type(doc, "Eggs ");
        f.prompts.Push(answer);

        // An existing template of the same name brings a Yes/No question. No leaves the old
        // template and the document untouched and returns false; Yes overwrites it and asks for
        // the reopen.
        EXPECT_EQ(doc->SaveAsTemplate(), answer == PromptAnswer::Yes);
        ASSERT_EQ(f.prompts.Asked().size(), 1u);
        EXPECT_EQ(f.prompts.Asked()[0].text,
                  "The file name Groceries.ort already exists. Overwrite the other file?");
        EXPECT_EQ(f.prompts.Asked()[0].buttons, PromptButtons::YesNo);
        if (answer == PromptAnswer::No) {
            EXPECT_EQ(ReadFile(f.Path("Groceries.ort")), oldTemplate);
            EXPECT_EQ(FolderEntries(f.dataFolder), (QStringList{"Groceries.ort", "Groceries.orv"}));
            EXPECT_FALSE(doc->IsTemplate());
            EXPECT_EQ(doc->PathName(), f.Path("Groceries.orv"));
            EXPECT_TRUE(doc->IsModified());
            EXPECT_TRUE(f.host.reopened.empty());
        } else {
            EXPECT_EQ(ReadHeader(f.Path("Groceries.ort")).items, QStringList{"Eggs First"});
            EXPECT_EQ(f.host.reopened.size(), 1u);
        }
    }
}

TEST(SaveAsTemplate, ATemplateOpenInAWindowIsNeverReplaced) {
    DocumentFixture f;
    COrvelleDoc* open = f.OpenNewFile("Groceries.ort", "Groceries");
    COrvelleDoc* doc = f.OpenNewFile("Groceries.orv", "Groceries");
    ASSERT_TRUE(open && doc);
    const QByteArray before = ReadFile(f.Path("Groceries.ort"));
    // A template open in a window is not replaced and nothing is asked; the new name is numbered
    // "Groceri-1.ort", as long as "Groceries".
    ASSERT_TRUE(doc->SaveAsTemplate());
    EXPECT_TRUE(f.prompts.Asked().empty());
    EXPECT_EQ(ReadFile(f.Path("Groceries.ort")), before);
    EXPECT_EQ(doc->PathName(), f.Path("Groceri-1.ort"));

    // A template saved as a template again gets a numbered name as well.
    ASSERT_TRUE(open->SaveAsTemplate());
    EXPECT_EQ(open->PathName(), f.Path("Groceri-2.ort"));
}

TEST(SaveAsTemplate, ANewOutlineBecomesATemplateInTheDataFolder) {
    DocumentFixture f;
    COrvelleDoc* doc = f.NewDoc();
    doc->ChangeTitle("Packing: list");
    ASSERT_TRUE(doc->SaveAsTemplate());
    // The colon is dropped from the title, and a new outline's template goes to the data folder.
    EXPECT_EQ(doc->PathName(), f.Path("Packing list.ort"));
    EXPECT_TRUE(doc->IsTemplate());
    EXPECT_TRUE(ReadHeader(f.Path("Packing list.ort")).read);
}

TEST(SaveAsTemplate, AFailedWriteLeavesTheDocumentAsItWas) {
    DocumentFixture f;
    COrvelleDoc* doc = f.OpenNewFile("Groceries.orv", "Groceries", "Home", "00010AFF10203040", LargeItems());
    ASSERT_NE(doc, nullptr);
    Type(doc, "Eggs ");
    bool saved = true;
    {
        FileSizeLimit full(64);
        saved = doc->SaveAsTemplate();
    }
    // The failed write leaves no template, and the document is neither a template nor new. Its
    // next save keeps its own UID and "Home" category, so nothing from the failed attempt remains.
    EXPECT_FALSE(saved);
    EXPECT_FALSE(FileExists(f.Path("Groceries.ort")));
    EXPECT_FALSE(doc->IsTemplate());
    EXPECT_FALSE(doc->GetOutline().IsNew());
    EXPECT_TRUE(f.host.reopened.empty());
    // The document's own next save keeps its identity and category.
    ASSERT_TRUE(doc->SaveWithTitle());
    const Header h = ReadHeader(f.Path("Groceries.orv"));
    EXPECT_EQ(h.uid, "00010AFF10203040");
    EXPECT_EQ(h.category, "Home");
    EXPECT_EQ(h.items.value(0), "Eggs First");
}

// --- following the library ----------------------------------------------------------------

TEST(LibraryObserver, OpenDocumentsFollowRenamedAndMovedFiles) {
    DocumentFixture f;
    CDocumentLibraryObserver observer(f.docs);
    // The observer makes library renames and moves reach the open documents; UpdateFile first
    // lists the file in the library.
    f.host.roots.SetObserver(&observer);

    COrvelleDoc* renamed = f.OpenNewFile("Groceries.orv", "Groceries");
    ASSERT_NE(renamed, nullptr);
    f.host.roots.UpdateFile(f.Path("Groceries.orv"));
    CTreeData* info = f.host.roots.FindFile(f.Path("Groceries.orv"));
    ASSERT_NE(info, nullptr);
    // Renaming in the Outlines root to "Market" moves the path, the document title and the window
    // title along with it.
    ASSERT_TRUE(f.host.roots.RenameFile(info, f.host.roots.FindRoot(RootKind::Outlines), "Market"));
    EXPECT_EQ(renamed->PathName(), f.Path("Market.orv"));
    EXPECT_EQ(renamed->GetDocTitle(), "Market");
    EXPECT_EQ(renamed->Title(), "Market");

    // An unchanged document is read again from where the file went.
    RecordingView view;
    renamed->AddView(&view);
    QString target = f.Path("Market.ort");
    // The unchanged document is read again from the moved file: it becomes a template, its view
    // reloads once and its UID is the moved file's.
    ASSERT_TRUE(f.host.roots.MoveToRoot(f.Path("Market.orv"), target));
    EXPECT_EQ(renamed->PathName(), target);
    EXPECT_TRUE(renamed->IsTemplate());
    EXPECT_EQ(view.reloads, 1);
    EXPECT_EQ(renamed->GetOutline().GetDatabase()->GetDocUID(), ReadHeader(target).uid);

    // A changed one keeps its changes and saves them under the moved file's identity.
    COrvelleDoc* changed = f.OpenNewFile("Beds.orv", "Beds");
    Type(changed, "Roses ");
    QString moved = f.Path("Beds.ort");
    ASSERT_TRUE(f.host.roots.MoveToRoot(f.Path("Beds.orv"), moved));
    EXPECT_EQ(changed->PathName(), moved);
    EXPECT_EQ(FirstItemText(changed), "Roses First");
    const QString movedUID = ReadHeader(moved).uid;
    // The changed document keeps its edits, and its save writes to the moved path under that
    // file's UID, leaving the old file gone.
    ASSERT_TRUE(changed->SaveWithTitle());
    EXPECT_EQ(ReadHeader(moved).uid, movedUID);
    EXPECT_FALSE(FileExists(f.Path("Beds.orv")));
}

}  // namespace
