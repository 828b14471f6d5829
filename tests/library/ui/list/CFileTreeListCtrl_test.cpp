/*
 * Tests the tree view of the library's files over a FileListModel built from a DataFolder. There
 * are three roots: Outlines with Alpha (a), Beta (b) and Gamma (c) in title order, Templates with
 * Plan (t), and Conflicts with Xray (x). The tests drive the shown view with simulated clicks,
 * keys, context-menu, header and drag events. They check expansion, selection, sorting, column
 * records, painting, fonts, and the signals watched through QSignalSpy or connected lambdas.
 */
#include "library/ui/list/CFileTreeListCtrl.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "ListFixture.h"
#include "library/ui/list/FileListModel.h"

namespace {

using listtest::DataFolder;
using listtest::DiskFile;

class FileTreeListCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        data_.build({{"b.orv", "Beta", "Work"},
                     {"a.orv", "Alpha", "Home"},
                     {"c.orv", "Gamma", "Work"},
                     {"t.ort", "Plan", "Home"},
                     {"Conflicts/x.orv", "Xray", "Home"}});
        // The view is sized and shown so rows have real rectangles for clicks, visualRect and
        // grabbing.
        view_.resize(400, 300);
        view_.show();
        view_.RefreshList();  // sorted by title, as a list starts
    }
    // root(r) addresses a root row and file(r, i) the i-th file under it, both in column 0.
    QModelIndex root(int r) const { return model_.index(r, 0); }
    QModelIndex file(int r, int i) const { return model_.index(i, 0, root(r)); }
    void click(const QModelIndex& index, Qt::KeyboardModifiers modifiers = {}) {
        // Clicks land at the centre of the row's rectangle in viewport coordinates, where the view
        // receives mouse events.
        QTest::mouseClick(view_.viewport(), Qt::LeftButton, modifiers, view_.visualRect(index).center());
    }
    QStringList selectedTitles() const {
        QStringList out;
        // SelectedFiles leaves out root rows, so selected roots show in SelectedRows but not here.
        for (const CTreeData* f : view_.SelectedFiles()) out << f->GetTitle();
        return out;
    }

    DataFolder data_;
    FileListModel model_{&data_.roots()};
    CFileTreeListCtrl view_{&model_};
};

// A refresh expands all three roots and moves the current index and selection to the Outlines
// root, dropping the file selected before.
TEST_F(FileTreeListCtrlTest, RefreshExpandsEveryRootAndSelectsTheOutlinesRoot) {
    view_.collapseAll();
    view_.SelectFile(data_.path("c.orv"));
    view_.RefreshList();
    for (int r = 0; r < 3; ++r) EXPECT_TRUE(view_.isExpanded(root(r))) << r;
    EXPECT_EQ(view_.currentIndex(), root(0));
    EXPECT_EQ(view_.SelectedRows(), QModelIndexList{root(0)});
}

// While bulk is on, RefreshList and SelectFile are ignored: the new d.orv stays unlisted and Beta
// stays selected. Once bulk is off, the same calls take effect.
TEST_F(FileTreeListCtrlTest, NothingRefreshesOrMovesWhileBulk) {
    view_.SelectFile(data_.path("b.orv"));
    view_.SetBulk(true);
    data_.write({"d.orv", "Delta", "Work"});
    data_.roots().UpdateFile(data_.path("d.orv"));
    view_.RefreshList();
    view_.SelectFile(data_.path("c.orv"));
    EXPECT_EQ(model_.rowCount(root(0)), 3);
    EXPECT_EQ(selectedTitles(), QStringList{"Beta"});
    view_.SetBulk(false);
    view_.RefreshList();
    view_.SelectFile(data_.path("d.orv"));
    EXPECT_EQ(selectedTitles(), QStringList{"Delta"});
}

