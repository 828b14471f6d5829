/*
 * Scanning helpers for the stores. PageBuffer holds a file's bytes either on the heap or in
 * anonymous mapped pages, with a spare byte for a terminator, and can give back the whole pages of
 * a range. ScanStructure walks raw bytes tag by tag without building a tree: it checks that
 * elements balance within the nesting limit and finds the body of a named container under the
 * document element, with cut points between its children. LooksLikeXml, LeadingInt and DeeperThan
 * are small checks that pugixml-based readers such as OutlineTextScan call.
 */
#include "storage/XmlScan.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <QByteArray>
#include <algorithm>
#include <pugixml.hpp>

namespace storage_detail {

// ---------------------------------------------------------------------------------------
// PageBuffer

namespace {
// Queried once and cached; 4096 is used when sysconf fails.
size_t PageSize() {
    static const size_t page = [] {
        const long p = sysconf(_SC_PAGESIZE);
        return p > 0 ? static_cast<size_t>(p) : size_t(4096);
    }();
    return page;
}
}  // namespace

PageBuffer::~PageBuffer() { Clear(); }

// Releases storage the way it was obtained and resets to empty; both Reserve functions call this
// first, so earlier contents never survive them.
void PageBuffer::Clear() {
    if (data_) {
        if (pages_) munmap(data_, capacity_);
        else std::free(data_);
    }
    data_ = nullptr;
    size_ = capacity_ = 0;
    pages_ = false;
}

bool PageBuffer::Reserve(size_t n) {
    Clear();
    data_ = static_cast<char*>(std::malloc(n + 1));
    if (!data_) return false;
    capacity_ = n + 1;
    return true;
}

bool PageBuffer::ReservePages(size_t n) {
    Clear();
    // One byte more than asked: the in-place parser may need a terminator.
    const size_t page = PageSize();
    // Rounds n + 1 up to whole pages: with 4096-byte pages, n = 100 maps 4096 bytes and n = 4096
    // maps 8192. Anonymous pages start zero-filled.
    const size_t capacity = (n + 1 + page - 1) / page * page;
    void* p = mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return false;
    data_ = static_cast<char*>(p);
    capacity_ = capacity;
    pages_ = true;
    return true;
}

// Only mapped buffers give memory back, and only pages lying wholly inside [from, to) after
// clamping to the buffer. With 4096-byte pages, from = base + 100 and to = base + 9000 drop just
// the page at base + 4096; the bytes in it are not kept.
void PageBuffer::Release(const char* from, const char* to) {
    if (!pages_ || to <= from) return;
    const size_t page = PageSize();
    const auto base = reinterpret_cast<uintptr_t>(data_);
    uintptr_t a = reinterpret_cast<uintptr_t>(from);
    uintptr_t b = reinterpret_cast<uintptr_t>(to);
    if (a < base) a = base;
    if (b > base + capacity_) b = base + capacity_;
    a = (a + page - 1) / page * page;
    b = b / page * page;
    if (b > a) madvise(reinterpret_cast<void*>(a), b - a, MADV_DONTNEED);
}

// ---------------------------------------------------------------------------------------
// ScanStructure

namespace {

const char* FindIn(const char* from, const char* end, const char* what, size_t n) {
    if (from >= end) return nullptr;
    return static_cast<const char*>(memmem(from, static_cast<size_t>(end - from), what, n));
}

bool StartsWith(const char* p, const char* end, const char* what, size_t n) {
    return static_cast<size_t>(end - p) >= n && std::memcmp(p, what, n) == 0;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

// The first containerTag start tag at depth 1 sets bodyBegin; the ends of its children, back at
// depth 2, are cut candidates, taken when at least pieceSize bytes lie past the previous cut. With
// pieceSize 1000 and children ending 400, 900 and 1300 bytes into the body, only 1300 is cut, and
// the next needs 2300. Each early return leaves result as first set; only a balanced walk to the
// end sets kOk.
StructureScan ScanStructure(const char* begin, const char* end, const char* containerTag, size_t pieceSize) {
    StructureScan scan;
    const size_t tagLength = containerTag ? std::strlen(containerTag) : 0;
    int depth = 0;           // elements open around p; the document element is depth 1
    bool inBody = false;     // inside the container's content
    const char* lastCut = nullptr;
    auto maybeCut = [&](const char* at) {
        if (inBody && depth == 2 && static_cast<size_t>(at - lastCut) >= pieceSize) {
            scan.cuts.push_back(at);
            lastCut = at;
        }
    };
    const char* p = begin;
    for (;;) {
        p = static_cast<const char*>(std::memchr(p, '<', static_cast<size_t>(end - p)));
        if (!p) break;
        // A '<' as the last byte cannot start any markup.
        if (end - p < 2) return scan;
        const char c = p[1];
        if (c == '/') {
            const char* q = static_cast<const char*>(std::memchr(p, '>', static_cast<size_t>(end - p)));
            if (!q || depth == 0) return scan;
            // The container's end tag closes the body at its '<'; inBody is false by the time
            // maybeCut runs, so no cut is taken here.
            if (inBody && depth == 2) {
                scan.bodyEnd = p;
                inBody = false;
            }
            --depth;
            p = q + 1;
            maybeCut(p);
            continue;
        }
        if (c == '?') {
            const char* q = FindIn(p + 2, end, "?>", 2);
            if (!q) return scan;
            p = q + 2;
            continue;
        }
        if (c == '!') {
            if (StartsWith(p, end, "<!--", 4)) {
                const char* q = FindIn(p + 4, end, "-->", 3);
                if (!q) return scan;
                p = q + 3;
            } else if (StartsWith(p, end, "<![CDATA[", 9)) {
                const char* q = FindIn(p + 9, end, "]]>", 3);
                if (!q) return scan;
                p = q + 3;
            } else {
                // A declaration (DOCTYPE): to the first '>' that closes no declaration
                // nested in it, past quotes, comments, processing instructions and
                // conditional sections. Brackets are not counted, as the parser counts
                // none: an internal subset left open ends where the parser ends it.
                int nested = 0;
                // nested counts '<!' declarations opened inside this one, each closed by its own
                // '>': in <!DOCTYPE d [<!ENTITY e "x>">]> the quoted '>' is skipped, the ENTITY's
                // '>' lowers nested, and the final '>' ends the declaration.
                const char* q = p + 2;
                for (; q < end; ++q) {
                    if (*q == '"' || *q == '\'') {
                        const char* close = static_cast<const char*>(std::memchr(q + 1, *q, static_cast<size_t>(end - q - 1)));
                        if (!close) return scan;
                        q = close;
                    } else if (*q == '<' && StartsWith(q, end, "<!--", 4)) {
                        const char* close = FindIn(q + 4, end, "-->", 3);
                        if (!close) return scan;
                        // close + 2 is the comment's '>', and the loop's ++q steps past it; the
                        // same holds for close + 1 below.
                        q = close + 2;
                    } else if (*q == '<' && StartsWith(q, end, "<?", 2)) {
                        const char* close = FindIn(q + 2, end, "?>", 2);
                        if (!close) return scan;
                        q = close + 1;
                    } else if (*q == '<' && StartsWith(q, end, "<![", 3)) {
                        // A conditional section, with the sections nested in it.
                        int sections = 1;
                        const char* r = q + 3;
                        // Each '<![' opens one more section and each ']]>' closes one; r ends just
                        // past the outermost ']]>', and q = r - 1 lets the outer ++q resume there.
                        for (; r < end && sections > 0; ++r) {
                            if (StartsWith(r, end, "<![", 3)) {
                                ++sections;
                                r += 2;
                            } else if (StartsWith(r, end, "]]>", 3)) {
                                --sections;
                                r += 2;
                            }
                        }
                        if (sections > 0) return scan;
                        q = r - 1;
                    } else if (*q == '<' && StartsWith(q, end, "<!", 2) && !StartsWith(q, end, "<!-", 3)) {
                        ++nested;
                        ++q;
                    } else if (*q == '<') {
                        return scan;  // no tag may stand in a declaration
                    } else if (*q == '>') {
                        if (nested == 0) break;
                        --nested;
                    }
                }
                if (q >= end) return scan;
                p = q + 1;
            }
            continue;
        }
        // A start tag or an empty-element tag; '>' inside quoted values does not end it.
        const char* name = p + 1;
        const char* q = name;
        while (q < end && !IsSpace(*q) && *q != '/' && *q != '>') ++q;
        const char* nameEnd = q;
        for (; q < end && *q != '>'; ++q) {
            if (*q == '"' || *q == '\'') {
                const char* close = static_cast<const char*>(std::memchr(q + 1, *q, static_cast<size_t>(end - q - 1)));
                if (!close) return scan;
                q = close;
            }
        }
        if (q >= end) return scan;
        // A '/' just before '>' marks an empty-element tag, as in <a/>; one inside a quoted value,
        // as in <a b="x/">, was skipped above and does not.
        const bool empty = q[-1] == '/' && q - 1 >= nameEnd;
        if (depth + 1 > kMaxElementDepth) {
            scan.result = StructureScan::kTooDeep;
            return scan;
        }
        // Only the first element named containerTag that is a direct child of the document element
        // counts; later ones are walked as ordinary elements.
        const bool isContainer = containerTag && depth == 1 && !scan.hasContainer &&
                                 static_cast<size_t>(nameEnd - name) == tagLength &&
                                 std::memcmp(name, containerTag, tagLength) == 0;
        p = q + 1;
        if (isContainer) {
            scan.hasContainer = true;
            scan.bodyBegin = scan.bodyEnd = p;
            lastCut = p;
        }
        // An empty container leaves bodyBegin equal to bodyEnd and never opens the body, so it
        // takes no cuts.
        if (empty) {
            maybeCut(p);
            continue;
        }
        ++depth;
        if (isContainer) inBody = true;
    }
    // The document must have closed every element, the container included.
    if (depth != 0 || inBody) return scan;
    // No cut at the very end of the content: the last piece would be empty.
    while (!scan.cuts.empty() && scan.cuts.back() >= scan.bodyEnd) scan.cuts.pop_back();
    scan.result = StructureScan::kOk;
    return scan;
}

// Any byte-order mark of UTF-16 or UTF-32 BE, or a '<' encoded in 16 or 32 bits, passes at once.
// Otherwise the next byte after an optional UTF-8 BOM and XML whitespace must be '<', and a head
// of only those passes: "  <a" and "\n" pass, "x" and "" fail.
bool LooksLikeXml(const QByteArray& head) {
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF") ||
        head.startsWith(QByteArray("\0\0\xFE\xFF", 4)) || head.startsWith(QByteArray("<\0", 2)) ||
        head.startsWith(QByteArray("\0<", 2)) || head.startsWith(QByteArray("\0\0\0<", 4)))
        return true;
    qsizetype i = head.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < head.size() && (head[i] == ' ' || head[i] == '\t' || head[i] == '\r' || head[i] == '\n')) ++i;
    return i < head.size() ? head[i] == '<' : i > 0;
}

// Skips leading whitespace, takes one sign, then digits; the magnitude is capped at 2^31 as it
// grows, so long strings cannot overflow and "-2147483648" still reads exactly. "  42abc" gives
// 42, "99999999999" INT32_MAX, "-99999999999" INT32_MIN, "" and "abc" 0.
int32_t LeadingInt(const char* s) {
    while (*s == ' ' || (*s >= '\t' && *s <= '\r')) ++s;
    bool negative = false;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    int64_t v = 0;
    for (; *s >= '0' && *s <= '9'; ++s) {
        v = v * 10 + (*s - '0');
        if (v > int64_t(INT32_MAX) + 1) v = int64_t(INT32_MAX) + 1;
    }
    if (negative) v = -v;
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// base is the depth of top itself; true as soon as an element below top would stand deeper than
// limit. With base 3 and limit 5, a great-grandchild element (depth 6) makes it true; text nodes
// are walked but not counted.
bool DeeperThan(const pugi::xml_node& top, int base, int limit) {
    int depth = base;  // of n's parent
    for (pugi::xml_node n = top.first_child(); n;) {
        if (n.type() == pugi::node_element && depth + 1 > limit) return true;
        if (pugi::xml_node c = n.first_child()) {
            ++depth;
            n = c;
            continue;
        }
        while (!n.next_sibling()) {
            n = n.parent();
            --depth;
            if (!n || n == top) return false;
        }
        n = n.next_sibling();
    }
    return false;
}

}  // namespace storage_detail
