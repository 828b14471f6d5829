/*
 * Tests of the outline model: how loaded records become a tree with repaired levels, what shows
 * when checked items are hidden, how items are numbered, which header values are corrected when
 * read, and how an outline is created, saved, opened and reset. Each test fills a COutlineMan
 * through Load, which sends the records through BuildTree exactly as a file's items would. ShapeOf
 * and CheckInvariants then inspect the result. Anything written or saved goes through StoreTree
 * first so the records match the tree, and tests that touch files run inside a TempHome.
 */
#include <algorithm>
#include <iterator>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "OutlineTestSupport.h"
#include "support/TempHome.h"

using namespace modeltest;

namespace {

// Each case gives raw Indent values and the shape BuildTree must make of them. A first item at
// indent 2 becomes a top item, and a jump from 0 to 3 becomes a single step down. In the last case
// k follows j (indent 9) with indent 12, and since level 9 is the deepest, k can only become j's
// sibling under i.
TEST(OutlineBuildTree, RepairsIndentValues) {
    struct Case { const char* name; std::vector<std::string> lines; const char* shape; };
    const Case cases[] = {
        {"first item too deep", {"  a", "b"}, "a b"},
        {"jump of three", {"a", "   b", " c"}, "a(b c)"},
        {"back up two", {"a", " b", "  c", "d"}, "a(b(c)) d"},
        {"beyond level 9", {"a", " b", "  c", "   d", "    e", "     f", "      g", "       h",
                            "        i", "         j", "            k"},
         "a(b(c(d(e(f(g(h(i(j k)))))))))"},
    };
    for (const Case& c : cases) {
        COutlineMan o;
        Load(o, c.lines);
        EXPECT_EQ(ShapeOf(o), c.shape) << c.name;
        EXPECT_EQ(CheckInvariants(o), "") << c.name;
        // StoreTree copies each item's fields back into its record, so the loop below can compare
        // stored Indent values with the repaired levels.
        o.StoreTree();
        // The records carry the repaired Indent, so a save writes levels equal to depths.
        auto* rs = o.GetDatabase()->GetRecords();
        // The walk relies on record i and the i-th node in pre-order being the same item.
        int i = 0;
        for (Node* n = o.GetFirstChild(nullptr); n; n = o.GetNextInPreorder(n), ++i)
            EXPECT_EQ(rs->GetAt(i)->indent, n->item.level) << c.name;
    }
}

// Even a store with zero records must leave the outline with one item and a consistent tree.
TEST(OutlineBuildTree, NoItemsGiveOneEmptyItem) {
    COutlineMan o;
    Load(o, {});
    ASSERT_EQ(o.GetCount(), 1);
    EXPECT_TRUE(o.GetFirstChild(nullptr)->item.text.IsEmpty());
    EXPECT_EQ(CheckInvariants(o), "");
}

// LoadFromRecord moves the text and note out of the record into the item and loads an Indent
// outside 0..9 as 0. SetLevel clamps 12 to 9, and StoreToRecord puts the text back.
TEST(OutlineItem, RecordRoundTripAndLevelClamp) {
    COutlineMan o;
    o.InitNew(true);
    Node* n = o.GetFirstChild(nullptr);
    COutlineItem& it = n->item;
    it.record->id = 7;
    it.record->indent = 15;
    it.record->checked = true;
    it.record->expanded = false;
    it.record->text = "one\r\ntwo";
    it.record->note = "note";
    it.record->drawing = "pic.png";
    it.LoadFromRecord();
    EXPECT_EQ(it.id, 7);
    EXPECT_EQ(it.level, 0) << "an Indent outside 0..9 loads as 0";
    EXPECT_TRUE(it.checked);
    EXPECT_FALSE(it.expanded);
    EXPECT_EQ(it.GetText(), "one\r\ntwo");
    EXPECT_EQ(it.note, "note");
    EXPECT_TRUE(it.HasDrawing());
    EXPECT_TRUE(it.record->text.isEmpty()) << "text lives in the item only";
    EXPECT_TRUE(it.record->note.isEmpty());
    EXPECT_EQ(it.GetDrawing(), "pic.png");
    it.SetLevel(12);
    EXPECT_EQ(it.level, 9);
    it.StoreToRecord();
    EXPECT_EQ(it.record->indent, 9);
    EXPECT_EQ(it.record->text, "one\r\ntwo");
    it.ClearDrawing();
    EXPECT_FALSE(it.HasDrawing());
    EXPECT_TRUE(it.GetDrawing().isEmpty());
}

// p starts collapsed and holds only checked children. It can expand while checked items show, but
// not once they are hidden. The leaf c counts as having all children checked because it has none.
TEST(OutlineVisibility, HiddenCheckedChildren) {
    COutlineMan o;
    Load(o, {"-p", " *a", " *b", "q", " c"});
    Node* p = Find(o, "p");
    EXPECT_TRUE(o.CanExpand(p));
    o.SetShowChecked(false);
    EXPECT_FALSE(o.HasVisibleChildren(p));
    EXPECT_FALSE(o.CanExpand(p)) << "all children checked and hidden";
    EXPECT_FALSE(o.IsDisplayed(Find(o, "a")));
    EXPECT_TRUE(o.IsDisplayed(Find(o, "c")));
    EXPECT_TRUE(o.AllChildrenChecked(p));
    EXPECT_TRUE(o.AllChildrenChecked(Find(o, "c"))) << "vacuously";
}

// The tree is a(b(c) d(e) f*) g, with d collapsed and f checked. With checked items hidden, e is
// skipped because d is collapsed and f is skipped because it is checked, leaving "abcdg".
// GetNextVisibleInPreorder skips only the hidden f. FindParentForLevel(1, c) gives a, the level-0
// ancestor of c, and the deepest level under a is c's level 2.
TEST(OutlineVisibility, DisplayOrderWalks) {
    COutlineMan o;
    Load(o, {"a", " b", "  c", " -d", "  e", " *f", "g"});
    o.SetShowChecked(false);
    std::string forward;
    for (Node* n = o.GetFirstVisibleItem(); n; n = o.GetNextDisplayed(n)) forward += n->item.GetText().toStdString();
    EXPECT_EQ(forward, "abcdg");
    std::string backward;
    for (Node* n = o.GetLastDisplayed(); n; n = o.GetPrevDisplayed(n)) backward += n->item.GetText().toStdString();
    EXPECT_EQ(backward, "gdcba");
    EXPECT_TRUE(o.IsDisplayedBefore(Find(o, "c"), Find(o, "g")));
    EXPECT_TRUE(o.IsDisplayedBefore(Find(o, "b"), Find(o, "d")));
    EXPECT_FALSE(o.IsDisplayedBefore(Find(o, "d"), Find(o, "b")));
    EXPECT_TRUE(o.IsDisplayedAfter(Find(o, "g"), Find(o, "a")));
    EXPECT_EQ(o.GetNextVisibleInPreorder(Find(o, "d")), Find(o, "e")) << "ignores collapse";
    EXPECT_EQ(o.GetNextVisibleInPreorder(Find(o, "e")), Find(o, "g")) << "skips hidden f";
    EXPECT_EQ(o.GetPrevInPreorder(Find(o, "g")), Find(o, "f"));
    EXPECT_EQ(o.FindParentForLevel(1, Find(o, "c")), Find(o, "a"));
    EXPECT_EQ(o.FindParentForLevel(0, Find(o, "c")), nullptr);
    EXPECT_EQ(o.FindAncestorAtLevel(1, Find(o, "c")), Find(o, "b"));
    EXPECT_EQ(o.GetMaxLevelBelow(Find(o, "a")), 2);
}

// With a hidden, b and c are the visible items. EnsureNextItem returns b's successor c and returns
// nullptr both for c and for nullptr. In an outline of one item it adds a second one.
TEST(OutlineVisibility, EnsureNextItem) {
    COutlineMan o;
    Load(o, {"*a", "b", "c"});
    o.SetShowChecked(false);
    EXPECT_EQ(o.EnsureNextItem(Find(o, "b")), Find(o, "c"));
    EXPECT_EQ(o.EnsureNextItem(Find(o, "c")), nullptr) << "not the first visible item";
    EXPECT_EQ(o.EnsureNextItem(nullptr), nullptr) << "a visible item exists";
    COutlineMan single;
    Load(single, {"only"});
    Node* added = single.EnsureNextItem(single.GetFirstChild(nullptr));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(single.GetCount(), 2);
    EXPECT_EQ(CheckInvariants(single), "");
}

// Once b and c are hidden, only displayed items take ordinals, so d gets 1 instead of 3. The
// observer hears a single width notice, for level 0.
TEST(OutlineNumbering, HiddenItemsDoNotCount) {
    COutlineMan o;
    Load(o, {"a", "*b", "*c", "d"});
    RecordingObserver seen;
    o.SetObserver(&seen);
    o.SetShowChecked(false);
    o.RenumberAll();
    EXPECT_EQ(Find(o, "a")->item.ordinal, 0);
    EXPECT_EQ(Find(o, "d")->item.ordinal, 1);
    EXPECT_EQ(o.GetWidestOrdinal(0), 1);
    std::vector<std::string> widths;
    std::copy_if(seen.heard.begin(), seen.heard.end(), std::back_inserter(widths),
                 [](const std::string& h) { return h.starts_with("width"); });
    EXPECT_EQ(widths, std::vector<std::string>{"width 0"});
    o.SetShowChecked(true);
    o.RenumberAll();
    EXPECT_EQ(Find(o, "d")->item.ordinal, 3);
    EXPECT_EQ(o.GetWidestOrdinal(0), 3);
}

// c is the third top item (ordinal 2) and c2 is its second child, so legal numbering on every
// level gives "3.2". The paren divider then adds a closing parenthesis.
TEST(OutlineNumbering, LegalNumberOfANestedItem) {
    COutlineMan o;
    Load(o, {"a", "b", "c", " c1", " c2"});
    o.RenumberAll();
    numbering::Numbering n;
    n.levels.fill(numbering::kLegal);
    EXPECT_EQ(o.FormatItemNumber(Find(o, "c2"), n), "3.2");
    n.divider = numbering::kDividerParen;
    EXPECT_EQ(o.FormatItemNumber(Find(o, "c2"), n), "3.2)");
}

// Stored values 0, 1 and 2 map to their modes. 7 lies above the last mode, so it reads as
// HideCheckedItems and the header is rewritten to "2". "-1" and the empty value read as
// HideCheckboxes but stay unchanged. An outline with no database reports ShowCheckboxes.
TEST(OutlineHeader, CheckModeReadsAsAModeTheViewCanShow) {
    const QString path = QStringLiteral("//OrvelleDoc/Header/CheckState");
    struct Case { const char* stored; CheckMode mode; const char* kept; };
    for (const Case& c : {Case{"0", CheckMode::HideCheckboxes, "0"}, Case{"1", CheckMode::ShowCheckboxes, "1"},
                          Case{"2", CheckMode::HideCheckedItems, "2"}, Case{"7", CheckMode::HideCheckedItems, "2"},
                          Case{"-1", CheckMode::HideCheckboxes, "-1"}, Case{"", CheckMode::HideCheckboxes, ""}}) {
        SCOPED_TRACE(c.stored);
        COutlineMan o;
        o.InitNew(true);
        o.GetDatabase()->SetText(path, QString::fromLatin1(c.stored));
        EXPECT_EQ(o.GetValidCheckMode(), c.mode);
        EXPECT_EQ(o.GetDatabase()->GetText(path), QString::fromLatin1(c.kept))
            << "only a number above the last mode is corrected in the header";
    }
    COutlineMan none;
    EXPECT_EQ(none.GetValidCheckMode(), CheckMode::ShowCheckboxes) << "without a store";
}

// The code 9 at the third level is rejected. GetValidNumbering replaces it with 0 and writes the
// correction back into the header, and the scheme stays Numeric.
TEST(OutlineNumbering, InvalidLevelCodesAreRewritten) {
    COutlineMan o;
    o.InitNew(true);
    numbering::LevelCodes levels = {4, 4, 9, 4, 4, 4, 4, 4, 4, 0};
    o.SetNumbering(levels, numbering::Scheme::Numeric);
    const numbering::Numbering valid = o.GetValidNumbering();
    EXPECT_EQ(valid.levels[2], 0);
    numbering::Scheme scheme = numbering::Scheme::Custom;
    o.GetNumbering(levels, scheme);
    EXPECT_EQ(levels[2], 0) << "the header is corrected";
    EXPECT_EQ(scheme, numbering::Scheme::Numeric);
}

// A new outline's header writes Divider, then Level1 to Level10, then Scheme, then Font, and takes
// the font face name from the preferences.
TEST(OutlineLifecycle, NewOutlineHeaderAndFirstSave) {
    testsupport::TempHome home;
    DefaultOutlinePreferences prefs;
    prefs.font.SetFaceName("Carlito");
    prefs.currentCategory = "Work";
    COutlineMan o;
    o.SetPreferences(&prefs);
    o.InitNew(true);
    EXPECT_TRUE(o.IsNew());
    EXPECT_EQ(o.GetCount(), 1);
    const QString xml = o.GetDatabase()->GetXml();
    EXPECT_LT(xml.indexOf("<Divider>"), xml.indexOf("<Level1>"));
    EXPECT_LT(xml.indexOf("<Level10>"), xml.indexOf("<Scheme>"));
    EXPECT_LT(xml.indexOf("<Scheme>"), xml.indexOf("<Font>"));
    EXPECT_NE(xml.indexOf("<Name>Carlito</Name>"), -1);

    o.GetFirstChild(nullptr)->item.text.SetText(u"hello");
    const QString path = home.path() + "/a/b.orv";
    // Saving to a path one folder below the home directory must succeed. It stores the preferred
    // category, a 16-character document UID and a modified count of 1.
    ASSERT_EQ(o.Save(path), 1);
    QString category, uid;
    o.GetCategory(category);
    EXPECT_EQ(category, "Work");
    EXPECT_EQ(o.GetDatabase()->GetDocUID().size(), 16);
    EXPECT_EQ(o.GetDatabase()->GetModified(), 1);

    COutlineMan back;
    ASSERT_EQ(back.Open(path), 1);
    EXPECT_FALSE(back.IsNew());
    EXPECT_EQ(ShapeOf(back), "hello");
    EXPECT_EQ(CheckInvariants(back), "");
}

// A failed open leaves no database and no items.
TEST(OutlineLifecycle, FailuresLeaveNothingHalfDone) {
    testsupport::TempHome home;
    COutlineMan o;
    EXPECT_EQ(o.Open(home.path() + "/missing.orv"), 0);
    EXPECT_EQ(o.GetDatabase(), nullptr);
    EXPECT_EQ(o.GetCount(), 0);

    Load(o, {"a", " b"});
    const QString before = Written(o);
    QFile blocker(home.path() + "/file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A plain file sits where a folder is needed, so Save returns 0, and the tree must stay as it
    // was.
    EXPECT_EQ(o.Save(home.path() + "/file/sub/x.orv"), 0) << "a file where the folder should be";
    EXPECT_EQ(ShapeOf(o), "a(b)");
    EXPECT_EQ(CheckInvariants(o), "");
}

// The file's two items have Indent 2 and 3, which the outline repairs to 0 and 1 when it writes
// the document. The second item's Deleted flag is written back unchanged.
TEST(OutlineLifecycle, OpenRepairsAndResetEmpties) {
    testsupport::TempHome home;
    const QString path = home.path() + "/in.orv";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<OrvelleDoc><Version>1.0</Version><Header><Title>T</Title></Header><OutlineItems>"
            "<Item><Id>5</Id><Indent>2</Indent><Checked>0</Checked><Expanded>1</Expanded><Deleted>0</Deleted><Text>a</Text><Note/><Drawing/></Item>"
            "<Item><Id>6</Id><Indent>3</Indent><Checked>1</Checked><Expanded>1</Expanded><Deleted>1</Deleted><Text>b</Text><Note>n</Note><Drawing/></Item>"
            "</OutlineItems></OrvelleDoc>");
    f.close();
    COutlineMan o;
    ASSERT_EQ(o.Open(path), 1);
    EXPECT_EQ(ShapeOf(o), "a(b*)");
    const QString xml = Written(o);
    EXPECT_NE(xml.indexOf("<Id>5</Id><Indent>0</Indent>"), -1) << xml.toStdString();
    EXPECT_NE(xml.indexOf("<Id>6</Id><Indent>1</Indent><Checked>1</Checked><Expanded>1</Expanded><Deleted>1</Deleted>"), -1)
        << "Deleted is written back as read";

    RecordingObserver seen;
    o.SetObserver(&seen);
    // Reset must leave one empty item, report exactly one insertion and clear the undo history.
    o.Reset();
    EXPECT_EQ(o.GetCount(), 1);
    // The text after "inserted " is empty because the new item has no text.
    EXPECT_EQ(std::count(seen.heard.begin(), seen.heard.end(), "inserted "), 1) << "the new empty item";
    EXPECT_FALSE(o.GetUndo()->CanUndo());
    EXPECT_EQ(CheckInvariants(o), "");
}

}  // namespace
