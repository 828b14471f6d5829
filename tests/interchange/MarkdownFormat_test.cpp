// Markdown in and out: lists and task lists as other programs write them read as the
// items meant, and what is written reads back as the same items.

#include <gtest/gtest.h>

#include "ExchangeTestSupport.h"
#include "interchange/MarkdownFormat.h"

using exchangetest::Item;
using interchange::ExchangeOutline;
using interchange::ReadError;
using interchange::ReadMarkdown;
using interchange::WriteMarkdown;

namespace {

struct ReadCase {
    const char* name;
    std::string text;  // may hold NUL bytes
    std::vector<std::string> lines;
    const char* title = "";
    bool checkboxes = false;
    ReadError error = ReadError::None;
};

class MarkdownRead : public testing::TestWithParam<ReadCase> {};

// Every case is checked on all four results, so a case that expects an error also proves that no
// items, title or check boxes leaked out of the failed read.
TEST_P(MarkdownRead, ReadsTheItemsMeant) {
    const ReadCase& c = GetParam();
    ReadError error = ReadError::None;
    // The text is built from data() and size(), not from the C string, so a case holding NUL bytes
    // reaches the reader whole instead of being cut at the first NUL.
    const ExchangeOutline outline = ReadMarkdown(QByteArray(c.text.data(), qsizetype(c.text.size())), &error);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(exchangetest::Lines(outline), c.lines);
    EXPECT_EQ(outline.title.toStdString(), c.title);
    EXPECT_EQ(outline.checkboxes, c.checkboxes);
}

// In the expected lines, as these cases show, two spaces stand for a level, "[x] " for a checked
// item, braces for a note with its line breaks as slashes, and angle brackets for a picture. For
// example, "- [x]no box" has no space after the bracket, so it is plain text and unchecked. "- [
// ]" is an empty unchecked item. "1\." and "\q" show that only punctuation loses its backslash.
// Empty input and a file with only a heading both give NoItems, though the heading still sets the
// title.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkdownRead,
    testing::Values(
        ReadCase{"every marker", "- a\n* b\n+ c\n1. d\n2) e\n", {"a", "b", "c", "d", "e"}},
        ReadCase{"two spaces a level", "- a\n  - b\n    - c\n  - d\n- e\n", {"a", "  b", "    c", "  d", "e"}},
        ReadCase{"four spaces and tabs", "1. a\n    1. b\n\t\t- c\n\t- d\n", {"a", "  b", "    c", "  d"}},
        // An item indented far deeper than the one above is still only its child.
        ReadCase{"jump in indentation", "- a\n        - b\n  - c\n", {"a", "  b", "  c"}},
        ReadCase{"task list", "# Chores\n\n- [ ] dishes\n- [x] laundry\n  - [X] socks\n- [ ]\n- [x]no box\n",
                 {"dishes", "[x] laundry", "  [x] socks", "", "[x]no box"}, "Chores", true},
        ReadCase{"lazy and hard line breaks", "- one\\\n  two  \n  three\nfour\n", {"one/two/three four"}},
        ReadCase{"note paragraphs", "- a\n\n  first\n  line\\\n  more\n\n\n  second\n- b\n  - c\n\n    of c\n\n  of b\n",
                 {"a {first line/more///second}", "b {of b}", "  c {of c}"}},
        ReadCase{"picture paragraph", "- a\n\n  ![picture](Images/a%20b.png)\n\n  note\n", {"a {note} <Images/a b.png>"}},
        ReadCase{"escapes undone", "- \\*not bold\\* \\[x\\] 1\\. \\\\ \\q\n- **kept** [link](x)\n",
                 {"*not bold* [x] 1. \\ \\q", "**kept** [link](x)"}},
        ReadCase{"paragraphs and headings outside lists",
                 "# Title\n\nIntro text\n- under intro\n\n## Section ##\n\n- first\n\n---\n\nEnd\n",
                 {"Intro text", "  under intro", "Section", "  first", "End"}, "Title"},
        ReadCase{"not a marker", "-5 degrees\n**bold**\n", {"-5 degrees **bold**"}},
        ReadCase{"crlf and a byte order mark", "\xEF\xBB\xBF- a\r\n  - b\r\n", {"a", "  b"}},
        ReadCase{"empty", "", {}, "", false, ReadError::NoItems},
        ReadCase{"only a heading", "# Just a title\n\n\n", {}, "Just a title", false, ReadError::NoItems},
        ReadCase{"binary", std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10), {}, "", false, ReadError::NotText},
        ReadCase{"not UTF-8", "- caf\xE9\n", {}, "", false, ReadError::NotText}),
    [](const testing::TestParamInfo<ReadCase>& info) {
        // gtest only accepts parameter names of letters, digits and underscores, so every other
        // byte becomes '_': "not UTF-8" becomes "not_UTF_8". The case names must still differ once
        // mapped this way.
        std::string name = info.param.name;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// One outline to write, given as its items and its check box flag, and the exact Markdown expected
// after the title heading that every case shares.
struct WriteCase {
    const char* name;
    bool checkboxes;
    std::vector<interchange::ExchangeItem> items;
    const char* markdown;
};

class MarkdownWrite : public testing::TestWithParam<WriteCase> {};

TEST_P(MarkdownWrite, WritesTheListAndReadsItBack) {
    const WriteCase& c = GetParam();
    ExchangeOutline outline;
    // The '#' in the title must be escaped in the heading, which gives "# Week \#1". Reading the
    // title back shows that the escape is undone.
    outline.title = QStringLiteral("Week #1");
    outline.checkboxes = c.checkboxes;
    outline.items = c.items;
    // Pictures are written through this link. The writer encodes a space in it as %20, so "b
    // 1.png" becomes "Images/b%201.png", and the reader decodes it again.
    auto link = [](const QString& name) { return QStringLiteral("Images/") + name; };
    const QByteArray markdown = WriteMarkdown(outline, link);
    EXPECT_EQ(markdown.toStdString(), std::string("# Week \\#1\n\n") + c.markdown);

    ReadError error = ReadError::None;
    const ExchangeOutline read = ReadMarkdown(markdown, &error);
    ASSERT_EQ(error, ReadError::None);
    EXPECT_EQ(read.title, outline.title);
    // Checked items are written as "[x]" even when boxes are off. Reading such a box turns check
    // boxes on, so "no checkboxes" reads back with them on.
    EXPECT_EQ(read.checkboxes, c.checkboxes || std::any_of(c.items.begin(), c.items.end(), [](auto& i) { return i.checked; }));
    // Pictures come back as the links written.
    ExchangeOutline expected = outline;
    // The reader returns the link that was written, not the bare picture name, so the expected
    // pictures are mapped through the same link.
    for (auto& item : expected.items)
        if (!item.picture.isEmpty()) item.picture = link(item.picture);
    EXPECT_EQ(exchangetest::Lines(read), exchangetest::Lines(expected));
}

// With boxes on, every item starts with "[ ]" or "[x]", even an empty one ("- [ ] "). Each break
// in a text becomes a backslash ending the line. Leading "#", "-", "12." and "[x]" are escaped so
// that they stay text. A note follows after a blank line and keeps its runs of blank lines. A
// picture goes before the note.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkdownWrite,
    testing::Values(
        WriteCase{"checkboxes", true, {Item(0, "a"), Item(1, "b", true), Item(2, "c"), Item(0, "")},
                  "- [ ] a\n  - [x] b\n    - [ ] c\n- [ ] \n"},
        WriteCase{"no checkboxes", false, {Item(0, "a"), Item(1, "b", true)}, "- a\n  - [x] b\n"},
        WriteCase{"markup escaped", false,
                  {Item(0, "*a* _b_ `c` [d](e) <f> & ~g~ \\"), Item(0, "# no heading"), Item(0, "- no item"),
                   Item(0, "12. no number"), Item(0, "[x] no box"), Item(0, "---")},
                  "- \\*a\\* \\_b\\_ \\`c\\` \\[d\\](e) \\<f\\> \\& \\~g\\~ \\\\\n- \\# no heading\n- \\- no item\n"
                  "- 12\\. no number\n- \\[x\\] no box\n- \\---\n"},
        WriteCase{"line breaks", false, {Item(0, "one\ntwo\n\nfour"), Item(0, "ends in a break\n"), Item(0, "\n- x")},
                  "- one\\\n  two\\\n  \\\n  four\n- ends in a break\\\n- \\\n  \\- x\n"},
        WriteCase{"notes and pictures", true,
                  {Item(0, "a", false, "first\nline\n\nsecond\n\n\nthird"), Item(1, "b", true, "", "b 1.png"),
                   Item(0, "c", false, "- not an item\n![not](a picture)", "c.png")},
                  "- [ ] a\n\n  first\\\n  line\n\n  second\n\n\n  third\n\n"
                  "  - [x] b\n\n    ![picture](Images/b%201.png)\n\n"
                  "- [ ] c\n\n  ![picture](Images/c.png)\n\n  \\- not an item\\\n  !\\[not\\](a picture)\n\n"}),
    [](const testing::TestParamInfo<WriteCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// A file of many items and deep nesting reads in one pass: each indent is entered and
// left once, whatever the depth.
TEST(MarkdownReadDepth, DeepAndLongListsRead) {
    QByteArray text;
    constexpr int kDepth = 3000, kLong = 100000;
    // Line i has i leading spaces, so each item sits one column right of the one above and is read
    // as its child. The last of them, item 2999, is at level 2999.
    for (int i = 0; i < kDepth; ++i) text += QByteArray(i, ' ') + "- x\n";
    for (int i = 0; i < kLong; ++i) text += "- y\n";
    text += "- last\n";
    ReadError error = ReadError::None;
    const ExchangeOutline outline = ReadMarkdown(text, &error);
    ASSERT_EQ(error, ReadError::None);
    ASSERT_EQ(outline.items.size(), size_t(kDepth + kLong + 1));
    EXPECT_EQ(outline.items[kDepth - 1].level, kDepth - 1);
    // The first "- y" at column 0 closes all 3000 open levels at once and starts again at level 0.
    EXPECT_EQ(outline.items[kDepth].level, 0);
    EXPECT_EQ(outline.items.back().text, QStringLiteral("last"));
}

}  // namespace
