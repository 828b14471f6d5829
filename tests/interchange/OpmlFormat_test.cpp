// OPML in and out: what other outliners write reads as the items they meant, what is
// written carries every item, its level, check mark and note, and bad input is refused.

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "ExchangeTestSupport.h"
#include "interchange/OpmlFormat.h"

using interchange::ExchangeOutline;
using interchange::ReadError;
using interchange::ReadOpml;
using interchange::WriteOpml;

namespace {

struct ReadCase {
    const char* name;
    std::string xml;  // may hold NUL bytes
    std::vector<std::string> lines;
    const char* title = "";
    bool checkboxes = false;
    ReadError error = ReadError::None;
};

class OpmlRead : public testing::TestWithParam<ReadCase> {};

TEST_P(OpmlRead, ReadsTheItemsMeant) {
    const ReadCase& c = GetParam();
    ReadError error = ReadError::None;
    // The bytes are taken from data() and size(), so a case whose XML holds NUL bytes is passed
    // whole.
    const ExchangeOutline outline = ReadOpml(QByteArray(c.xml.data(), qsizetype(c.xml.size())), &error);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(exchangetest::Lines(outline), c.lines);
    EXPECT_EQ(outline.title.toStdString(), c.title);
    EXPECT_EQ(outline.checkboxes, c.checkboxes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpmlRead,
    testing::Values(
        ReadCase{"nested", R"(<opml version="2.0"><head><title>Trip</title></head><body>
            <outline text="Clothes"><outline text="Socks"><outline text="wool"/></outline></outline>
            <outline text="Food"/></body></opml>)",
                 {"Clothes", "  Socks", "    wool", "Food"}, "Trip"},
        ReadCase{"notes and escapes", R"(<opml version="2.0"><body>
            <outline text="a &amp; b &lt;c&gt; &quot;d&quot;" _note="first&#10;second"/></body></opml>)",
                 {"a & b <c> \"d\" {first/second}"}},
        // Line breaks as character references survive; raw ones in attributes are
        // blanks, as XML says.
        ReadCase{"line breaks", "<opml><body><outline text=\"one&#13;&#10;two&#10;three\" _note=\"raw\nbreak\"/></body></opml>",
                 {"one/two/three {raw break}"}},
        ReadCase{"hnb todo items", R"(<opml version="1.0"><head><title>outline exported from hnb</title></head><body>
            <outline done="yes" type="todo" text="done"><outline done="no" type="todo" text="open"/></outline>
            <outline text="plain"/></body></opml>)",
                 {"[x] done", "  open", "plain"}, "outline exported from hnb", true},
        ReadCase{"status attribute", R"(<opml><body><outline text="a" _status="checked"/>
            <outline text="b" _status="unchecked"/></body></opml>)",
                 {"[x] a", "b"}, "", true},
        // Control characters XML cannot carry are dropped, before the title's blanks are
        // folded, so a written title reads back as itself.
        ReadCase{"control characters dropped", "<opml><head><title> a&#1; \x0f b </title></head><body>"
                 "<outline text=\"x\x01y\" _note=\"n\x0b\"/></body></opml>",
                 {"xy {n}"}, "a b"},
        ReadCase{"title attribute when no text", R"(<opml><body><outline title="named"/><outline/></body></opml>)",
                 {"named", ""}},
        // What is not an outline element is passed over with what it holds.
        ReadCase{"foreign elements skipped", R"(<opml><body><outline text="a"><ext><outline text="hidden"/></ext>
            <outline text="b"/></outline><!-- c --><outline text="d"/></body></opml>)",
                 {"a", "  b", "d"}},
        ReadCase{"non-OPML XML", R"(<html><body><outline text="x"/></body></html>)", {}, "", false,
                 ReadError::NotOpml},
        ReadCase{"OPML without body", R"(<opml><head><title>t</title></head></opml>)", {}, "", false,
                 ReadError::NotOpml},
        ReadCase{"not XML", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), {}, "", false, ReadError::NotXml},
        ReadCase{"unclosed", R"(<opml><body><outline text="a">)", {}, "", false, ReadError::NotXml},
        ReadCase{"empty input", "", {}, "", false, ReadError::NotXml},
        ReadCase{"empty body", R"(<opml><head/><body></body></opml>)", {}, "", false, ReadError::NoItems}),
    [](const testing::TestParamInfo<ReadCase>& info) {
        // gtest needs names of letters, digits and underscores only, so every other byte becomes
        // '_', for example "non-OPML XML" becomes "non_OPML_XML".
        std::string name = info.param.name;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(OpmlReadEncoding, ReadsUtf16WithByteOrderMark) {
    const QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><opml><body>"
                                       "<outline text=\"Grüße ✓\"/></body></opml>");
    QByteArray bytes("\xFF\xFE", 2);
    // The UTF-16 code units of the string are appended raw, two bytes each, after the FF FE byte
    // order mark. The reader must detect the encoding from the bytes, because it is not UTF-8.
    bytes += QByteArray(reinterpret_cast<const char*>(xml.utf16()), xml.size() * 2);
    ReadError error = ReadError::None;
    const ExchangeOutline outline = ReadOpml(bytes, &error);
    EXPECT_EQ(error, ReadError::None);
    EXPECT_EQ(exchangetest::Lines(outline), std::vector<std::string>{"Grüße ✓"});
}

