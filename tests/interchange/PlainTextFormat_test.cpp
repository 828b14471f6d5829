// Plain text in and out: one line per item, levels by indentation.

#include <gtest/gtest.h>

#include "ExchangeTestSupport.h"
#include "interchange/PlainTextFormat.h"

using exchangetest::Item;
using interchange::ExchangeOutline;
using interchange::ReadError;
using interchange::ReadPlainText;
using interchange::WritePlainText;

namespace {

// Plain text has no title, check marks or notes, so a case gives only the input, the expected
// items and the error.
struct ReadCase {
    const char* name;
    std::string text;  // may hold NUL bytes
    std::vector<std::string> lines;
    ReadError error = ReadError::None;
};

class PlainTextRead : public testing::TestWithParam<ReadCase> {};

TEST_P(PlainTextRead, ReadsTheItemsMeant) {
    const ReadCase& c = GetParam();
    ReadError error = ReadError::None;
    // Built from data() and size(), so NUL bytes in the input are kept.
    const ExchangeOutline outline = ReadPlainText(QByteArray(c.text.data(), qsizetype(c.text.size())), &error);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(exchangetest::Lines(outline), c.lines);
}

// A line's level comes from the lines above it. "   d" with 3 spaces falls between c's 4 and b's
// 2, so it is c's sibling. " e" with one space falls between b's 2 and a's 0, so it is b's
// sibling. Trailing blanks, a CR before the line feed and blank lines are dropped. An indent
// shared by every line gives level 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlainTextRead,
    testing::Values(
        ReadCase{"tabs", "a\n\tb\n\t\tc\n\td\ne\n", {"a", "  b", "    c", "  d", "e"}},
        ReadCase{"spaces and blank lines", "a\n  b\n\n    c  \n   d\r\n e\n", {"a", "  b", "    c", "    d", "  e"}},
        ReadCase{"deeper jump is one level", "a\n\t\t\tb\n\tc\n", {"a", "  b", "  c"}},
        ReadCase{"leading indent", "    a\n    b\n", {"a", "b"}},
        ReadCase{"empty", "", {}, ReadError::NoItems},
        ReadCase{"blank lines only", "\n \t\n\n", {}, ReadError::NoItems},
        ReadCase{"binary", std::string("PK\x03\x04\0\0", 6), {}, ReadError::NotText}),
    [](const testing::TestParamInfo<ReadCase>& info) {
        // Every byte that is not a letter or digit becomes '_', since gtest takes no other
        // characters in a name.
        std::string name = info.param.name;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// Each level is one tab, and a line break in a text becomes a blank. The title, the check mark and
// the note are not written. The empty item is written as an empty line, which reading skips, so
// three items come back.
TEST(PlainTextWrite, OneLinePerItemIndentedByTabs) {
    ExchangeOutline outline;
    outline.title = QStringLiteral("not written");
    outline.items = {Item(0, "a", true, "no notes"), Item(1, "two\nlines"), Item(2, "c"), Item(0, "")};
    const QByteArray text = WritePlainText(outline);
    EXPECT_EQ(text.toStdString(), "a\n\ttwo lines\n\t\tc\n\n");
    ReadError error = ReadError::None;
    EXPECT_EQ(exchangetest::Lines(ReadPlainText(text, &error)), (std::vector<std::string>{"a", "  two lines", "    c"}));
}

}  // namespace
