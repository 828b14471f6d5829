/*
 * Implements the outline document store on top of the XML store: a header of fixed paths under
 * OrvelleDoc, filled with defaults at construction and read and written through typed accessors,
 * and outline records that live as Item elements inside OutlineItems. Records are read by walking
 * the parsed elements without recursion, either as strict pieces of Item siblings or as a search
 * of the whole document. They are written back either by rebuilding the Item elements
 * (WriteRecords) or by streaming them with the same names and order (StreamRecords). Record
 * objects come from a shared, mutex-guarded slot pool. Font settings convert between pixel height
 * and point size with the screen's DPI, and the category helpers open a file's header only, change
 * its category and save it.
 */
#include "storage/COutlineDatabase.h"

#include <climits>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <pugixml.hpp>

#include "storage/XmlOut.h"
#include "storage/XmlScan.h"

namespace {

// The only document element name DocumentElementName accepts, so Open and LoadXml refuse files
// whose document element has any other name.
constexpr char16_t kRootName[] = u"OrvelleDoc";
// Every header path is absolute; SetText creates each missing element along the path, so InitNew
// builds the whole header from these paths alone.
const QString kVersion = QStringLiteral("//OrvelleDoc/Version");
const QString kTitle = QStringLiteral("//OrvelleDoc/Header/Title");
const QString kCategory = QStringLiteral("//OrvelleDoc/Header/Category");
const QString kDivider = QStringLiteral("//OrvelleDoc/Header/Numbering/Divider");
const QString kScheme = QStringLiteral("//OrvelleDoc/Header/Numbering/Scheme");
// Used as a prefix: GetLevels and SetLevels append 1 to 10, giving the elements Level1 through
// Level10 under Numbering.
const QString kLevel = QStringLiteral("//OrvelleDoc/Header/Numbering/Level");
const QString kFontName = QStringLiteral("//OrvelleDoc/Header/Font/Name");
const QString kFontSize = QStringLiteral("//OrvelleDoc/Header/Font/Size");
const QString kFontBold = QStringLiteral("//OrvelleDoc/Header/Font/Bold");
const QString kFontItalic = QStringLiteral("//OrvelleDoc/Header/Font/Italic");
const QString kFontUnderline = QStringLiteral("//OrvelleDoc/Header/Font/Underline");
const QString kFontStrikeout = QStringLiteral("//OrvelleDoc/Header/Font/Strikeout");
const QString kFontRed = QStringLiteral("//OrvelleDoc/Header/Font/Color/Red");
const QString kFontGreen = QStringLiteral("//OrvelleDoc/Header/Font/Color/Green");
const QString kFontBlue = QStringLiteral("//OrvelleDoc/Header/Font/Color/Blue");
const QString kFontTrait = QStringLiteral("//OrvelleDoc/Header/Font/Trait");
// The records container; WriteRecords creates it through this path when the document lacks it.
const QString kOutlineItems = QStringLiteral("//OrvelleDoc/OutlineItems");
const QString kCheckState = QStringLiteral("//OrvelleDoc/Header/CheckState");
const QString kHeadingLevel = QStringLiteral("//OrvelleDoc/Header/HeadingLevel");
const QString kSelectedIndex = QStringLiteral("//OrvelleDoc/Header/SelectedIndex");
const QString kDocUID = QStringLiteral("//OrvelleDoc/Header/DocUID");
const QString kModified = QStringLiteral("//OrvelleDoc/Header/Modified");

// Default category of a new document, and the category ReplaceCategoryInFolder writes when it is
// given an empty one.
const QString kUnfiled = QStringLiteral("Unfiled");


// The text content of an element as UTF-8: its only character data in the usual case,
// else everything below it joined (in scratch).
const char* LeafText(const pugi::xml_node& e, std::string& scratch) {
    // Fast path: an element with exactly one text child returns that child's value in place, with
    // no copy, e.g. <Text>abc</Text> yields the document's own "abc".
    const pugi::xml_node first = e.first_child();
    if (!first) return "";
    if (!first.next_sibling()) {
        const char* v = first.value();  // "" for an element child, whose text follows below
        if (*v || first.type() != pugi::node_element) return v;
    }
    scratch.clear();
    // Depth-first walk in document order that climbs back through parent() instead of recursing,
    // so deep nesting costs no stack; only pcdata and cdata are joined, so comments add nothing.
    for (pugi::xml_node n = first; n && n != e;) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) scratch += n.value();
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n != e && !n.next_sibling()) n = n.parent();
        if (n == e) break;
        n = n.next_sibling();
    }
    // The pointer is valid only until scratch is next changed, so each field is converted before
    // the next one is read with the same scratch.
    return scratch.c_str();
}

