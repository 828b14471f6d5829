// The outline window's clipboard, offscreen, through the real QClipboard: items travel
// between two windows with their levels and fields; text selections travel as text; plain
// text of several lines becomes items or stays in one by the preference; HTML lists and
// RTF indents paste as leveled items; cuts are one undo step each.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>

#include "ViewTestSupport.h"
#include "editor/core/OutlineClipboard.h"
#include "model/OutlinePreferences.h"
#include "platform/CommandIds.h"
#include "platform/Prompter.h"

using platform::CommandId;
using viewtest::Window;

namespace {

void Keys(Window& w, std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys) {
    for (const auto& [key, mods] : keys) QTest::keyClick(&w.view, key, mods);
}
std::string Shape(Window& w) { return modeltest::ShapeOf(w.doc.GetOutline()); }
void Put(const QString& format, const QByteArray& data, const QString& plain = QString()) {
    auto* mime = new QMimeData;
    if (!format.isEmpty()) mime->setData(format, data);
    if (!plain.isEmpty()) mime->setText(plain);
    QGuiApplication::clipboard()->setMimeData(mime);
}

TEST(ClipboardTest, ItemsCopiedInOneWindowPasteInAnotherWithTheirLevelsAndFields) {
    Window from({"a", " b", "  *c", "  d", "e"});
    from.doc.GetOutline().SetNote(modeltest::Find(from.doc.GetOutline(), "b"), QStringLiteral("a note"));
    // b, c and d: levels 1, 2, 2 -- they arrive as one item with two children.
    Keys(from, {{Qt::Key_Down, {}}, {Qt::Key_Down, Qt::ShiftModifier}, {Qt::Key_Down, Qt::ShiftModifier}});
    ASSERT_TRUE(from.view.Editor().Selection().IsMultiSelection());
    from.view.Execute(CommandId::Copy);
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime->hasFormat(QStringLiteral("OutlineData 1.0 ")));
    EXPECT_EQ(mime->text(), QStringLiteral("b\n\tc\n\td\n"));

    Window to({"x", "y"});
    EXPECT_TRUE(to.view.Editor().Clipboard().CanPaste());
    to.view.Execute(CommandId::Paste);
    EXPECT_EQ(Shape(to), "x b(c* d) y");
    const COutlineNode* b = modeltest::Find(to.doc.GetOutline(), "b");
    EXPECT_EQ(b->item.note, QStringLiteral("a note"));
    EXPECT_TRUE(to.doc.IsModified());
    EXPECT_EQ(to.view.Editor().Selection().Caret().node->item.GetText(), QStringLiteral("x")) << "the caret stays";
    to.view.Execute(CommandId::Undo);
    EXPECT_EQ(Shape(to), "x y") << "the paste is one step";
    EXPECT_EQ(Shape(from), "a(b(c* d)) e");
}

TEST(ClipboardTest, ARangeEndingOnACollapsedItemCarriesItsSubtree) {
    Window from({"a", "-b", " c", "  d", "e"});
    Keys(from, {{Qt::Key_Down, Qt::ShiftModifier}});
    from.view.Execute(CommandId::Copy);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("a\nb\n\tc\n\t\td\n"));
    Window to({"x"});
    to.view.Execute(CommandId::Paste);
    EXPECT_EQ(Shape(to), "x a b(c(d))");
}

TEST(ClipboardTest, TextTravelsAsTextOnly) {
    Window from({"hello world"});
    Keys(from, {{Qt::Key_End, Qt::ShiftModifier}});
    from.view.Execute(CommandId::Copy);
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    EXPECT_FALSE(mime->hasFormat(outlineclip::kOutlineFormat));
    EXPECT_EQ(mime->text(), QStringLiteral("hello world"));

    Window to({"ab"});
    Keys(to, {{Qt::Key_Right, {}}});
    to.view.Execute(CommandId::Paste);
    EXPECT_EQ(Shape(to), "ahello worldb");
    // A cut takes the text away in one step.
    Keys(from, {{Qt::Key_Home, {}}, {Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier}});
    from.view.Execute(CommandId::Cut);
    EXPECT_EQ(Shape(from), "world");
    from.view.Execute(CommandId::Undo);
    EXPECT_EQ(Shape(from), "hello world");
}

