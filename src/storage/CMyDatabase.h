#pragma once
// The XML store: one in-memory XML document with a handful of operations on it, and the
// recordset that hands a file's repeated elements to typed record objects.
//
// Contracts shared by every store:
// - Failures are return values; nothing here throws.
// - Reading an element that does not exist yields empty text (and 0 for numbers).
// - Text goes in and out as UTF-16 (QString). Characters that an XML 1.0 document cannot
//   carry (control characters other than TAB, LF and CR, U+FFFE, U+FFFF and unpaired
//   surrogates) are left out of what is stored, so every written file loads again.
//   A CR is written as a character reference, so CR LF line breaks read back unchanged.
// - Save never destroys the previous file: it writes a temporary file in the same folder
//   and renames it over the old one; a failed save leaves the old file as it was.
// - A failed Open or LoadXml leaves the store's document as it was before the call.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QString>

namespace pugi {
struct xml_node_struct;
class xml_document;
}  // namespace pugi

namespace storage_detail {
class PageBuffer;
}

class CMyDatabase;

// The base of every record kind. A record belongs to the recordset that holds it.
class CDBRecord {
public:
    CDBRecord() = default;
    virtual ~CDBRecord() = default;
    // Sets the record kind's defaults; does nothing in the base.
    virtual void Reset() {}

    // Position of the record when it was added; informative only (not renumbered when
    // records are removed or reordered).
    int32_t index = -1;
};

// An ordered vector of records that owns them: removing a record or destroying the
// recordset deletes it.
class CDBRecordset {
public:
    CDBRecordset() = default;
    virtual ~CDBRecordset();
    CDBRecordset(const CDBRecordset&) = delete;
    CDBRecordset& operator=(const CDBRecordset&) = delete;

    // Creates a record of the store's kind with its defaults set (Reset() called), for
    // the caller to append. Null when creation failed.
    virtual std::unique_ptr<CDBRecord> CreateRecord() = 0;

    // Creates a record, appends it and sets its index to its position. Null on failure.
    CDBRecord* AddNew();
    // The record at i, or null when i is outside 0..GetCount()-1.
    CDBRecord* GetAt(int i) const;
    int GetCount() const { return static_cast<int>(records_.size()); }
    // Deletes the record at i and closes the gap; an index out of range does nothing.
    void RemoveAt(int i);
    // Finds the record, deletes it and closes the gap; false when it is not held here.
    bool Remove(CDBRecord* record);
    // Deletes every record.
    void RemoveAll();
    // Appends a record without changing its index; null appends nothing.
    void Append(std::unique_ptr<CDBRecord> record);
    // Takes the record at i out of the recordset and hands it over. Null when i is out
    // of range.
    std::unique_ptr<CDBRecord> Detach(int i);
    void Reserve(int n) { records_.reserve(n > 0 ? static_cast<size_t>(n) : 0); }

protected:
    std::vector<std::unique_ptr<CDBRecord>> records_;
};

// A non-owning handle to one element of a store's document. It stays valid until that
// element is removed or the store's document is replaced (Open, LoadXml,
// ReleaseRecordElements, Save with records) or destroyed.
// A default-constructed handle is null; operations given a null handle do nothing.
class CDBElement {
public:
    CDBElement() = default;
    explicit operator bool() const { return node_ != nullptr; }
    bool operator==(const CDBElement&) const = default;

private:
    friend class CMyDatabase;
    explicit CDBElement(pugi::xml_node_struct* node) : node_(node) {}
    pugi::xml_node_struct* node_ = nullptr;
};

class CMyDatabase {
public:
    CMyDatabase();
    virtual ~CMyDatabase();
    CMyDatabase(const CMyDatabase&) = delete;
    CMyDatabase& operator=(const CMyDatabase&) = delete;

    // Creates this store's recordset (null for a store without records), which the store
    // keeps in recordset_.
    virtual std::unique_ptr<CDBRecordset> CreateRecordset() = 0;
    // Fills the recordset from the loaded document; false when a record could not be made.
    virtual bool ReadRecords() = 0;
    // Rewrites the document's repeated elements from the recordset.
    virtual bool WriteRecords() = 0;

