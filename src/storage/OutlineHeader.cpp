#include "storage/OutlineHeader.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QXmlStreamReader>

#include "storage/COutlineDatabase.h"
#include "storage/XmlScan.h"

namespace {

// ---------------------------------------------------------------------------------------
// Reading the fields

constexpr qint64 kChunk = 4096;
constexpr qint64 kMaxPrefix = 256 * 1024;
const QByteArray kHeaderEnd = QByteArrayLiteral("</Header>");
const QByteArray kDocumentEnd = QByteArrayLiteral("</OrvelleDoc>");
const QString kHeader = QStringLiteral("//OrvelleDoc/Header");
const QString kTitle = QStringLiteral("Title");
const QString kCategory = QStringLiteral("Category");
const QString kDocUID = QStringLiteral("DocUID");
const QString kModified = QStringLiteral("//OrvelleDoc/Header/Modified");

bool EndsWithDocumentEnd(const QByteArray& tail) { return tail.trimmed().endsWith(kDocumentEnd); }

// Only UTF-8 (with or without its byte-order mark, declared or not) is cut as bytes.
bool LooksUtf8(const QByteArray& head) {
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) return false;
    if (head.startsWith("<?xml")) {
        const qsizetype end = head.indexOf("?>");
        const QByteArray decl = head.left(end < 0 ? head.size() : end).toLower();
        const qsizetype enc = decl.indexOf("encoding");
        if (enc >= 0 && !decl.mid(enc).contains("utf-8")) return false;
    }
    return true;
}

// The bytes of the file up to and including the first "</Header>", when they are worth
// parsing on their own: near the start, in UTF-8, and the file ends with the document's
// end tag. Empty when the whole file must be read; false when it cannot be read at all.
bool HeaderPrefix(const QString& path, QByteArray& prefix) {
    prefix.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const qint64 size = file.size();
    if (size > CMyDatabase::kMaxFileSize) return false;

    QByteArray buffer;
    qsizetype found = -1;
    while (buffer.size() < kMaxPrefix) {
        const QByteArray chunk = file.read(kChunk);
        if (chunk.isEmpty()) break;
        const qsizetype from = std::max<qsizetype>(0, buffer.size() - kHeaderEnd.size());
        buffer += chunk;
        found = buffer.indexOf(kHeaderEnd, from);
        if (found >= 0) break;
    }
    // The whole read refuses what does not start like XML, however well the rest would parse.
    if (found < 0 || !LooksUtf8(buffer.left(256)) || !storage_detail::LooksLikeXml(buffer.left(4096))) return true;

    QByteArray tail;
    if (buffer.size() >= size) {
        tail = buffer.right(64);
    } else {
        if (!file.seek(std::max<qint64>(0, size - 64))) return false;
        tail = file.read(64);
    }
    if (!EndsWithDocumentEnd(tail)) return true;
    prefix = buffer.left(found + kHeaderEnd.size());
    if (prefix.startsWith("\xEF\xBB\xBF")) prefix.remove(0, 3);
    return true;
}

// ---------------------------------------------------------------------------------------
// The Modified flag in the file's bytes

// true only when the document's own flag (OrvelleDoc/Header/Modified, the first of each)
// reads exactly "0". Reads no further than that element. false also for anything unusual
// (a syntax error on the way, child elements in the flag, no flag).
bool HeaderFlagReadsClear(const QByteArray& bytes) {
    QXmlStreamReader xml(bytes);
    int depth = 0;
    bool inHeader = false;
    bool headerSeen = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 1 && xml.name() != QLatin1String("OrvelleDoc")) return false;
            if (depth == 2 && !headerSeen && xml.name() == QLatin1String("Header")) {
                inHeader = headerSeen = true;
            } else if (depth == 3 && inHeader && xml.name() == QLatin1String("Modified")) {
                const QString text = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
                return !xml.hasError() && text == QLatin1String("0");
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == 2 && inHeader) return false;  // the header has no flag
            --depth;
        }
    }
    return false;
}

constexpr long kHeaderPiece = 8192;

// Appends up to limit bytes of fd (all of it for -1) to bytes; false on a read error.
bool ReadUpTo(int fd, QByteArray& bytes, long limit) {
    char buffer[65536];
    long taken = 0;
    while (limit < 0 || taken < limit) {
        const long want = limit < 0 ? long(sizeof buffer) : std::min<long>(sizeof buffer, limit - taken);
        const ssize_t n = ::read(fd, buffer, static_cast<std::size_t>(want));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        bytes.append(buffer, n);
        taken += n;
    }
    return true;
}

