// Recovery copies in the main window, offscreen: typing leaves a copy a moment later; what a
// crash leaves behind is offered at the next start, and each answer does what it says.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QTest>

#include "config/CAppSettings.h"
#include "app/frame/CMainFrame.h"
#include "model/OutlineTestSupport.h"
#include "platform/MemorySettingsStore.h"
#include "document/COrvelleDoc.h"
#include "document/RecoveryStore.h"
#include "document/RecoveryWriter.h"
#include "support/TempHome.h"

using platform::PromptAnswer;
using platform::PromptButtons;
using recovery::RecoveryCopy;
using recovery::RecoveryStore;

namespace {

const QString kUser = QStringLiteral("Standalone - Standalone_123456789");

// Pumps the event loop in 10 ms slices until done() is true or ms run out; done() is checked once
// more after the deadline, so a condition met in the last slice still counts.
bool RunEventsUntil(int ms, const std::function<bool()>& done) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (done()) return true;
    }
    return done();
}

// Plain files only, sorted by name; a folder that does not exist gives an empty list, which the
// tests read as no copies.
QStringList Files(const QString& folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }

class RecoveryOfferTest : public ::testing::Test {
protected:
    // Writes an outline built from lines into the temporary home; a Save result of 1 is taken as
    // success, and the full path is returned.
    QString MakeFile(const QString& name, const std::vector<std::string>& lines) {
        COutlineMan o;
        modeltest::Load(o, lines);
        const QString path = home.path() + "/" + name;
        EXPECT_EQ(o.Save(path), 1);
        return path;
    }
    // The recovery folder for kUser, the same folder every frame built with kUser writes to.
    QString Folder() const { return RecoveryStore::FolderForUser(kUser); }

    // A window that types keys into path and is then lost as in a crash: the copies it
    // wrote stay on disk (the window's own clean end would remove them). typed: the
    // outline's shape after the typing.
    void CrashAfterTyping(const QString& path, const QString& keys, std::string* typed = nullptr) {
        // A side folder that holds the copies while the clean close deletes them from Folder(), so
        // they can be put back afterwards.
        const QString kept = home.path() + "/kept";
        {
            CMainFrame frame(&settings, kUser);
            frame.SetPrompter(&prompts);
            frame.KeepRecoveryCopies(true);
            // A 50 ms delay lets the copies appear well within the 3000 ms wait below.
            frame.RecoveryWriter()->SetDelayMs(50);
            ASSERT_TRUE(frame.OpenFile(path));
            frame.show();
            QTest::keyClicks(frame.ActiveView(), keys);
            if (typed) *typed = modeltest::ShapeOf(frame.ActiveDocument()->GetOutline());
            // WaitIdle on each round lets a pending write finish before counting; two files in the
            // folder is what this test takes as the copy being on disk.
            ASSERT_TRUE(RunEventsUntil(3000, [&] {
                frame.RecoveryWriter()->WaitIdle();
                return Files(Folder()).size() == 2;
            }));
            QDir().mkpath(kept);
            for (const QString& f : Files(Folder())) QFile::copy(Folder() + "/" + f, kept + "/" + f);
            // The close asks whether to save the typed changes; No leaves the file at path with
            // its original lines.
            prompts.Push(PromptAnswer::No);
            ASSERT_TRUE(frame.CloseAllDocuments());
        }
        // The clean end took them away; the crash would not have.
        ASSERT_TRUE(Files(Folder()).isEmpty());
        // Putting the kept files back leaves the folder as a crash would have.
        for (const QString& f : Files(kept)) QFile::copy(kept + "/" + f, Folder() + "/" + f);
        QDir(kept).removeRecursively();
        // Clears both queued answers and recorded questions, so the next frame's Asked() starts
        // empty.
        prompts.Clear();
    }

    testsupport::TempHome home;
    platform::MemorySettingsStore store;
    // Built on store, which is declared first and so exists before settings is constructed.
    CAppSettings settings{store};
    platform::ScriptedPrompter prompts;
};

