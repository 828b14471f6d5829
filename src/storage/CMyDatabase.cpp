#include "storage/CMyDatabase.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <optional>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <pugixml.hpp>

#include "storage/XmlOut.h"
#include "storage/XmlScan.h"

// ---------------------------------------------------------------------------------------
// CDBRecordset

CDBRecordset::~CDBRecordset() { RemoveAll(); }

CDBRecord* CDBRecordset::AddNew() {
    std::unique_ptr<CDBRecord> record = CreateRecord();
    if (!record) return nullptr;
    record->index = static_cast<int32_t>(records_.size());
    records_.push_back(std::move(record));
    return records_.back().get();
}

CDBRecord* CDBRecordset::GetAt(int i) const {
    if (i < 0 || i >= GetCount()) return nullptr;
    return records_[static_cast<size_t>(i)].get();
}

void CDBRecordset::RemoveAt(int i) {
    if (i < 0 || i >= GetCount()) return;
    records_.erase(records_.begin() + i);
}

bool CDBRecordset::Remove(CDBRecord* record) {
    auto it = std::find_if(records_.begin(), records_.end(),
                           [record](const std::unique_ptr<CDBRecord>& r) { return r.get() == record; });
    if (it == records_.end()) return false;
    records_.erase(it);
    return true;
}

void CDBRecordset::RemoveAll() { records_.clear(); }

void CDBRecordset::Append(std::unique_ptr<CDBRecord> record) {
    if (record) records_.push_back(std::move(record));
}

std::unique_ptr<CDBRecord> CDBRecordset::Detach(int i) {
    if (i < 0 || i >= GetCount()) return nullptr;
    std::unique_ptr<CDBRecord> r = std::move(records_[static_cast<size_t>(i)]);
    records_.erase(records_.begin() + i);
    return r;
}

// ---------------------------------------------------------------------------------------
// Text helpers

namespace {

constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

// Leaves out what XML 1.0 cannot carry; returns s itself when nothing needs to go.
QString XmlSafe(const QString& s) {
    const QChar* p = s.constData();
    const qsizetype n = s.size();
    auto bad = [&](qsizetype i, qsizetype* width) {
        const char16_t c = p[i].unicode();
        *width = 1;
        if (c < 0x20) return c != 0x09 && c != 0x0A && c != 0x0D;
        if (c == 0xFFFE || c == 0xFFFF) return true;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 < n && p[i + 1].unicode() >= 0xDC00 && p[i + 1].unicode() <= 0xDFFF) {
                *width = 2;
                return false;
            }
            return true;
        }
        return c >= 0xDC00 && c <= 0xDFFF;
    };
    qsizetype i = 0, w = 1;
    for (; i < n; i += w)
        if (bad(i, &w)) break;
    if (i == n) return s;
    QString out;
    out.reserve(n);
    out.append(p, i);
    for (; i < n; i += w)
        if (!bad(i, &w)) out.append(p + i, w);
    return out;
}

QByteArray ToUtf8(const QString& s) { return XmlSafe(s).toUtf8(); }

bool IsText(const pugi::xml_node& n) {
    return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata;
}

// The text content of an element: its character data and that of its descendants.
QString TextContent(const pugi::xml_node& e) {
    const pugi::xml_node first = e.first_child();
    if (!first) return QString();
    if (IsText(first) && !first.next_sibling()) return QString::fromUtf8(first.value());
    std::string all;
    for (pugi::xml_node n = first; n && n != e;) {
        if (IsText(n)) all += n.value();
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n != e && !n.next_sibling()) n = n.parent();
        if (n == e) break;
        n = n.next_sibling();
    }
    return QString::fromStdString(all);
}

int32_t ParseLeadingInt(const QString& s) {
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && (s[i] == u' ' || (s[i] >= u'\t' && s[i] <= u'\r'))) ++i;
    bool negative = false;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
    int64_t v = 0;
    for (; i < n && s[i] >= u'0' && s[i] <= u'9'; ++i) {
        v = v * 10 + (s[i].unicode() - u'0');
        if (v > int64_t(INT32_MAX) + 1) v = int64_t(INT32_MAX) + 1;
    }
    if (negative) v = -v;
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Steps of an absolute path "//A/B/C" as UTF-8 names; empty when the path is not one.
std::vector<QByteArray> PathSteps(const QString& path) {
    std::vector<QByteArray> steps;
    if (!path.startsWith(u"//")) return steps;
    for (const QString& step : QStringView(path).mid(2).toString().split(u'/'))
        steps.push_back(step.toUtf8());
    for (const QByteArray& s : steps)
        if (s.isEmpty()) return {};
    return steps;
}

