/*
 * Converts between an open outline and the exchange form, in both directions. FromOutline walks
 * the outline's nodes in preorder and copies each node's level, text, note, check mark and
 * picture, with line breaks turned into LF. BuildOutline does the reverse: it fills new records
 * with CR LF text and clamped levels, then builds the tree from them and sets the title and check
 * mode last.
 */
#include "interchange/ExchangeOutline.h"

#include <algorithm>

#include "model/OutlineMan.h"
#include "storage/COutlineDatabase.h"

namespace interchange {

QString WithLf(const QString& text) {
    // Text without a CR has nothing to change and is returned as it is.
    if (!text.contains(QLatin1Char('\r'))) return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            // A CR LF pair skips its LF so it yields one LF: "a\r\nb" and "a\rb" both become
            // "a\nb".
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            out += QLatin1Char('\n');
        } else {
            out += c;
        }
    }
    return out;
}

QString WithCrLf(const QString& text) {
    // Normalizing first keeps an existing CR LF from turning into CR CR LF.
    const QString lf = WithLf(text);
    if (!lf.contains(QLatin1Char('\n'))) return lf;
    QString out;
    // The reserve guesses about one line break per 16 characters.
    out.reserve(lf.size() + lf.size() / 16 + 1);
    for (const QChar c : lf) {
        if (c == u'\n') out += QLatin1Char('\r');
        out += c;
    }
    return out;
}

ExchangeOutline FromOutline(COutlineMan& outline) {
    ExchangeOutline out;
    outline.GetTitle(out.title);
    out.checkboxes = outline.GetValidCheckMode() != CheckMode::HideCheckboxes;
    out.items.reserve(static_cast<size_t>(outline.GetCount()));
    // Preorder gives the items in document order, so each item's level alone fixes its place.
    for (const COutlineNode* n = outline.GetFirstChild(nullptr); n; n = outline.GetNextInPreorder(n)) {
        ExchangeItem item;
        item.level = n->item.level;
        item.text = WithLf(n->item.GetText());
        item.note = WithLf(n->item.note);
        item.checked = n->item.checked;
        item.picture = n->item.GetDrawing();
        out.items.push_back(std::move(item));
    }
    return out;
}

bool BuildOutline(const ExchangeOutline& source, COutlineMan& out, BuildReport* report,
                  const std::function<QString(const QString&)>& pictureName) {
    out.InitNew(false);
    COutlineRecordset* records = out.GetDatabase()->GetRecords();
    // The count is capped at 2^30 so it fits the int that Reserve takes.
    records->Reserve(static_cast<int>(std::min<size_t>(source.items.size(), 1u << 30)));
    int flattened = 0;
    for (const ExchangeItem& item : source.items) {
        COutlineRecord* record = records->AddNew();
        // When a record cannot be made, the partly filled outline is cleared before false is
        // returned.
        if (!record) {
            out.Clear();
            return false;
        }
        // The item is counted before clamping: a level above kMaxLevel is stored at kMaxLevel, and
        // a negative level is stored at 0.
        if (item.level > COutlineItem::kMaxLevel) ++flattened;
        record->indent = static_cast<uint8_t>(std::clamp(item.level, 0, COutlineItem::kMaxLevel));
        record->checked = item.checked;
        record->text = WithCrLf(item.text);
        record->note = WithCrLf(item.note);
        if (!item.picture.isEmpty()) {
            const QString name = pictureName ? pictureName(item.picture) : QString();
            if (!name.isEmpty()) {
                record->drawing = name;
            } else {
                // A picture that is not among the user's pictures stays as its link, so
                // nothing the file held is dropped unseen.
                const QString link = QStringLiteral("![](%1)").arg(item.picture);
                record->note = record->note.isEmpty() ? link : record->note + QStringLiteral("\r\n") + link;
            }
        }
    }
    // The items' levels are repaired as a file's are: none deeper than one below the
    // item before it.
    out.BuildTree();
    out.SetTitle(source.title);
    out.SetCheckMode(source.checkboxes ? CheckMode::ShowCheckboxes : CheckMode::HideCheckboxes);
    if (report) report->flattened = flattened;
    return true;
}

}  // namespace interchange