// Nesting far deeper than any outline costs no stack: every item comes, at its depth.
TEST(OpmlReadDepth, ReadsNestingOfAnyDepthWithoutRecursion) {
    // Two hundred thousand nested elements each add one level. They are all closed before "after",
    // which comes back at level 0 as the item following the deepest one.
    constexpr int kDepth = 200000;
    QByteArray xml = "<opml><body>";
    for (int i = 0; i < kDepth; ++i) xml += "<outline text=\"x\">";
    for (int i = 0; i < kDepth; ++i) xml += "</outline>";
    xml += "<outline text=\"after\"/></body></opml>";
    ReadError error = ReadError::None;
    const ExchangeOutline outline = ReadOpml(xml, &error);
    ASSERT_EQ(error, ReadError::None);
    ASSERT_EQ(outline.items.size(), size_t(kDepth + 1));
    EXPECT_EQ(outline.items[kDepth - 1].level, kDepth - 1);
    EXPECT_EQ(outline.items[kDepth].level, 0);
    EXPECT_EQ(outline.items[kDepth].text, QStringLiteral("after"));
}

// The title needs XML escaping, the note holds quotes and a line break, and the last text holds a
// tab and a \x01 control character that XML cannot carry. Checking is passed in so that both check
// box modes can be compared.
ExchangeOutline Sample(bool checkboxes) {
    using exchangetest::Item;
    ExchangeOutline o;
    o.title = QStringLiteral("Plan & <more>");
    o.checkboxes = checkboxes;
    o.items = {Item(0, "Monday", false, "call \"Ann\"\nat 9"), Item(1, "two\nlines", true), Item(0, "tab\there\x01")};
    return o;
}

// The document as pugixml reads it: every outline element with its attributes in order.
std::vector<std::string> Elements(const QByteArray& bytes, std::string* title) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_buffer(bytes.constData(), size_t(bytes.size())));
    const pugi::xml_node opml = doc.child("opml");
    // Every written document declares OPML version 2.0 on its root element.
    EXPECT_STREQ(opml.attribute("version").value(), "2.0");
    *title = opml.child("head").child_value("title");
    std::vector<std::string> out;
    // ".//outline" selects descendant outlines in document order, so nested items come out in the
    // same preorder the outline lists them.
    for (const pugi::xpath_node& x : opml.child("body").select_nodes(".//outline")) {
        std::string line;
        // Each outline ancestor adds two spaces, matching the two spaces per level used by the
        // expected item lines.
        for (pugi::xml_node p = x.node().parent(); p.name() == std::string("outline"); p = p.parent()) line += "  ";
        // Attributes are joined in the order they were written, so the expected strings also fix
        // the attribute order.
        for (pugi::xml_attribute a : x.node().attributes()) line += std::string(a.name()) + "=" + a.value() + ";";
        out.push_back(line);
    }
    return out;
}

TEST(OpmlWrite, WritesEveryItemWithItsNoteAndCheckMark) {
    std::string title;
    EXPECT_EQ(Elements(WriteOpml(Sample(true)), &title),
              (std::vector<std::string>{"text=Monday;_note=call \"Ann\"\nat 9;type=todo;done=no;",
                                        "  text=two\nlines;type=todo;done=yes;_status=checked;",
                                        "text=tab\there;type=todo;done=no;"}));
    EXPECT_EQ(title, "Plan & <more>");
    // Without check boxes only the checked items say so.
    EXPECT_EQ(Elements(WriteOpml(Sample(false)), &title),
              (std::vector<std::string>{"text=Monday;_note=call \"Ann\"\nat 9;", "  text=two\nlines;_status=checked;",
                                        "text=tab\there;"}));
}

// In both modes the checked item reads back checked, the line break in its text reads back as a
// break, and the control character stays dropped.
TEST(OpmlWrite, WhatIsWrittenReadsBackAsTheSameItems) {
    for (bool checkboxes : {true, false}) {
        const ExchangeOutline written = Sample(checkboxes);
        ReadError error = ReadError::None;
        const ExchangeOutline read = ReadOpml(WriteOpml(written), &error);
        ASSERT_EQ(error, ReadError::None);
        EXPECT_EQ(read.title, written.title);
        EXPECT_EQ(exchangetest::Lines(read),
                  (std::vector<std::string>{"Monday {call \"Ann\"/at 9}", "  [x] two/lines", "tab\there"}));
    }
}

}  // namespace
