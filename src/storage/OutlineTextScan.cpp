#include "storage/OutlineTextScan.h"

#include <cstring>
#include <deque>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include <pugixml.hpp>

#include "storage/CMyDatabase.h"
#include "storage/XmlScan.h"

namespace {

// The stores' own parser options: a text reads here as it reads in an open outline.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

template <size_t N>
inline bool NameIs(const char* name, const char (&literal)[N]) {
    for (size_t i = 0; i < N; ++i)
        if (name[i] != literal[i]) return false;
    return true;
}

}  // namespace

struct OutlineTextScan::Parser {
    pugi::xml_document doc;
    // Texts made of more than one piece of character data (split by a comment or a CDATA
    // section), joined; a deque keeps the views into earlier ones valid.
    std::deque<std::string> joined;

    // The text content of an element: its only character data in the usual case, else
    // everything below it joined.
    std::string_view Leaf(const pugi::xml_node& e) {
        const pugi::xml_node first = e.first_child();
        if (!first) return {};
        if (!first.next_sibling()) {
            const char* v = first.value();
            if (*v || first.type() != pugi::node_element) return v;
        }
        std::string all;
        for (pugi::xml_node n = first; n && n != e;) {
            if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) all += n.value();
            if (n.first_child()) {
                n = n.first_child();
                continue;
            }
            while (n != e && !n.next_sibling()) n = n.parent();
            if (n == e) break;
            n = n.next_sibling();
        }
        joined.push_back(std::move(all));
        return joined.back();
    }
};

OutlineTextScan::OutlineTextScan() : parser_(std::make_unique<Parser>()) {}
OutlineTextScan::~OutlineTextScan() = default;

void OutlineTextScan::Clear() {
    title_ = {};
    items_.clear();
    parser_->joined.clear();
}

bool OutlineTextScan::Read(const QString& path) {
    Clear();
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= CMyDatabase::kMaxFileSize;
    const size_t size = ok ? static_cast<size_t>(st.st_size) : 0;
    if (ok) {
        // Room for the bytes and the parser's closing zero; the buffer is kept for the
        // next file, so a library of small files allocates it once.
        if (buffer_.size() < size + 1) buffer_.resize(size + 1);
        size_t got = 0;
        while (got < size) {
            const ssize_t r = ::read(fd, buffer_.data() + got, size - got);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
            got += static_cast<size_t>(r);
        }
        ok = got == size;
    }
    ::close(fd);
    if (!ok) return false;
    const QByteArray head = QByteArray::fromRawData(buffer_.data(), static_cast<qsizetype>(std::min<size_t>(size, 4096)));
    if (!storage_detail::LooksLikeXml(head)) return false;
    try {
        if (!Parse(size)) {
            Clear();
            return false;
        }
    } catch (const std::bad_alloc&) {
        Clear();
        return false;
    }
    return true;
}

bool OutlineTextScan::Parse(size_t size) {
    pugi::xml_document& doc = parser_->doc;
    if (!doc.load_buffer_inplace(buffer_.data(), size, kParseOptions, pugi::encoding_auto)) return false;
    const pugi::xml_node root = doc.document_element();
    if (!root || std::strcmp(root.name(), "OrvelleDoc") != 0) return false;
    if (const pugi::xml_node title = root.child("Header").child("Title")) title_ = parser_->Leaf(title);

    // One walk over every node: the items in document order (an Item's own children are
    // fields, never items), and the nesting limit the stores keep.
    int depth = 0;  // of n's parent; the document counts as 0
    for (pugi::xml_node n = doc.first_child(); n;) {
        if (n.type() == pugi::node_element) {
            if (depth + 1 > storage_detail::kMaxElementDepth) return false;
            if (NameIs(n.name(), "Item")) {
                Item item;
                for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
                    if (c.type() != pugi::node_element) continue;
                    if (depth + 2 > storage_detail::kMaxElementDepth) return false;
                    const char* field = c.name();
                    // Modulo 256, as the records keep it.
                    if (NameIs(field, "Indent")) item.indent = static_cast<uint8_t>(storage_detail::LeadingInt(c.child_value()));
                    else if (NameIs(field, "Text")) item.text = parser_->Leaf(c);
                    else if (NameIs(field, "Note")) item.note = parser_->Leaf(c);
                    // A field is character data alone; elements inside one (never
                    // written so) still count for the nesting limit.
                    const pugi::xml_node inside = c.first_child();
                    if (inside && (inside.next_sibling() || inside.type() == pugi::node_element) &&
                        storage_detail::DeeperThan(c, depth + 2, storage_detail::kMaxElementDepth))
                        return false;
                }
                items_.push_back(item);
            } else if (pugi::xml_node c = n.first_child()) {
                ++depth;
                n = c;
                continue;
            }
        }
        while (!n.next_sibling()) {
            n = n.parent();
            --depth;
            if (!n || n == doc) return true;
        }
        n = n.next_sibling();
    }
    return true;
}
