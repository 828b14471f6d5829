/*
 * Exercises the category editing dialog through its real buttons and keys. A Categories object
 * sets up a temporary data folder with three outlines, a category list, a root list scanned from
 * that folder, a category box filtering on Work, an editor joining them, and a prompter that
 * answers the dialog's yes/no questions from a queue. The nested name dialog is modal, so
 * AnswerNameDialog must be scheduled before the click that opens it. Each test then checks the
 * listed names, the selection, the button states, the categories written into the outline files
 * and, for Done, the stored category database.
 */
#include "library/ui/categories/CEditCategoryDlg.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "library/CRootList.h"
#include "library/LibraryFixture.h"
#include "library/ui/categories/CEditCatName.h"
#include "platform/Prompter.h"
#include "storage/COutlineDatabase.h"
#include "support/DialogAccess.h"

namespace {

using namespace categories;
using librarytest::outlineXml;
using librarytest::writeFile;
using platform::PromptAnswer;

// Collects item texts in row order, so comparisons catch a wrong order as well as wrong contents.
QStringList listed(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

// An empty string means nothing is selected, which is how the delete cases express "none
// selected".
QString selected(const QListWidget* list) {
    const auto items = list->selectedItems();
    return items.isEmpty() ? QString() : items.front()->text();
}

// What the name dialog showed when it opened.
struct NameDialogSeen {
    // Stays false when the queued callback found no name dialog, so a test can tell "never opened"
    // apart from "opened with an empty name".
    bool opened = false;
    QString name;
    // Starts true, so an expectation that OK was disabled only passes if a dialog was actually
    // inspected.
    bool okEnabled = true;
};

// Answers the next name dialog through its controls: replaces the text by typed (when
// given) and presses OK or Cancel.
void AnswerNameDialog(NameDialogSeen* seen, const std::optional<QString>& typed, bool ok) {
    // A zero-delay timer runs only once control returns to an event loop. Here that loop is the
    // modal name dialog's, entered by the click that follows, so the dialog already exists when
    // the callback looks for it; calling this after the click would leave the click blocked
    // forever.
    QTimer::singleShot(0, [=] {
        auto* dialog = qobject_cast<CEditCatName*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no name dialog";
            // Closes any other modal window, so an unexpected dialog fails the test instead of
            // hanging it in that window's loop.
            if (QWidget* other = QApplication::activeModalWidget()) other->close();
            return;
        }
        seen->opened = true;
        // Read before any typing, so the record shows the state the dialog opened in: empty for
        // New, the current name for Rename.
        seen->name = dialog->NameEdit()->text();
        seen->okEnabled = dialog->OkButton()->isEnabled();
        if (typed) {
            // Clearing first makes the typed text replace a preset name such as "Work" instead of
            // being appended to it.
            dialog->NameEdit()->clear();
            QTest::keyClicks(dialog->NameEdit(), *typed);
        }
        // OK is pressed only when it is enabled; otherwise the dialog is rejected, so the "nothing
        // typed" case ends like Cancel and adds nothing.
        if (ok && dialog->OkButton()->isEnabled()) {
            QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
        } else {
            dialog->reject();
        }
    });
}

// A data folder with outlines a and c of "Work" and b of "Home"; the categories Unfiled,
// Work, Home and art; the box filtering on Work.
struct Categories {
    // Files are written before BuildRoots and ScanAll, so the roots know every outline before the
    // editor rewrites them. Fill(true) gives the entries All, Unfiled, Work, Home, art, Edit
    // Categories ..., so index 2 is Work.
    Categories() {
        folder = dir.path();
        list.ResetToUnfiled();
        for (const char* name : {"Work", "Home", "art"}) list.Add(GenerateUID(), name);
        for (const auto& [file, category] : {std::pair{"a.orv", "Work"}, {"b.orv", "Home"}, {"c.orv", "Work"}}) {
            EXPECT_TRUE(writeFile(folder + "/" + file, outlineXml(file, category)));
        }
        roots.BuildRoots(folder);
        roots.ScanAll();
        choices.Fill(true);
        choices.Choose(2);  // Work
    }
    QString CategoryOf(const char* file) const {
        COutlineDatabase db;
        // Reads the category back from the file on disk rather than from the scanned roots; a file
        // that fails to open yields an empty string, which no expectation uses.
        return db.Open(folder + "/" + file, 0) ? db.GetCategory() : QString();
    }

