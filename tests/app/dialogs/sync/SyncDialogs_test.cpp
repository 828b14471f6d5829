// The sync's two windows, offscreen: the preference dialog opens at the modes the settings
// file holds when it opens, even when another process wrote them, and stores what its
// buttons show; the progress window takes its texts from any thread, in
// order, and only the sync can close it.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "config/CAppSettings.h"
#include "config/ConfigTable.h"
#include "app/dialogs/sync/CSyncPrefDialog.h"
#include "app/dialogs/sync/CSyncProgressDlg.h"
#include "platform/MemorySettingsStore.h"
#include "support/DialogAccess.h"
#include "platform/QtSettingsStore.h"

namespace {

using namespace syncpref;

// The six radio ids, next-sync column first and then the default column; Checked reports ids in
// this order, so every expected list follows it.
constexpr int kAllRadios[] = {kNextSynchronize,  kNextDesktopOverwritesHandheld,    kNextHandheldOverwritesDesktop,
                              kDefaultSynchronize, kDefaultHandheldOverwritesDesktop, kDefaultDesktopOverwritesHandheld};

class SyncPref : public ::testing::Test {
protected:
    // Writes both modes into the in-memory store before a dialog is built, since each dialog takes
    // its modes from the settings when it opens.
    void Store(int direction, int defaultDirection) {
        config::SetSyncDirection(settings, direction);
        config::SetSyncDefaultDirection(settings, defaultDirection);
    }
    // The ids of the radios that are checked, in kAllRadios order.
    static std::vector<int> Checked(const CSyncPrefDialog& dlg) {
        std::vector<int> ids;
        for (int id : kAllRadios) {
            // Radios are looked up by the object name "radio" followed by their id, so the dialog
            // has to keep that naming.
            QAbstractButton* radio = dlg.findChild<QAbstractButton*>(QStringLiteral("radio%1").arg(id));
            // A missing radio fails the test but is skipped rather than dereferenced.
            EXPECT_NE(radio, nullptr) << id;
            if (radio && radio->isChecked()) ids.push_back(id);
        }
        return ids;
    }

    // Declared before settings, which is built on it; members initialise in declaration order, so
    // swapping the two would hand settings an unbuilt store.
    platform::MemorySettingsStore store;
    CAppSettings settings{store};
};

TEST_F(SyncPref, EveryControlOfTheSyncDialogsIsNamedAndReachedByTab) {
    CSyncPrefDialog dlg(settings);
    EXPECT_EQ(dialogaccess::Unnamed(&dlg), std::vector<std::string>{});
    EXPECT_EQ(dialogaccess::KeysLeadingNowhere(&dlg), std::vector<std::string>{});
    EXPECT_EQ(dialogaccess::NotReachedByTab(&dlg), std::vector<std::string>{});
    CSyncProgressDlg progress;
    EXPECT_EQ(dialogaccess::Unnamed(&progress), std::vector<std::string>{});
    EXPECT_EQ(dialogaccess::KeysLeadingNowhere(&progress), std::vector<std::string>{});
    EXPECT_EQ(dialogaccess::NotReachedByTab(&progress), std::vector<std::string>{});
}

TEST_F(SyncPref, EachColumnOpensAtItsStoredMode) {
    struct Case {
        int direction, defaultDirection;
        std::vector<int> checked;
    };
    // Each column opens at its own stored mode: 0, 1 and 2 select Synchronize, desktop overwrites
    // and handheld overwrites, and the unknown 7 leaves both columns with nothing checked.
    const Case cases[] = {
        {0, 0, {kNextSynchronize, kDefaultSynchronize}},
        {1, 1, {kNextDesktopOverwritesHandheld, kDefaultDesktopOverwritesHandheld}},
        {2, 2, {kNextHandheldOverwritesDesktop, kDefaultHandheldOverwritesDesktop}},
        {2, 0, {kNextHandheldOverwritesDesktop, kDefaultSynchronize}},
        {0, 1, {kNextSynchronize, kDefaultDesktopOverwritesHandheld}},
        {7, 7, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction << " " << c.defaultDirection);
        // Stored anew for each case, with a fresh dialog built after it, since an open dialog
        // would not pick up the change.
        Store(c.direction, c.defaultDirection);
        CSyncPrefDialog dlg(settings);
        EXPECT_EQ(Checked(dlg), c.checked);
    }
}

// The desktop program reads its settings file once; `orvelle --sync-mode` then writes the
// same file from a process of its own. The dialog opened afterwards shows the new modes,
// and OK without a click keeps them.
TEST_F(SyncPref, ShowsAndKeepsTheModesAnotherProcessWrote) {
    struct Case {
        const char* name;
        int mode;
        bool asDefault;
        std::vector<int> checked;
        int wantDirection, wantDefault;
    };
    const Case cases[] = {
        {"next sync only", 2, false, {kNextHandheldOverwritesDesktop, kDefaultSynchronize}, 2, 0},
        {"next and later syncs", 1, true, {kNextDesktopOverwritesHandheld, kDefaultDesktopOverwritesHandheld}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("Orvelle.ini"));
        // Both stores use the application key as their root, so they address the same section of
        // the file.
        const QString root = CAppSettings::ApplicationKey();
        platform::QtSettingsStore desktopStore(root, file);
        CAppSettings desktop(desktopStore);
        // Writing a value and flushing creates the file as the desktop program leaves it.
        config::SetSyncDefaultDirection(desktop, 0);
        ASSERT_TRUE(desktopStore.Flush());
        // This read makes the desktop hold 0 before the file changes underneath it.
        EXPECT_EQ(config::GetSyncDirection(desktop), 0);  // read, and held, by the desktop

        {  // the file as `orvelle --sync-mode` leaves it; written by hand, for a second
           // store in this process would share the desktop's copy of the file
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // With asDefault the mode goes into both keys; otherwise only the next-sync key gets
            // it and the default stays 0.
            out.write(QStringLiteral("[Workspace]\nSyncDefaultDirection=%1\nSyncDirection=%2\n")
                          .arg(c.asDefault ? c.mode : 0)
                          .arg(c.mode)
                          .toUtf8());
        }

        // Built after the rewrite; it must show the file's modes, not the 0 the desktop read
        // earlier.
        CSyncPrefDialog dlg(desktop);
        EXPECT_EQ(Checked(dlg), c.checked);
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        // "button1" is the OK button, pressed without touching any radio.
        QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("button1")), Qt::LeftButton);
        ASSERT_EQ(dlg.result(), QDialog::Accepted);
        // Flushed so that the new store below reads what OK wrote.
        ASSERT_TRUE(desktopStore.Flush());

