/*
 * Keeps removed documents' identifiers on top of the generic XML store. AddDeleted appends Deleted
 * elements under the Header, NextDeleted walks them through a snapshot taken on its first call,
 * and RecordDeletion opens, appends and saves the data folder's file in one call; AddDeleted
 * clears the snapshot, so the next walk includes the new element.
 */
#include "storage/CDeletedOutlinesDatabase.h"

#include <QDir>
#include <QFileInfo>

#include "storage/UnreadableFile.h"

namespace {
const QString kHeaderPath = QStringLiteral("//OrvelleDeletedFiles/Header");
}  // namespace

CDeletedOutlinesDatabase::CDeletedOutlinesDatabase() = default;
CDeletedOutlinesDatabase::~CDeletedOutlinesDatabase() = default;

QString CDeletedOutlinesDatabase::DocumentElementName() const { return QStringLiteral("OrvelleDeletedFiles"); }

void CDeletedOutlinesDatabase::InitNew() { SetText(kHeaderPath, QString()); }

void CDeletedOutlinesDatabase::AddDeleted(const QString& uid) {
    CDBElement header = SelectElement(kHeaderPath);
    // A loaded file may lack the Header; SetText builds it (and the root when needed), then it is
    // selected again.
    if (!header) {
        SetText(kHeaderPath, QString());
        header = SelectElement(kHeaderPath);
    }
    AddChild(header, QStringLiteral("Deleted"), uid);
    // A cursor taken earlier no longer describes the document.
    RewindDeleted();
}

bool CDeletedOutlinesDatabase::NextDeleted(QString& uid) {
    if (!cursorTaken_) {
        // Every Deleted element anywhere in the document, in document order, not only the Header's
        // children.
        cursor_ = GetItems(QStringLiteral("Deleted"));
        next_ = 0;
        cursorTaken_ = true;
    }
    if (next_ >= cursor_.size()) return false;
    uid = ElementText(cursor_[next_++]);
    return true;
}

void CDeletedOutlinesDatabase::RewindDeleted() {
    cursor_.clear();
    next_ = 0;
    cursorTaken_ = false;
}

bool CDeletedOutlinesDatabase::Contains(const QString& uid) const {
    for (const CDBElement& e : GetItems(QStringLiteral("Deleted")))
        if (ElementText(e) == uid) return true;
    return false;
}

QString CDeletedOutlinesDatabase::DeletedFilesPath(const QString& dataFolder) {
    return QDir(dataFolder).filePath(QString::fromUtf16(kDeletedFilesFileName));
}

bool CDeletedOutlinesDatabase::RecordDeletion(const QString& dataFolder, const QString& uid) {
    const QString path = DeletedFilesPath(dataFolder);
    CDeletedOutlinesDatabase db;
    if (!db.Open(path, 0)) {
        // A missing file simply starts a fresh list; an existing unreadable one must first be
        // copied aside, or nothing is written.
        if (QFileInfo::exists(path) && !storage_detail::KeepUnreadableCopy(path)) return false;
        db.InitNew();
    }
    db.AddDeleted(uid);
    return db.Save(path, 0);
}
