// The keyboard map and the mouse gestures of the real outline window, offscreen: each row
// drives COrvelleView through Qt's event path (shortcut override, key and mouse events)
// and checks the outline, the caret and the selection afterwards; then Ctrl+Z, pressed
// once per expected undo step, must give back the very bytes the outline started with.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QTest>

#include "ViewTestSupport.h"
#include "platform/Prompter.h"

namespace {

using Node = COutlineNode;
using viewtest::Window;

// The model tests' shape, with "-" after an item whose children are collapsed; an empty
// item shows as an empty word even when it comes first ("a( c)").
std::string Shape(const COutlineMan& o, const Node* parent = nullptr) {
    std::string out;
    for (const Node* n = o.GetFirstChild(parent); n; n = n->next) {
        if (n != o.GetFirstChild(parent)) out += ' ';
        out += n->item.GetText().toStdString();
        if (n->item.checked) out += '*';
        if (n->firstChild) out += std::string(o.IsOpen(n) ? "" : "-") + "(" + Shape(o, n) + ")";
    }
    return out;
}

// "text:char" of a position (a hard line after the first adds "/line").
std::string Where(const ItemPos& p) {
    if (!p.node) return "none";
    const TextPos t = p.node->item.text.VisualToLogical(p.Row());
    std::string s = p.node->item.GetText().toStdString() + ":" + std::to_string(t.ch);
    if (t.line > 0) s += "/" + std::to_string(t.line);
    return s;
}

// The caret, and the selection's two ends in brackets when there is one.
std::string State(const COrvelleView& v) {
    std::string s = Where(v.Editor().Selection().Caret());
    if (v.Editor().Selection().HasSelection()) s += " [" + Where(v.Editor().Selection().SelectionStart()) + " " + Where(v.Editor().Selection().SelectionEnd()) + "]";
    return s;
}

Node* NthItem(const COutlineMan& o, int index) {
    Node* n = o.GetFirstChild(nullptr);
    for (int i = 0; n && i < index; ++i) n = o.GetNextInPreorder(n);
    return n;
}

// The middle of the character cell that starts at char ch of item `index` (first row).
QPoint TextPoint(COrvelleView& v, int index, int ch) {
    const QPoint top = v.Editor().Layout().CaretPoint(ItemPos{ch, 0, NthItem(v.Document()->GetOutline(), index)});
    return QPoint(top.x() + 2, top.y() + v.Editor().Layout().LineHeight() / 2);
}

// A point on the first row of item `index` where the hit test finds a glyph of `kind`.
QPoint GlyphPoint(COrvelleView& v, int index, HitResult::Kind kind) {
    const QPoint row = TextPoint(v, index, 0);
    for (int x = 0; x < v.viewport()->width(); ++x)
        if (v.Editor().Layout().HitTest(QPoint(x, row.y())).kind == kind) return QPoint(x + 3, row.y());
    ADD_FAILURE() << "no glyph of kind " << kind << " on item " << index;
    return QPoint(-1, -1);
}

// A script of keys and clicks, separated by blanks: "Left S-Right C-S-Home A-Up KP- 'ab'"
// ('...' types characters); mouse steps name an item by its index in document order and
// a character: "click@1:3", "S-click@1:3", "C-click@0:5", "dclick@0:5",
// "drag@0:1>1:1", and the glyphs of an item: "mark@0", "box@1".
void Play(COrvelleView& v, const std::string& script) {
    QWidget* port = v.viewport();
    size_t i = 0;
    while (i < script.size()) {
        if (script[i] == ' ') { ++i; continue; }
        if (script[i] == '\'') {
            const size_t end = script.find('\'', i + 1);
            QTest::keyClicks(&v, QString::fromStdString(script.substr(i + 1, end - i - 1)));
            i = end + 1;
            continue;
        }
        size_t end = script.find(' ', i);
        if (end == std::string::npos) end = script.size();
        std::string tok = script.substr(i, end - i);
        i = end;
        Qt::KeyboardModifiers mods;
        while (tok.size() > 2 && tok[1] == '-' && (tok[0] == 'S' || tok[0] == 'C' || tok[0] == 'A')) {
            mods |= tok[0] == 'S' ? Qt::ShiftModifier : tok[0] == 'C' ? Qt::ControlModifier : Qt::AltModifier;
            tok = tok.substr(2);
        }
        if (const size_t at = tok.find('@'); at != std::string::npos) {
            const std::string verb = tok.substr(0, at);
            int a = 0, b = 0, c = 0, d = 0;
            const std::string where = tok.substr(at + 1);
            if (verb == "mark" || verb == "box") {
                const QPoint p = GlyphPoint(v, std::stoi(where), verb == "mark" ? HitResult::Mark : HitResult::Checkbox);
                QTest::mouseClick(port, Qt::LeftButton, mods, p);
            } else if (verb == "drag") {
                ASSERT_EQ(std::sscanf(where.c_str(), "%d:%d>%d:%d", &a, &b, &c, &d), 4) << tok;
                const QPoint from = TextPoint(v, a, b), to = TextPoint(v, c, d);
                QTest::mousePress(port, Qt::LeftButton, mods, from);
                QTest::mouseMove(port, (from + to) / 2);
                QTest::mouseMove(port, to);
                QTest::mouseRelease(port, Qt::LeftButton, mods, to);
            } else {
                ASSERT_EQ(std::sscanf(where.c_str(), "%d:%d", &a, &b), 2) << tok;
                const QPoint p = TextPoint(v, a, b);
                if (verb == "dclick") QTest::mouseDClick(port, Qt::LeftButton, mods, p);
                else QTest::mouseClick(port, Qt::LeftButton, mods, p);
            }
            continue;
        }
        struct Named {
            const char* name;
            Qt::Key key;
            const char* text;
        };
        static const Named names[] = {
            {"Left", Qt::Key_Left, ""},       {"Right", Qt::Key_Right, ""},     {"Up", Qt::Key_Up, ""},
            {"Down", Qt::Key_Down, ""},       {"Home", Qt::Key_Home, ""},       {"End", Qt::Key_End, ""},
            {"PgUp", Qt::Key_PageUp, ""},     {"PgDn", Qt::Key_PageDown, ""},   {"Enter", Qt::Key_Return, "\r"},
            {"KPEnter", Qt::Key_Enter, "\r"}, {"BS", Qt::Key_Backspace, "\b"},  {"Del", Qt::Key_Delete, "\x7f"},
            {"Tab", Qt::Key_Tab, "\t"},       {"Ins", Qt::Key_Insert, ""},      {"Esc", Qt::Key_Escape, "\x1b"},
            {"Z", Qt::Key_Z, "\x1a"},         {"Y", Qt::Key_Y, "\x19"},         {"A", Qt::Key_A, "\x01"},
            {"KP-", Qt::Key_Minus, "-"},      {"KP+", Qt::Key_Plus, "+"},       {"KP*", Qt::Key_Asterisk, "*"},
        };
        const Named* k = nullptr;
        for (const Named& n : names)
            if (tok == n.name) k = &n;
        ASSERT_NE(k, nullptr) << "unknown step " << tok;
        Qt::Key key = k->key;
        QString text = QString::fromLatin1(k->text);
        if (tok.rfind("KP", 0) == 0) mods |= Qt::KeypadModifier;
        // The keyboard delivers Shift+Tab as Backtab.
        if (key == Qt::Key_Tab && (mods & Qt::ShiftModifier)) key = Qt::Key_Backtab;
        QTest::sendKeyEvent(QTest::Click, &v, key, text, mods);
    }
}

// Ctrl+Z pressed until the written outline is `start` again (at most 20 times); the
// presses it took, -1 when it never came back.
int UndoBack(Window& w, const QString& start) {
    for (int presses = 0; presses <= 20; ++presses) {
        if (modeltest::Written(w.doc.GetOutline()) == start) return presses;
        QTest::keyClick(&w.view, Qt::Key_Z, Qt::ControlModifier);
    }
    return -1;
}

struct Row {
    const char* name;
    std::vector<std::string> before;
    const char* script;
    const char* after;  // Shape(); null for outlines too long to spell (their bytes are checked)
    const char* state;  // State()
    // The undo steps that give back the start; 0 for rows that leave the written outline
    // as it was; -1 for changes that record no step (collapsing, expanding).
    int steps;
    const char* top = nullptr;  // the first item in the window, where scrolling matters
};

class ViewKeys : public ::testing::TestWithParam<Row> {};

TEST_P(ViewKeys, ChangeTheOutlineCaretAndSelection) {
    const Row& r = GetParam();
    Window w(r.before);
    platform::ScriptedPrompter prompts;
    w.host.SetPrompter(&prompts);
    const QString start = modeltest::Written(w.doc.GetOutline());
    Play(w.view, r.script);
    if (r.after) {
        EXPECT_EQ(Shape(w.doc.GetOutline()), r.after);
    }
    EXPECT_EQ(State(w.view), r.state);
    if (r.top) {
        EXPECT_EQ(w.view.Editor().Layout().FirstVisible().node->item.GetText().toStdString(), r.top);
    }
    EXPECT_TRUE(prompts.Texts().empty());
    EXPECT_EQ(modeltest::CheckInvariants(w.doc.GetOutline()), "");
    // The caret bar stands where the caret is, and only while nothing is selected.
    const QPoint at = w.view.Editor().Layout().CaretPoint(w.view.Editor().Selection().Caret());
    EXPECT_EQ(w.view.CaretWidget()->isVisible(), !w.view.Editor().Selection().HasSelection() && at != QPoint(0, 0));
    if (w.view.CaretWidget()->isVisible()) {
        EXPECT_EQ(w.view.CaretWidget()->pos(), at);
    }
    if (r.steps >= 0) {
        EXPECT_EQ(UndoBack(w, start), r.steps);
    }
}

const std::vector<std::string> kLong = [] {
    std::vector<std::string> items;
    for (int i = 0; i < 40; ++i) items.push_back("i" + std::to_string(i));
    return items;
}();

INSTANTIATE_TEST_SUITE_P(
    Window, ViewKeys,
    ::testing::Values(
        // Columns, words, rows.
        Row{"LeftAtAnItemStartGoesToThePreviousItemsEnd", {"ab", "cd"}, "Down Left", "ab cd", "ab:2", 0},
        Row{"RightAtAnItemEndGoesToTheNextItem", {"ab", "cd"}, "End Right", "ab cd", "cd:0", 0},
        Row{"ShiftRightSelects", {"abc"}, "Right S-Right S-Right", "abc", "abc:3 [abc:1 abc:3]", 0},
        Row{"LeftCollapsesToTheSelectionStart", {"abc"}, "End S-Left S-Left Left", "abc", "abc:1", 0},
        Row{"RightCollapsesToTheSelectionEnd", {"abc"}, "S-Right S-Right Right", "abc", "abc:2", 0},
        Row{"ShiftRightOverItemsActsAsShiftDown", {"ab", "cd", "ef"}, "S-Down S-Right", "ab cd ef",
            "ef:0 [ab:0 ef:2]", 0},
        Row{"CtrlRightSkipsAWordAndItsBlanks", {"one two"}, "C-Right", "one two", "one two:4", 0},
        Row{"CtrlRightAtALineEndCrossesIntoTheNextItemsWord", {"one", "x y"}, "End C-Right", "one x y", "x y:2", 0},
        Row{"CtrlLeftCrossesItems", {"one", "two"}, "Down C-Left", "one two", "one:0", 0},
        Row{"CtrlShiftLeftSelectsAWord", {"one two"}, "End C-S-Left", "one two", "one two:4 [one two:4 one two:7]", 0},
        Row{"CtrlShiftRightSelectsAWord", {"one two"}, "C-S-Right", "one two", "one two:4 [one two:0 one two:4]", 0},
        Row{"UpAndDownKeepTheCharacterCountCut", {"abcdefghij", "wxyz", "klmnopqrst"}, "End Down Down",
            "abcdefghij wxyz klmnopqrst", "klmnopqrst:4", 0},
        Row{"UpLandsOnTheLastRowOfTheItemAbove", {"ab\r\ncd", "ef"}, "Down Down Up", "ab\r\ncd ef", "ab\r\ncd:0/1", 0},
        Row{"ShiftDownSelectsWholeItems", {"ab", "cd", "ef"}, "Right S-Down", "ab cd ef", "cd:1 [ab:0 cd:2]", 0},
        Row{"ShiftUpSelectsWholeItems", {"ab", "cd"}, "Down S-Up", "ab cd", "ab:0 [ab:0 cd:2]", 0},
        Row{"Home", {"abc"}, "End Home", "abc", "abc:0", 0},
        Row{"End", {"abc"}, "End", "abc", "abc:3", 0},
        Row{"ShiftHome", {"abc"}, "End Left S-Home", "abc", "abc:0 [abc:0 abc:2]", 0},
        Row{"ShiftEnd", {"abc"}, "Right S-End", "abc", "abc:3 [abc:1 abc:3]", 0},
        Row{"CtrlEndGoesToTheLastShownItem", {"ab", "-cd", " ef"}, "C-End", "ab cd-(ef)", "cd:2", 0},
        Row{"CtrlHome", {"ab", "cd"}, "Down End C-Home", "ab cd", "ab:0", 0},
        Row{"CtrlShiftEnd", {"ab", "cd"}, "Right C-S-End", "ab cd", "cd:2 [ab:0 cd:2]", 0},
        Row{"CtrlShiftHome", {"ab", "cd"}, "Down Right C-S-Home", "ab cd", "ab:0 [ab:0 cd:2]", 0},
        Row{"CtrlDownScrollsAndKeepsTheCaret", kLong, "C-Down C-Down", nullptr, "i0:0", 0, "i2"},
        Row{"CtrlUpScrollsBack", kLong, "C-Down C-Down C-Up", nullptr, "i0:0", 0, "i1"},
        Row{"SelectAllOverItems", {"ab", "cd"}, "Down C-A", "ab cd", "ab:0 [ab:0 cd:2]", 0},
        Row{"SelectAllDoesNothingOverSelectedItems", {"ab", "cd", "ef"}, "S-Down C-A", "ab cd ef",
            "cd:0 [ab:0 cd:2]", 0},
        Row{"SelectAllOfOneItemIsATextSelection", {"abc"}, "Right C-A", "abc", "abc:0 [abc:0 abc:3]", 0},
        Row{"EscapeChangesNothing", {"abc"}, "S-Right Esc", "abc", "abc:1 [abc:0 abc:1]", 0},
        // Typing and line breaks.
        Row{"AWordAndTheBlankBeforeTheNextAreTwoSteps", {""}, "'ab cd'", "ab cd", "ab cd:5", 2},
        Row{"TypingReplacesTheTextSelection", {"abcd"}, "S-Right S-Right 'x'", "xcd", "xcd:1", 1},
        Row{"EnterSplitsTheItem", {"abcd", "ef"}, "Right Right Enter", "ab cd ef", "cd:0", 1},
        Row{"EnterAtTheEndOfAnOpenParentMakesItsFirstChild", {"ab", " c", "d"}, "End Enter", "ab( c) d", ":0", 1},
        Row{"KeypadEnterSplitsToo", {"abcd"}, "End KPEnter", "abcd ", ":0", 1},
        Row{"ShiftEnterBreaksTheLine", {"abcd"}, "Right Right S-Enter", "ab\r\ncd", "ab\r\ncd:0/1", 1},
        Row{"CtrlEnterMakesANewItem", {"ab", "cd"}, "Right C-Enter", "ab  cd", ":0", 1},
        Row{"CtrlTabInsertsATab", {"ab"}, "Right C-Tab", "a\tb", "a\tb:2", 1},
        // Deleting.
        Row{"DeleteJoinsHardLines", {"ab\r\ncd"}, "End Del", "abcd", "abcd:2", 1},
        Row{"DeleteAtTheItemEndNeverJoinsItems", {"x", "y"}, "End Del", "x y", "x:1", 0},
        Row{"BackspaceDeletesTheCharacterBefore", {"abc"}, "Right BS", "bc", "bc:0", 1},
        Row{"BackspaceJoinsHardLines", {"ab\r\ncd"}, "Down BS", "abcd", "abcd:2", 1},
        Row{"BackspaceJoinsItems", {"x", "yz"}, "Down BS", "xyz", "xyz:1", 1},
        Row{"BackspaceJoinsAChildIntoItsParent", {"x", " y"}, "Down BS", "xy", "xy:1", 1},
        Row{"BackspaceJoinsIntoACollapsedItem", {"-x", " c", "y"}, "Down BS", "xy-(c)", "xy:1", 1},
        Row{"BackspaceAtTheVeryStartDoesNothing", {"x", "y"}, "BS", "x y", "x:0", 0},
        Row{"CtrlBackspaceDeletesTheWordBefore", {"one two"}, "End C-BS", "one ", "one :4", 1},
        Row{"CtrlBackspaceAtAnItemStartJoins", {"a", "b"}, "Down C-BS", "ab", "ab:1", 1},
        // Overwrite.
        Row{"OverwriteReplaces", {"abc"}, "Ins 'x'", "xbc", "xbc:1", 1},
        Row{"OverwriteAppendsAtTheItemEnd", {"ab"}, "Ins End 'x'", "abx", "abx:3", 1},
        Row{"OverwriteReplacesTheLineBreakAtALineEnd", {"ab\r\ncd"}, "Ins End 'x'", "abxcd", "abxcd:3", 1},
        Row{"OverwriteEnterMovesToTheNextRow", {"abc", "de"}, "Right Ins Enter", "abc de", "de:0", 0},
        Row{"InsertAgainEndsOverwrite", {"abc"}, "Ins Ins 'x'", "xabc", "xabc:1", 1},
        Row{"ShiftOrCtrlInsertLeavesOverwriteAlone", {"abc"}, "S-Ins C-Ins 'x'", "xabc", "xabc:1", 1},
        // Item commands of the map.
        Row{"TabIndents", {"a", "b"}, "Down Tab", "a(b)", "b:0", 1},
        Row{"TabOnTheFirstItemDoesNothing", {"a", "b"}, "Tab", "a b", "a:0", 0},
        Row{"ShiftTabOutdents", {"a", " b"}, "Down S-Tab", "a b", "b:0", 1},
        Row{"AltRightIndents", {"a", "b"}, "Down Right A-Right", "a(b)", "b:1", 1},
        Row{"AltLeftOutdents", {"a", " b", " c"}, "Down A-Left", "a(c) b", "b:0", 1},
        Row{"AltDownMovesDown", {"a", "b", "c"}, "A-Down", "b a c", "a:0", 1},
        Row{"AltUpMovesTheSubtreeUp", {"a", "b", " c"}, "Down A-Up", "b(c) a", "b:0", 1},
        Row{"KeypadMinusCollapses", {"a", " b", "c"}, "KP- Down", "a-(b) c", "c:0", -1},
        Row{"KeypadPlusExpands", {"-a", " b"}, "KP+ Down", "a(b)", "b:0", -1},
        // Undo and redo.
        Row{"CtrlZUndoes", {"ab"}, "End 'x' C-Z", "ab", "ab:2", 0},
        Row{"AltBackspaceUndoes", {"ab"}, "End 'x' A-BS", "ab", "ab:2", 0},
        Row{"CtrlYRedoes", {"ab"}, "End 'x' C-Z C-Y", "abx", "abx:3", 1},
        // The mouse.
        Row{"ClickPlacesTheCaret", {"ab", "cd"}, "click@1:1", "ab cd", "cd:1", 0},
        Row{"ClickBeyondTheTextGoesToTheRowEnd", {"ab", "cd"}, "click@0:99", "ab cd", "ab:2", 0},
        Row{"ShiftClickExtendsInTheItem", {"hello"}, "Right S-click@0:4", "hello", "hello:4 [hello:1 hello:4]", 0},
        Row{"ShiftClickOnAnotherItemSelectsItems", {"ab", "cd"}, "Right S-click@1:1", "ab cd", "cd:1 [ab:0 cd:2]", 0},
        Row{"DoubleClickSelectsTheWord", {"one two three"}, "dclick@0:5", "one two three",
            "one two three:5 [one two three:4 one two three:7]", 0},
        Row{"CtrlClickSelectsTheWord", {"one two three"}, "C-click@0:9", "one two three",
            "one two three:9 [one two three:8 one two three:13]", 0},
        Row{"ClickInTheSelectionPlacesTheCaret", {"abcd"}, "S-End click@0:2", "abcd", "abcd:2", 0},
        Row{"DragSelectsText", {"abcd"}, "drag@0:1>0:3", "abcd", "abcd:3 [abcd:1 abcd:3]", 0},
        Row{"DragAcrossItemsSelectsThem", {"ab", "cd", "ef"}, "drag@0:1>1:1", "ab cd ef", "cd:1 [ab:0 cd:2]", 0},
        Row{"ClickOnTheMarkCollapses", {"a", " b", "c"}, "mark@0", "a-(b) c", "a:0", -1},
        Row{"ClickOnTheMarkExpands", {"-a", " b", "c"}, "mark@0", "a(b) c", "a:0", -1},
        Row{"ClickOnTheCheckboxChecks", {"a", "b"}, "box@1", "a b*", "b:0", 1},
        Row{"ClickOnTheCheckboxUnchecks", {"a", "*b"}, "box@1", "a b", "b:0", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The questions and messages of the keyboard, through the prompt interface.
struct MessageRow {
    const char* name;
    std::vector<std::string> before;
    const char* script;
    platform::PromptAnswer answer;
    const char* asked;  // the one text asked
    const char* after;
    int steps;
};

class ViewMessages : public ::testing::TestWithParam<MessageRow> {};

TEST_P(ViewMessages, AskAndObeyTheAnswer) {
    const MessageRow& r = GetParam();
    Window w(r.before);
    platform::ScriptedPrompter prompts;
    w.host.SetPrompter(&prompts);
    prompts.Push(r.answer);
    const QString start = modeltest::Written(w.doc.GetOutline());
    Play(w.view, r.script);
    EXPECT_EQ(Shape(w.doc.GetOutline()), r.after);
    ASSERT_EQ(prompts.Texts().size(), 1u);
    EXPECT_EQ(prompts.Texts()[0].toStdString(), r.asked);
    EXPECT_EQ(modeltest::CheckInvariants(w.doc.GetOutline()), "");
    EXPECT_EQ(UndoBack(w, start), r.steps);
}

const std::string kAskDelete = edittexts::kDeleteSelectedItems.toStdString();

INSTANTIATE_TEST_SUITE_P(
    Window, ViewMessages,
    ::testing::Values(
        MessageRow{"BackspaceRefusesToJoinAnItemWithSubItems", {"a", "b", " c"}, "Down BS",
                   platform::PromptAnswer::Ok, "You can not join an item that has sub-items", "a b(c)", 0},
        MessageRow{"NoKeepsTheSelectedItems", {"a", "b"}, "S-Down 'x'", platform::PromptAnswer::No,
                   kAskDelete.c_str(), "a b", 0},
        MessageRow{"TypingOverItemsDeletesThemAfterYes", {"a", "b", "c"}, "S-Down 'x'",
                   platform::PromptAnswer::Yes, kAskDelete.c_str(), "xc", 1},
        MessageRow{"DeletingEveryItemLeavesOneEmptyItem", {"a", " b", "c"}, "C-A Del",
                   platform::PromptAnswer::Yes, kAskDelete.c_str(), "", 1},
        MessageRow{"BackspaceOverItemsAfterYes", {"a", "b", "c"}, "Down S-Down BS",
                   platform::PromptAnswer::Yes, kAskDelete.c_str(), "a", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A long item wraps in the window: the end of a row and the start of the next name the
// same character, and the row keys move between the rows of one item.
TEST(ViewWrapTest, RowsOfAWrappedItem) {
    std::string text;
    while (text.size() < 200) text += "word ";
    Window w({text, "next"});
    const COutlineNode* item = w.view.Editor().Selection().Caret().node;
    ASSERT_GE(item->item.text.RowCount(), 2);
    Play(w.view, "End");
    const std::string rowEnd = Where(w.view.Editor().Selection().Caret());
    EXPECT_EQ(w.view.Editor().Selection().Caret().row, 0);
    Play(w.view, "Right");
    EXPECT_EQ(w.view.Editor().Selection().Caret(), (ItemPos{0, 1, w.view.Editor().Selection().Caret().node}));
    EXPECT_EQ(Where(w.view.Editor().Selection().Caret()), rowEnd);
    Play(w.view, "Left");
    EXPECT_EQ(w.view.Editor().Selection().Caret().row, 0);
    Play(w.view, "Home Right Right Down");
    EXPECT_EQ(w.view.Editor().Selection().Caret(), (ItemPos{2, 1, const_cast<COutlineNode*>(item)}));
    Play(w.view, "Up");
    EXPECT_EQ(w.view.Editor().Selection().Caret(), (ItemPos{2, 0, const_cast<COutlineNode*>(item)}));
}

// Page Up and Page Down move by the window's page (the band's rows fewer on the first
// page), wherever the font puts the rows.
TEST(ViewPagesTest, PageKeysMoveByAPageAndCtrlEndShowsTheLastItem) {
    Window w(kLong);
    auto end = [](int i) { return "i" + std::to_string(i) + ":" + std::to_string(std::to_string(i).size() + 1); };
    const int first = w.view.Editor().Layout().PageRows();
    ASSERT_GT(first, 3);
    Play(w.view, "PgDn");
    EXPECT_EQ(w.view.Editor().Layout().VerticalPos(), first);
    EXPECT_EQ(State(w.view), end(first));
    const int second = w.view.Editor().Layout().PageRows();
    EXPECT_GT(second, first);
    Play(w.view, "S-PgDn");
    EXPECT_EQ(w.view.Editor().Layout().VerticalPos(), first + second);
    EXPECT_EQ(State(w.view), end(first + second) + " [i" + std::to_string(first) + ":0 " + end(first + second) + "]");
    // The selection collapses to its start, which is brought into view, and a page above
    // it is the top.
    Play(w.view, "PgUp");
    EXPECT_EQ(w.view.Editor().Layout().VerticalPos(), 0);
    EXPECT_EQ(State(w.view), "i0:0");
    Play(w.view, "C-End");
    EXPECT_EQ(State(w.view), "i39:3");
    EXPECT_EQ(w.view.Editor().Layout().VerticalPos(), w.view.Editor().Layout().VerticalMax());
    EXPECT_NE(w.view.Editor().Layout().CaretPoint(w.view.Editor().Selection().Caret()), QPoint(0, 0));
    Play(w.view, "S-PgUp");
    EXPECT_EQ(w.view.Editor().Selection().Caret().node, w.view.Editor().Layout().FirstVisible().node);
    EXPECT_EQ(w.view.Editor().Layout().VerticalPos(), w.view.Editor().Layout().VerticalMax() - w.view.Editor().Layout().PageRows());
    EXPECT_TRUE(w.view.Editor().Selection().IsMultiSelection());
    EXPECT_EQ(Where(w.view.Editor().Selection().SelectionEnd()), "i39:3");
}

}  // namespace