// A click on the sorted column flips its order, and a click on another column starts ascending.
// Before step 3 the order is Alpha, Gamma, Beta after a stable category sort of Gamma, Beta,
// Alpha. Descending by category then keeps Gamma ahead of Beta among the Work outlines, so Gamma
// comes first.
TEST_F(FileTreeListCtrlTest, HeaderClicksSortAndShowTheMark) {
    struct Step {
        int section;
        int sortColumn;
        Qt::SortOrder mark;
        QString firstOutline;
    };
    const Step steps[] = {
        {0, 0, Qt::DescendingOrder, "  1. Gamma"},  // the fixture sorted Title ascending already
        {1, 1, Qt::AscendingOrder, "  1. Alpha"},
        {1, 1, Qt::DescendingOrder, "  1. Gamma"},  // equal categories keep the order they had
        {0, 0, Qt::AscendingOrder, "  1. Alpha"},
    };
    for (const Step& s : steps) {
        // Five pixels into the section keeps the click off the section's edge.
        const int x = view_.header()->sectionViewportPosition(s.section) + 5;
        QTest::mouseClick(view_.header()->viewport(), Qt::LeftButton, {}, QPoint(x, view_.header()->height() / 2));
        EXPECT_TRUE(view_.header()->isSortIndicatorShown());
        EXPECT_EQ(view_.header()->sortIndicatorSection(), s.sortColumn);
        EXPECT_EQ(view_.header()->sortIndicatorOrder(), s.mark);
        EXPECT_EQ(model_.data(file(0, 0)).toString(), s.firstOutline) << s.section;
    }
}

// A plain click on any file asks to open it; a conflict file also signals conflictOpened. Root
// rows and clicks with Ctrl or Shift only select and open nothing.
TEST_F(FileTreeListCtrlTest, PlainClickOnAFileAsksToOpenIt) {
    QSignalSpy open(&view_, &CFileTreeListCtrl::openRequested);
    QSignalSpy conflict(&view_, &CFileTreeListCtrl::conflictOpened);
    struct Case {
        QModelIndex row;
        Qt::KeyboardModifiers modifiers;
        QString opened;  // empty: nothing
        bool inConflicts;
    };
    const Case cases[] = {
        {file(0, 1), {}, data_.path("b.orv"), false},
        {file(1, 0), {}, data_.path("t.ort"), false},
        {file(2, 0), {}, data_.path("Conflicts/x.orv"), true},
        {root(0), {}, {}, false},
        {file(0, 0), Qt::ControlModifier, {}, false},
        {file(0, 2), Qt::ShiftModifier, {}, false},
    };
    for (const Case& c : cases) {
        // The spies are cleared per case so the counts cover one click each.
        open.clear();
        conflict.clear();
        click(c.row, c.modifiers);
        EXPECT_EQ(open.size(), c.opened.isEmpty() ? 0 : 1) << c.opened.toStdString();
        if (!c.opened.isEmpty() && open.size() == 1) {
            EXPECT_EQ(open[0][0].toString(), c.opened);
        }
        EXPECT_EQ(conflict.size(), c.inConflicts ? 1 : 0);
    }
}

TEST_F(FileTreeListCtrlTest, ReturnOpensTheCurrentFileAndTheMenuKeyOffersItsMenu) {
    QSignalSpy open(&view_, &CFileTreeListCtrl::openRequested);
    QSignalSpy menu(&view_, &CFileTreeListCtrl::contextMenuRequested);
    view_.setCurrentIndex(file(0, 1));
    QTest::keyClick(&view_, Qt::Key_Return);
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open[0][0].toString(), data_.path("b.orv"));
    view_.setCurrentIndex(root(0));
    QTest::keyClick(&view_, Qt::Key_Return);
    EXPECT_EQ(open.size(), 1) << "a root row opens nothing";

    // The menu key: the current row's menu, whatever lies under the mouse.
    view_.setCurrentIndex(file(1, 0));
    // A keyboard menu event at a point outside the viewport still yields the current row's menu,
    // placed inside the viewport. The signal's point is global and is mapped back for the check.
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(-50, -50), view_.viewport()->mapToGlobal(QPoint(-50, -50)));
    QApplication::sendEvent(view_.viewport(), &event);
    ASSERT_EQ(menu.size(), 1);
    EXPECT_EQ(menu[0][0].value<QModelIndex>(), file(1, 0));
    EXPECT_TRUE(view_.viewport()->rect().contains(view_.viewport()->mapFromGlobal(menu[0][1].toPoint())));
}

// Selection comes back in list order, not click order: Gamma, Alpha, Plan were clicked and come
// back as Alpha, Gamma, Plan. Shift from Alpha to Gamma takes in Beta.
TEST_F(FileTreeListCtrlTest, ShiftAndCtrlSelectSeveralInListOrder) {
    click(file(0, 2));
    click(file(0, 0), Qt::ControlModifier);
    click(file(1, 0), Qt::ControlModifier);
    EXPECT_EQ(selectedTitles(), (QStringList{"Alpha", "Gamma", "Plan"}));
    click(file(0, 0));
    click(file(0, 2), Qt::ShiftModifier);
    EXPECT_EQ(selectedTitles(), (QStringList{"Alpha", "Beta", "Gamma"}));
    click(root(1), Qt::ControlModifier);
    EXPECT_EQ(view_.SelectedRows().size(), 4) << "root rows are selectable with the files";
    EXPECT_EQ(selectedTitles().size(), 3);
}

