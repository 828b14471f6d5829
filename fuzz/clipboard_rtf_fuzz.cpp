// Feeds bytes as RTF from another program's clipboard, and checks what must hold whatever
// the bytes are:
// - nothing crashes, hangs (the runner's timeout) or trips a sanitizer;
// - the reader gives no empty line;
// - every pasted item lies within an outline's levels.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QByteArray>

#include "editor/core/OutlineClipboard.h"
#include "model/OutlineMan.h"

namespace {

[[noreturn]] void Finding(const char* what) {
    std::fprintf(stderr, "clipboard rtf: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray rtf(reinterpret_cast<const char*>(data), qsizetype(size));
    outlineclip::RichTextFit fit;
    const std::vector<outlineclip::RichLine> lines = outlineclip::LinesFromRtf(rtf, &fit);
    for (const outlineclip::RichLine& line : lines)
        if (line.text.isEmpty()) Finding("an empty line");
    COutlineMan outline;
    outline.InitNew(false);
    if (!outlineclip::BuildOutline(lines, outline)) return 0;
    for (const COutlineNode* n = outline.GetFirstChild(nullptr); n; n = outline.GetNextInPreorder(n))
        if (n->item.level > COutlineItem::kMaxLevel) Finding("an item beyond the levels");
    return 0;
}
