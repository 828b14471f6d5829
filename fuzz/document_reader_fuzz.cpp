// Feeds bytes as an outline file to every way of reading one, and checks what must hold
// whatever the bytes are:
// - nothing crashes, leaks or trips a sanitizer;
// - the piecewise reader (how the outline opens files) reads exactly what the whole
//   document holds, and refuses only what the parser refuses or what nests too deep;
// - an outline that opened saves, and what was saved opens again; from then on a save
//   and an open keep every item as it was.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <pugixml.hpp>

#include "model/OutlineMan.h"
#include "storage/COutlineDatabase.h"
#include "storage/XmlScan.h"

namespace {

const QTemporaryDir& Scratch() {
    static const QTemporaryDir dir;
    return dir;
}

bool WriteFile(const QString& path, const uint8_t* data, size_t size) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) == static_cast<qint64>(size);
}

[[noreturn]] void Finding(const char* what) {
    std::fprintf(stderr, "document reader: %s\n", what);
    std::abort();
}

// Whether the parser reads these bytes as UTF-8 text that XML can hold: the readers
// convert other encodings each their own way, which may differ for broken input, and the
// parser takes a NUL right before the last '>' of the buffer as that '>' (a quirk of its
// in-place parsing) where the piecewise reader refuses the NUL, which no XML may hold.
bool ReadAsUtf8(const uint8_t* data, size_t size) {
    if (std::memchr(data, 0, size)) return false;
    pugi::xml_document probe;
    return probe.load_buffer(data, size, pugi::parse_default, pugi::encoding_auto).encoding == pugi::encoding_utf8;
}

// The deepest element of a parsed document, by a walk.
int Depth(const uint8_t* data, size_t size) {
    pugi::xml_document doc;
    if (!doc.load_buffer(data, size, pugi::parse_default | pugi::parse_ws_pcdata_single)) return 0;
    int depth = 0, deepest = 0;
    for (pugi::xml_node n = doc.first_child(); n;) {
        if (n.type() == pugi::node_element && depth + 1 > deepest) deepest = depth + 1;
        if (pugi::xml_node c = n.first_child()) {
            ++depth;
            n = c;
            continue;
        }
        while (n && !n.next_sibling()) {
            n = n.parent();
            --depth;
            if (n == doc) n = pugi::xml_node();
        }
        if (n) n = n.next_sibling();
    }
    return deepest;
}

struct Item {
    int level;
    bool checked;
    QString text;
    bool operator==(const Item&) const = default;
};

std::vector<Item> Items(const COutlineMan& outline) {
    std::vector<Item> items;
    for (const COutlineNode* n = outline.GetFirstChild(nullptr); n; n = outline.GetNextInPreorder(n))
        items.push_back({n->item.level, n->item.checked, n->item.GetText()});
    return items;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString dir = Scratch().path();
    const QString input = dir + "/input.orv";
    if (!WriteFile(input, data, size)) return 0;

    COutlineDatabase released, whole;
    const int piecewise = released.OpenReleased(input);
    const int entire = whole.Open(input, 1);
    if (ReadAsUtf8(data, size)) {
        if (piecewise == 1) {
            if (entire != 1) Finding("the piecewise reader took a file the parser refuses");
            whole.ReleaseItemElements();
            if (released.GetXml() != whole.GetXml()) Finding("the piecewise reader read something else");
        } else if (entire == 1 && Depth(data, size) <= storage_detail::kMaxElementDepth) {
            Finding("the piecewise reader refused a readable file");
        }
    }
    if (entire == 1) {
        // The whole document, however deep, can be changed and written.
        whole.SetTitle("Changed");
        if (!whole.Save(dir + "/whole.orv", 1)) Finding("the whole document did not save");
    }
    COutlineDatabase header;
    if (header.Open(input, 0) == 1) header.SetCategory("Changed");
    COutlineDatabase fragment;
    fragment.LoadXml(QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));

    // Open, save, open: then the items stay as they are through a save and an open.
    COutlineMan first;
    if (first.Open(input) != 1) return 0;
    if (first.Save(dir + "/first.orv") != 1) Finding("an opened outline did not save");
    COutlineMan second;
    if (second.Open(dir + "/first.orv") != 1) Finding("a saved outline did not open");
    if (second.Save(dir + "/second.orv") != 1) Finding("a reopened outline did not save");
    COutlineMan third;
    if (third.Open(dir + "/second.orv") != 1) Finding("a saved outline did not open the second time");
    if (Items(second) != Items(third)) Finding("a save and an open changed the items");
    return 0;
}