    // Loads the file. Returns 0 when it is missing, unreadable, larger than
    // kMaxFileSize, not well-formed XML, its document element is not the store's (see
    // DocumentElementName), or memory runs out while reading it; the store is then
    // unchanged (with flag 1 its recordset may have been emptied) and the file untouched.
    // With flag 1 the records are read as well. Returns 1 on success. The whole file
    // becomes elements (several times its size in memory); nesting is not limited here,
    // and nothing the store does with the elements recurses as deep as they nest.
    int Open(const QString& path, int flag);
    // Open(path, 1) followed by ReleaseRecordElements(), with the same results, but for
    // stores that name their records container and record element (RecordsContainerTag,
    // RecordTag) without ever holding the whole file's record elements: the records are
    // read a piece of the file at a time, so the peak stays near the file plus its
    // records. Also returns 0 for a document that nests elements deeper than the stores'
    // formats can mean (storage_detail::kMaxElementDepth). Returns 1 on success, 0 as
    // Open does; on failure the document is as it was, the recordset may have been
    // emptied.
    int OpenReleased(const QString& path);
    // Creates the folder of path with any missing parents, calls WriteRecords() when
    // flag is non-zero, and writes the document to path through a temporary file that
    // replaces the old one. True when the file was written.
    bool Save(const QString& path, int flag);
    // The bytes Save(path, flag) would write, in out, with no file touched; the store is
    // left as Save leaves it. False when the records could not be written.
    bool SaveToBytes(std::string& out, int flag);

    // Absolute element paths start with "//" and the document element's name,
    // e.g. "//OrvelleDoc/Header/Title".
    // Sets the text of the first element the path selects, creating missing elements
    // in path order (each appended as the last child of its parent).
    void SetText(const QString& path, const QString& value);
    void SetInt(const QString& path, int32_t n);
    // The text of the first element the path selects; empty (and false) when none.
    bool GetText(const QString& path, QString& out) const;
    QString GetText(const QString& path) const;
    // The decimal value of the leading digits of GetText (optional sign, leading white
    // space skipped); 0 when there are no digits. Saturates at the 32-bit limits.
    int32_t GetInt(const QString& path) const;

    // Creates an element name with the given text as last child of parent; returns it
    // (null when parent is null).
    CDBElement AddChild(CDBElement parent, const QString& name, const QString& text);
    // The text of the first child element of node named name; empty (and false) when none.
    bool GetChildText(CDBElement node, const QString& name, QString& out) const;
    // The text content of the element (its character data and its descendants'); empty
    // for a null handle.
    QString ElementText(CDBElement node) const;
    // Every element of that name, in document order.
    std::vector<CDBElement> GetItems(const QString& name) const;
    // The first element the absolute path selects; null when none.
    CDBElement SelectElement(const QString& path) const;
    // Deletes every child of the element.
    void RemoveChildren(CDBElement node);

    // Cuts text after its last ">" and parses the rest as the whole document.
    // False (store unchanged) when it does not parse, has the wrong document element,
    // nests deeper than storage_detail::kMaxElementDepth or memory runs out.
    bool LoadXml(const QString& text);
    // The serialised XML of the whole document, as Save would write it.
    void GetXml(QString& out) const;
    QString GetXml() const;

    // The store's recordset; null before CreateRecordset() has been called by the store.
    CDBRecordset* GetRecordset() const { return recordset_.get(); }

    // For stores that can write their records straight from the recordset (see
    // RecordsContainer): drops the document's record elements, so a large file's records
    // are not held twice once they have been read. From then on the recordset is what
    // Save, GetXml and the element operations write or see: the writer streams the
    // records in place of the container's children, and any element operation first
    // rebuilds them with WriteRecords(). Save(path, 1) leaves the store in this state.
    // Does nothing for stores without a records container.
    void ReleaseRecordElements();