        // A second store reads the file afresh, proving OK wrote the shown modes and did not put
        // back the stale 0.
        platform::QtSettingsStore laterStore(root, file);
        CAppSettings later(laterStore);
        EXPECT_EQ(config::GetSyncDirection(later), c.wantDirection);
        EXPECT_EQ(config::GetSyncDefaultDirection(later), c.wantDefault);
    }
}

TEST_F(SyncPref, OkStoresWhatTheButtonsShowAndCancelStoresNothing) {
    enum Close { Ok, CancelButton, Escape };
    struct Case {
        const char* name;
        int direction, defaultDirection;  // stored before
        std::vector<int> clicks;
        Close close;
        int wantDirection, wantDefault;
    };
    // With nothing checked in the default column, OK stores 0 there while the next column's
    // unknown 9 stays as stored; Cancel and Escape keep both stored values.
    const Case cases[] = {
        {"OK as opened", 0, 1, {}, Ok, 0, 1},
        {"OK as opened keeps a one-time mode", 2, 0, {}, Ok, 2, 0},
        {"a choice in each column", 0, 0, {kNextHandheldOverwritesDesktop, kDefaultDesktopOverwritesHandheld}, Ok, 2, 1},
        {"a row in one column leaves the other column as it was", 0, 2, {kNextDesktopOverwritesHandheld}, Ok, 1, 2},
        {"the last click in a column wins", 0, 0,
         {kDefaultHandheldOverwritesDesktop, kDefaultDesktopOverwritesHandheld, kDefaultSynchronize}, Ok, 0, 0},
        {"nothing selected: the next mode kept, the default Synchronize", 9, 7, {}, Ok, 9, 0},
        {"Cancel", 2, 0, {kNextDesktopOverwritesHandheld, kDefaultHandheldOverwritesDesktop}, CancelButton, 2, 0},
        {"Escape", 2, 1, {kNextSynchronize, kDefaultSynchronize}, Escape, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store(c.direction, c.defaultDirection);
        CSyncPrefDialog dlg(settings);
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        // Radios in a column exclude each other, so the last click in a column is the one OK
        // stores.
        for (int id : c.clicks) QTest::mouseClick(dlg.Radio(id), Qt::LeftButton);
        switch (c.close) {
        case Ok: QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("button1")), Qt::LeftButton); break;
        case CancelButton:
            // "button1213" is the Cancel button.
            QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("button1213")), Qt::LeftButton);
            break;
        case Escape: QTest::keyClick(&dlg, Qt::Key_Escape); break;
        }
        // Every way out, OK, Cancel or Escape, hides the dialog.
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), c.close == Ok ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(config::GetSyncDirection(settings), c.wantDirection);
        EXPECT_EQ(config::GetSyncDefaultDirection(settings), c.wantDefault);
    }
}

