#include "library/ui/list/CFileTreeListCtrl.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "ListFixture.h"
#include "library/ui/list/FileListModel.h"

namespace {

using listtest::DataFolder;
using listtest::FileSpec;

class FileTreeListCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        data_.build({{"b.orv", "Beta", "Work"},
                     {"a.orv", "Alpha", "Home"},
                     {"c.orv", "Gamma", "Work"},
                     {"t.ort", "Plan", "Home"},
                     {"Conflicts/x.orv", "Xray", "Home"}});
        view_.resize(400, 300);
        view_.show();
        model_.SortByColumn(0);
    }
    QModelIndex root(int r) const { return model_.index(r, 0); }
    QModelIndex file(int r, int i) const { return model_.index(i, 0, root(r)); }
    void click(const QModelIndex& index, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(view_.viewport(), Qt::LeftButton, modifiers, view_.visualRect(index).center());
    }
    QStringList selectedTitles() const {
        QStringList out;
        for (const CTreeData* f : view_.SelectedFiles()) out << f->GetTitle();
        return out;
    }

    DataFolder data_;
    FileListModel model_{&data_.roots()};
    CFileTreeListCtrl view_{&model_};
};

TEST_F(FileTreeListCtrlTest, RefreshExpandsEveryRootAndSelectsTheOutlinesRoot) {
    view_.collapseAll();
    view_.SelectFile(data_.path("c.orv"));
    view_.RefreshList();
    for (int r = 0; r < 3; ++r) EXPECT_TRUE(view_.isExpanded(root(r))) << r;
    EXPECT_EQ(view_.currentIndex(), root(0));
    EXPECT_EQ(view_.SelectedRows(), QModelIndexList{root(0)});
}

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
        const int x = view_.header()->sectionViewportPosition(s.section) + 5;
        QTest::mouseClick(view_.header()->viewport(), Qt::LeftButton, {}, QPoint(x, view_.header()->height() / 2));
        EXPECT_TRUE(view_.header()->isSortIndicatorShown());
        EXPECT_EQ(view_.header()->sortIndicatorSection(), s.sortColumn);
        EXPECT_EQ(view_.header()->sortIndicatorOrder(), s.mark);
        EXPECT_EQ(model_.data(file(0, 0)).toString(), s.firstOutline) << s.section;
    }
}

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
        open.clear();
        conflict.clear();
        click(c.row, c.modifiers);
        EXPECT_EQ(open.size(), c.opened.isEmpty() ? 0 : 1) << c.opened.toStdString();
        if (!c.opened.isEmpty() && open.size() == 1) EXPECT_EQ(open[0][0].toString(), c.opened);
        EXPECT_EQ(conflict.size(), c.inConflicts ? 1 : 0);
    }
}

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
    const auto rec = [&](char id, char width, char visible) {
        const char bytes[] = {id, 0, 0, 0, width, 0, 0, 0, visible};
        stored += QByteArray(bytes, sizeof bytes);
    };
    rec(2, 90, 1);
    rec(1, 120, 1);
    rec(4, 60, 0);
    view_.SetColumns(FileListColumns::FromBytes(stored));
    ASSERT_EQ(model_.columnCount(), 2);
    EXPECT_EQ(model_.headerData(0, Qt::Horizontal).toString(), "File name");
    EXPECT_EQ(model_.headerData(1, Qt::Horizontal).toString(), "Title");
    EXPECT_EQ(view_.columnWidth(0), 90);
    EXPECT_EQ(view_.columnWidth(1), 120);
    EXPECT_EQ(model_.rowCount(root(0)), 3) << "rows survive a change of columns";

    view_.setColumnWidth(1, 150);
    EXPECT_EQ(view_.ColumnsWithWidths().Records(),
              (std::vector<FileListColumn>{{2, 90, true}, {1, 150, true}, {4, 60, false}}));
}

TEST_F(FileTreeListCtrlTest, SelectedRowsArePaintedWithTheBlueGradient) {
    view_.SelectFile(data_.path("b.orv"));
    const QRect row = view_.visualRect(file(0, 1).siblingAtColumn(1));
    const QImage shot = view_.viewport()->grab().toImage();
    const QColor top = shot.pixelColor(row.right() - 2, row.top() + 1);
    const QColor bottom = shot.pixelColor(row.right() - 2, row.bottom() - 1);
    EXPECT_NEAR(top.blue(), 211, 20);
    EXPECT_NEAR(bottom.blue(), 173, 20);
    EXPECT_GT(top.green(), bottom.green() + 25);
    const QRect plain = view_.visualRect(file(0, 2).siblingAtColumn(1));
    EXPECT_EQ(shot.pixelColor(plain.right() - 2, plain.center().y()), view_.palette().color(QPalette::Base));
}

}  // namespace
