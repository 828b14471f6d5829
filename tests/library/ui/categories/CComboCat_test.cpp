/*
 * Drives CComboCat, a combo box over CategoryChoices, through real key clicks and signals. The Box
 * fixture builds a category list with Work and Home, fills the choices from it, records every
 * filter change they report, and shows and focuses the combo. The tests check the entries shown, a
 * keyboard choice reaching both the filter and the categoryChosen signal, the box following a
 * rename or deletion made through CategoryEditor, "Edit Categories ..." leaving the selection
 * alone while its request arrives later, and how the item delegate sizes and paints entries.
 */
#include "library/ui/categories/CComboCat.h"

#include <QAbstractItemView>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace categories;

QStringList shown(const QComboBox& box) {
    QStringList out;
    for (int i = 0; i < box.count(); ++i) out << box.itemText(i);
    return out;
}

// Members are built in declaration order, so the list exists before the choices built on it, and
// the choices exist before the combo that shows them.
struct Box {
    Box() {
        list.ResetToUnfiled();
        for (const char* name : {"Work", "Home"}) list.Add(GenerateUID(), name);
        // Every filter change is recorded, so a test can prove that a step changed no filter.
        choices.onFilterChanged = [this](const ListFilter& f) { filters.push_back(f); };
        choices.Fill(true);
        // Shown and focused so that QTest key clicks are delivered to the combo.
        combo.show();
        combo.setFocus();
    }
    CCategoryList list;
    CategoryChoices choices{list};
    std::vector<ListFilter> filters;
    CComboCat combo{choices};
};

TEST(CategoryBox, ShowsTheChoicesAndAppliesTheEntryChosenWithTheKeyboard) {
    Box b;
    EXPECT_EQ(shown(b.combo), (QStringList{"All", "Unfiled", "Work", "Home", "Edit Categories ..."}));
    QSignalSpy chosen(&b.combo, &CComboCat::categoryChosen);
    // The box starts with no current entry, so three Down presses go through All, Unfiled and
    // Work, and each press emits categoryChosen once, giving three.
    QTest::keyClick(&b.combo, Qt::Key_Down);  // from nothing to the first entry
    QTest::keyClick(&b.combo, Qt::Key_Down);
    QTest::keyClick(&b.combo, Qt::Key_Down);
    EXPECT_EQ(b.combo.currentText(), "Work");
    EXPECT_EQ(b.choices.Filter(), (ListFilter{false, "Work"}));
    EXPECT_EQ(b.choices.CurrentCategoryName(), "Work");
    EXPECT_EQ(chosen.count(), 3);
}

TEST(CategoryBox, FollowsARenameOrADeletionInTheList) {
    struct Case {
        const char* name;
        std::function<void(CategoryEditor&, CCategoryList&)> change;
        QStringList entries;
        QString selected;
    } cases[] = {
        {"renamed", [](CategoryEditor& e, CCategoryList& l) { e.RenameCategory(l.FindByName("Work"), "Office"); },
         {"All", "Unfiled", "Office", "Home", "Edit Categories ..."}, "Office"},
        {"deleted", [](CategoryEditor& e, CCategoryList& l) { e.DeleteCategory(l.FindByName("Work")); },
         {"All", "Unfiled", "Home", "Edit Categories ..."}, "Unfiled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Box b;
        b.combo.setCurrentIndex(2);
        // setCurrentIndex does not emit activated, so the signal is sent by hand to apply Work as
        // a user's choice would.
        emit b.combo.activated(2);  // Work
        // The editor is given the choices, which is how a rename or deletion in the list reaches
        // the box: a renamed Work stays selected under its new name, and a deleted one falls back
        // to Unfiled.
        CategoryEditor editor(b.list, nullptr, &b.choices);
        c.change(editor, b.list);
        EXPECT_EQ(shown(b.combo), c.entries);
        EXPECT_EQ(b.combo.currentText(), c.selected);
    }
}

TEST(CategoryBox, EditCategoriesKeepsThePreviousEntryAndAsksForTheDialogAfterwards) {
    Box b;
    b.combo.setCurrentIndex(3);
    emit b.combo.activated(3);  // Home
    b.filters.clear();
    QSignalSpy edit(&b.combo, &CComboCat::editCategoriesRequested);
    // End jumps to the last entry, which opens no filter change and leaves Home shown.
    QTest::keyClick(&b.combo, Qt::Key_End);  // "Edit Categories ..."

    EXPECT_EQ(b.combo.currentText(), "Home");
    EXPECT_TRUE(b.filters.empty());
    EXPECT_EQ(edit.count(), 0);  // posted, not sent
    // The request is queued, so it arrives only once wait runs the event loop, for up to one
    // second.
    EXPECT_TRUE(edit.wait(1000));
    EXPECT_EQ(b.combo.currentText(), "Home");
}

TEST(CategoryBox, EntriesAreDrawnInTheListFontWithTheGradientWhenSelected) {
    Box b;
    QFont font("Liberation Sans");
    font.setPixelSize(20);
    b.combo.SetListFont(font);
    const QFontMetrics metrics(font);
    // For a 20-pixel font an entry is the font's height plus its descent; the delegate's size hint
    // below must agree with it.
    EXPECT_EQ(b.combo.EntryHeight(), metrics.height() + metrics.descent());

    QAbstractItemDelegate* delegate = b.combo.view()->itemDelegate();
    // Row 2 is Work.
    const QModelIndex index = b.combo.model()->index(2, 0);
    QStyleOptionViewItem option;
    option.initFrom(b.combo.view());
    option.rect = QRect(0, 0, 200, b.combo.EntryHeight());
    EXPECT_EQ(delegate->sizeHint(option, index).height(), b.combo.EntryHeight());

    struct Case {
        const char* name;
        bool selected;
        QColor top, bottom;
    } cases[] = {
        {"selected", true, CComboCat::GradientTop(), CComboCat::GradientBottom()},
        {"not selected", false, b.combo.palette().color(QPalette::Base), b.combo.palette().color(QPalette::Base)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image(option.rect.size(), QImage::Format_RGB32);
        // Magenta shows up any pixel the delegate leaves unpainted.
        image.fill(Qt::magenta);
        QStyleOptionViewItem o = option;
        o.state = QStyle::State_Enabled | (c.selected ? QStyle::State_Selected : QStyle::State_None);
        {
            QPainter painter(&image);
            delegate->paint(&painter, o, index);
        }
        // Sampled at the right edge, clear of the text.
        const QColor top = image.pixelColor(image.width() - 3, 0);
        const QColor bottom = image.pixelColor(image.width() - 3, image.height() - 1);
        // Only red and blue are compared, with a summed difference of at most 12.
        EXPECT_LE(std::abs(top.red() - c.top.red()) + std::abs(top.blue() - c.top.blue()), 12) << top.name().toStdString();
        EXPECT_LE(std::abs(bottom.red() - c.bottom.red()) + std::abs(bottom.blue() - c.bottom.blue()), 12)
            << bottom.name().toStdString();
        // The text is drawn: some pixel differs from the background colours.
        bool text = false;
        // Columns 2 to 79 over every row are scanned for a pixel exactly in the text colour for
        // the state, HighlightedText when selected and WindowText otherwise.
        for (int x = 2; x < 80 && !text; ++x) {
            for (int y = 0; y < image.height() && !text; ++y) {
                const QColor p = image.pixelColor(x, y);
                text = p == QColor(c.selected ? o.palette.color(QPalette::HighlightedText)
                                              : o.palette.color(QPalette::WindowText));
            }
        }
        EXPECT_TRUE(text);
    }
}

}  // namespace