QString LeafString(const pugi::xml_node& e, std::string& scratch, storage_detail::PageBuffer* pages = nullptr) {
    const char* v = LeafText(e, scratch);
    // Empty text gives a null QString, the same result as a missing element.
    if (!*v) return QString();
    const size_t n = std::strlen(v);
    constexpr size_t kPiece = size_t(1) << 20;
    // Decoded in one go when no pages can be released, when the text is at most 2 MiB, or when it
    // was joined in scratch, whose bytes are not in the file's pages.
    if (!pages || n <= 2 * kPiece || v == scratch.c_str()) return QString::fromUtf8(v, static_cast<qsizetype>(n));
    // A long text in the file's own pages: read a megabyte or so at a time, each part's
    // pages given back once it is read, so the file and the text are never both whole in
    // memory. Parts end between two ASCII bytes, where decoding begins afresh, so the
    // parts read as the whole would.
    QString out;
    out.reserve(static_cast<qsizetype>(n));  // never more characters than bytes
    // For a 5 MiB text the parts end near 1, 2, 3 and 4 MiB, each end pushed forward until the
    // bytes on both sides of the cut are ASCII, so no UTF-8 sequence is ever split.
    for (size_t at = 0; at < n;) {
        size_t end = std::min(n, at + kPiece);
        while (end < n && !(static_cast<unsigned char>(v[end - 1]) < 0x80 && static_cast<unsigned char>(v[end]) < 0x80))
            ++end;
        out.append(QString::fromUtf8(v + at, static_cast<qsizetype>(end - at)));
        // Released only after the part has been appended, and exactly the bytes just decoded.
        pages->Release(v + at, v + end);
        at = end;
    }
    return out;
}

// The children of an Item as this program writes them, in order; other orders and
// unknown children are read too, just a little more slowly.
enum ItemField { kId, kIndent, kChecked, kExpanded, kDeleted, kText, kNote, kDrawing, kFieldCount };
// Indexed by ItemField, so this order must match the enum; FieldOf's fallback search depends on
// it.
constexpr const char* kItemFields[kFieldCount] = {"Id", "Indent", "Checked", "Expanded",
                                                   "Deleted", "Text", "Note", "Drawing"};

// name == literal, comparing no further than the first difference (so never past the
// end of a shorter name); inlined, unlike strcmp.
template <size_t N>
inline bool NameIs(const char* name, const char (&literal)[N]) {
    // N includes the literal's terminating zero, so "Id" does not match "Idx", and a shorter name
    // fails at its own terminator.
    for (size_t i = 0; i < N; ++i)
        if (name[i] != literal[i]) return false;
    return true;
}

// One case per field so that each NameIs call sees a literal of known length.
bool Is(const char* name, int field) {
    switch (field) {
    case kId: return NameIs(name, "Id");
    case kIndent: return NameIs(name, "Indent");
    case kChecked: return NameIs(name, "Checked");
    case kExpanded: return NameIs(name, "Expanded");
    case kDeleted: return NameIs(name, "Deleted");
    case kText: return NameIs(name, "Text");
    case kNote: return NameIs(name, "Note");
    case kDrawing: return NameIs(name, "Drawing");
    default: return false;
    }
}

// Tries the field expected next first, so a written Item costs one comparison per child; otherwise
// it searches every field, and returns -1 for an unknown name.
int FieldOf(const char* name, int expected) {
    if (Is(name, expected)) return expected;
    for (int f = 0; f < kFieldCount; ++f)
        if (std::strcmp(name, kItemFields[f]) == 0) return f;
    return -1;
}

// A number field: the leading digits of its first character data, as GetInt reads them.
int32_t LeafInt(const pugi::xml_node& e) { return storage_detail::LeadingInt(e.child_value()); }

