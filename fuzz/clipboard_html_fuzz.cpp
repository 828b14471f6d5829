// Feeds bytes as HTML from another program's clipboard, and checks what must hold whatever
// the bytes are:
// - nothing crashes, hangs (the runner's timeout) or trips a sanitizer;
// - flattening with room for every element changes nothing;
// - every pasted item lies within an outline's levels.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QGuiApplication>
#include <QString>

#include "editor/core/OutlineClipboard.h"
#include "model/OutlineMan.h"

namespace {

[[noreturn]] void Finding(const char* what) {
    std::fprintf(stderr, "clipboard html: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The rich-text parser needs the fonts of a GUI application; no screen is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString html = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    bool flattened = true;
    if (outlineclip::FlattenHtml(html, INT_MAX, &flattened) != html || flattened)
        Finding("flattening with room for every element changed the text");
    outlineclip::FlattenHtml(html, 2);

    outlineclip::RichTextFit fit;
    const std::vector<outlineclip::RichLine> lines = outlineclip::LinesFromHtml(html, &fit);
    COutlineMan outline;
    outline.InitNew(false);
    if (!outlineclip::BuildOutline(lines, outline)) return 0;
    for (const COutlineNode* n = outline.GetFirstChild(nullptr); n; n = outline.GetNextInPreorder(n))
        if (n->item.level > COutlineItem::kMaxLevel) Finding("an item beyond the levels");
    return 0;
}
