// Feeds bytes as an OPML file to the reader, and checks what must hold whatever they are:
// - nothing crashes, leaks, recurses over the nesting or trips a sanitizer;
// - what reads is a well-formed list of items (the first at the top, none deeper than
//   one below the item before it) and builds an outline of as many items;
// - what the writer makes of it reads back as the same document: one trip through the
//   writer reaches a fixed point.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QByteArray>

#include "interchange/ExchangeOutline.h"
#include "interchange/OpmlFormat.h"
#include "model/OutlineMan.h"

namespace {

[[noreturn]] void Finding(const char* what) {
    std::fprintf(stderr, "opml reader: %s\n", what);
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
    const interchange::ExchangeOutline first = interchange::ReadOpml(bytes, &error);
    if (error != interchange::ReadError::None) {
        if (!first.items.empty()) Finding("a refused file gave items");
        return 0;
    }
    if (first.items.empty()) Finding("a file read without items");
    CheckShape(first);

    COutlineMan outline;
    if (!interchange::BuildOutline(first, outline)) Finding("the items did not build an outline");
    if (outline.GetCount() != int(first.items.size())) Finding("the outline lost or gained items");

    const QByteArray written = interchange::WriteOpml(first);
    const interchange::ExchangeOutline second = interchange::ReadOpml(written, &error);
    if (error != interchange::ReadError::None) Finding("what was written does not read");
    if (second.items.size() != first.items.size()) Finding("what was written reads as other items");
    if (interchange::WriteOpml(second) != written) Finding("a second trip through the writer changed the document");
    return 0;
}