pugi::xml_node ChildElement(const pugi::xml_node& parent, const char* name) {
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && std::strcmp(c.name(), name) == 0) return c;
    return pugi::xml_node();
}

// Deletes every child of e. The parser's own removal frees a subtree recursively, as
// deep as the file nested it; here each node goes once it has no children left, so the
// stack stays flat however deep a loaded file was.
void RemoveAllChildren(pugi::xml_node e) {
    pugi::xml_node n = e;
    for (;;) {
        if (pugi::xml_node c = n.first_child()) {
            if (c.first_child()) n = c;
            else n.remove_child(c);
            continue;
        }
        if (n == e) return;
        pugi::xml_node parent = n.parent();
        parent.remove_child(n);
        n = parent;
    }
}

// The node after n in document order below top (into n's children when descend), or null
// at the end: the walks of this file never recurse, however deep the document.
pugi::xml_node NextInWalk(pugi::xml_node n, const pugi::xml_node& top, bool descend = true) {
    if (descend && n.first_child()) return n.first_child();
    while (n && !n.next_sibling()) {
        n = n.parent();
        if (n == top) return pugi::xml_node();
    }
    return n ? n.next_sibling() : n;
}

// True when an element of that name lies below top (a walk, not a recursion).
bool HasElementNamed(const pugi::xml_node& top, const char* name) {
    for (pugi::xml_node n = top.first_child(); n; n = NextInWalk(n, top))
        if (n.type() == pugi::node_element && std::strcmp(n.name(), name) == 0) return true;
    return false;
}

bool IsAncestorOf(const pugi::xml_node& a, pugi::xml_node n) {
    for (n = n.parent(); n; n = n.parent())
        if (n == a) return true;
    return false;
}

void SetElementText(pugi::xml_node e, const QString& value) {
    RemoveAllChildren(e);
    if (!value.isEmpty()) e.append_child(pugi::node_pcdata).set_value(ToUtf8(value).constData());
}

}  // namespace

// ---------------------------------------------------------------------------------------
// XmlOut