// The part of a regular file that holds its header. The header comes first and is short:
// its first piece nearly always holds the flag, so the items (most of the file) are not
// read. Without the header's end in that piece the whole file is taken, so every search
// in it finds what it would in the whole.
// *links (when given) receives the file's link count.
bool ReadHead(int fd, QByteArray& bytes, nlink_t* links = nullptr) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (links) *links = st.st_nlink;
    if (!ReadUpTo(fd, bytes, kHeaderPiece)) return false;
    return bytes.size() < kHeaderPiece || bytes.contains("</Header>") || ReadUpTo(fd, bytes, -1);
}

// The first "<Modified>" of the first "<Header>", when it lies inside that header; -1 if not.
qsizetype FlagDigitAt(const QByteArray& bytes) {
    const qsizetype header = bytes.indexOf("<Header>");
    if (header < 0) return -1;
    static const QByteArray open = "<Modified>";
    const qsizetype at = bytes.indexOf(open, header);
    const qsizetype end = bytes.indexOf("</Header>", header);
    if (at < 0 || (end >= 0 && at > end)) return -1;
    return at + open.size();
}

bool HeadReadsClear(const QByteArray& bytes) {
    const qsizetype digit = FlagDigitAt(bytes);
    return digit >= 0 && digit < bytes.size() && bytes[digit] == '0' && bytes.mid(digit + 1, 11) == "</Modified>" &&
           HeaderFlagReadsClear(bytes);
}

OutlineHeader::InPlaceClear ClearFlagInPlace(int fd) {
    using InPlace = OutlineHeader::InPlaceClear;
    QByteArray bytes;
    nlink_t links = 0;
    if (!ReadHead(fd, bytes, &links)) return InPlace::NeedsSave;
    const qsizetype digit = FlagDigitAt(bytes);
    if (digit < 0) return InPlace::NeedsSave;
    // Most outlines were not changed since the last sync: when the flag is already clear
    // there is nothing to write and no need to load the whole document to be sure.
    if (HeadReadsClear(bytes)) return InPlace::Done;
    // A file with another link (the session's backup) must not change under that link:
    // the whole save writes a new file in its place.
    if (links > 1) return InPlace::NeedsSave;
    if (digit >= bytes.size() || bytes[digit] < '1' || bytes[digit] > '9') return InPlace::NeedsSave;
    if (bytes.mid(digit + 1, 11) != "</Modified>") return InPlace::NeedsSave;
    // Whatever the text search found, the document itself must read as unmodified once
    // the byte is written (a decoy in a comment must not be the one changed).
    QByteArray cleared = bytes;
    cleared[digit] = '0';
    if (!HeaderFlagReadsClear(cleared)) return InPlace::NeedsSave;
    ssize_t wrote;
    do wrote = ::pwrite(fd, "0", 1, digit);
    while (wrote < 0 && errno == EINTR);
    return wrote == 1 ? InPlace::Done : InPlace::NeedsSave;
}

}  // namespace

void OutlineHeader::Clear() {
    title_.clear();
    category_.clear();
    docUid_.clear();
    modified_ = 0;
    hasTitle_ = hasCategory_ = false;
}

bool OutlineHeader::Read(const QString& path, Extent extent) {
    Clear();
    COutlineDatabase db;
    if (extent == Extent::HeaderOnly) {
        QByteArray prefix;
        if (!HeaderPrefix(path, prefix)) return false;
        // Something between the start and the Header (items first, a comment or a CDATA
        // section holding the end tag) defeats the shortcut; the whole file decides.
        if (!prefix.isEmpty() && db.LoadXml(QString::fromUtf8(prefix) + QString::fromLatin1(kDocumentEnd))) {
            const CDBElement header = db.SelectElement(kHeader);
            if (header && db.GetChildText(header, kTitle, title_) && db.GetChildText(header, kCategory, category_)) {
                hasTitle_ = hasCategory_ = true;
                db.GetChildText(header, kDocUID, docUid_);
                modified_ = db.GetInt(kModified);
                return true;
            }
            Clear();
        }
    }
    if (!db.Open(path, 0)) return false;
    const CDBElement header = db.SelectElement(kHeader);
    hasTitle_ = db.GetChildText(header, kTitle, title_);
    hasCategory_ = db.GetChildText(header, kCategory, category_);
    db.GetChildText(header, kDocUID, docUid_);
    modified_ = db.GetInt(kModified);
    return true;
}

bool OutlineHeader::ModifiedReadsClear(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    QByteArray bytes;
    const bool clear = ReadHead(fd, bytes) && HeadReadsClear(bytes);
    ::close(fd);
    return clear;
}

OutlineHeader::InPlaceClear OutlineHeader::ClearModifiedInPlace(const QString& path) {
    // Non-blocking, so a named pipe of an outline's name cannot hold the open.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return errno == EACCES || errno == EPERM || errno == EROFS ? InPlaceClear::NotWritable
                                                                   : InPlaceClear::NeedsSave;
    }
    const InPlaceClear result = ClearFlagInPlace(fd);
    ::close(fd);
    return result;
}
