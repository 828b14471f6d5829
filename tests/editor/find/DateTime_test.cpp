// The Date and Time lists in several locales, the seconds left out of time formats, and
// inserting the chosen entry through the real window as one undo step.

#include <gtest/gtest.h>

#include <QListWidget>
#include <QTest>

#include "FindTestSupport.h"
#include "editor/find/CDateDlg.h"
#include "editor/find/DateTimeFormats.h"

namespace {

using findtest::Window;
using platform::CommandId;

// 5 March 2026, 09:07:04: day, month, hours, minutes and seconds all tell apart.
const QDateTime kMoment(QDate(2026, 3, 5), QTime(9, 7, 4));

// Checks that the entries rise in case-insensitive order and that no two are equal ignoring case,
// comparing every pair.
void ExpectAListBoxOrder(const QStringList& entries) {
    ASSERT_FALSE(entries.isEmpty());
    for (qsizetype i = 1; i < entries.size(); ++i)
        EXPECT_LE(entries[i - 1].compare(entries[i], Qt::CaseInsensitive), 0) << entries.join(u'|').toStdString();
    for (qsizetype i = 0; i < entries.size(); ++i)
        for (qsizetype j = i + 1; j < entries.size(); ++j)
            EXPECT_NE(entries[i].compare(entries[j], Qt::CaseInsensitive), 0) << entries[i].toStdString();
}

// Each run sets the parameter's locale as the default, and TearDown restores the C locale so later
// tests don't inherit it.
class LocaleLists : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QString::fromUtf8(GetParam()))); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

// Both lists must be sorted and unique, and they must contain the locale's own short, long and
// narrow formats of the moment.
TEST_P(LocaleLists, HoldEveryFormatOnceInListOrder) {
    const QLocale locale;
    const QStringList dates = datetime::DateEntries(kMoment, locale);
    const QStringList times = datetime::TimeEntries(kMoment, locale);
    ExpectAListBoxOrder(dates);
    ExpectAListBoxOrder(times);
    for (QLocale::FormatType f : {QLocale::ShortFormat, QLocale::LongFormat, QLocale::NarrowFormat}) {
        EXPECT_TRUE(dates.contains(locale.toString(kMoment.date(), locale.dateFormat(f)), Qt::CaseInsensitive));
        EXPECT_TRUE(times.contains(locale.toString(kMoment, locale.timeFormat(f)), Qt::CaseInsensitive));
    }
    // Every locale writes the seconds in its long time format; the list also has that
    // time without them.
    bool withoutSeconds = false;
    // In kMoment the minutes give the 7 and the seconds give the 04, so an entry with a 7 but no
    // 04, such as 09:07, is a time without seconds.
    for (const QString& t : times) withoutSeconds = withoutSeconds || (t.contains(u'7') && !t.contains(QStringLiteral("04")));
    EXPECT_TRUE(withoutSeconds) << times.join(u'|').toStdString();
}

// Each command gets a fresh window with the caret between a and b. The modal handler picks the
// last row, records its text and the row count, and accepts.
TEST_P(LocaleLists, TheChosenEntryIsInsertedAtTheCaret) {
    for (CommandId id : {CommandId::InsertDate, CommandId::InsertTime}) {
        Window w({"ab"});
        findtest::PutCaret(w, "ab", 1);
        QString picked;
        int rows = 0;
        findtest::OnModal([&](QWidget* widget) {
            auto* list = static_cast<CDateTimeDlg*>(widget)->List();
            rows = list->count();
            list->setCurrentRow(list->count() - 1);
            picked = list->currentItem()->text();
            static_cast<QDialog*>(widget)->accept();
        });
        w.view.Execute(id);
        ASSERT_GT(rows, 0);
        // The expected list is built for the current time, and only its size is compared with the
        // dialog's rows.
        const QStringList expected = id == CommandId::InsertDate ? datetime::DateEntries(QDateTime::currentDateTime(), QLocale())
                                                                 : datetime::TimeEntries(QDateTime::currentDateTime(), QLocale());
        EXPECT_EQ(rows, expected.size());
        // The picked text goes in at column 1, and the caret ends after it, at 1 plus its length.
        EXPECT_EQ(w.view.Editor().Selection().Caret().node->item.GetText(), QStringLiteral("a") + picked + QStringLiteral("b"));
        EXPECT_EQ(w.view.Editor().Selection().Caret().col, 1 + picked.size());
    }
}

// Locale names serve as the test names.
INSTANTIATE_TEST_SUITE_P(DateTime, LocaleLists, ::testing::Values("C", "en_US", "de_DE", "ja_JP"),
                         [](const auto& info) { return std::string(info.param); });

struct SecondsCase {
    const char* name;
    const char* format;
    const char* without;
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const SecondsCase& c, std::ostream* os) { *os << c.name; }

class SecondsTable : public ::testing::TestWithParam<SecondsCase> {};

// The seconds field goes out together with the separator or unit tied to it and any fraction after
// it, while quoted text, the day half and the zone stay. For example, HH:mm:ss.zzz becomes HH:mm,
// and ss:mm becomes mm.
TEST_P(SecondsTable, LeaveOutTheSecondsAndWhatGoesWithThem) {
    EXPECT_EQ(datetime::WithoutSeconds(QString::fromUtf8(GetParam().format)), QString::fromUtf8(GetParam().without));
}

