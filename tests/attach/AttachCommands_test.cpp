// Notes and pictures through the real outline window: each command reaches the dialogs
// for the right item and carries their answer into the outline as an action that marks
// the document modified and leaves the undo history as it was; marker clicks and
// tooltips; and the real dialogs behind the view.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include "AttachTestSupport.h"
#include "attach/CAttachmentDialogs.h"
#include "attach/CImageDlg.h"
#include "attach/CNoteDlg.h"
#include "editor/ViewTestSupport.h"
#include "platform/CommandIds.h"

using platform::CommandId;

namespace {

// A host whose data folder is set by the test; everything else comes from viewtest::NoHost.
class DataHost : public viewtest::NoHost {
public:
    QString data;
    QString DataFolder() override { return data; }
};

// Answers as the user would in the dialogs, and remembers what they were shown.
struct ScriptedDialogs : AttachmentDialogs {
    // With change false each dialog leaves its value alone and returns false, as a cancelled
    // dialog would.
    bool change = true;
    QString answer;
    // The text of the item each dialog was opened for, one entry per opening, in order.
    QStringList shownItems;
    // The note or picture name the dialog was opened with, from its latest opening.
    QString shownValue;
    QString shownFolder;

    // Records what it was shown before writing the answer, so shownValue holds the item's former
    // note.
    bool EditNote(const QString& itemText, QString* note) override {
        shownItems << itemText;
        shownValue = *note;
        if (change) *note = answer;
        return change;
    }
    bool EditPicture(const QString& itemText, const QString& imagesFolder, QString* name) override {
        shownItems << itemText;
        shownValue = *name;
        shownFolder = imagesFolder;
        if (change) *name = answer;
        return change;
    }
};

struct Window {
    // Members are built in declaration order, so home and host exist before doc takes host;
    // host.data is filled in the body, after doc is built.
    explicit Window(const std::vector<std::string>& lines) : doc(host) {
        host.data = home.data;
        modeltest::Load(doc.GetOutline(), lines);
        view.resize(500, 300);
        view.show();
        // The document is opened after the view is shown, then focus and activation let key clicks
        // reach it.
        view.OpenDocument(&doc);
        view.setFocus();
        view.activateWindow();
        // Swaps in the scripted dialogs, so the commands run here open no window.
        view.Editor().Attachments().SetAttachmentDialogs(&dialogs);
        // Delivers the show, focus and activation events before the test starts sending input.
        QCoreApplication::processEvents();
    }
    // Detaches the view's editor from the document before the members are destroyed in reverse
    // order.
    ~Window() { doc.RemoveView(&view.Editor()); }

    // Looks an item up by its current text, so after typing, "a" is found only as "a!".
    COutlineNode* Item(const char* text) { return modeltest::Find(doc.GetOutline(), text); }
    // The middle of the item's marker; the item must be on the first row below the band.
    QPoint Marker(int row, bool note) {
        const int left = note ? view.Editor().Layout().Metrics().NoteCellLeft(Item("b")->item.HasDrawing())
                              : view.Editor().Layout().Metrics().PictureCellLeft();
        // Row 0 is the first item; with a line height of 20, row 1 gives y = 42 + 20 + 10 = 72,
        // the middle of that row, and x lies 10 pixels inside the marker cell.
        return QPoint(left + 10, 42 + row * view.Editor().Layout().LineHeight() + view.Editor().Layout().LineHeight() / 2);
    }
    // Types into the caret's item (the first one when the window opens) so that there is
    // an action to undo.
    void TypeSomething() {
        // End puts the caret after the item's text before typing.
        QTest::keyClick(&view, Qt::Key_End);
        QTest::keyClicks(&view, "!");
    }

