// The options sheet driven through its real controls, offscreen. The folder picker and the
// font dialog are answered by the test, so no modal window opens.

#include "app/dialogs/options/COptionsPropSheet.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTest>

#include "config/AppVersion.h"
#include "config/CPreferences.h"
#include "app/dialogs/options/CAboutDlg.h"
#include "app/dialogs/options/COptionsPage.h"

namespace {

// Screen density handed to every sheet below, so pixel heights convert to points the same way on
// any machine: a height of -15 gives 15 × 72 / 96 = 11.25 points, which the page shows as 11.
constexpr int kDpi = 96;

// Builds a font record from a face and a height; the tests pass negative heights and read their
// magnitude as pixels, so -16 gives 16 × 72 / 96 = 12 points.
platform::LogFont font(const QString& face, int32_t height) {
    platform::LogFont f;
    f.SetFaceName(face);
    f.height = height;
    return f;
}

// Preferences each sheet test opens with; only the auto-save interval varies, because that value
// alone decides whether the box is checked and what the combo shows.
CPreferences StartingPreferences(int32_t autoSave) {
    CPreferences p;
    p.SetDataFolder("/home/u/Documents/Varnholt/Orvelle/D1");
    p.SetOutlineFont(font("Calibri", -15));
    p.SetListFont(font("Arial", -16));
    p.SetCreateNew(1);
    p.SetAutoChecking(0);
    p.SetAutoSave(autoSave);
    // Values the sheet has no control for must come through OK as they were.
    p.SetSaveFolder(1);
    p.SetMoveToArchive(1);
    p.SetPrintNotes(1);
    return p;
}

// Compares every field StartingPreferences sets, one expectation per field so a failure names it;
// used to prove that Cancel, or pickers that were dismissed, leave the store as it was.
void ExpectSamePreferences(const CPreferences& a, const CPreferences& b) {
    EXPECT_EQ(a.GetDataFolder(), b.GetDataFolder());
    EXPECT_EQ(a.GetOutlineFont(), b.GetOutlineFont());
    EXPECT_EQ(a.GetListFont(), b.GetListFont());
    EXPECT_EQ(a.GetCreateNew(), b.GetCreateNew());
    EXPECT_EQ(a.GetAutoChecking(), b.GetAutoChecking());
    EXPECT_EQ(a.GetAutoSave(), b.GetAutoSave());
    EXPECT_EQ(a.GetSaveFolder(), b.GetSaveFolder());
    EXPECT_EQ(a.GetMoveToArchive(), b.GetMoveToArchive());
    EXPECT_EQ(a.GetPrintNotes(), b.GetPrintNotes());
}

// A click on the box itself, not in the empty width that the layout may give it.
void ClickBox(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }

// Presses OK through the sheet's own button box, so the same accept path runs as for a person
// using the mouse.
void ClickOk(COptionsPropSheet& sheet) {
    QTest::mouseClick(sheet.Buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

// Cancel goes through the button box too, and the sheet then reports QDialog::Rejected.
void ClickCancel(COptionsPropSheet& sheet) {
    QTest::mouseClick(sheet.Buttons()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
}

TEST(OptionsSheet, OpensWithThePreferencesShown) {
    // Each case pairs a stored interval with the checkbox state, the combo text and the combo's
    // enabled state the sheet must open with.
    struct Case { int32_t autoSave; bool on; QString shown; bool enabled; };
    const Case cases[] = {
        {0, false, "", false},
        {5, true, "5", true},
        {30, true, "30", true},
        {45, true, "", true},  // more than the combo lists: on, nothing selected
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.autoSave);
        CPreferences prefs = StartingPreferences(c.autoSave);
        // A null parent with the fixed density keeps the font sizes shown independent of the test
        // machine's screen.
        COptionsPropSheet sheet(prefs, nullptr, kDpi);
        const COptionsPage* page = sheet.PreferencesPage();
        EXPECT_EQ(page->DocumentsEdit()->text(), "/home/u/Documents/Varnholt/Orvelle/D1");
        EXPECT_EQ(page->OutlineFontEdit()->text(), "Calibri, 11 pts");
        EXPECT_EQ(page->ListFontEdit()->text(), "Arial, 12 pts");
        EXPECT_TRUE(page->DocumentsEdit()->isReadOnly());
        EXPECT_TRUE(page->OutlineFontEdit()->isReadOnly());
        EXPECT_TRUE(page->ListFontEdit()->isReadOnly());
        EXPECT_TRUE(page->CreateNewBox()->isChecked());
        EXPECT_FALSE(page->AutoCheckBox()->isChecked());
        EXPECT_EQ(page->AutoSaveBox()->isChecked(), c.on);
        EXPECT_EQ(page->AutoSaveCombo()->currentText(), c.shown);
        EXPECT_EQ(page->AutoSaveCombo()->isEnabled(), c.enabled);
        // In every case the combo lists 30 entries; 45 is not among them, so the box is checked
        // yet the combo shows no text.
        EXPECT_EQ(page->AutoSaveCombo()->count(), 30);
    }
}

TEST(OptionsSheet, ControlsAsConfirmed) {
    // Actions a person could take; Type5 and Type30 type into the combo, which the "disabled
    // combo" case shows has no effect while auto save is off.
    enum Step { ToggleAutoSave, Type5, Type30, ToggleCreateNew, ToggleAutoCheck };
    struct Case { const char* name; int32_t stored; std::vector<Step> steps; int32_t autoSave; int32_t createNew; int32_t autoCheck; };
    // An interval the combo cannot show is stored as 0 on OK, and switching auto save off and on
    // again clears the selection, so OK stores 0 there as well.
    const Case cases[] = {
        {"auto save switched off stores 0", 10, {ToggleAutoSave}, 0, 1, 0},
        {"auto save switched on with 5 stores 5", 0, {ToggleAutoSave, Type5}, 5, 1, 0},
        {"another interval", 5, {Type30}, 30, 1, 0},
        {"an interval the combo cannot show, confirmed, stores 0", 45, {}, 0, 1, 0},
        {"off and on again has nothing selected", 5, {ToggleAutoSave, ToggleAutoSave}, 0, 1, 0},
        {"a disabled combo takes no choice", 0, {Type5}, 0, 1, 0},
        {"both flags switched", 0, {ToggleCreateNew, ToggleAutoCheck}, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPreferences prefs = StartingPreferences(c.stored);
        COptionsPropSheet sheet(prefs, nullptr, kDpi);
        // Shown so the clicks and typed keys reach laid-out widgets and hit the checkbox where
        // ClickBox aims.
        sheet.show();
        COptionsPage* page = sheet.PreferencesPage();
        for (Step step : c.steps) {
            switch (step) {
            case ToggleAutoSave: ClickBox(page->AutoSaveBox()); break;
            case ToggleCreateNew: ClickBox(page->CreateNewBox()); break;
            case ToggleAutoCheck: ClickBox(page->AutoCheckBox()); break;
            case Type5: QTest::keyClicks(page->AutoSaveCombo(), "5"); break;
            case Type30: QTest::keyClicks(page->AutoSaveCombo(), "30"); break;
            }
        }
        // Whenever auto save ends unchecked, the combo must be disabled with no current entry,
        // which is why every case that ends unchecked expects 0.
        if (!page->AutoSaveBox()->isChecked()) {
            EXPECT_FALSE(page->AutoSaveCombo()->isEnabled());
            EXPECT_EQ(page->AutoSaveCombo()->currentIndex(), -1);
        }
        ClickOk(sheet);
        EXPECT_EQ(sheet.result(), QDialog::Accepted);
        EXPECT_EQ(prefs.GetAutoSave(), c.autoSave);
        EXPECT_EQ(prefs.GetCreateNew(), c.createNew);
        EXPECT_EQ(prefs.GetAutoChecking(), c.autoCheck);
        // The three values the page has no control for stay at 1 after OK, so accepting writes
        // back only what the page owns.
        EXPECT_EQ(prefs.GetSaveFolder(), 1);
        EXPECT_EQ(prefs.GetMoveToArchive(), 1);
        EXPECT_EQ(prefs.GetPrintNotes(), 1);
    }
}

// Answers the page's pickers and remembers what they were started from.
struct Pickers {
    // Answer of the folder picker; an empty string plays a picker the person dismissed, which must
    // leave the shown folder unchanged.
    QString folderAnswer;
    // Answer of the font picker; std::nullopt plays a dismissed font dialog.
    std::optional<QFont> fontAnswer;
    // Folder the page passed to the picker, checked against what the documents edit showed before
    // the click.
    QString folderAskedWith;
    // One entry per font request, in click order, so index 0 is the outline font and index 1 the
    // list font.
    std::vector<QFont> fontsAskedWith;

    // The lambdas capture this, so the Pickers object must outlive every click on the page's
    // browse and font buttons.
    void install(COptionsPage* page) {
        page->SetFolderPicker([this](QWidget*, const QString& current) {
            folderAskedWith = current;
            return folderAnswer;
        });
        page->SetFontPicker([this](QWidget*, const QFont& initial) {
            fontsAskedWith.push_back(initial);
            return fontAnswer;
        });
    }
};

// A font that differs from both starting fonts in family, size and underline, so each of these
// fields is seen to change after OK.
QFont UnderlinedSerif14() {
    QFont f(QStringLiteral("Liberation Serif"));
    f.setPointSize(14);
    f.setUnderline(true);
    return f;
}

TEST(OptionsSheet, FolderAndFontsChosenAreKeptOnlyOnOk) {
    // The same clicks run twice; the page shows the answers either way, and only the OK pass may
    // write them to the preferences.
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        const CPreferences before = StartingPreferences(5);
        // A working copy, so that before stays untouched as the reference for
        // ExpectSamePreferences.
        CPreferences prefs = before;
        COptionsPropSheet sheet(prefs, nullptr, kDpi);
        sheet.show();
        COptionsPage* page = sheet.PreferencesPage();
        Pickers pickers{"/srv/outlines", UnderlinedSerif14(), {}, {}};
        pickers.install(page);

        QTest::mouseClick(page->BrowseButton(), Qt::LeftButton);
        QTest::mouseClick(page->OutlineFontButton(), Qt::LeftButton);
        QTest::mouseClick(page->ListFontButton(), Qt::LeftButton);

        // The pickers start from what the page shows.
        EXPECT_EQ(pickers.folderAskedWith, "/home/u/Documents/Varnholt/Orvelle/D1");
        ASSERT_EQ(pickers.fontsAskedWith.size(), 2u);
        EXPECT_EQ(pickers.fontsAskedWith[0].family(), "Calibri");
        // The picker starts at the exact 11.25 points the -15 pixels make at 96 dpi, not at the
        // rounded 11 the edit shows.
        EXPECT_DOUBLE_EQ(pickers.fontsAskedWith[0].pointSizeF(), 11.25);
        EXPECT_EQ(pickers.fontsAskedWith[1].family(), "Arial");
        EXPECT_DOUBLE_EQ(pickers.fontsAskedWith[1].pointSizeF(), 12.0);

        EXPECT_EQ(page->DocumentsEdit()->text(), "/srv/outlines");
        EXPECT_EQ(page->OutlineFontEdit()->text(), "Liberation Serif, 14 pts");
        // One Pickers answers both font requests, so both edits show the same font.
        EXPECT_EQ(page->ListFontEdit()->text(), "Liberation Serif, 14 pts");

        if (ok) {
            ClickOk(sheet);
            EXPECT_EQ(prefs.GetDataFolder(), "/srv/outlines");
            for (const platform::LogFont& f : {prefs.GetOutlineFont(), prefs.GetListFont()}) {
                EXPECT_EQ(f.FaceNameString(), "Liberation Serif");
                // 14 points × 96 / 72 = 18.67 pixels, stored rounded and negative as -19.
                EXPECT_EQ(f.height, -19);  // 14 points at 96 dpi
                EXPECT_EQ(f.underline, 1);
            }
            EXPECT_EQ(prefs.GetAutoSave(), 5);
        } else {
            ClickCancel(sheet);
            EXPECT_EQ(sheet.result(), QDialog::Rejected);
            // After Cancel every field equals the copy taken before, even though the page showed
            // the new folder and fonts.
            ExpectSamePreferences(prefs, before);
        }
    }
}

TEST(OptionsSheet, CancelledPickersChangeNothing) {
    const CPreferences before = StartingPreferences(5);
    CPreferences prefs = before;
    COptionsPropSheet sheet(prefs, nullptr, kDpi);
    sheet.show();
    COptionsPage* page = sheet.PreferencesPage();
    // An empty folder and no font play two pickers the person closed without choosing.
    Pickers pickers{QString(), std::nullopt, {}, {}};
    pickers.install(page);
    QTest::mouseClick(page->BrowseButton(), Qt::LeftButton);
    QTest::mouseClick(page->OutlineFontButton(), Qt::LeftButton);
    QTest::mouseClick(page->ListFontButton(), Qt::LeftButton);
    // The edits keep their starting texts, so an empty answer is not taken as a folder or a font.
    EXPECT_EQ(page->DocumentsEdit()->text(), "/home/u/Documents/Varnholt/Orvelle/D1");
    EXPECT_EQ(page->OutlineFontEdit()->text(), "Calibri, 11 pts");
    ClickOk(sheet);
    ExpectSamePreferences(prefs, before);
}

TEST(OptionsSheet, SheetAndNavigation) {
    CPreferences prefs = StartingPreferences(0);
    COptionsPropSheet sheet(prefs, nullptr, kDpi);
    sheet.show();
    EXPECT_EQ(sheet.windowTitle(), "Orvelle Options");
    EXPECT_EQ(sheet.Navigation()->width(), 124);
    ASSERT_EQ(sheet.Navigation()->count(), 2);
    EXPECT_EQ(sheet.Navigation()->item(0)->text(), "Preferences");
    EXPECT_EQ(sheet.Navigation()->item(1)->text(), "About");
    EXPECT_EQ(sheet.Buttons()->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_GE(sheet.HeaderBand()->height(), 60);
    // The header band must be at least 60 pixels and at least three text lines tall, whichever is
    // larger, so a larger font grows it.
    EXPECT_GE(sheet.HeaderBand()->height(), 3 * sheet.fontMetrics().height());

    EXPECT_EQ(sheet.CurrentPage(), COptionsPropSheet::kPreferencesPage);
    EXPECT_EQ(sheet.HeaderText(), "Change your preferences here");
    EXPECT_TRUE(sheet.PreferencesPage()->isVisible());

    // Tab leads from the list into the page, not past it to the buttons.
    QListWidget* nav = sheet.Navigation();
    QWidget* next = nav->nextInFocusChain();
    while (next != nav && !(next->focusPolicy() & Qt::TabFocus && next->isVisible())) next = next->nextInFocusChain();
    EXPECT_TRUE(sheet.PreferencesPage()->isAncestorOf(next)) << next->metaObject()->className();

    // Clicks the centre of the second item inside the viewport, where the list tests its item
    // hits, to switch pages as a person would.
    QTest::mouseClick(nav->viewport(), Qt::LeftButton, {}, nav->visualItemRect(nav->item(1)).center());
    EXPECT_EQ(sheet.CurrentPage(), COptionsPropSheet::kAboutPage);
    EXPECT_EQ(sheet.HeaderText(), "About Orvelle");
    EXPECT_TRUE(sheet.AboutPage()->isVisible());
    EXPECT_FALSE(sheet.PreferencesPage()->isVisible());

    QTest::mouseClick(nav->viewport(), Qt::LeftButton, {}, nav->visualItemRect(nav->item(0)).center());
    EXPECT_EQ(sheet.HeaderText(), "Change your preferences here");
}

TEST(OptionsSheet, EveryControlHasANameAndEveryLabelAKey) {
    CPreferences prefs = StartingPreferences(5);
    COptionsPropSheet sheet(prefs, nullptr, kDpi);
    const COptionsPage* page = sheet.PreferencesPage();

    // The navigation list lies outside the page, so it is added by hand before the page's edits,
    // buttons and combos.
    QList<QWidget*> controls = {sheet.Navigation()};
    for (QWidget* w : page->findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w))
            controls << w;
    for (QWidget* w : controls) {
        SCOPED_TRACE(w->metaObject()->className());
        EXPECT_FALSE(w->accessibleName().isEmpty());
    }

    // Each mnemonic reaches one control only, the sheet's buttons included.
    QStringList texts;
    // Every label on the page needs a buddy, or its mnemonic would lead to no control.
    for (const QLabel* l : page->findChildren<QLabel*>()) {
        SCOPED_TRACE(l->text().toStdString());
        EXPECT_NE(l->buddy(), nullptr);
        texts << l->text();
    }
    for (const QAbstractButton* b : page->findChildren<QAbstractButton*>()) texts << b->text();
    // OK and Cancel carry the keys the platform gives them, if any.
    for (const QAbstractButton* b : sheet.Buttons()->buttons())
        if (b->text().contains(QLatin1Char('&'))) texts << b->text();
    QSet<QChar> keys;
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        // Only the first ampersand counts; a text without one, or one ending in it, fails its
        // case.
        const qsizetype amp = text.indexOf(QLatin1Char('&'));
        ASSERT_GE(amp, 0);
        ASSERT_LT(amp + 1, text.size());
        // Lower-cased so that a capital and a small letter count as the same key.
        const QChar key = text.at(amp + 1).toLower();
        EXPECT_FALSE(keys.contains(key));
        keys.insert(key);
    }
}

TEST(OptionsSheet, KeepsItselfOnTheScreen) {
    CPreferences prefs = StartingPreferences(0);
    COptionsPropSheet sheet(prefs, nullptr, kDpi);
    // The available geometry is the screen less any areas the platform reserves, which is what the
    // sheet must stay within.
    const QRect screen = sheet.screen()->availableGeometry();
    struct Case { const char* name; QPoint at; };
    const Case cases[] = {
        {"above and left of the screen", screen.topLeft() - QPoint(50, 40)},
        {"past the bottom right", screen.bottomRight() - QPoint(100, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Hidden before each move so that the following show places the sheet afresh from the new
        // position.
        sheet.hide();
        sheet.move(c.at);
        sheet.show();
        const QRect frame = sheet.frameGeometry();
        EXPECT_GE(frame.left(), screen.left());
        EXPECT_GE(frame.top(), screen.top());
        // The right and bottom edges are checked only when the frame fits; a frame larger than the
        // screen can only be held at its top-left.
        if (frame.width() <= screen.width()) {
            EXPECT_LE(frame.right(), screen.right());
        }
        if (frame.height() <= screen.height()) {
            EXPECT_LE(frame.bottom(), screen.bottom());
        }
    }
}

TEST(OptionsSheet, AboutPageShowsTheVersion) {
    struct Case { int major, minor, build; const char* line; };
    const Case cases[] = {
        {1, 0, 0, "Orvelle, Version 1.0"},
        {1, 2, 3, "Orvelle, Version 1.2.3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A zero build is left out: 1, 0, 0 gives "1.0", while 1, 2, 3 keeps all three parts.
        CAboutDlg about(config::FormatVersionText(c.major, c.minor, c.build));
        EXPECT_EQ(about.VersionLabel()->text(), c.line);
        EXPECT_FALSE(about.DescriptionLabel()->text().isEmpty());
        EXPECT_FALSE(about.IconLabel()->pixmap().isNull());
    }
    // The sheet's page carries the program's own version.
    CPreferences prefs;
    COptionsPropSheet sheet(prefs, nullptr, kDpi);
    EXPECT_EQ(sheet.AboutPage()->VersionLabel()->text(), "Orvelle, Version " + config::GetVersionText());
}

}  // namespace