    // Files above this size are refused by Open without being read.
    static constexpr int64_t kMaxFileSize = int64_t(1) << 30;

protected:
    // The name the document element must have for Open and LoadXml to accept a file;
    // empty accepts any.
    virtual QString DocumentElementName() const { return QString(); }

    // The element whose children WriteRecords() rewrites, for stores that can also
    // write their records straight from the recordset (StreamRecords); null otherwise.
    virtual CDBElement RecordsContainer() const { return CDBElement(); }
    // The records container's and one record's element names for OpenReleased (the
    // container's start tag must be written without attributes); null when the store's
    // records are not read in pieces.
    virtual const char* RecordsContainerTag() const { return nullptr; }
    virtual const char* RecordTag() const { return nullptr; }
    // How ReadRecordPiece reads one parsed piece.
    struct PieceRead {
        // Takes only record elements directly under the piece (anything else sets
        // unusual and fails) and counts them and their child elements in elements.
        bool strict = false;
        size_t elements = 0;
        // An element not to enter (the emptied records container of the document read
        // without its content).
        CDBElement skip;
        // Set by the reader: how many records it had appended when it passed skip;
        // -1 when it did not meet skip.
        int beforeSkip = -1;
        bool unusual = false;
        // The file's pages the piece lies in, when it was parsed in place there: a long
        // text may give back the pages it has been read from while it is being read.
        storage_detail::PageBuffer* pages = nullptr;
    };
    // Appends one record per record element below top (a piece of the container's
    // content, or the document without it), in document order, never looking inside a
    // record for more. False when a record could not be made or (strict) the piece is
    // unusual. The base reads nothing and fails.
    virtual bool ReadRecordPiece(CDBElement top, PieceRead& how);
    // Writes the record elements as WriteRecords() would build them.
    class XmlOut;
    virtual void StreamRecords(XmlOut& out) const;
    // Rebuilds released record elements (WriteRecords) before the document is used.
    void EnsureRecordElements() const;

    // Direct access for the stores in this folder (their record readers walk children
    // directly rather than querying a path per field).
    pugi::xml_document& Document() const { return *doc_; }
    static CDBElement Wrap(pugi::xml_node_struct* node) { return CDBElement(node); }
    // Deletes every child of the element without recursing as deep as they nest.
    static void RemoveAllChildren(CDBElement node);
    // Deletes the record elements (RecordTag) that lie outside the records container:
    // they are read as records, which are written inside the container, and kept they
    // would come back once more with every save.
    void DropRecordElementsOutsideContainer();
    static pugi::xml_node_struct* Unwrap(CDBElement e) { return e.node_; }

    std::unique_ptr<CDBRecordset> recordset_;
    // Set while the record elements are released; WriteRecords() clears it.
    bool recordsReleased_ = false;

private:
    bool Serialise(std::string& out) const;
    bool AcceptParsed(std::unique_ptr<pugi::xml_document>& parsed) const;
    // The file's bytes in a buffer from the parser's allocator (the caller frees it with
    // the parser's deallocator), or null when Open would refuse the file unread.
    static void* ReadWholeFile(const QString& path, size_t* size);
    // The file's bytes converted to UTF-8 as the parser would read them, in a buffer
    // whose read part can go back to the system; false when Open would refuse the file
    // unread or it cannot be read.
    static bool ReadFileAsUtf8(const QString& path, storage_detail::PageBuffer& out);
    // Quick: cuts found by searching for the record end tag, and any doubt (an unusual
    // layout, a huge or deep record, any error) answered with PiecesUnsure. Otherwise:
    // cuts where the elements really end, and any error refuses the file.
    enum PiecesResult { PiecesRead, PiecesRefused, PiecesUnsure };
    PiecesResult OpenInPieces(storage_detail::PageBuffer& file, const char* containerTag, const char* recordTag,
                              bool quick);

    std::unique_ptr<pugi::xml_document> doc_;
};
