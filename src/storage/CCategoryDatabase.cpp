/*
 * Keeps the category list in memory and reads and writes it as an XML category file in the user's
 * data folder. CCategoryList owns its items and searches them one by one. CCategoryDatabase moves
 * CCategoryRecord rows between the XML items and its recordset. LoadCategories and SaveCategories
 * copy between the file and a CCategoryList, and the list always starts with the unfiled category.
 */
#include "storage/CCategoryDatabase.h"

#include <cstring>

#include <QDir>
#include <QFileInfo>
#include <pugixml.hpp>

#include "storage/UnreadableFile.h"

namespace {
const QString kVersionPath = QStringLiteral("//OrvelleCategories/Version");
const QString kCategoriesPath = QStringLiteral("//OrvelleCategories/Categories");
}  // namespace

// ---------------------------------------------------------------------------------------
// CCategoryList

CCategoryItem* CCategoryList::GetAt(int i) const {
    if (i < 0 || i >= GetCount()) return nullptr;
    return items_[static_cast<size_t>(i)].get();
}

// No check for a duplicate uid or name is made here; LoadCategories skips repeated names itself.
CCategoryItem* CCategoryList::Add(const OutlineUID& uid, const QString& name) {
    items_.push_back(std::make_unique<CCategoryItem>(uid, name));
    return items_.back().get();
}

// Returns the first item with that exact name, or null.
CCategoryItem* CCategoryList::FindByName(const QString& name) const {
    for (const auto& item : items_)
        if (item->name == name) return item.get();
    return nullptr;
}

CCategoryItem* CCategoryList::FindByUID(const OutlineUID& uid) const {
    for (const auto& item : items_)
        if (item->uid == uid) return item.get();
    return nullptr;
}

int CCategoryList::IndexOf(const CCategoryItem* item) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == item) return static_cast<int>(i);
    return -1;
}

// Removes the item only if this list owns it; false for an item not in the list.
bool CCategoryList::Remove(CCategoryItem* item) {
    const int i = IndexOf(item);
    if (i < 0) return false;
    RemoveAt(i);
    return true;
}

void CCategoryList::RemoveAt(int i) {
    if (i < 0 || i >= GetCount()) return;
    items_.erase(items_.begin() + i);
}

void CCategoryList::RemoveAll() { items_.clear(); }

// Leaves exactly one item, the unfiled category.
void CCategoryList::ResetToUnfiled() {
    RemoveAll();
    Add(kUnfiledCategoryUID, QString::fromUtf16(kUnfiledCategoryName));
}

// ---------------------------------------------------------------------------------------
// Records and store

void CCategoryRecord::Reset() {
    // A reset record gets a newly generated uid and an empty name.
    uid = GenerateUID();
    name.clear();
}

std::unique_ptr<CDBRecord> CCategoryRecordset::CreateRecord() {
    auto r = std::make_unique<CCategoryRecord>();
    r->Reset();
    return r;
}

CCategoryDatabase::CCategoryDatabase() { recordset_ = CCategoryDatabase::CreateRecordset(); }

CCategoryDatabase::~CCategoryDatabase() = default;

std::unique_ptr<CDBRecordset> CCategoryDatabase::CreateRecordset() { return std::make_unique<CCategoryRecordset>(); }

void CCategoryDatabase::Init() { InitNew(); }

void CCategoryDatabase::InitNew() {
    SetText(kVersionPath, QStringLiteral("1"));
    SetText(kCategoriesPath, QString());
}

QString CCategoryDatabase::DocumentElementName() const { return QStringLiteral("OrvelleCategories"); }

// The recordset is emptied first, so a second read replaces the rows and does not add to them. A
// uid that does not parse as hex becomes the default OutlineUID, and the row is still kept.
bool CCategoryDatabase::ReadRecords() {
    CCategoryRecordset* records = GetRecords();
    if (!records) return false;
    records->RemoveAll();
    const QString uidName = QStringLiteral("UID");
    const QString nameName = QStringLiteral("Name");
    for (const CDBElement& item : GetItems(QStringLiteral("Item"))) {
        CCategoryRecord* r = records->AddNew();
        if (!r) return false;
        QString text;
        GetChildText(item, uidName, text);
        if (!HexToUID(text.trimmed(), r->uid)) r->uid = OutlineUID{};
        GetChildText(item, nameName, r->name);
    }
    return true;
}

bool CCategoryDatabase::WriteRecords() {
    // When the categories element is missing it is made through SetText and looked up again. If it
    // still cannot be found, nothing is written.
    CDBElement categories = SelectElement(kCategoriesPath);
    if (!categories) {
        SetText(kCategoriesPath, QString());
        categories = SelectElement(kCategoriesPath);
        if (!categories) return false;
    }
    // The old children are removed, so the file holds exactly the recordset's rows, in recordset
    // order.
    RemoveChildren(categories);
    const CCategoryRecordset* records = GetRecords();
    for (int i = 0; records && i < records->GetCount(); ++i) {
        const CCategoryRecord* r = records->GetAt(i);
        const CDBElement item = AddChild(categories, QStringLiteral("Item"), QString());
        AddChild(item, QStringLiteral("UID"), UIDToHex(r->uid));
        AddChild(item, QStringLiteral("Name"), r->name);
    }
    return true;
}

QString CCategoryDatabase::CategoriesPath(const QString& dataFolder) {
    return QDir(dataFolder).filePath(QString::fromUtf16(kCategoriesFileName));
}

bool CCategoryDatabase::LoadCategories(const QString& dataFolder, CCategoryList& list) {
    // The unfiled entry goes in first, so the list holds it even when reading fails.
    list.ResetToUnfiled();
    const QString path = CategoriesPath(dataFolder);
    CCategoryDatabase db;
    // A missing file is a fresh start and returns true. A file that exists but cannot be opened
    // returns false.
    if (!db.Open(path, 1)) return !QFileInfo::exists(path);
    const CCategoryRecordset* records = db.GetRecords();
    for (int i = 0; i < records->GetCount(); ++i) {
        const CCategoryRecord* r = records->GetAt(i);
        // A name already in the list is skipped, so a stored unfiled entry or a repeated name is
        // added only once.
        if (!list.FindByName(r->name)) list.Add(r->uid, r->name);
    }
    return true;
}

bool CCategoryDatabase::SaveCategories(const QString& dataFolder, const CCategoryList& list) {
    const QString path = CategoriesPath(dataFolder);
    if (QFileInfo::exists(path)) {
        CCategoryDatabase probe;
        // An existing file that cannot be opened is kept as a copy before being overwritten. If
        // making that copy fails too, nothing is written and false is returned.
        if (!probe.Open(path, 0) && !storage_detail::KeepUnreadableCopy(path)) return false;
    }
    CCategoryDatabase db;
    db.Init();
    CCategoryRecordset* records = db.GetRecords();
    for (int i = 0; i < list.GetCount(); ++i) {
        CCategoryRecord* r = records->AddNew();
        if (!r) return false;
        r->uid = list.GetAt(i)->uid;
        r->name = list.GetAt(i)->name;
    }
    // The new file is built from an empty document, so only the list's items end up in it.
    return db.Save(path, 1);
}