    QTemporaryDir dir;
    QString folder;
    CCategoryList list;
    CRootList roots;
    // Members are initialised in declaration order, and choices and editor take list and roots, so
    // these lines must stay below the members they use.
    CategoryChoices choices{list};
    CategoryEditor editor{list, &roots, &choices};
    platform::ScriptedPrompter prompter;  // the dialog's questions
};

TEST(EditCategoriesDialog, EveryControlIsNamedAndReachedByTab) {
    Categories s;
    CEditCategoryDlg dialog(s.editor, s.folder, s.prompter);
    EXPECT_EQ(dialogaccess::Unnamed(&dialog), std::vector<std::string>{});
    EXPECT_EQ(dialogaccess::KeysLeadingNowhere(&dialog), std::vector<std::string>{});
    EXPECT_EQ(dialogaccess::NotReachedByTab(&dialog), std::vector<std::string>{});
    CEditCatName name(QStringLiteral("Work"));
    EXPECT_EQ(dialogaccess::Unnamed(&name), std::vector<std::string>{});
    EXPECT_EQ(dialogaccess::KeysLeadingNowhere(&name), std::vector<std::string>{});
    EXPECT_EQ(dialogaccess::NotReachedByTab(&name), std::vector<std::string>{});
}

// "art" sorts before "Home", so the order ignores letter case; in plain code-point order it would
// come last. Unfiled is never listed, and Rename and Delete stay disabled until a row is selected.
TEST(EditCategoriesDialog, OpensSortedWithoutUnfiledAndRenameDeleteFollowTheSelection) {
    Categories s;
    CEditCategoryDlg dialog(s.editor, s.folder, s.prompter);
    EXPECT_EQ(dialog.windowTitle(), "Edit Categories");
    EXPECT_EQ(listed(dialog.List()), (QStringList{"art", "Home", "Work"}));
    EXPECT_EQ(dialog.NewButton()->text(), "&New");
    EXPECT_EQ(dialog.DeleteButton()->text(), "&Delete");
    EXPECT_EQ(dialog.DoneButton()->text(), "D&one");
    EXPECT_FALSE(dialog.RenameButton()->isEnabled());
    EXPECT_FALSE(dialog.DeleteButton()->isEnabled());

    dialog.List()->setCurrentRow(1);
    EXPECT_TRUE(dialog.RenameButton()->isEnabled());
    EXPECT_TRUE(dialog.DeleteButton()->isEnabled());
    dialog.List()->clearSelection();
    EXPECT_FALSE(dialog.RenameButton()->isEnabled());
    EXPECT_FALSE(dialog.DeleteButton()->isEnabled());
}

TEST(EditCategoriesDialog, NewAddsANameNotYetListedInItsSortedPlace) {
    struct Case {
        const char* name;
        std::optional<QString> typed;
        bool ok;
        QStringList expected;
    } cases[] = {
        {"a new name", QString("Garden"), true, {"art", "Garden", "Home", "Work"}},
        {"the same letters and case", QString("Work"), true, {"art", "Home", "Work"}},
        {"differing in case only", QString("work"), true, {"art", "Home", "Work", "work"}},
        {"cancelled", QString("Garden"), false, {"art", "Home", "Work"}},
        {"nothing typed leaves OK disabled", std::nullopt, true, {"art", "Home", "Work"}},
    };
    // Each case builds its own folder and dialog, so one case's additions cannot leak into the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Categories s;
        CEditCategoryDlg dialog(s.editor, s.folder, s.prompter);
        dialog.show();
        NameDialogSeen seen;
        AnswerNameDialog(&seen, c.typed, c.ok);
        QTest::mouseClick(dialog.NewButton(), Qt::LeftButton);
        EXPECT_TRUE(seen.opened);
        // New always opens with an empty name and OK disabled, whatever is typed afterwards.
        EXPECT_EQ(seen.name, "");
        EXPECT_FALSE(seen.okEnabled);
        EXPECT_EQ(listed(dialog.List()), c.expected);
        // The list also holds Unfiled, which the dialog hides, hence one more than the listed
        // count.
        EXPECT_EQ(s.list.GetCount(), c.expected.size() + 1);
    }
}

TEST(EditCategoriesDialog, RenameCarriesTheNewNameEverywhereAndKeepsTheEntrySelected) {
    Categories s;
    CEditCategoryDlg dialog(s.editor, s.folder, s.prompter);
    dialog.show();
    dialog.List()->setCurrentRow(2);  // Work
    NameDialogSeen seen;
    AnswerNameDialog(&seen, QString("Office"), true);
    QTest::mouseClick(dialog.RenameButton(), Qt::LeftButton);

    // Rename presets the name dialog with the selected category's current name.
    EXPECT_EQ(seen.name, "Work");
    EXPECT_EQ(listed(dialog.List()), (QStringList{"art", "Home", "Office"}));
    EXPECT_EQ(selected(dialog.List()), "Office");
    EXPECT_TRUE(dialog.RenameButton()->isEnabled());
    // Both Work outlines are rewritten on disk while the Home outline keeps its category.
    EXPECT_EQ(s.CategoryOf("a.orv"), "Office");
    EXPECT_EQ(s.CategoryOf("c.orv"), "Office");
    EXPECT_EQ(s.CategoryOf("b.orv"), "Home");
    // The box was filtering on Work, so the filter follows the rename to Office.
    EXPECT_EQ(s.choices.Filter(), (ListFilter{false, "Office"}));
}

