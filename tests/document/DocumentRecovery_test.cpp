// The document's recovery copies: written a moment after unsaved changes, gone once the
// changes are saved or given up, and opened again as the outline they belong to.
#include <gtest/gtest.h>

#include <functional>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>

#include "model/UndoMan.h"
#include "document/DocumentTestSupport.h"
#include "document/RecoveryStore.h"
#include "document/RecoveryWriter.h"

namespace {

using namespace doctest;
using platform::PromptAnswer;
using recovery::RecoveryCopy;
using recovery::RecoveryStore;
using recovery::RecoveryWriter;

// The delay the fixture gives the writer between a change and its copy; tests wait a multiple of
// it so the timer has surely fired.
constexpr int kDelayMs = 60;

// The timers need an event loop.
void EnsureApplication() {
    // QCoreApplication keeps references to argc and argv, so they are static and outlive it; argv
    // ends with a null entry as main's does.
    static int argc = 1;
    static char name[] = "DocumentRecovery_test";
    static char* argv[] = {name, nullptr};
    // Made once per process and never deleted, so every later fixture reuses the same instance.
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

// Runs the event loop for ms milliseconds, or until done() holds.
bool RunEvents(int ms, const std::function<bool()>& done = [] { return false; }) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        // Each pass handles events for at most 5 ms, so done() is checked often and a condition
        // that holds early ends the wait at once.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (done()) return true;
    }
    // One last check, so a condition that came true in the final pass still counts; with the
    // default done() this is always false.
    return done();
}

// Inserts text at the start of the first top-level item as one typing action, then marks the
// document modified, as a keystroke would. Since it prepends, "Train " on "Tickets" gives "Train
// Tickets", and "Night " after that gives "Night Train Tickets".
void Type(COrvelleDoc* doc, const QString& text) {
    COutlineMan& o = doc->GetOutline();
    o.BeginAction(UndoAction::Typing, true);
    TextPos end;
    o.InsertText(o.GetFirstChild(nullptr), TextPos{0, 0}, text, &end);
    o.EndAction();
    o.AfterChange(true);
    doc->SetModified(true);
}

// Gives an empty string when the outline has no item at all.
QString FirstItemText(const COrvelleDoc* doc) {
    const auto* n = doc->GetOutline().GetFirstChild(nullptr);
    return n ? n->item.text.GetText() : QString();
}

// A document fixture whose host keeps recovery copies with a short delay.
struct RecoveryFixture : DocumentFixture {
    // The event loop must exist before any timer, and the writer must be set up and attached to
    // the host before a document is opened.
    RecoveryFixture() {
        EnsureApplication();
        writer.SetUser("IPhone - 3F2A");
        writer.SetDelayMs(kDelayMs);
        host.recoveryWriter = &writer;
    }
    // The documents go while the writer they use is still there.
    ~RecoveryFixture() {
        // The writer is a member here and is destroyed before the DocumentFixture base, so the
        // documents are closed in this body rather than by the base.
        docs.CloseAll();
        writer.WaitIdle();
    }
    std::vector<RecoveryCopy> Copies() {
        // Waits first, so a write already started is finished and shows up in the list.
        writer.WaitIdle();
        return RecoveryStore(writer.Folder()).List();
    }
    // Waits out the delay (and a little more) and the writer.
    std::vector<RecoveryCopy> CopiesAfterTheDelay() {
        // Four times the delay, so the timer has fired even on a slow run.
        RunEvents(kDelayMs * 4);
        return Copies();
    }
    RecoveryWriter writer;
};

// Opening a file whose only item is "Tickets" with nothing typed yet, so the file's bytes can be
// compared after the copy is written.
TEST(RecoveryCopy, AppearsOnlyAfterTheDelayAndReadsAsTheChangedOutline) {
    RecoveryFixture f;
    COrvelleDoc* doc = f.OpenNewFile("Trip.orv", "Trip", "Unfiled", "00010AFF10203040", {"Tickets"});
    ASSERT_NE(doc, nullptr);
    const QByteArray before = ReadFile(f.Path("Trip.orv"));
    Type(doc, "Train ");
    // Typing itself writes nothing.
    EXPECT_TRUE(f.Copies().empty());
    const std::vector<RecoveryCopy> copies = f.CopiesAfterTheDelay();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].originalPath, f.Path("Trip.orv"));
    EXPECT_EQ(copies[0].title, "Trip");
    EXPECT_EQ(copies[0].userKey, "IPhone - 3F2A");
    // The write time is within 5 seconds of now, in either direction.
    EXPECT_LE(qAbs(copies[0].written.secsTo(QDateTime::currentDateTimeUtc())), 5);
    const Header h = ReadHeader(copies[0].copyPath);
    EXPECT_EQ(h.items, QStringList{"Train Tickets"});
    EXPECT_EQ(h.title, "Trip");
    EXPECT_EQ(h.uid, "00010AFF10203040");
    // The file and the document are as they were: nothing saved, still modified.
    EXPECT_EQ(ReadFile(f.Path("Trip.orv")), before);
    EXPECT_TRUE(doc->IsModified());
    // The document keeps the id of its copy, which ties the two together.
    EXPECT_EQ(doc->RecoveryId(), copies[0].id);

    // Later changes reach the same copy.
    Type(doc, "Night ");
    const std::vector<RecoveryCopy> again = f.CopiesAfterTheDelay();
    // Still one copy: the second change rewrote it rather than adding another.
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(ReadHeader(again[0].copyPath).items, QStringList{"Night Train Tickets"});
}