TEST(ClipboardTest, PlainTextOfSeveralLinesFollowsThePreference) {
    struct Case {
        const char* name;
        QString text;
        bool singleNode;
        std::string after;
    };
    const Case cases[] = {
        {"lines become siblings, the rest goes last", "one\ntwo\nthree", false, "abone two threecd"},
        {"CR LF too", "one\r\ntwo", false, "abone twocd"},
        {"one item keeps the lines", "one\ntwo", true, "abone\r\ntwocd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window w({"abcd"});
        DefaultOutlinePreferences prefs;
        prefs.pasteInSingleNode = c.singleNode;
        w.doc.GetOutline().SetPreferences(&prefs);
        Keys(w, {{Qt::Key_Right, {}}, {Qt::Key_Right, {}}});
        Put(QString(), {}, c.text);
        w.view.Execute(CommandId::Paste);
        std::string shape;
        for (const COutlineNode* n = w.doc.GetOutline().GetFirstChild(nullptr); n; n = n->next)
            shape += (shape.empty() ? "" : " ") + n->item.GetText().toStdString();
        EXPECT_EQ(shape, c.after);
        w.view.Execute(CommandId::Undo);
        EXPECT_EQ(Shape(w), "abcd");
        w.doc.GetOutline().SetPreferences(nullptr);
    }
}

TEST(ClipboardTest, RichTextPastesAsItemsLeveledByTheirIndents) {
    struct Case {
        const char* name;
        QString format;
        QByteArray data;
        std::string after;
    };
    const Case cases[] = {
        {"an HTML list with a nested list", "text/html",
         "<ul><li>fruit<ul><li>apple</li><li>pear</li></ul></li><li>bread</li></ul>", "x fruit(apple pear) bread y"},
        {"HTML paragraphs and a quote", "text/html",
         "<p>top</p><p style=\"margin-left:80px\">deep</p><p>again</p>", "x top(deep) again y"},
        {"RTF paragraphs by left indent", "text/rtf",
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard one\\par\\pard\\li720 two\\par\\li1440 three\\par\\pard four\\par}",
         "x one(two(three)) four y"},
        {"RTF with escapes and a skipped destination", "text/rtf",
         "{\\rtf1{\\*\\generator x;}\\pard caf\\'e9 \\u8364?\\par}", "x caf\xC3\xA9 \xE2\x82\xAC y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window w({"x", "y"});
        Put(c.format, c.data, QStringLiteral("plain stays unused"));
        w.view.Execute(CommandId::Paste);
        EXPECT_EQ(Shape(w), c.after);
        w.view.Execute(CommandId::Undo);
        EXPECT_EQ(Shape(w), "x y");
    }
}

// Levels and texts of the outline's items in order, as "level:text".
std::vector<std::string> LeveledItems(Window& w) {
    std::vector<std::string> out;
    const COutlineMan& o = w.doc.GetOutline();
    for (const COutlineNode* n = o.GetFirstChild(nullptr); n; n = o.GetNextInPreorder(n))
        out.push_back(std::to_string(n->item.level) + ":" + n->item.GetText().toStdString());
    return out;
}

TEST(ClipboardTest, RichTextBeyondWhatAnOutlineHoldsIsFlattenedOrRefusedWithAMessage) {
    // Nesting far deeper than the levels goes in at the deepest level; a text too large to
    // read for its levels goes in as its plain text, or not at all without one.
    QString deepList, deepDivs;
    for (int i = 0; i < 3000; ++i) deepList += QStringLiteral("<ul><li>n%1").arg(i);
    for (int i = 0; i < 3000; ++i) deepList += QStringLiteral("</li></ul>");
    deepDivs = QString(QStringLiteral("<div>")).repeated(200000) + QStringLiteral("bottom") +
               QString(QStringLiteral("</div>")).repeated(200000);
    QByteArray deepRtf = "{\\rtf1\\pard top\\par";
    for (int i = 0; i < 100000; ++i) deepRtf += "{";
    deepRtf += "\\li720 inner\\par";
    for (int i = 0; i < 100000; ++i) deepRtf += "}";
    deepRtf += "\\pard after\\par}";
    const QByteArray hugeHtml = "<p>" + QByteArray(outlineclip::kMaxRichTextChars, 'h') + "</p>";
    const QByteArray hugeRtf = "{\\rtf1 " + QByteArray(outlineclip::kMaxRichTextChars, 'r') + "}";

    std::vector<std::string> listItems = {"0:x"};
    for (int i = 0; i < 3000; ++i) listItems.push_back(std::to_string(std::min(i, 9)) + ":n" + std::to_string(i));
    listItems.push_back("0:y");

    struct Case {
        const char* name;
        QString format;
        QByteArray data;
        QString plain;
        std::vector<std::string> after;  // empty: compared by `shape`
        std::string shape;
        std::vector<QString> messages;
    };
    const Case cases[] = {
        {"3,000 nested HTML lists", "text/html", deepList.toUtf8(), {}, listItems, {},
         {outlineclip::kRichTextFlattened}},
        {"200,000 nested divs", "text/html", deepDivs.toUtf8(), {}, {}, "x bottom y",
         {outlineclip::kRichTextFlattened}},
        {"100,000 nested RTF groups", "text/rtf", deepRtf, {}, {}, "x top(inner) after y", {}},
        {"HTML too large, with plain text", "text/html", hugeHtml, "plain of it", {}, "plain of itx y",
         {outlineclip::kRichTextAsPlain}},
        {"HTML too large, without plain text", "text/html", hugeHtml, {}, {}, "x y",
         {outlineclip::kRichTextRefused}},
        {"RTF too large, without plain text", "text/rtf", hugeRtf, {}, {}, "x y",
         {outlineclip::kRichTextRefused}},
        {"an ordinary list says nothing", "text/html", "<ul><li>a<ul><li>b</li></ul></li></ul>", {}, {},
         "x a(b) y", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window w({"x", "y"});
        platform::ScriptedPrompter prompts;
        w.host.SetPrompter(&prompts);
        Put(c.format, c.data, c.plain);
        w.view.Execute(CommandId::Paste);
        if (!c.after.empty()) EXPECT_EQ(LeveledItems(w), c.after);
        else EXPECT_EQ(Shape(w), c.shape);
        EXPECT_EQ(prompts.Texts(), c.messages);
    }
}

TEST(ClipboardTest, FlatteningKeepsTheShallowTagsAndAllTheText) {
    struct Case {
        const char* name;
        QString html;
        int depth;
        QString flat;
        bool flattened;
    };
    const Case cases[] = {
        {"within the depth", u"<ul><li>a<b>b</b></li></ul>"_qs, 3, u"<ul><li>a<b>b</b></li></ul>"_qs, false},
        {"deeper blocks leave line breaks", u"<div><div><p>a</p></div></div>"_qs, 1,
         u"<div><br><br>a<br><br></div>"_qs, true},
        {"deeper inline tags just go", u"<p><b><i>a</i></b></p>"_qs, 2, u"<p><b>a</b></p>"_qs, true},
        {"void and self-closed tags never nest", u"<p>a<br>b<img src=x><hr/>c</p>"_qs, 1,
         u"<p>a<br>b<img src=x><hr/>c</p>"_qs, false},
        {"an item closes the item before", u"<ul><li>a<li>b<li>c</ul>"_qs, 2, u"<ul><li>a<li>b<li>c</ul>"_qs, false},
        {"comments, quotes and raw text stand", u"<!-- <div> --><p title=\"a>b\">x</p><style>p>q{}</style>"_qs, 1,
         u"<!-- <div> --><p title=\"a>b\">x</p><style>p>q{}</style>"_qs, false},
        {"a style too deep goes with its content", u"<div><style>p{}</style>a</div>"_qs, 1, u"<div>a</div>"_qs, true},
        {"a lone < is text", u"<p>1 < 2</p>"_qs, 1, u"<p>1 < 2</p>"_qs, false},
    };
    for (const Case& c : cases) {
        bool flattened = !c.flattened;
        EXPECT_EQ(outlineclip::FlattenHtml(c.html, c.depth, &flattened), c.flat) << c.name;
        EXPECT_EQ(flattened, c.flattened) << c.name;
    }
}

TEST(ClipboardTest, ItemCommandsTakeTheWholeSubtree) {
    Window w({"a", " b", "c"});
    w.view.Execute(CommandId::CutItem);
    EXPECT_EQ(Shape(w), "c");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("a\n\tb\n"));
    // Paste Item on the context item puts them after it and the caret on it.
    w.view.Editor().Editing().SetContextItem(modeltest::Find(w.doc.GetOutline(), "c"));
    w.view.Execute(CommandId::PasteItem);
    EXPECT_EQ(Shape(w), "c a(b)");
    EXPECT_EQ(w.view.Editor().Selection().Caret().node->item.GetText(), QStringLiteral("c"));
    EXPECT_EQ(w.view.Editor().Editing().ContextItem(), nullptr);
    w.view.Execute(CommandId::Undo);
    w.view.Execute(CommandId::Undo);
    EXPECT_EQ(Shape(w), "a(b) c");
    // Without items on the clipboard Paste Item stays off; Copy Item leaves the outline.
    Put(QString(), {}, QStringLiteral("text"));
    w.view.Editor().Editing().SetContextItem(modeltest::Find(w.doc.GetOutline(), "c"));
    EXPECT_FALSE(w.view.Editor().Clipboard().CanPasteItem());
    w.view.Execute(CommandId::CopyItem);
    EXPECT_EQ(Shape(w), "a(b) c");
    EXPECT_TRUE(w.view.Editor().Clipboard().CanPasteItem());
}

// The commands' states are refreshed after every key from what the clipboard offers, read
// once per change of the clipboard: each change must still show at the next refresh.
TEST(ClipboardTest, PasteIsOnExactlyWhileTheClipboardOffersSomething) {
    Window w({"a"});
    QClipboard* clipboard = QGuiApplication::clipboard();
    Put(QString(), {}, QStringLiteral("text"));
    EXPECT_TRUE(w.view.Editor().Clipboard().CanPaste());
    EXPECT_FALSE(w.view.Editor().Clipboard().CanPasteItem());
    clipboard->clear();
    EXPECT_FALSE(w.view.Editor().Clipboard().CanPaste());
    Put(QStringLiteral("OutlineData 1.0 "), QByteArray("x"));
    EXPECT_TRUE(w.view.Editor().Clipboard().CanPasteItem());
    clipboard->setText(QStringLiteral("again"));
    EXPECT_TRUE(w.view.Editor().Clipboard().CanPaste());
    EXPECT_FALSE(w.view.Editor().Clipboard().CanPasteItem());
}

// What other programs get: LF line ends, one TAB per level below the shallowest item
// copied, continuation lines of an item at its indent. Copied through the real window.
TEST(ClipboardTest, PlainTextForOtherProgramsShowsLevelsByIndentWithLfEnds) {
    struct Case {
        const char* name;
        std::vector<std::string> outline;
        CommandId command;
        int shiftDowns;  // rows (not items) added to the selection from the first row
        QString text;
    };
    const Case cases[] = {
        {"top items and children", {"a", " b", "  c", "d"}, CommandId::Copy, 3, "a\n\tb\n\t\tc\nd\n"},
        {"a range starting deep is indented from its shallowest", {"a", " b", "  c", " d"}, CommandId::Copy, -1,
         "\tc\nd\n"},
        {"a subtree by Copy Item", {"a", " b", "  c", "d"}, CommandId::CopyItem, 0, "a\n\tb\n\t\tc\n"},
        {"hard lines of an item keep its indent", {"a", " one\r\ntwo", "b"}, CommandId::Copy, 3,
         "a\n\tone\n\ttwo\nb\n"},
        {"empty items stay as empty lines", {"a", " ", "b"}, CommandId::Copy, 2, "a\n\t\nb\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window w(c.outline);
        if (c.shiftDowns < 0) {
            // From c (third row) down to the last item.
            Keys(w, {{Qt::Key_Down, {}}, {Qt::Key_Down, {}}, {Qt::Key_Down, Qt::ShiftModifier}});
        }
        for (int i = 0; i < c.shiftDowns; ++i) Keys(w, {{Qt::Key_Down, Qt::ShiftModifier}});
        w.view.Execute(c.command);
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        EXPECT_EQ(mime->text(), c.text);
        // The private format is still there beside it.
        EXPECT_TRUE(mime->hasFormat(outlineclip::kOutlineFormat));
    }
    // Text from inside an item: its hard line end goes out as LF.
    Window w({"one\r\ntwo"});
    Keys(w, {{Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier}});
    w.view.Execute(CommandId::Copy);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("one\ntwo"));
}

// The middle of the character cell that starts at char ch of the first row of item text.
QPoint TextPoint(Window& w, const char* text, int ch) {
    const QPoint top = w.view.Editor().Layout().CaretPoint(ItemPos{ch, 0, modeltest::Find(w.doc.GetOutline(), text)});
    return QPoint(top.x() + 2, top.y() + w.view.Editor().Layout().LineHeight() / 2);
}

// The X11 primary selection: what is selected, by mouse or keys, is offered as it; a middle
// click pastes it where the pointer is, as one undo step. The offscreen platform has no
// primary selection: there the test checks the two ends of the path (the text offered, the
// paste at a point) and that a middle click leaves the outline alone; ClipboardX11.sh
// takes the whole path through a real X server.
TEST(ClipboardTest, WhatIsSelectedIsThePrimarySelectionAndAMiddleClickPastesIt) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    const bool primary = clipboard->supportsSelection();
    // The run under an X server says so, lest it pass through the offscreen branch.
    if (qEnvironmentVariableIsSet("ORVELLE_EXPECT_PRIMARY")) ASSERT_TRUE(primary);
    Window from({"hello world", " second"});
    QWidget* port = from.view.viewport();
    const QPoint a = TextPoint(from, "hello world", 0), b = TextPoint(from, "hello world", 5);
    QTest::mousePress(port, Qt::LeftButton, {}, a);
    QTest::mouseMove(port, (a + b) / 2);
    QTest::mouseMove(port, b);
    QTest::mouseRelease(port, Qt::LeftButton, {}, b);
    EXPECT_EQ(from.view.Editor().Clipboard().SelectedPlainText(), QStringLiteral("hello"));
    if (primary) EXPECT_EQ(clipboard->text(QClipboard::Selection), QStringLiteral("hello"));
    // Items selected by keys: their text as other programs get it.
    Keys(from, {{Qt::Key_Home, {}}, {Qt::Key_Down, Qt::ShiftModifier}});
    EXPECT_EQ(from.view.Editor().Clipboard().SelectedPlainText(), QStringLiteral("hello world\n\tsecond\n"));
    if (primary) EXPECT_EQ(clipboard->text(QClipboard::Selection), QStringLiteral("hello world\n\tsecond\n"));
    // Nothing selected, nothing offered.
    Keys(from, {{Qt::Key_Right, {}}});
    EXPECT_EQ(from.view.Editor().Clipboard().SelectedPlainText(), QString());

    Window to({"ab", "cd"});
    const QPoint between = TextPoint(to, "cd", 1);
    if (primary) {
        clipboard->setText(QStringLiteral("XY"), QClipboard::Selection);
        QTest::mouseClick(to.view.viewport(), Qt::MiddleButton, {}, between);
    } else {
        QTest::mouseClick(to.view.viewport(), Qt::MiddleButton, {}, between);
        EXPECT_EQ(Shape(to), "ab cd") << "no primary selection, no paste";
        EXPECT_FALSE(to.doc.IsModified());
        ASSERT_TRUE(to.view.Editor().Clipboard().PasteTextAt(between, QStringLiteral("XY")));
    }
    EXPECT_EQ(Shape(to), "ab cXYd");
    EXPECT_EQ(to.view.Editor().Selection().Caret().node->item.GetText(), QStringLiteral("cXYd"));
    EXPECT_EQ(to.view.Editor().Selection().Caret().col, 3) << "the caret after the pasted text";
    EXPECT_TRUE(to.doc.IsModified());
    to.view.Execute(CommandId::Undo);
    EXPECT_EQ(Shape(to), "ab cd");
    // The title band takes no paste.
    EXPECT_FALSE(to.view.Editor().Clipboard().PasteTextAt(QPoint(40, 10), QStringLiteral("XY")));
    EXPECT_EQ(Shape(to), "ab cd");
}