    attachtest::Home home;
    DataHost host;
    COrvelleDoc doc;
    COrvelleView view;
    ScriptedDialogs dialogs;
};

enum class Field { Note, Picture };

// One command run against item "b" of a two-item outline.
struct CommandCase {
    const char* name;
    CommandId command;
    bool viaContext;     // the command acts on a right-clicked marker's item
    Field field;
    const char* before;  // the item's note or picture name
    bool asks;           // the dialog is shown
    // What the scripted dialog writes back.
    const char* answer;
    // The note or picture name "b" must hold after the command.
    const char* after;
};

class AttachCommands : public ::testing::TestWithParam<CommandCase> {};

TEST_P(AttachCommands, ChangeTheItemMarkTheDocumentAndLeaveUndoAsItWas) {
    const CommandCase& c = GetParam();
    Window w({"a", "b"});
    COutlineNode* b = w.Item("b");
    COutlineMan& outline = w.doc.GetOutline();
    if (c.field == Field::Note) outline.SetNote(b, QString(c.before));
    else outline.SetItemDrawing(b, QString(c.before));
    // The caret sits in "a", so only the context item can lead the command to "b".
    w.TypeSomething();
    // Commands from a marker's menu take the context item; the others act on the caret's item,
    // which Down moves from "a" to "b".
    if (c.viaContext) w.view.Editor().Editing().SetContextItem(b);
    else QTest::keyClick(&w.view, Qt::Key_Down);
    // Cleared after the typing, so the modified flag checked later can only come from the command.
    w.doc.SetModified(false);
    w.dialogs.answer = c.answer;
    // Execute reports whether the view took the command.
    ASSERT_TRUE(w.view.Execute(c.command));
    const QString now = c.field == Field::Note ? b->item.note : b->item.GetDrawing();
    EXPECT_EQ(now, QString(c.after));
    // The delete commands change the item without showing any dialog.
    EXPECT_EQ(w.dialogs.shownItems, c.asks ? QStringList{"b"} : QStringList{});
    if (c.asks) {
        EXPECT_EQ(w.dialogs.shownValue, QString(c.before));
    }
    if (c.asks && c.field == Field::Picture) {
        // Picture dialogs are given the Images folder inside the host's data folder.
        EXPECT_EQ(w.dialogs.shownFolder, w.home.images);
    }
    EXPECT_TRUE(w.doc.IsModified());
    // The context item is used once: the command clears it.
    EXPECT_EQ(w.view.Editor().Editing().ContextItem(), nullptr);
    // No undo group of its own: Undo takes back the typing before it, Redo brings it.
    w.view.Execute(CommandId::Undo);
    // After Undo the typing is gone while b's note or picture keeps its new value.
    EXPECT_EQ(w.Item("a!"), nullptr);
    EXPECT_NE(w.Item("a"), nullptr);
    EXPECT_EQ(c.field == Field::Note ? b->item.note : b->item.GetDrawing(), QString(c.after));
    w.view.Execute(CommandId::Redo);
    EXPECT_NE(w.Item("a!"), nullptr);
}

// The note answer keeps its CRLF break as given; an empty answer from an edit dialog clears the
// note or removes the picture; the delete commands take no answer and leave the field empty. The
// last argument names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Attach, AttachCommands,
    ::testing::Values(
        CommandCase{"AttachNote", CommandId::AttachNote, false, Field::Note, "", true, "new\r\nnote", "new\r\nnote"},
        CommandCase{"EditNote", CommandId::EditNote, true, Field::Note, "old", true, "older", "older"},
        CommandCase{"EditNoteToNothing", CommandId::EditNote, true, Field::Note, "old", true, "", ""},
        CommandCase{"DeleteNote", CommandId::DeleteNote, true, Field::Note, "old", false, "", ""},
        CommandCase{"AttachDrawing", CommandId::AttachDrawing, false, Field::Picture, "", true, "p.png", "p.png"},
        CommandCase{"EditDrawing", CommandId::EditDrawing, true, Field::Picture, "p.png", true, "q.png", "q.png"},
        CommandCase{"EditDrawingDeleted", CommandId::EditDrawing, true, Field::Picture, "p.png", true, "", ""},
        CommandCase{"DeleteDrawing", CommandId::DeleteDrawing, true, Field::Picture, "p.png", false, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// With the scripted dialogs refusing, both commands still open a dialog for "a", the caret's item,
// yet the item and the modified flag stay untouched.
TEST(AttachView, AnUnchangedDialogChangesNothing) {
    Window w({"a"});
    COutlineNode* a = w.Item("a");
    // A note with a bare "\n" break comes back unchanged, so nothing rewrote it on the way through
    // the refused dialog.
    w.doc.GetOutline().SetNote(a, QStringLiteral("line one\nline two"));
    w.doc.SetModified(false);
    w.dialogs.change = false;
    w.view.Execute(CommandId::AttachNote);
    w.view.Execute(CommandId::AttachDrawing);
    EXPECT_EQ(w.dialogs.shownItems, (QStringList{"a", "a"}));
    EXPECT_EQ(a->item.note, QStringLiteral("line one\nline two"));
    EXPECT_FALSE(a->item.HasDrawing());
    EXPECT_FALSE(w.doc.IsModified());
}

TEST(AttachView, DeletingAPictureLeavesItsFile) {
    Window w({"a", "b"});
    // The picture file exists in Images before the delete.
    const QString file = attachtest::MakePicture(w.home.images, "p.png", {10, 10}, "png");
    w.doc.GetOutline().SetItemDrawing(w.Item("b"), QStringLiteral("p.png"));
    w.view.Editor().Editing().SetContextItem(w.Item("b"));
    w.view.Execute(CommandId::DeleteDrawing);
    EXPECT_FALSE(w.Item("b")->item.HasDrawing());
    // Deleting clears only the item's picture name; the stored file stays on disk.
    EXPECT_TRUE(QFile::exists(file));
}

TEST(AttachView, ClicksOnMarkersOpenTheDialogsAndTheTextMakesRoomForNewMarkers) {
    Window w({"a", "b"});
    COutlineNode* b = w.Item("b");
    // The picture cell's left edge before "b" has any marker, to compare with afterwards.
    const int wrapBefore = w.view.Editor().Layout().Metrics().PictureCellLeft();
    w.doc.GetOutline().SetNote(b, QStringLiteral("n"));
    w.doc.GetOutline().SetItemDrawing(b, QStringLiteral("p.png"));
    // The dialogs refuse, so the clicks leave the item as it was and each opening only records
    // what it was shown.
    w.dialogs.change = false;
    // Row 1 is "b"; each click opens the dialog for its marker, and the second click overwrites
    // shownValue.
    QTest::mouseClick(w.view.viewport(), Qt::LeftButton, {}, w.Marker(1, true));
    EXPECT_EQ(w.dialogs.shownValue, QStringLiteral("n"));
    QTest::mouseClick(w.view.viewport(), Qt::LeftButton, {}, w.Marker(1, false));
    EXPECT_EQ(w.dialogs.shownValue, QStringLiteral("p.png"));
    EXPECT_EQ(w.dialogs.shownItems, (QStringList{"b", "b"}));
    // Once an item has both a note and a picture, the note cell starts left of where the picture
    // cell was, so the text column narrows to make room.
    EXPECT_LT(w.view.Editor().Layout().Metrics().NoteCellLeft(true), wrapBefore);
}

TEST(AttachView, ARightClickOnAMarkerOffersItsMenu) {
    Window w({"a", "b"});
    w.doc.GetOutline().SetNote(w.Item("b"), QStringLiteral("n"));
    // A right click on a note marker chooses the note menu and makes the marker's item the context
    // item, which then enables Edit Note.
    EXPECT_EQ(w.view.Editor().Editing().RightClick(w.Marker(1, true)), OutlineEditing::ContextMenuKind::Note);
    EXPECT_EQ(w.view.Editor().Editing().ContextItem(), w.Item("b"));
    platform::CommandState st;
    w.view.Editor().UpdateCommand(CommandId::EditNote, st);
    EXPECT_TRUE(st.enabled);
}

TEST(AttachView, ReadOnlyOutlinesOpenNoDialog) {
    Window w({"a"});
    // Both ways in are tried: AttachNote on the caret's item and EditDrawing on a context item.
    w.view.Editor().Editing().SetReadOnly(true);
    w.view.Execute(CommandId::AttachNote);
    w.view.Editor().Editing().SetContextItem(w.Item("a"));
    w.view.Execute(CommandId::EditDrawing);
    EXPECT_TRUE(w.dialogs.shownItems.isEmpty());
    EXPECT_FALSE(w.doc.IsModified());
}

struct TipCase {
    const char* name;
    const char* note;
    const char* picture;
    // Whether a file is written into Images under the picture name before the tooltip is asked
    // for.
    bool pictureExists;
    // The point asked about is the note marker when true, otherwise the picture marker.
    bool onNote;
    const char* contains;  // empty: no tooltip
};

class MarkerTips : public ::testing::TestWithParam<TipCase> {};

TEST_P(MarkerTips, ShowTheNoteOrThePicture) {
    const TipCase& c = GetParam();
    Window w({"a", "b"});
    COutlineNode* b = w.Item("b");
    w.doc.GetOutline().SetNote(b, QString(c.note));
    w.doc.GetOutline().SetItemDrawing(b, QString(c.picture));
    if (c.pictureExists) attachtest::MakePicture(w.home.images, c.picture, {30, 30}, "png");
    const QString tip = w.view.Editor().Attachments().MarkerToolTip(w.Marker(1, c.onNote));
    // A case with an empty expectation demands no tooltip at all; the others only need the text
    // somewhere in it.
    if (QString(c.contains).isEmpty()) EXPECT_TRUE(tip.isEmpty()) << tip.toStdString();
    else EXPECT_TRUE(tip.contains(QString(c.contains))) << tip.toStdString();
}

// The note's "<" reaches the tooltip escaped and its CRLF as a single "\n"; a stored picture
// appears as an image taken from a file URL; a picture name with no file behind it gives no
// tooltip.
INSTANTIATE_TEST_SUITE_P(
    Attach, MarkerTips,
    ::testing::Values(TipCase{"NoteLinesAndMarkupAsText", "x < y\r\nz", "", false, true, "x &lt; y\nz"},
                      TipCase{"PictureAsImage", "", "p.png", true, false, "<img src=\"file://"},
                      TipCase{"MissingPictureFile", "", "gone.png", false, false, ""},
                      TipCase{"PictureNameLeadingOutside", "", "../p.png", false, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The window's real dialogs: a modal notes dialog over the view, answered by typing.
TEST(AttachView, TheRealNotesDialogCarriesTypedLinesIntoTheItem) {
    Window w({"a"});
    // The dialogs built here get the view as parent and the host's prompter.
    CAttachmentDialogs real(&w.view, w.doc.Host().Prompter());
    w.view.Editor().Attachments().SetAttachmentDialogs(&real);
    bool seen = false;
    // Execute below blocks in the modal dialog, so this timer fires from inside the dialog's event
    // loop, while the dialog is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<CNoteDlg*>(QApplication::activeModalWidget());
        // A failed ASSERT only leaves the lambda; seen tells the test whether the dialog was
        // reached at all.
        ASSERT_NE(dlg, nullptr);
        seen = true;
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Note for \"a\""));
        QTest::keyClicks(dlg->Edit(), "one");
        // Return starts a new line in the edit rather than closing the dialog, and the stored note
        // joins the lines with "\r\n".
        QTest::keyClick(dlg->Edit(), Qt::Key_Return);
        QTest::keyClicks(dlg->Edit(), "two");
        dlg->accept();
    });
    w.view.Execute(CommandId::AttachNote);
    EXPECT_TRUE(seen);
    EXPECT_EQ(w.Item("a")->item.note, QStringLiteral("one\r\ntwo"));
    EXPECT_TRUE(w.doc.IsModified());
}

// The real picture dialog stores into the Images folder of the document's data folder.
TEST(AttachView, TheRealPictureDialogStoresIntoTheUsersImagesFolder) {
    Window w({"a"});
    CAttachmentDialogs real(&w.view, w.doc.Host().Prompter());
    w.view.Editor().Attachments().SetAttachmentDialogs(&real);
    const QString chosen = attachtest::MakePicture(w.home.pictures, "sunset.jpg", {640, 480}, "jpeg");
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<CImageDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        // Unlike the notes dialog's caption, this one does not quote the item's text.
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Image for a"));
        // Bypasses the file chooser by handing the path in directly.
        dlg->ChooseFile(chosen);
        dlg->accept();
    });
    w.view.Execute(CommandId::AttachDrawing);
    EXPECT_EQ(w.Item("a")->item.GetDrawing(), QStringLiteral("sunset.jpg"));
    // The 640 x 480 photo has both sides over 250, so the larger side becomes 250 and the other
    // 480 * 250 / 640 = 187.5, cut to 187; the stored name stays that of the chosen file.
    EXPECT_EQ(attachtest::ReadStored(w.home.images + "/sunset.jpg").size, QSize(250, 187));
    EXPECT_TRUE(w.doc.IsModified());
}

}  // namespace