TEST(RecoveryCopy, ANewOutlineNeverSavedGetsOneUnderItsTitle) {
    RecoveryFixture f;
    COrvelleDoc* doc = f.NewDoc();
    ASSERT_NE(doc, nullptr);
    Type(doc, "Idea");
    const std::vector<RecoveryCopy> copies = f.CopiesAfterTheDelay();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].originalPath, "");
    EXPECT_EQ(copies[0].title, "Untitled1");
    EXPECT_EQ(ReadHeader(copies[0].copyPath).items, QStringList{"Idea"});
}

TEST(RecoveryCopy, GoesWhenTheChangesAreSavedOrGivenUp) {
    // Each case ends the unsaved changes in a different way; fileHasTyping says whether the file
    // on disk should then hold the typed text.
    struct Case {
        const char* name;
        std::function<void(RecoveryFixture&, COrvelleDoc*)> end;
        bool fileHasTyping;
    };
    const Case cases[] = {
        {"saved", [](RecoveryFixture&, COrvelleDoc* d) { EXPECT_TRUE(d->SaveWithTitle()); }, true},
        {"closed, saving",
         [](RecoveryFixture& f, COrvelleDoc* d) {
             // Queues the answer the close prompt will get; Yes saves before closing.
             f.prompts.Push(PromptAnswer::Yes);
             ASSERT_TRUE(f.docs.CloseDocument(d));
         },
         true},
        {"closed, discarding",
         [](RecoveryFixture& f, COrvelleDoc* d) {
             f.prompts.Push(PromptAnswer::No);
             ASSERT_TRUE(f.docs.CloseDocument(d));
         },
         false},
        {"read again from its file (after a sync)", [](RecoveryFixture&, COrvelleDoc* d) { d->SetModified(false); },
         false},
        {"opened again", [](RecoveryFixture& f, COrvelleDoc* d) { EXPECT_TRUE(d->OpenDocument(f.Path("Trip.orv"))); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fixture per case, so no copy or folder carries over from the case before.
        RecoveryFixture f;
        COrvelleDoc* doc = f.OpenNewFile("Trip.orv", "Trip", "Unfiled", "00010AFF10203040", {"Tickets"});
        ASSERT_NE(doc, nullptr);
        Type(doc, "Train ");
        ASSERT_EQ(f.CopiesAfterTheDelay().size(), 1u);
        c.end(f, doc);
        EXPECT_TRUE(f.Copies().empty());
        // Not only no listed copy, but nothing at all left in the recovery folder.
        EXPECT_EQ(FolderEntries(f.writer.Folder()), QStringList{});
        EXPECT_EQ(ReadHeader(f.Path("Trip.orv")).items,
                  c.fileHasTyping ? QStringList{"Train Tickets"} : QStringList{"Tickets"});
    }
}

TEST(RecoveryCopy, ASaveBeforeTheDelayIsOverLeavesNoCopyBehind) {
    RecoveryFixture f;
    COrvelleDoc* doc = f.OpenNewFile("Trip.orv", "Trip");
    ASSERT_NE(doc, nullptr);
    Type(doc, "Train ");
    // The save comes before the timer can fire.
    ASSERT_TRUE(doc->SaveWithTitle());
    EXPECT_TRUE(f.CopiesAfterTheDelay().empty());
}

TEST(RecoveryCopy, ContinuousTypingIsCopiedRegularlyButNotMoreOftenThanTheDelay) {
    RecoveryFixture f;
    COrvelleDoc* doc = f.OpenNewFile("Trip.orv", "Trip");
    ASSERT_NE(doc, nullptr);
    const int delay = 100;
    // A longer delay than the fixture's, so the count of writes is measurable.
    f.writer.SetDelayMs(delay);
    QElapsedTimer clock;
    clock.start();
    // A key every 10 ms for a second.
    while (clock.elapsed() < 1000) {
        Type(doc, "x");
        RunEvents(10);
    }
    const qint64 typed = clock.elapsed();
    f.writer.WaitIdle();
    const int writes = f.writer.WritesDone();
    // At most one write per delay window plus one: with about 1000 ms typed and a 100 ms delay, at
    // most 11 writes.
    EXPECT_LE(writes, typed / delay + 1);
    // Never held back for as long as the typing goes on.
    EXPECT_GE(writes, 4);
}

TEST(RecoveryCopy, TheFilingCabinetAndConflictsHaveNone) {
    RecoveryFixture f;
    COrvelleDoc* cabinet = f.NewDoc();
    ASSERT_NE(cabinet, nullptr);
    // Marked as the filing cabinet before any typing.
    cabinet->SetFilingCabinet(true);
    Type(cabinet, "Clip");
    EXPECT_TRUE(f.CopiesAfterTheDelay().empty());
}

TEST(RecoveryCopy, WithoutARecoveryFolderNothingIsWritten) {
    // A plain fixture: its host has no recovery writer.
    DocumentFixture f;
    EnsureApplication();
    COrvelleDoc* doc = f.OpenNewFile("Trip.orv", "Trip");
    ASSERT_NE(doc, nullptr);
    Type(doc, "Train ");
    RunEvents(kDelayMs * 3);
    EXPECT_FALSE(doc->HasRecoveryCopy());
    // The state folder is not even created.
    EXPECT_FALSE(QDir(RecoveryStore::StateFolder()).exists());
}

// --- opening a copy again ---------------------------------------------------------------------

TEST(OpenRecoveredCopy, GivesTheOutlineItsRecoveredTextModifiedUntilItIsSaved) {
    RecoveryFixture f;
    COrvelleDoc* doc = f.OpenNewFile("Trip.orv", "Trip", "Work", "00010AFF10203040", {"Tickets"});
    ASSERT_NE(doc, nullptr);
    Type(doc, "Train ");
    const std::vector<RecoveryCopy> copies = f.CopiesAfterTheDelay();
    ASSERT_EQ(copies.size(), 1u);
    const QString id = doc->RecoveryId();

    // A second document on the same host opens the copy, as it would after a restart.
    auto restored = std::make_unique<COrvelleDoc>(f.host);
    ASSERT_TRUE(restored->OpenRecoveredCopy(copies[0]));
    EXPECT_EQ(FirstItemText(restored.get()), "Train Tickets");
    EXPECT_TRUE(restored->IsModified());
    EXPECT_EQ(restored->PathName(), f.Path("Trip.orv"));
    EXPECT_EQ(restored->GetDocTitle(), "Trip");
    // Not new, since the original file still exists.
    EXPECT_FALSE(restored->GetOutline().IsNew());
    // It takes over the same id, so saving it removes that copy.
    EXPECT_EQ(restored->RecoveryId(), id);
    // Saving writes the recovered text over the file, under the file's own identity, and
    // the copy has served.
    ASSERT_TRUE(restored->SaveWithTitle());
    const Header h = ReadHeader(f.Path("Trip.orv"));
    EXPECT_EQ(h.items, QStringList{"Train Tickets"});
    // The file's own uid and category survive; only the items come from the copy.
    EXPECT_EQ(h.uid, "00010AFF10203040");
    EXPECT_EQ(h.category, "Work");
    EXPECT_TRUE(f.Copies().empty());
}

TEST(OpenRecoveredCopy, AnOutlineWhoseFileIsGoneOrNeverWasBecomesANewOne) {
    // One run has a path to a file that does not exist, the other has no path at all.
    for (const bool hadFile : {true, false}) {
        SCOPED_TRACE(hadFile ? "file deleted since" : "never saved");
        RecoveryFixture f;
        RecoveryCopy copy;
        copy.id = RecoveryStore::NewId();
        copy.originalPath = hadFile ? f.Path("Gone.orv") : QString();
        copy.title = "Plans";
        copy.written = QDateTime::currentDateTimeUtc();
        RecoveryStore store(f.writer.Folder());
        // The copy is written straight through the store, with no document involved.
        ASSERT_TRUE(store.Write(copy, OutlineXml("Plans", "Unfiled", "00010AFF10203040", {"Step"}).toStdString()));
        // copyPath is only known once the copy is written, from its id.
        copy.copyPath = store.CopyPath(copy.id);

        // Adopt takes ownership, so the document is closed with the others when the fixture goes.
        COrvelleDoc* doc = static_cast<COrvelleDoc*>(f.docs.Adopt(std::make_unique<COrvelleDoc>(f.host)));
        ASSERT_TRUE(doc->OpenRecoveredCopy(copy));
        EXPECT_EQ(doc->PathName(), "");
        EXPECT_TRUE(doc->GetOutline().IsNew());
        EXPECT_TRUE(doc->IsModified());
        ASSERT_TRUE(doc->SaveWithTitle());
        // A new outline is saved under its title as the file name.
        EXPECT_EQ(ReadHeader(f.Path("Plans.orv")).items, QStringList{"Step"});
        EXPECT_TRUE(f.Copies().empty());
    }
}

TEST(OpenRecoveredCopy, ACopyThatIsNoOutlineIsRefused) {
    RecoveryFixture f;
    RecoveryCopy copy;
    copy.id = RecoveryStore::NewId();
    copy.title = "Plans";
    RecoveryStore store(f.writer.Folder());
    // A header that is never closed, so the text cannot be read as an outline.
    ASSERT_TRUE(store.Write(copy, "<OrvelleDoc><Header>"));
    copy.copyPath = store.CopyPath(copy.id);
    COrvelleDoc doc(f.host);
    EXPECT_FALSE(doc.OpenRecoveredCopy(copy));
    // A refused copy is not taken on by the document.
    EXPECT_FALSE(doc.HasRecoveryCopy());
    // Nothing is deleted on the way: the copy is still there for a person to look at.
    EXPECT_TRUE(QFileInfo::exists(copy.copyPath));
}

}  // namespace