// Reads an Item's fields; returns the number of elements among its children.
int ReadItem(const pugi::xml_node& item, COutlineRecord& r, std::string& scratch,
             storage_detail::PageBuffer* pages) {
    // After a match, expected becomes the next field in write order; after Drawing it reaches
    // kFieldCount, which Is rejects, so the next name is searched in full.
    int expected = 0;
    int elements = 0;
    for (pugi::xml_node c = item.first_child(); c; c = c.next_sibling()) {
        const char* name = c.name();
        // Only elements have non-empty names, so text and comments are neither read nor counted.
        if (!*name) continue;  // not an element
        ++elements;
        const int field = FieldOf(name, expected);
        expected = field + 1;
        switch (field) {
        case kId: r.id = LeafInt(c); break;
        // Only the low 8 bits are kept: a stored 300 reads as 44.
        case kIndent: r.indent = static_cast<uint8_t>(LeafInt(c)); break;
        case kChecked: r.checked = LeafInt(c) != 0; break;
        case kExpanded: r.expanded = LeafInt(c) != 0; break;
        case kDeleted: r.deleted = LeafInt(c) != 0; break;
        // Text and Note may give back the file's pages while they are decoded; Drawing is always
        // decoded whole.
        case kText: r.text = LeafString(c, scratch, pages); break;
        case kNote: r.note = LeafString(c, scratch, pages); break;
        case kDrawing: r.drawing = LeafString(c, scratch); break;
        default: expected = 0; break;
        }
    }
    // The strict reader adds this count to PieceRead::elements.
    return elements;
}

// The element is created even for empty text, so every field is written; a text child is added
// only when there is text.
void AppendLeaf(pugi::xml_node parent, const char* name, const QString& text) {
    pugi::xml_node e = parent.append_child(name);
    if (!text.isEmpty()) {
        // Same filtering as every other write: what XML cannot carry is left out.
        QString safe;
        safe.reserve(text.size());
        // The first pass only checks, so text with nothing to drop goes straight to UTF-8 without
        // building safe; any surrogate, even a paired one, sends the text to the second pass.
        bool clean = true;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            if ((c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) || c == 0xFFFE || c == 0xFFFF ||
                (c >= 0xD800 && c <= 0xDFFF)) {
                clean = false;
                break;
            }
        }
        if (clean) {
            e.append_child(pugi::node_pcdata).set_value(text.toUtf8().constData());
        } else {
            // Keep valid surrogate pairs, drop the rest.
            for (qsizetype i = 0; i < text.size(); ++i) {
                const char16_t c = text[i].unicode();
                // A high surrogate directly followed by a low one is kept and both are consumed; a
                // surrogate without its partner is dropped.
                if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1].unicode() >= 0xDC00 &&
                    text[i + 1].unicode() <= 0xDFFF) {
                    safe.append(text[i]);
                    safe.append(text[++i]);
                    continue;
                }
                if ((c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) || c == 0xFFFE || c == 0xFFFF ||
                    (c >= 0xD800 && c <= 0xDFFF))
                    continue;
                safe.append(text[i]);
            }
            // When every character was dropped, the element stays empty, as it does for empty
            // text.
            if (!safe.isEmpty()) e.append_child(pugi::node_pcdata).set_value(safe.toUtf8().constData());
        }
    }
}

void AppendLeaf(pugi::xml_node parent, const char* name, int32_t n) {
    // 15 usable bytes hold any 32-bit value (at most 11 characters with the sign) and leave room
    // for the terminator written at r.ptr.
    char digits[16];
    const auto r = std::to_chars(digits, digits + sizeof digits - 1, n);
    *r.ptr = 0;
    parent.append_child(name).append_child(pugi::node_pcdata).set_value(digits);
}

// Expands a literal into its pointer and its length without the terminator, e.g. LEN("Item") gives
// "Item", 4, the form XmlOut takes.
#define LEN(s) s, sizeof(s) - 1

}  // namespace

// ---------------------------------------------------------------------------------------

namespace {
// Record-sized slots carved from large blocks, handed out and taken back through a free
// list. The blocks are kept for reuse for the life of the process.
class RecordPool {
public:
    // When the free list is empty, a new block of 4096 slots is threaded onto it first; the slot
    // is returned uninitialised for operator new's caller to construct in.
    void* Take() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!free_) Refill();
        Slot* s = free_;
        free_ = s->next;
        return s;
    }
    // The slot goes back onto the free list; its block is never freed.
    void Give(void* p) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto* s = static_cast<Slot*>(p);
        s->next = free_;
        free_ = s;
    }

