// The outline's recordset: constant-time removal and the new order a save gives it.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/ModelDatabase.h"

namespace {

std::string TextsOf(const ModelRecordset& rs) {
    std::string out;
    for (int i = 0; i < rs.GetCount(); ++i) {
        const COutlineRecord* r = rs.GetAt(i);
        out += r->text.toStdString();
        if (r->index != i) out += "@" + std::to_string(r->index);
        out += ' ';
    }
    return out;
}

COutlineRecord* Add(ModelRecordset& rs, const char* text) {
    COutlineRecord* r = rs.AddNew();
    r->text = QString::fromLatin1(text);
    return r;
}

TEST(ModelRecordset, RemovingMovesTheLastRecordIntoTheGap) {
    ModelRecordset rs;
    COutlineRecord* a = Add(rs, "a");
    Add(rs, "b");
    COutlineRecord* c = Add(rs, "c");
    EXPECT_TRUE(rs.RemoveRecord(a));
    EXPECT_EQ(TextsOf(rs), "c b ");
    EXPECT_TRUE(rs.RemoveRecord(c)) << "the record that moved is found by its new index";
    EXPECT_EQ(TextsOf(rs), "b ");
    COutlineRecord other;
    EXPECT_FALSE(rs.RemoveRecord(&other));
    EXPECT_FALSE(rs.RemoveRecord(nullptr));
    EXPECT_EQ(TextsOf(rs), "b ");
}

TEST(ModelRecordset, ReorderKeepsEveryRecordOnceWithItsPosition) {
    ModelRecordset rs;
    COutlineRecord* a = Add(rs, "a");
    COutlineRecord* b = Add(rs, "b");
    Add(rs, "c");
    COutlineRecord* d = Add(rs, "d");
    COutlineRecord stranger;
    stranger.index = 1;

    rs.BeginReorder(4);
    rs.AppendInOrder(d);
    rs.AppendInOrder(b);
    rs.AppendInOrder(d);          // twice: the second is ignored
    rs.AppendInOrder(&stranger);  // not held here, though its index names a position
    rs.EndReorder();
    EXPECT_EQ(TextsOf(rs), "d b a c ") << "records not re-appended follow, in their old order";

    // The order of a save: every record, named by its item (the recordset is being
    // rebuilt meanwhile, so the records are not read back from it).
    std::vector<COutlineRecord*> reversed;
    for (int i = rs.GetCount() - 1; i >= 0; --i) reversed.push_back(rs.GetAt(i));
    rs.BeginReorder(4);
    for (COutlineRecord* r : reversed) rs.AppendInOrder(r);
    rs.EndReorder();
    EXPECT_EQ(TextsOf(rs), "c a b d ");
    EXPECT_TRUE(rs.RemoveRecord(a));
    EXPECT_EQ(TextsOf(rs), "c d b ");
}

}  // namespace