// The question counts the outlines filed in the category: two give "The 2 outlines ... become",
// one gives the singular sentence, and none drops the sentence. Deleting row 2 of three leaves no
// row 2, so nothing is selected; deleting row 0 selects the entry that moves up into it.
TEST(EditCategoriesDialog, DeleteAsksFirstAndSelectsTheEntryNowInItsPlace) {
    struct Case {
        const char* name;
        int row;
        PromptAnswer answer;
        QStringList expected;
        QString selectedAfter;
        QString categoryOfA;
        QString asked;  // names the category and counts the outlines filed in it
    } cases[] = {
        {"No keeps everything", 2, PromptAnswer::No, {"art", "Home", "Work"}, "Work", "Work",
         "Are you sure you want to delete the category \"Work\"? The 2 outlines filed in it become Unfiled."},
        {"the last entry leaves none selected", 2, PromptAnswer::Yes, {"art", "Home"}, "", "Unfiled",
         "Are you sure you want to delete the category \"Work\"? The 2 outlines filed in it become Unfiled."},
        {"the next entry moves up", 0, PromptAnswer::Yes, {"Home", "Work"}, "Home", "Work",
         "Are you sure you want to delete the category \"art\"?"},
        {"one outline filed", 1, PromptAnswer::Yes, {"art", "Work"}, "Work", "Work",
         "Are you sure you want to delete the category \"Home\"? The outline filed in it becomes Unfiled."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Categories s;
        CEditCategoryDlg dialog(s.editor, s.folder, s.prompter);
        dialog.show();
        dialog.List()->setCurrentRow(c.row);
        // The answer is queued before the click because the dialog asks its question while
        // handling that click.
        s.prompter.Push(c.answer);
        QTest::mouseClick(dialog.DeleteButton(), Qt::LeftButton);

        // ASSERT stops the case here when the question was not asked exactly once, so Asked()[0]
        // below is only read when it exists.
        ASSERT_EQ(s.prompter.Asked().size(), 1u);
        EXPECT_EQ(s.prompter.Asked()[0].text, c.asked);
        EXPECT_EQ(s.prompter.Asked()[0].buttons, platform::PromptButtons::YesNo);
        EXPECT_EQ(s.prompter.Asked()[0].icon, platform::PromptIcon::Question);
        EXPECT_EQ(listed(dialog.List()), c.expected);
        EXPECT_EQ(selected(dialog.List()), c.selectedAfter);
        // Delete is enabled exactly when some entry is selected after the deletion.
        EXPECT_EQ(dialog.DeleteButton()->isEnabled(), !c.selectedAfter.isEmpty());
        EXPECT_EQ(s.CategoryOf("a.orv"), c.categoryOfA);
        EXPECT_EQ(s.list.GetCount(), c.expected.size() + 1);
    }
}

TEST(EditCategoriesDialog, DoneSavesTheStoreAndEscKeepsChangesInMemoryOnly) {
    struct Case {
        const char* name;
        bool done;
    } cases[] = {{"Done", true}, {"Esc", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Categories s;
        int doneCalls = 0;
        CEditCategoryDlg dialog(s.editor, s.folder, s.prompter);
        dialog.onDone = [&] { ++doneCalls; };
        dialog.show();
        NameDialogSeen seen;
        AnswerNameDialog(&seen, QString("Garden"), true);
        QTest::mouseClick(dialog.NewButton(), Qt::LeftButton);
        if (c.done) {
            QTest::mouseClick(dialog.DoneButton(), Qt::LeftButton);
        } else {
            QTest::keyClick(&dialog, Qt::Key_Escape);
        }

        EXPECT_EQ(dialog.result(), c.done ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(doneCalls, c.done ? 1 : 0);
        // Both ways the new category stays in the in-memory list; only Done writes it out.
        ASSERT_NE(s.list.FindByName("Garden"), nullptr);
        CCategoryList stored;
        CCategoryDatabase::LoadCategories(s.folder, stored);
        EXPECT_EQ(stored.FindByName("Garden") != nullptr, c.done);
        // After Done the store holds all five categories: Unfiled, Work, Home, art and Garden.
        // After Esc it loads only one, so neither the fixture's categories nor Garden reached it.
        EXPECT_EQ(stored.GetCount(), c.done ? 5 : 1);
    }
}

}  // namespace