private:
    // While a slot is free, its bytes hold the link to the next free slot; once taken, they hold a
    // record and are sized and aligned for one.
    union Slot {
        Slot* next;
        alignas(COutlineRecord) unsigned char bytes[sizeof(COutlineRecord)];
    };
    static constexpr size_t kSlotsPerBlock = 4096;
    void Refill() {
        blocks_.push_back(std::make_unique<Slot[]>(kSlotsPerBlock));
        Slot* block = blocks_.back().get();
        // Threading from the last slot to the first leaves block[0] at the head, so consecutive
        // Takes return ascending addresses.
        for (size_t i = kSlotsPerBlock; i-- > 0;) {  // handed out in address order
            block[i].next = free_;
            free_ = &block[i];
        }
    }
    // Guards Take and Give alike, so records may be created and deleted on different threads.
    std::mutex mutex_;
    Slot* free_ = nullptr;
    std::vector<std::unique_ptr<Slot[]>> blocks_;
};

RecordPool& Pool() {
    static RecordPool* pool = new RecordPool();  // never destroyed: records may outlive statics
    return *pool;
}
}  // namespace

// Under AddressSanitizer records use the general heap, so that a record used after its
// deletion is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUsePool = false;
#else
constexpr bool kUsePool = true;
#endif

void* COutlineRecord::operator new(size_t size) {
    // Only allocations of exactly a record's size use the pool; delete routes by the same size
    // test, so each allocation goes back to where it came from.
    if (!kUsePool || size != sizeof(COutlineRecord)) return ::operator new(size);  // or a derived kind
    return Pool().Take();
}

void COutlineRecord::operator delete(void* p, size_t size) noexcept {
    if (!p) return;
    if (!kUsePool || size != sizeof(COutlineRecord)) {
        ::operator delete(p);
        return;
    }
    Pool().Give(p);
}

// A new record is expanded; every other flag is false, and the numbers and texts are zero or
// empty.
void COutlineRecord::Reset() {
    id = 0;
    indent = 0;
    text.clear();
    note.clear();
    expanded = true;
    checked = false;
    deleted = false;
    drawing.clear();
}

// Copies every outline field but leaves index, the base's position, untouched.
void COutlineRecord::CopyFieldsFrom(const COutlineRecord& other) {
    id = other.id;
    indent = other.indent;
    checked = other.checked;
    expanded = other.expanded;
    drawing = other.drawing;
    text = other.text;
    note = other.note;
    deleted = other.deleted;
}

// The new expression uses COutlineRecord's operator new, so the record comes from the pool.
std::unique_ptr<CDBRecord> COutlineRecordset::CreateRecord() { return std::make_unique<COutlineRecord>(); }

// The qualified call binds to this class's Init.
COutlineDatabase::COutlineDatabase() { COutlineDatabase::Init(); }

COutlineDatabase::~COutlineDatabase() = default;

std::unique_ptr<CDBRecordset> COutlineDatabase::CreateRecordset() { return std::make_unique<COutlineRecordset>(); }

// The header is written before the recordset exists, so recordset_ is still null during InitNew.
void COutlineDatabase::Init() {
    InitNew();
    recordset_ = CreateRecordset();
}

// Elements are created in the order of these calls; Scheme, the Level elements, DocUID and
// Modified are not created here and read as 0 or empty until set.
void COutlineDatabase::InitNew() {
    SetText(kVersion, QStringLiteral("1.0"));
    SetText(kTitle, QStringLiteral("Untitled"));
    SetText(kCategory, kUnfiled);
    SetText(kDivider, QString());
    SetText(kFontName, QStringLiteral("Calibri"));
    SetInt(kFontSize, 11);
    SetInt(kFontBold, 0);
    SetInt(kFontItalic, 0);
    SetInt(kFontUnderline, 0);
    SetInt(kFontStrikeout, 0);
    SetInt(kFontRed, 0);
    SetInt(kFontGreen, 0);
    SetInt(kFontBlue, 0);
    SetText(kFontTrait, QString());
    SetText(kOutlineItems, QString());
    SetInt(kCheckState, 1);
    SetInt(kHeadingLevel, 1);
    SetInt(kSelectedIndex, 1);
}

QString COutlineDatabase::DocumentElementName() const { return QString::fromUtf16(kRootName); }

// Null when there is no document element, when it is not OrvelleDoc, or when it has no
// OutlineItems child.
CDBElement COutlineDatabase::RecordsContainer() const {
    const pugi::xml_node root = Document().document_element();
    if (!root || std::strcmp(root.name(), "OrvelleDoc") != 0) return CDBElement();
    return Wrap(root.child("OutlineItems").internal_object());
}

