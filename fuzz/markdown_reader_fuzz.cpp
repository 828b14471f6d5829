// Feeds bytes as a Markdown file to the reader, and checks what must hold whatever they
// are:
// - nothing crashes, leaks or trips a sanitizer;
// - what reads is a well-formed list of items (the first at the top, none deeper than
//   one below the item before it) and builds an outline of as many items;
// - what the writer makes of it reads back as the same items at the same levels with the
//   same check marks, and a second trip through the writer changes nothing.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QByteArray>

#include "interchange/ExchangeOutline.h"
#include "interchange/MarkdownFormat.h"
#include "model/OutlineMan.h"

namespace {

[[noreturn]] void Finding(const char* what) {
    std::fprintf(stderr, "markdown reader: %s\n", what);
    std::abort();
}

void CheckShape(const interchange::ExchangeOutline& outline) {
    int previous = -1;
    for (const interchange::ExchangeItem& item : outline.items) {
        if (item.level < 0 || item.level > previous + 1) Finding("an item's level does not follow the one before");
        previous = item.level;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    interchange::ReadError error = interchange::ReadError::None;
    const interchange::ExchangeOutline first = interchange::ReadMarkdown(bytes, &error);
    if (error != interchange::ReadError::None) {
        if (!first.items.empty()) Finding("a refused file gave items");
        return 0;
    }
    if (first.items.empty()) Finding("a file read without items");
    CheckShape(first);

    COutlineMan outline;
    if (!interchange::BuildOutline(first, outline)) Finding("the items did not build an outline");
    if (outline.GetCount() != int(first.items.size())) Finding("the outline lost or gained items");

    const QByteArray written = interchange::WriteMarkdown(first);
    const interchange::ExchangeOutline second = interchange::ReadMarkdown(written, &error);
    if (error != interchange::ReadError::None) Finding("what was written does not read");
    if (second.items.size() != first.items.size()) Finding("what was written reads as another number of items");
    for (size_t i = 0; i < first.items.size(); ++i) {
        if (second.items[i].level != first.items[i].level) Finding("what was written reads at other levels");
        if (second.items[i].checked != first.items[i].checked) Finding("what was written reads with other check marks");
    }
    const QByteArray again = interchange::WriteMarkdown(second);
    const interchange::ExchangeOutline third = interchange::ReadMarkdown(again, &error);
    if (interchange::WriteMarkdown(third) != again) Finding("a third trip through the writer changed the file");
    return 0;
}