TEST_F(SyncPref, RowsRunSynchronizeHandheldDesktopWithTheDefaultColumnBesideThem) {
    CSyncPrefDialog dlg(settings);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_EQ(dlg.windowTitle(), "iPhone Sync Preference");
    auto* box = dlg.findChild<QGroupBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title(), "Sync Mode");
    auto* column = dlg.findChild<QLabel*>(QStringLiteral("defaultColumn"));
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->text(), " Default");
    EXPECT_EQ(dlg.findChild<QLabel*>(QStringLiteral("reminder"))->text(),
              "Reminder: Sync must be started from your iPhone or iPod device.");

    struct Row {
        int next, fallback;
        const char* text;
    };
    const Row rows[] = {
        {kNextSynchronize, kDefaultSynchronize, "Synchronize"},
        {kNextHandheldOverwritesDesktop, kDefaultHandheldOverwritesDesktop, "Handheld overwrites Desktop"},
        {kNextDesktopOverwritesHandheld, kDefaultDesktopOverwritesHandheld, "Desktop overwrites Handheld"},
    };
    // Maps a widget's centre into dialog coordinates, so radios and the heading can be compared
    // whatever their parents are.
    auto centre = [&](QWidget* w) { return w->mapTo(&dlg, w->rect().center()); };
    // Starts from the heading's height, so the first row must lie below it.
    int above = centre(column).y();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        QAbstractButton* next = dlg.Radio(r.next);
        QAbstractButton* fallback = dlg.Radio(r.fallback);
        EXPECT_EQ(next->text(), r.text);
        EXPECT_TRUE(fallback->text().isEmpty());
        EXPECT_FALSE(next->accessibleName().isEmpty());
        EXPECT_FALSE(fallback->accessibleName().isEmpty());
        EXPECT_NE(next->accessibleName(), fallback->accessibleName());
        EXPECT_GT(centre(next).y(), above) << "rows run top to bottom, below the column's heading";
        EXPECT_NEAR(centre(fallback).y(), centre(next).y(), 2) << "both radios of a mode share its row";
        // The default radio starts at or beyond the right edge of the next-sync radio, so the two
        // columns never overlap.
        EXPECT_GT(fallback->mapTo(&dlg, QPoint()).x(), next->mapTo(&dlg, QPoint(next->width(), 0)).x() - 1);
        EXPECT_NEAR(centre(fallback).x(), centre(column).x(), 4) << "under \" Default\"";
        // Each row's height becomes the bound for the next row, enforcing the order Synchronize,
        // handheld, desktop.
        above = centre(next).y();
    }
}

// --- The progress window -----------------------------------------------------------

TEST(SyncProgress, TextsFromAnotherThreadArriveInOrderOnTheDialogsThread) {
    CSyncProgressDlg dlg;
    // Every call comes from a second thread, as the sync's listener makes them.
    std::thread listener([&] {
        dlg.Begin();
        dlg.SetUserTitle("Anna's iPhone");
        dlg.SetStatus("Preparing for Sync...");
        dlg.SetMode("Mode : Synchronize");
        dlg.SetStatus("Finalizing Sync...");
    });
    listener.join();
    // After the join nothing has shown yet, so the calls were queued to the dialog's thread rather
    // than applied on the listener's.
    EXPECT_FALSE(dlg.isVisible()) << "the widgets are touched on their own thread only";
    // Runs the queued calls in order; the second status replaces the first, so the status line
    // ends at the last one sent.
    QCoreApplication::processEvents();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.windowTitle(), "Sync is in progress with the user :\"Anna's iPhone\"");
    EXPECT_EQ(dlg.StatusLine()->text(), "Finalizing Sync...");
    EXPECT_EQ(dlg.ModeLine()->text(), "Mode : Synchronize");

    // End from another thread is likewise queued and hides the dialog only once events run.
    std::thread ending([&] { dlg.End(); });
    ending.join();
    QCoreApplication::processEvents();
    EXPECT_FALSE(dlg.isVisible());
}

TEST(SyncProgress, OnlyTheSyncClosesItAndTheOtherWindowsStayUsable) {
    CSyncProgressDlg dlg;
    dlg.Begin();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    // No widget is modal, so the program's other windows keep taking input during a sync.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(dlg.windowModality(), Qt::NonModal);
    // Neither a close button nor a system menu is offered, so the title bar gives no way to close
    // it.
    EXPECT_FALSE(dlg.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint));
    EXPECT_EQ(dlg.windowTitle(), "Orvelle Desktop Sync");
    EXPECT_EQ(dlg.StatusLine()->text(), "Initializing....");
    EXPECT_EQ(dlg.Bar()->maximum(), 0) << "a busy bar";
    for (QWidget* w : std::initializer_list<QWidget*>{dlg.Bar(), dlg.StatusLine(), dlg.ModeLine()})
        EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();

    // close() refuses, and Escape and reject() leave the dialog visible: only End hides it.
    EXPECT_FALSE(dlg.close());
    QTest::keyClick(&dlg, Qt::Key_Escape);
    dlg.reject();
    EXPECT_TRUE(dlg.isVisible());

    dlg.SetUserTitle("Bob");
    dlg.SetStatus("Sending files...");
    dlg.SetMode("Mode : Desktop overrides handheld");
    dlg.End();
    EXPECT_FALSE(dlg.isVisible());
    // End leaves the result as Rejected.
    EXPECT_EQ(dlg.result(), QDialog::Rejected);

    // The next sync starts from the program's own texts again.
    dlg.Begin();
    // Begin restores the default title, the initial status and an empty mode line, dropping the
    // previous sync's texts.
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.windowTitle(), "Orvelle Desktop Sync");
    EXPECT_EQ(dlg.StatusLine()->text(), "Initializing....");
    EXPECT_TRUE(dlg.ModeLine()->text().isEmpty());
    dlg.End();
}

}  // namespace
