#pragma once
// Private to this folder: what the piecewise reader needs to know about a document's
// bytes before any of it becomes elements, and the buffer that holds those bytes.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <QByteArray>

namespace pugi {
class xml_node;
}

namespace storage_detail {

// No file this program or the handheld writes nests elements deeper than five (the
// document element counts as one: OrvelleDoc/Header/Font/Color/Red); items are siblings
// that carry their level in a field. A writer that nested one element per outline
// level would still need no more than thirteen (ten levels, the document element, the
// items container and a field). Anything deeper is not an outline, and is refused
// before it becomes elements that could only be walked or freed recursively.
inline constexpr int kMaxElementDepth = 16;

// A file's bytes. In pages of their own (anonymous memory, not the heap), the part of a
// file already read can go back to the system while the rest is still being read; on
// the heap, a buffer reuses memory the process already has, which is quicker to fill.
class PageBuffer {
public:
    PageBuffer() = default;
    ~PageBuffer();
    PageBuffer(const PageBuffer&) = delete;
    PageBuffer& operator=(const PageBuffer&) = delete;

    // Room for n bytes on the heap, or in pages of their own (address space only until
    // written); false when the system refuses. Any earlier content is dropped.
    bool Reserve(size_t n);
    bool ReservePages(size_t n);
    char* Data() const { return data_; }
    size_t size() const { return size_; }
    // The number of bytes in use, at most the reserved room.
    void SetSize(size_t n) { size_ = n <= capacity_ ? n : capacity_; }
    // In pages of their own: gives back the whole pages between from and to, whose
    // bytes are gone after this (they read as zeros). Does nothing on the heap.
    void Release(const char* from, const char* to);
    void Clear();

private:
    char* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
    bool pages_ = false;
};

// false when a file whose first 4096 bytes (or fewer, for a shorter file) are head cannot
// be XML: it does not start with '<' once a byte-order mark and white space are passed, nor
// with a UTF-16/UTF-32 mark or '<' in those encodings. The stores refuse such a file
// without reading the rest.
bool LooksLikeXml(const QByteArray& head);

// The element structure of a UTF-8 document as far as cutting it into pieces needs it:
// where the content of the records container (the first element named containerTag
// directly under the document element) begins and ends, and points inside that content,
// about pieceSize apart, where an element of the container's own level has just ended.
// Comments, CDATA sections, processing instructions, declarations and quoted attribute
// values are passed over as the parser passes over them, so no cut falls inside one.
struct StructureScan {
    enum Result { kOk, kMalformed, kTooDeep };
    Result result = kMalformed;
    bool hasContainer = false;
    // The container's content (empty when the container is an empty-element tag: both
    // point just past it).
    const char* bodyBegin = nullptr;
    const char* bodyEnd = nullptr;
    // Ascending, strictly inside the content.
    std::vector<const char*> cuts;
};

// containerTag may be null (no container looked for).
// kTooDeep when elements nest deeper than kMaxElementDepth; kMalformed when a comment,
// section, tag or instruction does not end or an end tag has no element to close (the
// parser reports everything else). Never recurses.
StructureScan ScanStructure(const char* begin, const char* end, const char* containerTag, size_t pieceSize);

// The leading decimal value of UTF-8 text as the records read a number field: blanks
// skipped, an optional sign, digits up to the first other character, clamped to int32.
int32_t LeadingInt(const char* s);

// True when an element lies more than limit levels deep, counting top's children as
// depth base + 1. A walk, not a recursion: the tree may be as deep as the file allows.
bool DeeperThan(const pugi::xml_node& top, int base, int limit);

}  // namespace storage_detail