TEST(ClipboardTest, LevelsComeFromIndentsInTheOrderTheyAppear) {
    struct Case {
        std::vector<int> indents;
        std::vector<int> levels;
    };
    const Case cases[] = {
        {{0, 720, 1440, 720, 0}, {0, 1, 2, 1, 0}},
        {{720, 0}, {0, 0}},              // smaller than a known one: one level above it
        {{0, 12000, 5000}, {0, 1, 0}},   // 12000 (level 1) is less than 10000 larger: level 0
        {{0, 20000, 5000}, {0, 1, 2}},   // 20000 is too far above: the next unused level
        {{0, 30000, 40000}, {0, 1, 2}},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9}},
    };
    for (const Case& c : cases) EXPECT_EQ(outlineclip::LevelsFromIndents(c.indents), c.levels);
}

TEST(ClipboardTest, APrivateBlockIsReadUpToItsNulAndLastTag) {
    const QString doc = QStringLiteral("<OrvelleDoc><x/></OrvelleDoc>");
    QByteArray block = outlineclip::EncodeBlock(doc);
    EXPECT_EQ(block.size(), (doc.size() + 1) * 2);
    block.append("j\0u\0n\0k\0", 8);
    EXPECT_EQ(outlineclip::DecodeBlock(block), doc);
    EXPECT_EQ(outlineclip::DecodeBlock(QByteArray("n\0o\0", 4)), std::nullopt);
    // A block that holds no items pastes nothing.
    Window w({"x"});
    Put(outlineclip::kOutlineFormat, outlineclip::EncodeBlock(doc));
    w.view.Execute(CommandId::Paste);
    EXPECT_EQ(Shape(w), "x");
    EXPECT_FALSE(w.doc.IsModified());
}

}  // namespace