// Released records are first rebuilt as elements from the recordset; only then is the recordset
// emptied and refilled from the elements, so no record is lost.
bool COutlineDatabase::ReadRecords() {
    if (!GetRecords()) return false;
    EnsureRecordElements();
    GetRecords()->RemoveAll();
    PieceRead how;
    return ReadRecordPiece(Wrap(Document().internal_object()), how);
}

bool COutlineDatabase::ReadRecordPiece(CDBElement piece, PieceRead& how) {
    COutlineRecordset* records = GetRecords();
    if (!records) return false;
    std::string scratch;
    const pugi::xml_node top(Unwrap(piece));
    const pugi::xml_node skip(Unwrap(how.skip));
    if (how.strict) {
        // The usual piece: Item elements side by side.
        for (pugi::xml_node n = top.first_child(); n; n = n.next_sibling()) {
            if (n.type() != pugi::node_element) continue;  // text between items is not kept either way
            if (!NameIs(n.name(), "Item")) {
                how.unusual = true;
                return false;
            }
            COutlineRecord* r = records->AddNew();
            if (!r) return false;
            // Counts the Item itself plus its child elements.
            how.elements += 1 + static_cast<size_t>(ReadItem(n, *r, scratch, how.pages));
        }
        return true;
    }
    // Every Item in document order; an Item's own children are not searched. Only
    // elements have names, so the name alone tells an Item. A walk, not a recursion.
    for (pugi::xml_node n = top.first_child(); n;) {
        // The skip element is neither read nor entered; the number of records appended before it
        // is kept in beforeSkip.
        if (n == skip) {
            how.beforeSkip = records->GetCount();
        } else if (NameIs(n.name(), "Item")) {
            COutlineRecord* r = records->AddNew();
            if (!r) return false;
            ReadItem(n, *r, scratch, how.pages);
        } else if (pugi::xml_node child = n.first_child()) {
            n = child;
            continue;
        }
        pugi::xml_node next = n.next_sibling();
        // Climbs until an ancestor has a next sibling; reaching top, or the node with no parent,
        // ends the walk.
        while (!next) {
            n = n.parent();
            if (!n || n == top) return true;
            next = n.next_sibling();
        }
        n = next;
    }
    return true;
}

bool COutlineDatabase::WriteRecords() {
    // Cleared before any element operation below, since those rebuild released elements by calling
    // WriteRecords.
    recordsReleased_ = false;
    CDBElement container = RecordsContainer();
    if (!container) {
        SetText(kOutlineItems, QString());
        container = RecordsContainer();
        // Still null means the document element is not OrvelleDoc, so there is nowhere to write.
        if (!container) return false;
    }
    pugi::xml_node items(Unwrap(container));
    RemoveAllChildren(container);
    DropRecordElementsOutsideContainer();
    const COutlineRecordset* records = GetRecords();
    // Without a recordset, the container is simply left empty.
    if (!records) return true;
    for (int i = 0; i < records->GetCount(); ++i) {
        const COutlineRecord& r = *records->GetAt(i);
        pugi::xml_node item = items.append_child("Item");
        // The eight fields are written in kItemFields order, so ReadItem's expected-field check
        // matches each one with a single comparison.
        AppendLeaf(item, "Id", r.id);
        AppendLeaf(item, "Indent", static_cast<int32_t>(r.indent));
        AppendLeaf(item, "Checked", r.checked ? 1 : 0);
        AppendLeaf(item, "Expanded", r.expanded ? 1 : 0);
        AppendLeaf(item, "Deleted", r.deleted ? 1 : 0);
        AppendLeaf(item, "Text", r.text);
        AppendLeaf(item, "Note", r.note);
        AppendLeaf(item, "Drawing", r.drawing);
    }
    return true;
}

// Same element names and order as WriteRecords, so the streamed output reads back exactly like
// rebuilt elements.
void COutlineDatabase::StreamRecords(XmlOut& out) const {
    const COutlineRecordset* records = GetRecords();
    if (!records) return;
    for (int i = 0; i < records->GetCount(); ++i) {
        const COutlineRecord& r = *records->GetAt(i);
        out.StartTag(LEN("Item"));
        out.Element(LEN("Id"), r.id);
        out.Element(LEN("Indent"), static_cast<int32_t>(r.indent));
        out.Element(LEN("Checked"), r.checked ? 1 : 0);
        out.Element(LEN("Expanded"), r.expanded ? 1 : 0);
        out.Element(LEN("Deleted"), r.deleted ? 1 : 0);
        out.Element(LEN("Text"), r.text);
        out.Element(LEN("Note"), r.note);
        out.Element(LEN("Drawing"), r.drawing);
        out.EndTag(LEN("Item"));
    }
}

