#include "model/ModelDatabase.h"

bool ModelRecordset::RemoveRecord(COutlineRecord* record) {
    const int n = GetCount();
    int i = record ? record->index : -1;
    if (i < 0 || i >= n || records_[static_cast<size_t>(i)].get() != record) {
        // A record whose index was not kept (added by someone else): find it once and
        // carry on in constant time from then on.
        i = -1;
        for (int k = 0; k < n; ++k)
            if (records_[static_cast<size_t>(k)].get() == record) { i = k; break; }
        if (i < 0) return false;
    }
    if (i != n - 1) {
        records_[static_cast<size_t>(i)] = std::move(records_.back());
        records_[static_cast<size_t>(i)]->index = i;
    }
    records_.pop_back();
    return true;
}

void ModelRecordset::BeginReorder(int n) {
    EndReorder();
    old_ = std::move(records_);
    records_.clear();
    Reserve(n);
}

int ModelRecordset::OldPosition(const COutlineRecord* record) const {
    const int n = static_cast<int>(old_.size());
    const int i = record->index;
    if (i >= 0 && i < n && old_[static_cast<size_t>(i)].get() == record) return i;
    for (int k = 0; k < n; ++k)
        if (old_[static_cast<size_t>(k)].get() == record) return k;
    return -1;
}

void ModelRecordset::AppendInOrder(COutlineRecord* record) {
    const int from = record ? OldPosition(record) : -1;
    if (from < 0) return;
    record->index = GetCount();
    Append(std::move(old_[static_cast<size_t>(from)]));
}

void ModelRecordset::EndReorder() {
    for (std::unique_ptr<CDBRecord>& r : old_) {
        if (!r) continue;
        r->index = GetCount();
        Append(std::move(r));
    }
    std::vector<std::unique_ptr<CDBRecord>>().swap(old_);
}

ModelDatabase::ModelDatabase() {
    // The base constructor made its recordset before this class existed; replace the
    // (still empty) one with ours.
    recordset_ = std::make_unique<ModelRecordset>();
}

std::unique_ptr<CDBRecordset> ModelDatabase::CreateRecordset() { return std::make_unique<ModelRecordset>(); }