// Each case makes its own file and crash copy and deletes both at its end, so the next case starts
// with an empty folder.
TEST_F(RecoveryOfferTest, EachAnswerDoesWhatItSays) {
    struct Case {
        const char* name;
        PromptAnswer answer;
        bool restored;
        bool copyKept;
    };
    // Only Discard removes the copy; Cancel restores nothing yet leaves the copy for a later
    // start.
    const Case cases[] = {
        {"Restore", PromptAnswer::Restore, true, true},
        {"Discard", PromptAnswer::Discard, false, false},
        {"box closed without an answer", PromptAnswer::Cancel, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = MakeFile("plans.orv", {"one", "two"});
        std::string typed;
        CrashAfterTyping(path, "Typed ", &typed);
        // Typing must have changed the shape, or the restored and unrestored outlines could not be
        // told apart below.
        ASSERT_NE(typed, "one two");

        // The next start: the remembered outline is open again before the offer.
        CMainFrame frame(&settings, kUser);
        frame.SetPrompter(&prompts);
        frame.KeepRecoveryCopies(true);
        ASSERT_TRUE(frame.OpenFile(path));
        prompts.Push(c.answer);
        // The return value counts the outlines restored: 1 for Restore, 0 for the other answers.
        EXPECT_EQ(frame.OfferRecoveredOutlines(), c.restored ? 1 : 0);
        ASSERT_EQ(prompts.Asked().size(), 1u);
        const auto& asked = prompts.Asked()[0];
        EXPECT_EQ(asked.buttons, PromptButtons::RestoreDiscard);
        EXPECT_TRUE(asked.text.contains(QDir::toNativeSeparators(path))) << asked.text.toStdString();
        EXPECT_TRUE(asked.text.contains(QStringLiteral("Restore"))) << asked.text.toStdString();
        // The time of the copy, as the desktop writes times.
        const QString today = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
        EXPECT_TRUE(asked.text.contains(today)) << asked.text.toStdString();

        // One window for the file, whatever the answer.
        ASSERT_EQ(frame.Documents().size(), 1u);
        COrvelleDoc* doc = frame.ActiveDocument();
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->PathName(), path);
        EXPECT_EQ(modeltest::ShapeOf(doc->GetOutline()), c.restored ? typed : "one two");
        // A restored outline is marked modified, since its text is not yet in the file.
        EXPECT_EQ(doc->IsModified(), c.restored);
        frame.RecoveryWriter()->WaitIdle();
        EXPECT_EQ(Files(Folder()).size(), c.copyKept ? 2u : 0u);

        if (c.restored) {
            // Saved, the file has the recovered text and the copy has served.
            ASSERT_TRUE(frame.SaveActive());
            COutlineMan o;
            ASSERT_EQ(o.Open(path), 1);
            EXPECT_EQ(modeltest::ShapeOf(o), typed);
            frame.RecoveryWriter()->WaitIdle();
            EXPECT_TRUE(Files(Folder()).isEmpty());
        }
        // No answers the save question at close, so an unsaved restore does not write to path.
        prompts.Push(PromptAnswer::No);
        frame.CloseAllDocuments();
        QDir(Folder()).removeRecursively();
        QFile::remove(path);
    }
}

