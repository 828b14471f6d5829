/*
 * Moves an outline item's fields between the item and its storage record. LoadFromRecord copies
 * them in and then empties the record's text and note, and StoreToRecord copies them back before a
 * write. The drawing calls keep the record's drawing name and the item's drawing size in step.
 */
#include "model/OutlineItem.h"

#include "storage/COutlineDatabase.h"

void COutlineItem::LoadFromRecord() {
    if (!record) return;
    id = record->id;
    // An Indent of 12 reads as 0 here, not 9 as SetLevel would give.
    level = record->indent <= kMaxLevel ? record->indent : 0;
    checked = record->checked;
    expanded = record->expanded;
    if (!record->drawing.isEmpty()) {
        drawingWidth = kDrawingSize;
        drawingHeight = kDrawingSize;
    }
    text.TakeText(record->text);
    if (!record->note.isEmpty()) note = record->note;
    ReleaseRecordText();
}

void COutlineItem::ReleaseRecordText() {
    if (!record) return;
    record->text = QString();
    if (!record->note.isEmpty()) record->note = QString();
}

void COutlineItem::StoreToRecord() {
    if (!record) return;
    record->id = id;
    record->indent = level;
    record->checked = checked;
    record->expanded = expanded;
    record->text = text.GetText();
    record->note = note;
}

QString COutlineItem::GetDrawing() const { return record ? record->drawing : QString(); }

void COutlineItem::SetDrawing(const QString& name) {
    if (record) record->drawing = name;
    if (!name.isEmpty()) {
        drawingWidth = kDrawingSize;
        drawingHeight = kDrawingSize;
    }
}

void COutlineItem::ClearDrawing() {
    if (record) record->drawing = QString();
    // HasDrawing tests drawingWidth, so zeroing it makes the item report no drawing.
    drawingWidth = 0;
    drawingHeight = 0;
}