// ---------------------------------------------------------------------------------------
// Header

void COutlineDatabase::GetTitle(QString& s) const { GetText(kTitle, s); }
// Missing header elements read as empty text.
QString COutlineDatabase::GetTitle() const { return GetText(kTitle); }
void COutlineDatabase::SetTitle(const QString& s) { SetText(kTitle, s); }
void COutlineDatabase::GetCategory(QString& s) const { GetText(kCategory, s); }
QString COutlineDatabase::GetCategory() const { return GetText(kCategory); }
void COutlineDatabase::SetCategory(const QString& s) { SetText(kCategory, s); }
void COutlineDatabase::GetDocUID(QString& s) const { GetText(kDocUID, s); }
QString COutlineDatabase::GetDocUID() const { return GetText(kDocUID); }
void COutlineDatabase::SetDocUID(const QString& s) { SetText(kDocUID, s); }
int32_t COutlineDatabase::GetModified() const { return GetInt(kModified); }
// Stored as 0 or 1; any non-zero flag becomes 1.
void COutlineDatabase::SetModified(int32_t flag) { SetInt(kModified, flag != 0 ? 1 : 0); }
int32_t COutlineDatabase::GetCheckState() const { return GetInt(kCheckState); }
// Stored modulo 256: 257 is written as 1 and -1 as 255.
void COutlineDatabase::SetCheckState(int32_t n) { SetInt(kCheckState, static_cast<uint8_t>(n)); }
int32_t COutlineDatabase::GetHeadingLevel() const { return GetInt(kHeadingLevel); }
void COutlineDatabase::SetHeadingLevel(int32_t n) { SetInt(kHeadingLevel, static_cast<uint8_t>(n)); }
int32_t COutlineDatabase::GetSelectedIndex() const { return GetInt(kSelectedIndex); }
void COutlineDatabase::SetSelectedIndex(int32_t n) { SetInt(kSelectedIndex, n); }
// A UTF-16 code unit stored as a decimal number; the empty Divider written by InitNew reads as 0.
char16_t COutlineDatabase::GetDivider() const { return static_cast<char16_t>(GetInt(kDivider)); }
void COutlineDatabase::SetDivider(char16_t code) { SetInt(kDivider, code); }
int32_t COutlineDatabase::GetScheme() const { return GetInt(kScheme); }
void COutlineDatabase::SetScheme(int32_t n) { SetInt(kScheme, n); }

// levels[0..9] come from Level1..Level10, each cut to 8 bits; a missing level reads as 0.
void COutlineDatabase::GetLevels(uint8_t levels[10]) const {
    for (int i = 0; i < 10; ++i) levels[i] = static_cast<uint8_t>(GetInt(kLevel + QString::number(i + 1)));
}

void COutlineDatabase::SetLevels(const uint8_t levels[10]) {
    for (int i = 0; i < 10; ++i) SetInt(kLevel + QString::number(i + 1), levels[i]);
}

// Falls back to 96 without a GUI application, without a primary screen, or when the screen reports
// a non-positive DPI.
int COutlineDatabase::DefaultDpi() {
    // qGuiApp casts whatever application there is; a program without a screen (the sync
    // server, a headless tool) has a plain QCoreApplication, which has no screens to ask.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const int dpi = qRound(screen->logicalDotsPerInchY());
            if (dpi > 0) return dpi;
        }
    }
    return 96;
}

// The product is taken in 64 bits so it cannot overflow, and the magnitudes are rounded half up:
// MulDiv(11, 96, 72) is (1056+36)/72 = 15. Returns -1 when c is 0 or the quotient exceeds
// INT32_MAX.
int32_t COutlineDatabase::MulDiv(int32_t a, int32_t b, int32_t c) {
    if (c == 0) return -1;
    const int64_t p = int64_t(a) * int64_t(b);
    const bool negative = (p < 0) != (c < 0);
    const uint64_t up = p < 0 ? uint64_t(-p) : uint64_t(p);
    const uint64_t uc = c < 0 ? uint64_t(-int64_t(c)) : uint64_t(c);
    const uint64_t q = (up + uc / 2) / uc;
    if (q > uint64_t(INT32_MAX)) return -1;
    return negative ? -static_cast<int32_t>(q) : static_cast<int32_t>(q);
}