void CMyDatabase::XmlOut::Utf8Text(const char* s, size_t len, bool attribute) {
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    const auto* end = p + len;
    while (p < end) {
        // A run of bytes that go out as they are.
        const auto* run = p;
        while (p < end && *p >= 0x20 && *p < 0x80 && *p != '&' && *p != '<' && *p != '>' &&
               *p != '"')
            ++p;
        if (p > run) std::memcpy(Grow(static_cast<size_t>(p - run)), run, static_cast<size_t>(p - run));
        if (p >= end) break;
        const unsigned char c = *p;
        if (c < 0x80) {
            switch (c) {
            case '&': buf_.append("&amp;"); break;
            case '<': buf_.append("&lt;"); break;
            case '>': buf_.append("&gt;"); break;
            case '"': buf_.append(attribute ? "&quot;" : "\""); break;
            case '\r': buf_.append("&#13;"); break;
            case '\n': buf_.append(attribute ? "&#10;" : "\n"); break;
            case '\t': buf_.append(attribute ? "&#9;" : "\t"); break;
            default: break;  // other control characters cannot be carried
            }
            ++p;
            continue;
        }
        // A multi-byte sequence: copy it when it is valid UTF-8 of an XML character.
        size_t need = 0;
        uint32_t cp = 0;
        if (c >= 0xC2 && c <= 0xDF) { need = 1; cp = c & 0x1F; }
        else if (c >= 0xE0 && c <= 0xEF) { need = 2; cp = c & 0x0F; }
        else if (c >= 0xF0 && c <= 0xF4) { need = 3; cp = c & 0x07; }
        bool ok = need > 0 && static_cast<size_t>(end - p) > need;
        for (size_t k = 1; ok && k <= need; ++k) {
            if ((p[k] & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (p[k] & 0x3F);
        }
        if (ok) {
            const uint32_t minimum = need == 1 ? 0x80 : need == 2 ? 0x800 : 0x10000;
            ok = cp >= minimum && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        }
        if (ok) {
            if (cp != 0xFFFE && cp != 0xFFFF) buf_.append(reinterpret_cast<const char*>(p), need + 1);
            p += need + 1;
        } else {
            buf_.append("\xEF\xBF\xBD");
            ++p;
        }
    }
}

void CMyDatabase::XmlOut::Text(const QString& s) {
    const char16_t* p = reinterpret_cast<const char16_t*>(s.constData());
    const qsizetype n = s.size();
    // Worst case 5 bytes ("&#13;") per unit.
    const size_t old = buf_.size();
    char* out = Grow(static_cast<size_t>(n) * 5);
    char* o = out;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (c < 0x80) {
            if (c >= 0x20) {
                switch (c) {
                case u'&': std::memcpy(o, "&amp;", 5); o += 5; break;
                case u'<': std::memcpy(o, "&lt;", 4); o += 4; break;
                case u'>': std::memcpy(o, "&gt;", 4); o += 4; break;
                default: *o++ = static_cast<char>(c);
                }
            } else if (c == u'\n' || c == u'\t') {
                *o++ = static_cast<char>(c);
            } else if (c == u'\r') {
                std::memcpy(o, "&#13;", 5);
                o += 5;
            }
        } else if (c < 0x800) {
            *o++ = static_cast<char>(0xC0 | (c >> 6));
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            if (c <= 0xDBFF && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF) {
                const uint32_t cp = 0x10000 + ((uint32_t(c) - 0xD800) << 10) + (p[i + 1] - 0xDC00);
                *o++ = static_cast<char>(0xF0 | (cp >> 18));
                *o++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
                *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                *o++ = static_cast<char>(0x80 | (cp & 0x3F));
                ++i;
            }
            // an unpaired surrogate is left out
        } else if (c != 0xFFFE && c != 0xFFFF) {
            *o++ = static_cast<char>(0xE0 | (c >> 12));
            *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    buf_.resize(old + static_cast<size_t>(o - out));
}

// ---------------------------------------------------------------------------------------
// CMyDatabase

CMyDatabase::CMyDatabase() : doc_(std::make_unique<pugi::xml_document>()) {}

CMyDatabase::~CMyDatabase() = default;

void CMyDatabase::StreamRecords(XmlOut&) const {}

bool CMyDatabase::AcceptParsed(std::unique_ptr<pugi::xml_document>& parsed) const {
    const pugi::xml_node root = parsed->document_element();
    if (!root) return false;
    const QString expected = DocumentElementName();
    return expected.isEmpty() || expected.toUtf8() == root.name();
}

void* CMyDatabase::ReadWholeFile(const QString& path, size_t* size) {
    QFile file(path);
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxFileSize) return nullptr;
    if (!file.open(QIODevice::ReadOnly)) return nullptr;

    // A document starts with '<' once a byte-order mark and white space are passed (or
    // with a UTF-16/UTF-32 mark or '<' in those encodings). Anything else cannot be XML,
    // and a large file of it is not worth reading.
    if (!storage_detail::LooksLikeXml(file.peek(4096))) return nullptr;

    const qint64 length = file.size();
    void* buffer = pugi::get_memory_allocation_function()(static_cast<size_t>(length > 0 ? length : 1));
    if (!buffer) return nullptr;
    qint64 got = 0;
    while (got < length) {
        const qint64 r = file.read(static_cast<char*>(buffer) + got, length - got);
        if (r <= 0) break;
        got += r;
    }
    if (got != length) {
        pugi::get_memory_deallocation_function()(buffer);
        return nullptr;
    }
    *size = static_cast<size_t>(length);
    return buffer;
}

namespace {

// The encoding the parser reads the file in, as it decides it: from a byte-order mark,
// the first characters, or the declaration.
pugi::xml_encoding ParserEncoding(const QByteArray& head) {
    qsizetype n = head.indexOf('>');
    n = n < 0 ? head.size() : n + 1;
    pugi::xml_document probe;
    return probe.load_buffer(head.constData(), static_cast<size_t>(n), kParseOptions, pugi::encoding_auto).encoding;
}

bool Acceptable(const pugi::xml_document& doc) {
    return !storage_detail::DeeperThan(doc, 0, storage_detail::kMaxElementDepth);
}

}  // namespace

int CMyDatabase::Open(const QString& path, int flag) {
    // The records may already have been cleared when a late allocation fails; the
    // document is replaced only once everything has been read.
    try {
        size_t size = 0;
        void* buffer = ReadWholeFile(path, &size);
        if (!buffer) return 0;
        auto parsed = std::make_unique<pugi::xml_document>();
        const pugi::xml_parse_result result = parsed->load_buffer_inplace_own(buffer, size, kParseOptions);
        if (!result || !AcceptParsed(parsed)) return 0;
        std::swap(doc_, parsed);
        const bool released = recordsReleased_;
        recordsReleased_ = false;
        if (flag == 1) {
            bool read = false;
            try {
                read = ReadRecords();
            } catch (const std::bad_alloc&) {
            }
            if (!read) {
                if (GetRecordset()) GetRecordset()->RemoveAll();
                std::swap(doc_, parsed);
                recordsReleased_ = released;
                return 0;
            }
        }
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

namespace {

struct FileBuffer {
    void* p = nullptr;
    ~FileBuffer() {
        if (p) pugi::get_memory_deallocation_function()(p);
    }
};

const char* Find(const char* from, const char* end, const std::string& what) {
    if (from >= end) return nullptr;
    return static_cast<const char*>(memmem(from, static_cast<size_t>(end - from), what.data(), what.size()));
}

// Searches from the end: what is looked for sits near it, after megabytes of records.
const char* FindLast(const char* begin, const char* end, const std::string& what) {
    const size_t n = what.size();
    for (const char* p = end; static_cast<size_t>(p - begin) >= n;) {
        const void* at = memrchr(begin, what[0], static_cast<size_t>(p - begin) - n + 1);
        if (!at) return nullptr;
        const char* c = static_cast<const char*>(at);
        if (std::memcmp(c, what.data(), n) == 0) return c;
        p = c + n - 1;
    }
    return nullptr;
}

// The '<' not followed by '/': every start or empty-element tag, and any '<' in
// comments, sections and instructions. Counted in byte-wide lanes that the compiler
// turns into vector instructions (a lane holds at most 255 before it is emptied).
size_t CountStartTags(const char* p, const char* end) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    const size_t len = end > p ? static_cast<size_t>(end - p) : 0;
    if (len == 0) return 0;
    constexpr size_t kLanes = 32;
    size_t n = 0;
    size_t i = 0;
    while (i + 1 < len) {
        const size_t stop = std::min(len - 1, i + 255 * kLanes);
        unsigned char lanes[kLanes] = {};
        for (; i + kLanes <= stop; i += kLanes)
            for (size_t k = 0; k < kLanes; ++k) lanes[k] += (b[i + k] == '<') & (b[i + k + 1] != '/');
        for (size_t k = 0; k < kLanes; ++k) n += lanes[k];
        for (; i < stop; ++i) n += (b[i] == '<') & (b[i + 1] != '/');
    }
    return n + (b[len - 1] == '<');
}

int CountElements(const pugi::xml_node& top, const char* name) {
    int count = 0;
    for (pugi::xml_node n = top.first_child(); n; n = NextInWalk(n, top))
        if (n.type() == pugi::node_element && std::strcmp(n.name(), name) == 0) ++count;
    return count;
}


}  // namespace

bool CMyDatabase::ReadFileAsUtf8(const QString& path, storage_detail::PageBuffer& out) {
    out.Clear();
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxFileSize) return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = file.peek(4096);
    if (!storage_detail::LooksLikeXml(head)) return false;
    const size_t length = static_cast<size_t>(file.size());
    auto readInto = [&](storage_detail::PageBuffer& buffer, bool pages) {
        if (!(pages ? buffer.ReservePages(length) : buffer.Reserve(length))) return false;
        size_t got = 0;
        while (got < length) {
            const qint64 r = file.read(buffer.Data() + got, static_cast<qint64>(length - got));
            if (r <= 0) return false;
            got += static_cast<size_t>(r);
        }
        buffer.SetSize(length);
        return true;
    };

    std::optional<QStringConverter::Encoding> from;
    switch (ParserEncoding(head)) {
    case pugi::encoding_utf16_le: from = QStringConverter::Utf16LE; break;
    case pugi::encoding_utf16_be: from = QStringConverter::Utf16BE; break;
    case pugi::encoding_utf32_le: from = QStringConverter::Utf32LE; break;
    case pugi::encoding_utf32_be: from = QStringConverter::Utf32BE; break;
    case pugi::encoding_latin1: from = QStringConverter::Latin1; break;
    default: break;
    }
    // A large file in pages of its own, so that the parts already read can go back to
    // the system while the rest is read.
    if (!from) return readInto(out, length >= (size_t(1) << 20));

    // Converted a block at a time, each block's source pages given back once converted:
    // the file is never held whole in two encodings.
    storage_detail::PageBuffer raw;
    if (!readInto(raw, true)) return false;
    // UTF-16 units become at most three bytes, Latin-1 bytes at most two, UTF-32 at
    // most four; a replacement character takes three.
    const size_t bound = length * 2 + 16;
    if (!out.ReservePages(bound)) return false;
    QStringDecoder decoder(*from);
    constexpr size_t kBlock = 1 << 20;
    size_t written = 0;
    for (size_t at = 0; at <= length; at += kBlock) {
        const size_t n = std::min(kBlock, length - at);
        const QString text = n ? decoder.decode(QByteArrayView(raw.Data() + at, static_cast<qsizetype>(n)))
                               : decoder.decode(QByteArrayView());
        const QByteArray utf8 = text.toUtf8();
        if (written + static_cast<size_t>(utf8.size()) > bound) return false;
        std::memcpy(out.Data() + written, utf8.constData(), static_cast<size_t>(utf8.size()));
        written += static_cast<size_t>(utf8.size());
        raw.Release(raw.Data() + at, raw.Data() + at + n);
        if (n == 0) break;
    }
    out.SetSize(written);
    return true;
}

int CMyDatabase::OpenReleased(const QString& path) {
    const char* containerTag = RecordsContainerTag();
    const char* recordTag = RecordTag();
    if (!containerTag || !recordTag || !GetRecordset()) {
        if (!Open(path, 1)) return 0;
        ReleaseRecordElements();
        return 1;
    }
    try {
        storage_detail::PageBuffer file;
        if (!ReadFileAsUtf8(path, file)) return 0;
        switch (OpenInPieces(file, containerTag, recordTag, true)) {
        case PiecesRead: return 1;
        case PiecesRefused: return 0;
        case PiecesUnsure: break;
        }
        // The quick cuts did not hold (an unusual layout, a huge or deep record, an
        // error): cut where the elements really end, on a fresh copy of the bytes (the
        // first try gave back the pages it had read).
        if (!ReadFileAsUtf8(path, file)) return 0;
        return OpenInPieces(file, containerTag, recordTag, false) == PiecesRead ? 1 : 0;
    } catch (const std::bad_alloc&) {
        GetRecordset()->RemoveAll();
        return 0;
    }
}

CMyDatabase::PiecesResult CMyDatabase::OpenInPieces(storage_detail::PageBuffer& file, const char* containerTag,
                                                    const char* recordTag, bool quick) {
    constexpr size_t kPiece = 256 * 1024;
    // A quick piece much longer than asked for holds a huge or deeply nested record; its
    // elements are not worth building before the structure has been checked.
    constexpr size_t kQuickPieceLimit = 4 * kPiece;
    const PiecesResult failed = quick ? PiecesUnsure : PiecesRefused;
    char* buffer = file.Data();
    const char* end = buffer + file.size();
    const char* bodyBegin = nullptr;
    const char* bodyEnd = nullptr;
    bool hasContainer = true;
    std::vector<const char*> cuts;
    const std::string recordEnd = std::string("</") + recordTag + ">";
    if (quick) {
        const std::string open = std::string("<") + containerTag + ">";
        const std::string close = std::string("</") + containerTag + ">";
        const char* openAt = Find(buffer, end, open);
        if (!openAt) return PiecesUnsure;
        bodyBegin = openAt + open.size();
        bodyEnd = FindLast(bodyBegin, end, close);
        if (!bodyEnd) return PiecesUnsure;
    } else {
        storage_detail::StructureScan scan = storage_detail::ScanStructure(buffer, end, containerTag, kPiece);
        if (scan.result != storage_detail::StructureScan::kOk) return PiecesRefused;
        // Without a container the whole document is the skeleton.
        hasContainer = scan.hasContainer;
        bodyBegin = scan.hasContainer ? scan.bodyBegin : end;
        bodyEnd = scan.hasContainer ? scan.bodyEnd : end;
        cuts = std::move(scan.cuts);
    }

    // The parser takes a zero byte for the end of its text: in the whole document one
    // among the records leaves them unclosed, in a piece it would quietly end the piece.
    if (std::memchr(bodyBegin, 0, static_cast<size_t>(bodyEnd - bodyBegin))) return failed;

    // The document without the records. In the quick way, if the cut went anywhere but
    // around the one records container (text in a comment, a CDATA section, a second
    // container), this does not parse or does not show exactly one empty container.
    auto parsed = std::make_unique<pugi::xml_document>();
    {
        std::string skeleton(buffer, static_cast<size_t>(bodyBegin - buffer));
        skeleton.append(bodyEnd, static_cast<size_t>(end - bodyEnd));
        if (!parsed->load_buffer(skeleton.data(), skeleton.size(), kParseOptions, pugi::encoding_utf8) ||
            !AcceptParsed(parsed) || !Acceptable(*parsed))
            return failed;
    }
    if (quick && (CountElements(*parsed, containerTag) != 1 || CountElements(*parsed, recordTag) != 0))
        return PiecesUnsure;

    // From here the store's document is the skeleton; any way out but success puts the
    // old one back and drops what was read.
    CDBRecordset* records = GetRecordset();
    std::swap(doc_, parsed);
    const bool wasReleased = recordsReleased_;
    struct Restore {
        CMyDatabase* self;
        std::unique_ptr<pugi::xml_document>& old;
        bool released;
        bool done = false;
        ~Restore() {
            if (done) return;
            self->GetRecordset()->RemoveAll();
            std::swap(self->doc_, old);
            self->recordsReleased_ = released;
        }
    } restore{this, parsed, wasReleased};

    const CDBElement container = hasContainer ? RecordsContainer() : CDBElement();
    if (hasContainer && (!container || pugi::xml_node(Unwrap(container)).first_child())) return failed;

    // Records the skeleton itself holds (outside the container) keep their place in
    // document order around the container's.
    records->RemoveAll();
    PieceRead outside;
    outside.skip = container;
    if (!ReadRecordPiece(Wrap(doc_->internal_object()), outside)) return failed;
    const int fromSkeleton = records->GetCount();
    const int beforeContainer = outside.beforeSkip < 0 ? fromSkeleton : outside.beforeSkip;
    if (fromSkeleton > 0 && container) DropRecordElementsOutsideContainer();

    // The records a piece at a time, each piece ending after an element of the
    // container's level: the parser's nodes for one piece are few enough to stay in the
    // cache and are reused by the next, where the whole file's would be many times its
    // size in fresh memory. The pages of each piece go back once it has been read. In
    // the quick way a piece ends after the first record end tag past the piece size; a
    // cut inside a record (a nested record, an end tag in a comment or CDATA) leaves an
    // unclosed element or section, which the piece's parse reports.
    file.Release(buffer, bodyBegin);
    pugi::xml_document piece;
    size_t nextCut = 0;
    for (char* p = const_cast<char*>(bodyBegin); p < bodyEnd;) {
        char* pieceEnd = const_cast<char*>(bodyEnd);
        if (quick) {
            if (static_cast<size_t>(bodyEnd - p) > kPiece) {
                if (const char* at = Find(p + kPiece, bodyEnd, recordEnd))
                    pieceEnd = const_cast<char*>(at) + recordEnd.size();
            }
            if (static_cast<size_t>(pieceEnd - p) > kQuickPieceLimit) return PiecesUnsure;
        } else if (nextCut < cuts.size()) {
            pieceEnd = const_cast<char*>(cuts[nextCut++]);
        }
        // Quick pieces are taken only when they hold records whose fields are text: as
        // many elements as start tags. Anything nested deeper (or a '<' in a comment or
        // CDATA section) makes more start tags, and the careful way decides.
        const size_t startTags = quick ? CountStartTags(p, pieceEnd) : 0;
        if (!piece.load_buffer_inplace(p, static_cast<size_t>(pieceEnd - p), kParseOptions | pugi::parse_fragment,
                                       pugi::encoding_utf8))
            return failed;
        PieceRead how;
        how.strict = quick;
        how.pages = &file;
        if (!ReadRecordPiece(Wrap(piece.internal_object()), how)) return how.unusual ? PiecesUnsure : PiecesRefused;
        if (quick && how.elements != startTags) return PiecesUnsure;
        piece.reset();
        file.Release(p, pieceEnd);
        p = pieceEnd;
    }
    if (fromSkeleton > beforeContainer) {
        // The skeleton's records after the container go behind the container's.
        for (int i = beforeContainer; i < fromSkeleton; ++i) records->Append(records->Detach(beforeContainer));
        for (int i = 0; i < records->GetCount(); ++i) records->GetAt(i)->index = i;
    }
    recordsReleased_ = static_cast<bool>(container);
    restore.done = true;
    return PiecesRead;
}

bool CMyDatabase::ReadRecordPiece(CDBElement, PieceRead&) { return false; }

bool CMyDatabase::LoadXml(const QString& text) {
    try {
        const qsizetype last = text.lastIndexOf(u'>');
        if (last < 0) return false;
        const QByteArray utf8 = text.left(last + 1).toUtf8();
        auto parsed = std::make_unique<pugi::xml_document>();
        const pugi::xml_parse_result result =
            parsed->load_buffer(utf8.constData(), static_cast<size_t>(utf8.size()), kParseOptions, pugi::encoding_utf8);
        if (!result || !AcceptParsed(parsed) || !Acceptable(*parsed)) return false;
        doc_ = std::move(parsed);
        recordsReleased_ = false;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool CMyDatabase::Serialise(std::string& out) const {
    out.clear();
    XmlOut w(out);
    const pugi::xml_node container(recordsReleased_ ? Unwrap(RecordsContainer()) : nullptr);
    const pugi::xml_node top = *doc_;
    pugi::xml_node n = top.first_child();
    while (n) {
        bool descend = false;
        if (n.type() == pugi::node_element) {
            const char* name = n.name();
            const size_t len = std::strlen(name);
            if (n == container) {
                w.StartTag(name, len);
                std::string::size_type before = out.size();
                StreamRecords(w);
                if (out.size() == before) {
                    out.resize(before - len - 2);
                    w.EmptyTag(name, len);
                } else {
                    w.EndTag(name, len);
                }
            } else if (!n.first_attribute()) {
                if (n.first_child()) {
                    w.StartTag(name, len);
                    descend = true;
                } else {
                    w.EmptyTag(name, len);
                }
            } else {
                w.BeginStartTag(name, len);
                for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
                    w.Attribute(a.name(), a.value());
                w.CloseStartTag(!n.first_child());
                descend = n.first_child();
            }
        } else if (IsText(n)) {
            const char* v = n.value();
            w.Utf8Text(v, std::strlen(v));
        }
        if (descend) {
            n = n.first_child();
            continue;
        }
        // Climb, closing the elements whose children are done.
        while (!n.next_sibling()) {
            n = n.parent();
            if (!n || n == top) return true;
            w.EndTag(n.name(), std::strlen(n.name()));
        }
        n = n.next_sibling();
    }
    return true;
}

bool CMyDatabase::Save(const QString& path, int flag) {
    const QFileInfo info(path);
    if (path.isEmpty() || info.fileName().isEmpty()) return false;
    const QString folder = info.absolutePath();
    QFileInfo folderInfo(folder);
    if (folderInfo.isDir() && !folderInfo.isWritable()) {
        // The folder's "read-only" is the owner's write permission.
        QFile::setPermissions(folder, QFile::permissions(folder) | QFileDevice::WriteOwner);
    }
    if (!QDir().mkpath(folder)) return false;

    std::string xml;
    if (!SaveToBytes(xml, flag)) return false;

    QSaveFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::WriteOnly)) return false;
    // QSaveFile buffers what is written: a short write on a full disk (or past a file
    // size limit) would otherwise surface only inside commit(), and some Qt versions
    // rename the cut-off file over the old one regardless. Every write and the flush
    // are checked here, so a failure cancels before anything is renamed.
    const char* p = xml.data();
    qint64 left = static_cast<qint64>(xml.size());
    while (left > 0) {
        const qint64 written = file.write(p, left);
        if (written <= 0) {
            file.cancelWriting();
            return false;
        }
        p += written;
        left -= written;
    }
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool CMyDatabase::SaveToBytes(std::string& out, int flag) {
    if (flag != 0) {
        if (RecordsContainer() && GetRecordset()) ReleaseRecordElements();
        else if (!WriteRecords()) return false;
    }
    return Serialise(out);
}

void CMyDatabase::GetXml(QString& out) const {
    std::string xml;
    Serialise(xml);
    out = QString::fromUtf8(xml.data(), static_cast<qsizetype>(xml.size()));
}

QString CMyDatabase::GetXml() const {
    QString s;
    GetXml(s);
    return s;
}

void CMyDatabase::ReleaseRecordElements() {
    if (recordsReleased_) return;
    const CDBElement container = RecordsContainer();
    if (!container || !GetRecordset()) return;
    // A loaded document keeps the whole file's bytes for as long as any of its text
    // points into them; a copy of what is left holds only that. The copy leaves out the
    // container's children rather than removing them first, which would free them
    // recursively, and the old document goes whole (its pages, never node by node).
    // Record elements outside the container go too: they were read as records, which
    // are written inside it.
    const pugi::xml_node c(Unwrap(container));
    const char* recordTag = RecordTag();
    auto compact = std::make_unique<pugi::xml_document>();
    pugi::xml_node to = *compact;
    for (pugi::xml_node n = doc_->first_child(); n;) {
        if (recordTag && n.type() == pugi::node_element && std::strcmp(n.name(), recordTag) == 0) {
            // left out
        } else if (n == c) {
            // The container itself, without its children.
            pugi::xml_node shell = to.append_child(n.name());
            for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
                shell.append_copy(a);
        } else if (n.type() == pugi::node_element && n.first_child() &&
                   (IsAncestorOf(n, c) || (recordTag && HasElementNamed(n, recordTag)))) {
            // On the way to the container: copy the element alone and go inside.
            pugi::xml_node shell = to.append_child(n.name());
            for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
                shell.append_copy(a);
            to = shell;
            n = n.first_child();
            continue;
        } else {
            to.append_copy(n);
        }
        while (!n.next_sibling()) {
            n = n.parent();
            if (!n || n == *doc_) break;
            to = to.parent();
        }
        if (!n || n == *doc_) break;
        n = n.next_sibling();
    }
    doc_ = std::move(compact);
    recordsReleased_ = true;
#ifdef __GLIBC__
    // The freed nodes lie between the records read from them; without this the heap
    // keeps those pages and the process stays as large as it was with the whole DOM.
    malloc_trim(0);
#endif
}

void CMyDatabase::EnsureRecordElements() const {
    if (!recordsReleased_) return;
    auto* self = const_cast<CMyDatabase*>(this);
    self->recordsReleased_ = false;
    self->WriteRecords();
}

CDBElement CMyDatabase::SelectElement(const QString& path) const {
    const std::vector<QByteArray> steps = PathSteps(path);
    if (steps.empty()) return CDBElement();
    pugi::xml_node n = doc_->document_element();
    if (!n || steps[0] != n.name()) return CDBElement();
    const pugi::xml_node container(recordsReleased_ ? Unwrap(RecordsContainer()) : nullptr);
    for (size_t i = 1; i < steps.size() && n; ++i) {
        if (n == container) EnsureRecordElements();
        n = ChildElement(n, steps[i].constData());
    }
    return Wrap(n.internal_object());
}

void CMyDatabase::SetText(const QString& path, const QString& value) {
    if (CDBElement found = SelectElement(path)) {
        SetElementText(pugi::xml_node(Unwrap(found)), value);
        return;
    }
    const std::vector<QByteArray> steps = PathSteps(path);
    if (steps.empty()) return;
    pugi::xml_node parent;
    for (size_t i = 0; i + 1 < steps.size(); ++i) {
        pugi::xml_node n;
        if (i == 0) {
            n = doc_->document_element();
            if (n && steps[0] != n.name()) return;  // another document's element
            if (!n) n = doc_->append_child(steps[0].constData());
        } else {
            n = ChildElement(parent, steps[i].constData());
            if (!n) n = parent.append_child(steps[i].constData());
        }
        parent = n;
    }
    pugi::xml_node last = parent ? parent.append_child(steps.back().constData())
                                 : (doc_->document_element() ? pugi::xml_node()
                                                              : doc_->append_child(steps.back().constData()));
    if (last) SetElementText(last, value);
}

void CMyDatabase::SetInt(const QString& path, int32_t n) { SetText(path, QString::number(n)); }

bool CMyDatabase::GetText(const QString& path, QString& out) const {
    const CDBElement e = SelectElement(path);
    if (!e) {
        out.clear();
        return false;
    }
    out = TextContent(pugi::xml_node(Unwrap(e)));
    return true;
}

QString CMyDatabase::GetText(const QString& path) const {
    QString s;
    GetText(path, s);
    return s;
}

int32_t CMyDatabase::GetInt(const QString& path) const { return ParseLeadingInt(GetText(path)); }

CDBElement CMyDatabase::AddChild(CDBElement parent, const QString& name, const QString& text) {
    if (!parent) return CDBElement();
    EnsureRecordElements();
    pugi::xml_node p(Unwrap(parent));
    pugi::xml_node e = p.append_child(name.toUtf8().constData());
    if (e) SetElementText(e, text);
    return Wrap(e.internal_object());
}

bool CMyDatabase::GetChildText(CDBElement node, const QString& name, QString& out) const {
    out.clear();
    if (!node) return false;
    EnsureRecordElements();
    const pugi::xml_node c = ChildElement(pugi::xml_node(Unwrap(node)), name.toUtf8().constData());
    if (!c) return false;
    out = TextContent(c);
    return true;
}

QString CMyDatabase::ElementText(CDBElement node) const {
    if (!node) return QString();
    return TextContent(pugi::xml_node(Unwrap(node)));
}

std::vector<CDBElement> CMyDatabase::GetItems(const QString& name) const {
    EnsureRecordElements();
    std::vector<CDBElement> items;
    const QByteArray wanted = name.toUtf8();
    const pugi::xml_node top = *doc_;
    for (pugi::xml_node n = top.first_child(); n; n = NextInWalk(n, top))
        if (n.type() == pugi::node_element && wanted == n.name()) items.push_back(Wrap(n.internal_object()));
    return items;
}

void CMyDatabase::RemoveChildren(CDBElement node) {
    if (!node) return;
    EnsureRecordElements();
    ::RemoveAllChildren(pugi::xml_node(Unwrap(node)));
}

void CMyDatabase::DropRecordElementsOutsideContainer() {
    const char* recordTag = RecordTag();
    if (!recordTag) return;
    const pugi::xml_node container(Unwrap(RecordsContainer()));
    std::vector<pugi::xml_node> outside;
    const pugi::xml_node top = *doc_;
    for (pugi::xml_node n = top.first_child(); n;) {
        const bool record = n.type() == pugi::node_element && std::strcmp(n.name(), recordTag) == 0;
        if (record) outside.push_back(n);
        n = NextInWalk(n, top, !record && n != container);
    }
    for (pugi::xml_node n : outside) {
        ::RemoveAllChildren(n);
        n.parent().remove_child(n);
    }
}

void CMyDatabase::RemoveAllChildren(CDBElement node) { ::RemoveAllChildren(pugi::xml_node(Unwrap(node))); }
