#pragma once
// An outline on its way to or from another program's format: the title and the items in
// order, each with its depth, text, note, check mark and picture. Readers of other formats
// fill one and the outline is built from it; writers are handed one made from an outline.
// Line breaks inside texts and notes are a single LF here; the outline keeps CR LF.

#include <functional>
#include <vector>

#include <QString>

class COutlineMan;

namespace interchange {

struct ExchangeItem {
    int level = 0;      // depth, top level 0; any depth (the outline keeps 0..9)
    QString text;
    QString note;
    bool checked = false;
    QString picture;    // a picture file name (from an outline) or a link (from a file)
    bool operator==(const ExchangeItem&) const = default;
};

struct ExchangeOutline {
    QString title;
    std::vector<ExchangeItem> items;
    bool checkboxes = false;  // the items show check boxes
};

// The outline's title, items and check boxes as an exchange outline; pictures are the
// items' picture file names.
ExchangeOutline FromOutline(COutlineMan& outline);

// What Build did with the items beyond the outline's depth.
struct BuildReport {
    int flattened = 0;  // items deeper than the deepest level, placed at that level
};

// Makes out a new outline (not yet saved) holding the items: records filled and the tree
// built from them, as an outline file's items are. Items deeper than the deepest level
// are placed at it, beside the deeper ones' ancestor at that level. pictureName turns an
// item's picture into a picture file name of the user's picture folder, or empty when it
// names none (the link then stays visible at the end of the note). Returns false when
// the records could not be made.
bool BuildOutline(const ExchangeOutline& source, COutlineMan& out, BuildReport* report = nullptr,
                  const std::function<QString(const QString&)>& pictureName = {});

// Text with every line break (CR LF, CR, LF) as a single LF, and back as CR LF.
QString WithLf(const QString& text);
QString WithCrLf(const QString& text);

}  // namespace interchange