INSTANTIATE_TEST_SUITE_P(
    DateTime, SecondsTable,
    ::testing::Values(SecondsCase{"SeparatorBefore", "HH:mm:ss", "HH:mm"},
                      SecondsCase{"BeforeTheDayHalfAndZone", "h:mm:ss AP t", "h:mm AP t"},
                      SecondsCase{"UnitAfter", "H時mm分ss秒 t", "H時mm分 t"},
                      SecondsCase{"WithFractions", "HH:mm:ss.zzz", "HH:mm"},
                      SecondsCase{"SecondsFirst", "ss:mm", "mm"},
                      SecondsCase{"QuotedTextStays", "HH'h'mm:ss' Uhr'", "HH'h'mm' Uhr'"},
                      SecondsCase{"NoSeconds", "HH:mm", "HH:mm"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DateTimeEntries, DifferingOnlyInLetterCaseAreOne) {
    QStringList list;
    // AddUnique keeps the first of several entries that differ only in letter case, and SortAsList
    // orders them case-insensitively, so 5 Mar comes before Mar 5.
    for (const char* s : {"Mar 5", "MAR 5", "mar 5", "5 Mar"}) datetime::AddUnique(list, QString::fromUtf8(s));
    datetime::SortAsList(list);
    EXPECT_EQ(list, (QStringList{QStringLiteral("5 Mar"), QStringLiteral("Mar 5")}));
}

TEST(DateTimeDialog, OpensOnTheFirstEntryAndADoubleClickChoosesAtOnce) {
    CDateDlg dlg(nullptr, kMoment, QLocale(QStringLiteral("en_US")));
    dlg.show();
    QListWidget* list = dlg.List();
    ASSERT_GE(list->count(), 2);
    EXPECT_EQ(list->currentRow(), 0);
    QListWidgetItem* second = list->item(1);
    const QRect r = list->visualItemRect(second);
    // The single click makes the second row current. The double-click on it must then accept the
    // dialog, with that row's text as the choice.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Chosen(), second->text());
}

TEST(InsertDateTime, ReplacesTheSelectionInOneStepAndTypingAfterIsAnother) {
    Window w({"hello world"});
    findtest::Select(w, "hello world", 6, 11);
    // The selection covers world, columns 6 to 11. Inserting replaces it and leaves the caret at 6
    // plus the six inserted characters, column 12, with nothing selected.
    w.view.Editor().Editing().InsertDateTime(UndoAction::InsertDate, QStringLiteral("5.3.26"));
    EXPECT_EQ(w.view.Editor().Selection().Caret().node->item.GetText(), QStringLiteral("hello 5.3.26"));
    EXPECT_EQ(w.view.Editor().Selection().Caret().col, 12);
    EXPECT_FALSE(w.view.Editor().Selection().HasSelection());
    EXPECT_TRUE(w.doc.IsModified());
    QTest::keyClicks(&w.view, "x");
    // The first undo takes back only the typed x, and the second takes back the whole insertion.
    w.view.Execute(CommandId::Undo);
    EXPECT_EQ(w.view.Editor().Selection().Caret().node->item.GetText(), QStringLiteral("hello 5.3.26"));
    w.view.Execute(CommandId::Undo);
    EXPECT_EQ(w.view.Editor().Selection().Caret().node->item.GetText(), QStringLiteral("hello world"));
}

TEST(InsertDateTime, TheCommandsAreOffWhereEditingIsAndCancelChangesNothing) {
    Window w({"ab", "cd"});
    // UpdateCommand must claim each command; the helper returns whether that command is enabled.
    auto enabled = [&](CommandId id) {
        platform::CommandState st;
        EXPECT_TRUE(w.view.Editor().UpdateCommand(id, st));
        return st.enabled;
    };
    findtest::PutCaret(w, "ab", 0);
    EXPECT_TRUE(enabled(CommandId::InsertDate));
    EXPECT_TRUE(enabled(CommandId::InsertTime));
    // A selection over two items.
    w.view.Editor().Selection().SetSelection(ItemPos{0, 0, findtest::Item(w, "ab")}, ItemPos{1, 0, findtest::Item(w, "cd")});
    // A selection across two items disables both commands.
    EXPECT_FALSE(enabled(CommandId::InsertDate));
    EXPECT_FALSE(enabled(CommandId::InsertTime));
    w.view.Execute(CommandId::InsertDate);  // no dialog opens: nothing would answer it
    EXPECT_EQ(modeltest::ShapeOf(w.doc.GetOutline()), "ab cd");

    findtest::Select(w, "ab", 0, 1);
    findtest::OnModal([](QWidget* widget) { static_cast<QDialog*>(widget)->reject(); });
    w.view.Execute(CommandId::InsertTime);
    EXPECT_EQ(modeltest::ShapeOf(w.doc.GetOutline()), "ab cd");
    // Cancelling leaves the selection on the first character of ab and the document unmodified.
    EXPECT_EQ(findtest::Selection(w.view.Editor()), "ab[0,1)");
    EXPECT_FALSE(w.doc.IsModified());

    w.view.Editor().Editing().SetReadOnly(true);
    // Read-only mode disables the command, and executing it anyway changes nothing.
    EXPECT_FALSE(enabled(CommandId::InsertDate));
    w.view.Execute(CommandId::InsertDate);
    EXPECT_EQ(modeltest::ShapeOf(w.doc.GetOutline()), "ab cd");
}

}  // namespace