// Keypad minus and plus collapse and expand only the current root; asterisk expands the current
// root and leaves the collapsed others alone.
TEST_F(FileTreeListCtrlTest, KeypadExpandsAndCollapses) {
    view_.setFocus();
    view_.setCurrentIndex(root(1));
    QTest::keyClick(&view_, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_FALSE(view_.isExpanded(root(1)));
    EXPECT_TRUE(view_.isExpanded(root(0)));
    QTest::keyClick(&view_, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_TRUE(view_.isExpanded(root(1)));
    view_.collapseAll();
    view_.setCurrentIndex(root(2));
    QTest::keyClick(&view_, Qt::Key_Asterisk, Qt::KeypadModifier);
    EXPECT_TRUE(view_.isExpanded(root(2)));
    EXPECT_FALSE(view_.isExpanded(root(0)));
}

TEST_F(FileTreeListCtrlTest, ColumnsComeFromTheRecordsAndGiveTheirWidthsBack) {
    QByteArray stored;
    // Each record is nine bytes: an id and a width, each followed by three zero bytes, then a
    // visibility byte.
    const auto rec = [&](char id, char width, char visible) {
        const char bytes[] = {id, 0, 0, 0, width, 0, 0, 0, visible};
        stored += QByteArray(bytes, sizeof bytes);
    };
    rec(2, 90, 1);
    rec(1, 120, 1);
    rec(4, 60, 0);
    // Id 2 becomes the File name column and id 1 the Title column, in record order. The invisible
    // record makes no column.
    view_.SetColumns(FileListColumns::FromBytes(stored));
    ASSERT_EQ(model_.columnCount(), 2);
    EXPECT_EQ(model_.headerData(0, Qt::Horizontal).toString(), "File name");
    EXPECT_EQ(model_.headerData(1, Qt::Horizontal).toString(), "Title");
    EXPECT_EQ(view_.columnWidth(0), 90);
    EXPECT_EQ(view_.columnWidth(1), 120);
    EXPECT_EQ(model_.rowCount(root(0)), 3) << "rows survive a change of columns";

    view_.setColumnWidth(1, 150);
    // The changed width is read back into its record, and the hidden record returns unchanged with
    // its width.
    EXPECT_EQ(view_.ColumnsWithWidths().Records(),
              (std::vector<FileListColumn>{{2, 90, true}, {1, 150, true}, {4, 60, false}}));
}

TEST_F(FileTreeListCtrlTest, ColumnsWidenToTheirContentsAndKeepAWiderWidth) {
    const QString longCategory = QStringLiteral("Correspondence with the tax office");
    data_.write({"d.orv", "Delta", longCategory});
    data_.roots().UpdateFile(data_.path("d.orv"));
    // Default columns are Title at 230 and Category at 65. The refresh widens Category to fit both
    // the long category and its header, and leaves Title alone because it is wide enough.
    view_.SetColumns(FileListColumns());  // Title 230, Category 65
    view_.RefreshList();
    const QFontMetrics text(view_.font());
    EXPECT_GE(view_.columnWidth(1), text.horizontalAdvance(longCategory)) << "the category is not clipped";
    EXPECT_GE(view_.columnWidth(1), view_.header()->sectionSizeHint(1)) << "nor is the header";
    EXPECT_EQ(view_.columnWidth(0), 230) << "a title column wide enough keeps its width";

    view_.setColumnWidth(1, 600);
    // A width the user set wider than the contents survives a refresh.
    view_.RefreshList();
    EXPECT_EQ(view_.columnWidth(1), 600) << "the user's wider column stays so";
}

TEST_F(FileTreeListCtrlTest, SelectedRowsArePaintedWithTheBlueGradient) {
    view_.SelectFile(data_.path("b.orv"));
    const QRect row = view_.visualRect(file(0, 1).siblingAtColumn(1));
    const QImage shot = view_.viewport()->grab().toImage();
    // Pixels are sampled just inside the top and bottom edges near the row's right end. Blue near
    // 211 at the top and 173 at the bottom, with green falling by more than 25, show a vertical
    // gradient. An unselected row keeps the palette's Base colour.
    const QColor top = shot.pixelColor(row.right() - 2, row.top() + 1);
    const QColor bottom = shot.pixelColor(row.right() - 2, row.bottom() - 1);
    EXPECT_NEAR(top.blue(), 211, 20);
    EXPECT_NEAR(bottom.blue(), 173, 20);
    EXPECT_GT(top.green(), bottom.green() + 25);
    const QRect plain = view_.visualRect(file(0, 2).siblingAtColumn(1));
    EXPECT_EQ(shot.pixelColor(plain.right() - 2, plain.center().y()), view_.palette().color(QPalette::Base));
}

// A right click on an unselected row selects it alone and offers the commands that fit its kind.
// An outline offers SaveAsTemplate, a template NewFromTemplate, a conflict only Delete, the
// Outlines root only New, and the Conflicts root no menu at all. The signal carries the row, a
// global point and the command ids.
TEST_F(FileTreeListCtrlTest, RightClickOffersTheMenuOfTheRow) {
    using C = filelist::ListCommand;
    QSignalSpy menu(&view_, &CFileTreeListCtrl::contextMenuRequested);
    QSignalSpy categories(&view_, &CFileTreeListCtrl::categoryMenuRequested);
    const auto rightClick = [&](const QModelIndex& index) {
        const QPoint at = view_.visualRect(index).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view_.viewport()->mapToGlobal(at));
        QApplication::sendEvent(view_.viewport(), &event);
    };
    const auto ids = [](std::initializer_list<C> commands) {
        QList<int> out;
        for (C c : commands) out << static_cast<int>(c);
        return out;
    };
    struct Case {
        const char* name;
        QModelIndex row;
        QList<int> commands;  // empty: no menu
        QStringList selectedAfter;
    };
    const Case cases[] = {
        {"outline selects it alone", file(0, 1), ids({C::Rename, C::SaveAsTemplate, C::Duplicate, C::Delete, C::New}),
         {"Beta"}},
        {"template", file(1, 0), ids({C::Rename, C::NewFromTemplate, C::Duplicate, C::Delete, C::New}), {"Plan"}},
        {"conflict", file(2, 0), ids({C::Delete}), {"Xray"}},
        {"outlines root", root(0), ids({C::New}), {}},
        {"conflicts root has none", root(2), {}, {}},
    };
    for (const Case& c : cases) {
        menu.clear();
        rightClick(c.row);
        ASSERT_EQ(menu.size(), c.commands.isEmpty() ? 0 : 1) << c.name;
        if (!c.commands.isEmpty()) {
            EXPECT_EQ(menu[0][0].value<QModelIndex>(), c.row) << c.name;
            EXPECT_EQ(menu[0][2].value<QList<int>>(), c.commands) << c.name;
        }
        EXPECT_EQ(selectedTitles(), c.selectedAfter) << c.name;
    }

    // With two files selected a right click elsewhere keeps them and offers less.
    click(file(0, 0));
    click(file(0, 2), Qt::ControlModifier);
    menu.clear();
    rightClick(file(0, 1));
    ASSERT_EQ(menu.size(), 1);
    EXPECT_EQ(menu[0][2].value<QList<int>>(), ids({C::Delete, C::New}));
    EXPECT_EQ(selectedTitles(), (QStringList{"Alpha", "Gamma"}));

    EXPECT_EQ(categories.size(), 0);
    // Only the Category column of an outline raises the category popup instead of the row menu.
    rightClick(file(0, 1).siblingAtColumn(1));
    EXPECT_EQ(categories.size(), 1) << "the Category column of an outline";
    rightClick(file(1, 0).siblingAtColumn(1));
    rightClick(root(0).siblingAtColumn(1));
    EXPECT_EQ(categories.size(), 1) << "templates and roots have no category popup";

    // MakeMenu keeps the ids' order and stores each command's id as the action's data. With no
    // parent the menu is owned here.
    std::unique_ptr<QMenu> shown(CFileTreeListCtrl::MakeMenu(ids({C::Rename, C::Delete}), nullptr));
    ASSERT_EQ(shown->actions().size(), 2);
    EXPECT_EQ(shown->actions()[1]->text(), "Delete");
    EXPECT_EQ(shown->actions()[1]->data().toInt(), 32817);
}

TEST_F(FileTreeListCtrlTest, DragPictureHasALinePerDragLine) {
    // One dragged row gives a picture one row high; three rows give three lines.
    const int one = view_.DragPicture({file(0, 0)}).height();
    EXPECT_EQ(one, view_.visualRect(file(0, 0)).height());
    EXPECT_EQ(view_.DragPicture({file(0, 0), file(0, 1), file(0, 2)}).height(), 3 * one);
    data_.build({{"d.orv", "Delta", "Work"}, {"e.orv", "Echo", "Work"}});
    view_.RefreshList();
    // With five outlines the picture still has three lines: the first row, dots, then the last.
    EXPECT_EQ(view_.DragPicture({file(0, 0), file(0, 1), file(0, 2), file(0, 3), file(0, 4)}).height(), 3 * one)
        << "first, dots, last";
}

TEST_F(FileTreeListCtrlTest, DropsOnAnotherRootAreHandedOn) {
    std::vector<std::pair<QStringList, CFileTreeRoot*>> dropped;
    QObject::connect(&view_, &CFileTreeListCtrl::filesDropped,
                     [&](const QStringList& paths, CFileTreeRoot* target) { dropped.emplace_back(paths, target); });
    // The events go in the order a real drag sends them. The view decides on the move, so the drop
    // counts only when both the move and the drop are accepted.
    const auto drop = [&](const QModelIndexList& rows, const QModelIndex& onto) {
        std::unique_ptr<QMimeData> mime(view_.MimeFor(rows));
        const QPoint at = view_.visualRect(onto).center();
        QDragEnterEvent enter(at, Qt::MoveAction | Qt::CopyAction, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(view_.viewport(), &enter);
        QDragMoveEvent move(at, Qt::MoveAction | Qt::CopyAction, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(view_.viewport(), &move);
        QDropEvent event(at, Qt::MoveAction | Qt::CopyAction, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(view_.viewport(), &event);
        return move.isAccepted() && event.isAccepted();
    };
    // Dropping a template on the Outlines root hands on its path with that root as the target.
    // Dropping onto a file resolves to that file's root.
    EXPECT_TRUE(drop({file(1, 0)}, root(0)));
    ASSERT_EQ(dropped.size(), 1);
    EXPECT_EQ(dropped[0].first, QStringList{data_.path("t.ort")});
    EXPECT_EQ(dropped[0].second, data_.roots().FindRoot(RootKind::Outlines));

    EXPECT_TRUE(drop({file(0, 0), file(0, 2)}, file(1, 0))) << "onto a file of another root";
    ASSERT_EQ(dropped.size(), 2);
    EXPECT_EQ(dropped[1].first, (QStringList{data_.path("a.orv"), data_.path("c.orv")}));
    EXPECT_EQ(dropped[1].second, data_.roots().FindRoot(RootKind::Templates));

    // Drops are refused within the same root, onto the files' own root, and whenever a root row is
    // among the dragged rows.
    EXPECT_FALSE(drop({file(0, 0)}, file(0, 1))) << "same root";
    EXPECT_FALSE(drop({file(0, 0)}, root(0))) << "its own root";
    EXPECT_FALSE(drop({file(0, 0), root(0)}, root(1))) << "a root row came along";
    QMimeData foreign;
    foreign.setText(data_.path("a.orv"));
    const QPoint at = view_.visualRect(root(1)).center();
    // Plain text data from outside the list is refused at enter, and a drop sent anyway hands on
    // nothing.
    QDragEnterEvent enter(at, Qt::MoveAction, &foreign, Qt::LeftButton, {});
    QApplication::sendEvent(view_.viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    QDropEvent event(at, Qt::MoveAction, &foreign, Qt::LeftButton, {});
    QApplication::sendEvent(view_.viewport(), &event);
    EXPECT_EQ(dropped.size(), 2) << "nothing from outside the list";
}


TEST_F(FileTreeListCtrlTest, ListFontAndItsDefault) {
    // The font is applied to the view and, through FontRole, to the model's rows.
    view_.SetListFont(QFont("DejaVu Sans", 15));
    EXPECT_EQ(view_.font().pointSize(), 15);
    EXPECT_EQ(model_.data(root(0), Qt::FontRole).value<QFont>().pointSize(), 15);
    QFont unusable;
    unusable.setFamily(QString());
    // A font with no family falls back to a 12-point default, and root rows are drawn bold.
    view_.SetListFont(unusable);
    EXPECT_EQ(view_.font().pointSize(), 12);
    EXPECT_TRUE(model_.data(root(0), Qt::FontRole).value<QFont>().bold());
}

}  // namespace