// Size = -MulDiv(72, height, dpi): a height of -16 at 96 dpi gives 12. Bold is 1 only for weight
// exactly 700, and color is split into red in the low byte, green in the next and blue in the
// third.
void COutlineDatabase::SetFont(const platform::LogFont& font, uint32_t color, int dpi) {
    if (dpi <= 0) dpi = DefaultDpi();
    SetText(kFontName, font.FaceNameString());
    SetInt(kFontSize, -MulDiv(72, font.height, dpi));
    SetInt(kFontBold, font.weight == 700 ? 1 : 0);
    SetInt(kFontItalic, font.italic);
    SetInt(kFontUnderline, font.underline);
    SetInt(kFontStrikeout, font.strikeOut);
    SetInt(kFontRed, static_cast<int32_t>(color & 0xFF));
    SetInt(kFontGreen, static_cast<int32_t>((color >> 8) & 0xFF));
    SetInt(kFontBlue, static_cast<int32_t>((color >> 16) & 0xFF));
    SetText(kFontTrait, QString());
}

// The inverse of SetFont: a Size of 11 at 96 dpi gives a height of -15. Fields not read here keep
// LogFont's defaults, and a flag counts as set only when it is stored as exactly 1.
void COutlineDatabase::GetFont(platform::LogFont& font, uint32_t& color, int dpi) const {
    if (dpi <= 0) dpi = DefaultDpi();
    font = platform::LogFont();
    font.weight = 0;
    font.SetFaceName(GetText(kFontName));  // cut to 31 characters
    font.height = -MulDiv(GetInt(kFontSize), dpi, 72);
    font.weight = GetInt(kFontBold) == 1 ? 700 : 400;
    font.italic = GetInt(kFontItalic) == 1 ? 1 : 0;
    font.underline = GetInt(kFontUnderline) == 1 ? 1 : 0;
    font.strikeOut = GetInt(kFontStrikeout) == 1 ? 1 : 0;
    color = (uint32_t(GetInt(kFontRed)) & 0xFF) | (uint32_t(GetInt(kFontGreen)) & 0xFF) << 8 |
            (uint32_t(GetInt(kFontBlue)) & 0xFF) << 16;
}

// ---------------------------------------------------------------------------------------
// Category replacement

namespace {
// Unchanged keeps a skipped file apart from a failure: the folder scan counts only Changed, while
// SetFileCategory treats both as success.
enum class CategoryResult { Failed, Unchanged, Changed };

CategoryResult ApplyFileCategory(const QString& path, bool force, const QString& oldCategory,
                                 const QString& newCategory) {
    COutlineDatabase db;
    // Flag 0 on both Open and Save: the records are never read or rewritten, and the Item elements
    // are written back as they were parsed.
    if (!db.Open(path, 0)) return CategoryResult::Failed;
    // Without force, only a file whose category equals oldCategory exactly, with case mattering,
    // is changed.
    if (!force && db.GetCategory() != oldCategory) return CategoryResult::Unchanged;
    db.SetCategory(newCategory);
    db.SetModified(1);
    return db.Save(path, 0) ? CategoryResult::Changed : CategoryResult::Failed;
}
}  // namespace

bool SetFileCategory(const QString& path, bool force, const QString& oldCategory, const QString& newCategory) {
    return ApplyFileCategory(path, force, oldCategory, newCategory) != CategoryResult::Failed;
}

int ReplaceCategoryInFolder(const QString& folder, const QString& extension, const QString& oldCategory,
                            const QString& newCategory) {
    // An empty new category is stored as Unfiled.
    const QString replacement = newCategory.isEmpty() ? kUnfiled : newCategory;
    const QDir dir(folder);
    // Hidden and system files are listed too, sorted by name.
    const QFileInfoList files = dir.entryInfoList(QStringList{QStringLiteral("*.") + extension},
                                                  QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    int changed = 0;
    for (const QFileInfo& f : files) {
        // Keeps only files whose last suffix equals extension, ignoring case.
        if (f.suffix().compare(extension, Qt::CaseInsensitive) != 0) continue;
        // Files that fail to open or save are skipped and not counted.
        if (ApplyFileCategory(f.filePath(), false, oldCategory, replacement) == CategoryResult::Changed) ++changed;
    }
    return changed;
}
