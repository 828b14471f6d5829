#pragma once
// The outline's own document store: the outline document format with a recordset that
// can drop a record in constant time. Between two writes the order of the recordset does
// not matter (StoreTree rebuilds it from the tree before every write), so a removed
// record swaps places with the last one instead of closing a gap; each record's index is
// kept equal to its position so the record can be found without a search.

#include <memory>
#include <vector>

#include "storage/COutlineDatabase.h"

class ModelRecordset : public COutlineRecordset {
public:
    // Deletes record, which must be held here; false (nothing deleted) when it is not.
    bool RemoveRecord(COutlineRecord* record);
    // Starts a new order of the records, with room for n: each record held here is
    // re-appended by AppendInOrder, and EndReorder closes the new order.
    void BeginReorder(int n);
    // Re-appends a record held here at the next position of the new order; a record not
    // held here (or appended before) is left where it is.
    void AppendInOrder(COutlineRecord* record);
    // Records not re-appended follow the new order, in their old order, so none is lost.
    void EndReorder();

private:
    // Where a held record sits in the old order: its index when that still matches,
    // else found by a search; -1 when it is not there.
    int OldPosition(const COutlineRecord* record) const;

    std::vector<std::unique_ptr<CDBRecord>> old_;  // the old order during a reorder
};

class ModelDatabase : public COutlineDatabase {
public:
    ModelDatabase();
    std::unique_ptr<CDBRecordset> CreateRecordset() override;
    ModelRecordset* Records() const { return static_cast<ModelRecordset*>(GetRecordset()); }
};
