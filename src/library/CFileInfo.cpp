/*
 * Reads the file-system facts of one path from QFileInfo and, for outline documents, the title and
 * category from the document header. Refresh sets every cached field in one pass, either all from
 * the file or all empty. As a result, the getters never mix facts from two states of the file.
 */
#include "library/CFileInfo.h"

#include <QFileInfo>

#include "platform/Prompter.h"
#include "storage/CCategoryDatabase.h"
#include "storage/OutlineHeader.h"
#include "storage/OutlineUID.h"

namespace {

QDateTime ToLocalSeconds(const QDateTime& t) {
    if (!t.isValid()) return QDateTime();
    QDateTime local = t.toLocalTime();
    // Milliseconds are dropped so times compare equal at whole-second precision; 10:15:30.742
    // becomes 10:15:30.
    local.setTime(QTime(local.time().hour(), local.time().minute(), local.time().second()));
    return local;
}

}  // namespace

CFileInfo::CFileInfo(const QString& path) : path_(path) {
    Refresh();
}

bool CFileInfo::Refresh() {
    const QFileInfo fi(path_);
    if (!fi.exists()) {
        attributes_ = 0;
        size_ = 0;
        created_ = accessed_ = modified_ = QDateTime();
        return false;
    }
    uint32_t attributes = 0;
    if (!(fi.permissions() & QFileDevice::WriteOwner)) attributes |= kAttrReadOnly;
    if (fi.fileName().startsWith(QLatin1Char('.'))) attributes |= kAttrHidden;
    if (fi.isDir()) attributes |= kAttrDirectory;
    // kAttrNormal is used only when no other bit is set. A read-only file named with a leading dot
    // reads 0x03; a plain writable file reads 0x80.
    attributes_ = attributes ? attributes : kAttrNormal;
    size_ = fi.isDir() ? 0 : fi.size();
    QDateTime created = fi.birthTime();
    // Where the file system gives no birth time, the metadata change time is used instead.
    if (!created.isValid()) created = fi.metadataChangeTime();
    created_ = ToLocalSeconds(created);
    accessed_ = ToLocalSeconds(fi.lastRead());
    modified_ = ToLocalSeconds(fi.lastModified());
    return true;
}

bool CTreeData::ReadHeader(platform::Prompter* tellUser, CCategoryList* categories) {
    // A scan reads only the headers; a document without Title or Category is not listed.
    OutlineHeader header;
    if (!header.Read(path_) || !header.HasTitle() || !header.HasCategory()) {
        if (tellUser) {
            tellUser->Ask(QStringLiteral("%1 : file %2").arg(QStringLiteral("Unknown exception"), path_),
                          platform::PromptButtons::Ok, platform::PromptIcon::Error);
        }
        return false;
    }
    category_ = header.Category();
    title_ = header.Title();
    // Categories are matched by name; a missing one is added under a freshly generated identifier.
    if (categories && !categories->FindByName(category_)) categories->Add(GenerateUID(), category_);
    return true;
}