// The copy's body stops inside an open element, so it cannot be read as an outline.
TEST_F(RecoveryOfferTest, ACopyThatDoesNotReadIsSetAsideWithAMessage) {
    RecoveryStore recovered(Folder());
    RecoveryCopy copy;
    copy.id = RecoveryStore::NewId();
    copy.originalPath = home.path() + "/plans.orv";
    copy.written = QDateTime::currentDateTimeUtc();
    ASSERT_TRUE(recovered.Write(copy, "<OrvelleDoc><OutlineItems><Item>"));

    CMainFrame frame(&settings, kUser);
    frame.SetPrompter(&prompts);
    frame.KeepRecoveryCopies(true);
    // Two answers in order: Restore for the offer, then Ok for the message that follows the failed
    // read.
    prompts.Push(PromptAnswer::Restore);
    prompts.Push(PromptAnswer::Ok);
    EXPECT_EQ(frame.OfferRecoveredOutlines(), 0);
    ASSERT_EQ(prompts.Asked().size(), 2u);
    EXPECT_TRUE(prompts.Asked()[1].text.startsWith(QStringLiteral("The recovered copy of "))) << prompts.Asked()[1].text.toStdString();
    EXPECT_TRUE(frame.Documents().empty());
    // The unreadable copy is renamed with its id and an ".unreadable.orv" ending, which keeps it
    // on disk but out of later offers.
    EXPECT_TRUE(QFile::exists(Folder() + "/" + copy.id + ".unreadable.orv"));
    // Not offered again.
    prompts.Clear();
    EXPECT_EQ(frame.OfferRecoveredOutlines(), 0);
    EXPECT_TRUE(prompts.Asked().empty());
}

// The copy has a title but no original path, which is how a never-saved outline is described.
TEST_F(RecoveryOfferTest, ANewOutlineIsOfferedByItsTitleAndComesBackAsANewOne) {
    RecoveryStore recovered(Folder());
    RecoveryCopy copy;
    copy.id = RecoveryStore::NewId();
    copy.title = "Untitled1";
    copy.written = QDateTime::currentDateTimeUtc();
    COutlineMan o;
    modeltest::Load(o, {"idea", " detail"});
    o.SetTitle("Untitled1");
    std::string bytes;
    ASSERT_TRUE(o.SaveToBytes(bytes));
    ASSERT_TRUE(recovered.Write(copy, bytes));

    CMainFrame frame(&settings, kUser);
    frame.SetPrompter(&prompts);
    frame.KeepRecoveryCopies(true);
    prompts.Push(PromptAnswer::Restore);
    EXPECT_EQ(frame.OfferRecoveredOutlines(), 1);
    ASSERT_EQ(prompts.Asked().size(), 1u);
    EXPECT_TRUE(prompts.Asked()[0].text.contains(QStringLiteral("the new outline \"Untitled1\"")))
        << prompts.Asked()[0].text.toStdString();
    ASSERT_EQ(frame.Documents().size(), 1u);
    COrvelleDoc* doc = frame.ActiveDocument();
    // An empty path name means the restored outline is tied to no file and is saved as a new one.
    EXPECT_EQ(doc->PathName(), "");
    EXPECT_EQ(doc->Title(), "Untitled1");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(modeltest::ShapeOf(doc->GetOutline()), "idea(detail)");
    // No at the close discards the outline, and its recovery copy is removed with it.
    prompts.Push(PromptAnswer::No);
    EXPECT_TRUE(frame.CloseAllDocuments());
    frame.RecoveryWriter()->WaitIdle();
    // Given up at the close: the copy goes with it.
    EXPECT_TRUE(Files(Folder()).isEmpty());
}

// The crash copies sit under kUser; a frame for another user key does not offer them.
TEST_F(RecoveryOfferTest, AnotherUsersCopiesWaitForThatUser) {
    const QString path = MakeFile("plans.orv", {"one"});
    CrashAfterTyping(path, "x");
    CMainFrame frame(&settings, QStringLiteral("IPhone - OTHER"));
    frame.SetPrompter(&prompts);
    frame.KeepRecoveryCopies(true);
    EXPECT_EQ(frame.OfferRecoveredOutlines(), 0);
    EXPECT_TRUE(prompts.Asked().empty());
    // Once that user is current, they are offered.
    frame.SetUserKey(kUser);
    prompts.Push(PromptAnswer::Cancel);
    frame.OfferRecoveredOutlines();
    EXPECT_EQ(prompts.Asked().size(), 1u);
}

}  // namespace
