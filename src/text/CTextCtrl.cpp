/*
 * Stores an item's text as a vector of CTextLine, one per hard line, split at CR (a CR LF counts
 * as one break) and joined again with CR LF. SetText, TakeText, InsertText, DeleteRange and
 * InsertLine mark the lines they touch dirty, and removals set linesRemoved_; WrapDirty then
 * rewraps only dirty lines and recounts rows. The row calls (RowToLine, GetRow, the position
 * conversions, IsValidRowPos) depend on that count and those rows being current. Find searches
 * line by line, upper-casing the line text with SearchUpper when case is ignored.
 */
#include "text/CTextCtrl.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <iterator>
#include <string_view>

#include <QChar>

#include "text/CTextFont.h"

namespace {

// Only CR breaks a line; a LF is skipped only right after a CR, so a lone LF stays in the line's
// text.
constexpr char16_t kCR = 13;
constexpr char16_t kLF = 10;

std::u16string_view View(QStringView s) { return {s.utf16(), size_t(s.size())}; }

}  // namespace

// Starts with one empty line, so position {0, 0} is valid for InsertText.
CTextCtrl::CTextCtrl() { lines_.emplace_back(); }

void CTextCtrl::SetText(QStringView text) {
    // Like Clear(), but an item that had a line or two keeps its vector block: loading a
    // document sets the text of every freshly made item.
    lines_.clear();
    if (lines_.capacity() > 4) lines_.shrink_to_fit();
    // A row count of 0 makes the next WrapDirty wrap every line.
    rowCount_ = 0;
    linesRemoved_ = false;
    // The empty first line gives InsertText a valid {0, 0} to insert at.
    InsertLine(nullptr, 0, -1);
    InsertText(0, 0, text);
}

void CTextCtrl::TakeText(QString& text) {
    // A text that another string shares cannot be given up piece by piece.
    if (!text.isDetached()) {
        // SetText copies the shared text; assigning an empty QString then drops this holder's
        // reference.
        SetText(text);
        text = QString();
        return;
    }
    lines_.clear();
    if (lines_.capacity() > 4) lines_.shrink_to_fit();
    rowCount_ = 0;
    linesRemoved_ = false;
    // From the end backwards: each line taken is cut off the text, and every megabyte or so
    // cut off goes back to the system, so the text and its lines together stay about the
    // size of one of them.
    constexpr qsizetype kPiece = qsizetype(1) << 20;
    // squeezedAt is the size at the last squeeze; giveBack squeezes once at least kPiece
    // characters have been cut since.
    qsizetype squeezedAt = text.size();
    const auto giveBack = [&] {
        if (squeezedAt - text.size() >= kPiece) {
            text.squeeze();
            squeezedAt = text.size();
        }
    };
    std::vector<CTextLine> reversed;
    for (qsizetype end = text.size();;) {
        // Each pass takes the line after the last CR before end: for "a\r\nb", end 4 gives cr 1
        // and start 3 (the LF skipped), line "b"; then end 1 gives cr -1 and line "a".
        const qsizetype cr = end > 0 ? text.lastIndexOf(QChar(kCR), end - 1) : -1;
        qsizetype start = cr + 1;
        if (cr >= 0 && start < end && text.at(start) == QChar(kLF)) ++start;
        CTextLine& line = reversed.emplace_back();
        const qsizetype n = end - start;
        // A line of up to kPiece characters is inserted whole and then cut off the text; a shorter
        // Length afterwards means the insert could not allocate.
        if (n > 0 && n <= kPiece) {
            line.Insert(0, reinterpret_cast<const char16_t*>(text.utf16()) + start, int32_t(n));
            if (line.Length() != n) throw std::bad_alloc();
            text.truncate(start);
        } else if (n > 0) {
            // A longer line gets its full length at once and is filled back to front in kPiece
            // pieces, each cut off the text right after its copy.
            char16_t* out = line.SetLengthForWriting(int32_t(n));
            if (out == nullptr) throw std::bad_alloc();
            for (qsizetype to = end; to > start;) {
                const qsizetype from = std::max(start, to - kPiece);
                std::memcpy(out + (from - start), text.utf16() + from, size_t(to - from) * 2);
                text.truncate(from);
                to = from;
                giveBack();
            }
        }
        // Every line starts dirty so the next wrap measures it.
        line.SetDirty(true);
        giveBack();
        // With no CR left the first line has been taken; an empty text yields one empty line.
        if (cr < 0) break;
        // Truncating at cr drops the break itself (CR and any LF) along with the line.
        text.truncate(cr);
        end = cr;
    }
    text = QString();
    lines_.reserve(reversed.size());
    // Lines were collected last first, so they are moved in from the back of reversed.
    for (auto it = reversed.rbegin(); it != reversed.rend(); ++it) lines_.push_back(std::move(*it));
}

QString CTextCtrl::GetText() const {
    // An empty control gives a null QString without going through GetRangeText.
    if (IsEmpty()) return {};
    return GetRangeText({0, 0}, EndPos());
}

bool CTextCtrl::IsEmpty() const {
    // Both no lines at all (after Clear) and a single empty line count as empty.
    return lines_.empty() || (lines_.size() == 1 && lines_[0].Length() == 0);
}

void CTextCtrl::Clear() {
    lines_.clear();
    // Unlike SetText, Clear leaves no line at all; every position is then invalid until a line is
    // inserted.
    lines_.shrink_to_fit();
    rowCount_ = 0;
    linesRemoved_ = false;
}

int32_t CTextCtrl::InsertLine(const char16_t* text, int32_t length, int32_t index) {
    // A null text gives an empty line; a negative length reads up to a terminating NUL.
    if (text == nullptr)
        length = 0;
    else if (length < 0)
        length = int32_t(std::char_traits<char16_t>::length(text));
    // An index out of range appends; the index actually used is returned.
    if (index < 0 || index > LineCount()) index = LineCount();
    auto it = lines_.emplace(lines_.begin() + index, text, length);
    it->SetDirty(true);
    return index;
}

void CTextCtrl::RemoveLine(int32_t index) {
    if (index < 0 || index >= LineCount()) return;
    lines_.erase(lines_.begin() + index);
    // linesRemoved_ makes the next WrapDirty recount rows even when no remaining line is dirty.
    linesRemoved_ = true;
}

int32_t CTextCtrl::LineLength(int32_t line) const {
    const CTextLine* l = Line(line);
    return l ? l->Length() : 0;
}

const char16_t* CTextCtrl::LineText(int32_t line) const {
    const CTextLine* l = Line(line);
    return l ? l->Text() : nullptr;
}

const CTextLine* CTextCtrl::Line(int32_t line) const {
    if (line < 0 || line >= LineCount()) return nullptr;
    return &lines_[size_t(line)];
}

void CTextCtrl::MarkDirty(CTextLine& line) { line.SetDirty(true); }

bool CTextCtrl::InsertText(int32_t line, int32_t ch, QStringView text, TextPos* end) {
    // ch may equal the line's length, which inserts at its end.
    if (!IsValidTextPos({ch, line})) return false;
    if (text.isEmpty()) {
        if (end) *end = {ch, line};
        return true;
    }
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();

    // Pieces after the first CR become new lines; they are built aside and put in with
    // one vector insert, so a paste of many lines does not shift the vector per line.
    std::vector<CTextLine> added;
    qsizetype pieceStart = 0;
    qsizetype firstEnd = -1;
    // Each CR closes a piece and i == n closes the last: for "x\r\ny", firstEnd is 1 and added
    // holds "y"; a lone "\r" gives firstEnd 0 and one empty added line.
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && p[i] != kCR) continue;
        if (firstEnd < 0)
            firstEnd = i;
        else
            added.emplace_back(p + pieceStart, int32_t(i - pieceStart));
        // A LF right after a CR is skipped with it, so CR LF makes one break.
        if (i < n && i + 1 < n && p[i + 1] == kLF) ++i;
        pieceStart = i + 1;
    }

    CTextLine& first = lines_[size_t(line)];
    const int32_t tailLength = first.Length() - ch;
    // A line without a break keeps its tail where it is; otherwise the tail moves to the
    // last new line.
    if (added.empty()) {
        first.Insert(ch, p, int32_t(firstEnd));
        MarkDirty(first);
        if (end) *end = {ch + int32_t(firstEnd), line};
        return true;
    }
    // The tail after ch moves to the end of the last new line: inserting "x\r\ny" at ch 2 of
    // "abcd" leaves "abx" and "ycd", with end {1, line + 1}.
    CTextLine& last = added.back();
    const int32_t lastLength = last.Length();
    // The tail is appended before it is removed, while first.Text() still holds it.
    if (tailLength > 0) {
        last.Append(first.Text() + ch, tailLength);
        first.Remove(ch, tailLength);
    }
    first.Insert(ch, p, int32_t(firstEnd));
    MarkDirty(first);
    for (CTextLine& l : added) MarkDirty(l);
    const int32_t lastIndex = line + int32_t(added.size());
    // Inserted last: the insert may reallocate lines_, after which the first reference would no
    // longer be valid.
    lines_.insert(lines_.begin() + line + 1, std::make_move_iterator(added.begin()),
                  std::make_move_iterator(added.end()));
    if (end) *end = {lastLength, lastIndex};
    return true;
}

bool CTextCtrl::DeleteRange(TextPos from, TextPos to) {
    if (!IsValidTextPos(from) || !IsValidTextPos(to) || to < from) return false;
    if (from == to) return true;
    CTextLine& first = lines_[size_t(from.line)];
    if (from.line == to.line) {
        first.Remove(from.ch, to.ch - from.ch);
        MarkDirty(first);
        return true;
    }
    // The part of last after to.ch is appended to first before the erase removes last.
    const CTextLine& last = lines_[size_t(to.line)];
    first.Remove(from.ch, first.Length() - from.ch);
    first.Append(last.Text() + to.ch, last.Length() - to.ch);
    MarkDirty(first);
    // Erases every line after from.line up to and including to.line.
    lines_.erase(lines_.begin() + from.line + 1, lines_.begin() + to.line + 1);
    linesRemoved_ = true;
    if (lines_.empty()) InsertLine(nullptr, 0, -1);
    return true;
}

QString CTextCtrl::GetRangeText(TextPos from, TextPos to) const {
    if (!IsValidTextPos(from) || !IsValidTextPos(to) || to < from) return {};
    const auto chars = [](const CTextLine& l, int32_t at) {
        return reinterpret_cast<const QChar*>(l.Text() + at);
    };
    const CTextLine& first = lines_[size_t(from.line)];
    if (from.line == to.line) return QString(chars(first, from.ch), to.ch - from.ch);
    // The size is computed first so out allocates once: lines "abc", "de", "fgh" from {1, 0} to
    // {2, 2} give 2 + 2 + 2 + 2 * 2 = 10 for "bc\r\nde\r\nfg".
    qsizetype size = first.Length() - from.ch + to.ch;
    for (int32_t l = from.line + 1; l < to.line; ++l) size += lines_[size_t(l)].Length();
    size += 2 * qsizetype(to.line - from.line);
    QString out;
    out.reserve(size);
    out.append(chars(first, from.ch), first.Length() - from.ch);
    for (int32_t l = from.line + 1; l <= to.line; ++l) {
        // Lines are joined with CR LF, the break that InsertText and TakeText split on.
        out.append(u"\r\n");
        const CTextLine& line = lines_[size_t(l)];
        out.append(chars(line, 0), l == to.line ? to.ch : line.Length());
    }
    return out;
}

TextPos CTextCtrl::EndPos() const {
    // TextPos holds ch first, then line.
    if (lines_.empty()) return {0, 0};
    return {lines_.back().Length(), LineCount() - 1};
}

int32_t CTextCtrl::WrapAll(platform::TextMeasurer& device, const CTextFont& font, int32_t width) {
    int32_t rows = 0;
    for (CTextLine& l : lines_) {
        l.Wrap(device, font, width);
        // Every line is rewrapped and cleaned, so rowCount_ is exact afterwards.
        l.SetDirty(false);
        rows += l.RowCount();
    }
    rowCount_ = rows;
    linesRemoved_ = false;
    return rowCount_;
}

int32_t CTextCtrl::WrapDirty(platform::TextMeasurer& device, const CTextFont& font, int32_t width) {
    // A row count of 0 follows SetText, TakeText or Clear, so every line is wrapped.
    if (rowCount_ <= 0) return WrapAll(device, font, width);
    bool any = linesRemoved_;
    for (CTextLine& l : lines_) {
        if (!l.IsDirty()) continue;
        l.Wrap(device, font, width);
        l.SetDirty(false);
        any = true;
    }
    // 0 here means no line was rewrapped and none removed, not that the text has no rows.
    if (!any) return 0;
    int32_t rows = 0;
    // Rows are summed over every line, since a rewrapped line may have gained or lost rows.
    for (const CTextLine& l : lines_) rows += l.RowCount();
    rowCount_ = rows;
    linesRemoved_ = false;
    return rowCount_;
}

int32_t CTextCtrl::DirtyLineCount() const {
    return int32_t(std::count_if(lines_.begin(), lines_.end(),
                                 [](const CTextLine& l) { return l.IsDirty(); }));
}

void CTextCtrl::RowToLine(int32_t row, int32_t* line, int32_t* rowInLine) const {
    int32_t l = 0;
    int32_t r = std::max(row, 0);
    for (; l < LineCount(); ++l) {
        const int32_t n = lines_[size_t(l)].RowCount();
        if (r < n) break;
        r -= n;
    }
    if (l >= LineCount()) r = 0;
    if (line) *line = l;
    if (rowInLine) *rowInLine = r;
}

bool CTextCtrl::GetRow(int32_t row, const char16_t** text, int32_t* length) const {
    if (text) *text = nullptr;
    if (length) *length = 0;
    if (row < 0) return false;
    int32_t l = 0, r = 0;
    RowToLine(row, &l, &r);
    if (l >= LineCount()) return false;
    const CTextLine& line = lines_[size_t(l)];
    const RowSegment seg = line.Row(r);
    if (length) *length = seg.length;
    // text points into the line's own storage; an empty row gives null text and length 0 but still
    // true.
    if (text && seg.length > 0) *text = line.Text() + seg.start;
    return true;
}

TextPos CTextCtrl::VisualToLogical(RowPos pos) const {
    int32_t l = 0, r = 0;
    RowToLine(pos.row, &l, &r);
    // A row past the last maps to the end of the text.
    if (l >= LineCount()) return EndPos();
    return {lines_[size_t(l)].RowToChar({pos.col, r}), l};
}

RowPos CTextCtrl::LogicalToVisual(TextPos pos) const {
    if (lines_.empty()) return {};
    // An out-of-range line is clamped; the rows of all earlier lines are added to the row within
    // the line.
    const int32_t line = std::clamp(pos.line, 0, LineCount() - 1);
    RowPos out = lines_[size_t(line)].CharToRow(pos.ch);
    for (int32_t l = 0; l < line; ++l) out.row += lines_[size_t(l)].RowCount();
    return out;
}

bool CTextCtrl::IsValidTextPos(TextPos pos) const {
    return pos.line >= 0 && pos.line < LineCount() && pos.ch >= 0 &&
           pos.ch <= lines_[size_t(pos.line)].Length();
}

bool CTextCtrl::IsValidRowPos(RowPos pos) const {
    // Relies on rowCount_ from the last wrap; col may equal the row's length.
    if (pos.row < 0 || pos.row >= rowCount_ || pos.col < 0) return false;
    int32_t l = 0, r = 0;
    RowToLine(pos.row, &l, &r);
    if (l >= LineCount()) return false;
    return pos.col <= lines_[size_t(l)].Row(r).length;
}

bool CTextCtrl::Find(QStringView what, TextPos start, uint32_t flags, bool wrap,
                     TextPos* found) const {
    if (what.isEmpty() || lines_.empty()) return false;
    const bool matchCase = flags & kFindMatchCase;
    const bool wholeWord = flags & kFindWholeWord;
    // A negative start line starts at the top, a negative ch at the line's start.
    if (start.line < 0) start = {0, 0};
    start.ch = std::max(start.ch, 0);

    // Searches one line's run from..to; without kFindMatchCase only the line text goes through
    // SearchUpper, and what is searched for as given. No match crosses a line break.
    const auto searchIn = [&](int32_t line, int32_t from, int32_t to, bool fromEnd) -> int32_t {
        const QStringView text(lines_[size_t(line)].Text() + from, to - from);
        if (matchCase) return FindInString(text, what, wholeWord, fromEnd);
        return FindInString(SearchUpper(text), what, wholeWord, fromEnd);
    };

    if (!(flags & kFindUp)) {
        for (;;) {
            int32_t ch = start.ch;
            // The start line is searched from start.ch, later lines from 0; k is relative to the
            // run's start, hence ch + k.
            for (int32_t line = start.line; line < LineCount(); ++line, ch = 0) {
                const int32_t len = LineLength(line);
                if (ch >= len) continue;
                const int32_t k = searchIn(line, ch, len, false);
                if (k >= 0) {
                    if (found) *found = {ch + k, line};
                    return true;
                }
            }
            // With wrap, one more pass from the top; wrap is then cleared, so there are at most
            // two passes.
            if (!wrap) return false;
            wrap = false;
            start = {0, 0};
        }
    }

    // Upward: only what lies wholly before the start counts, the nearest first.
    if (start.line >= LineCount()) start = EndPos();
    for (;;) {
        int32_t limit = start.ch;
        for (int32_t line = start.line; line >= 0; --line) {
            if (line != start.line) limit = LineLength(line);
            // limit caps start.ch at the line's length; a match must end at or before it.
            limit = std::min(limit, LineLength(line));
            if (limit <= 0) continue;
            // fromEnd takes the last match in the run, the one nearest the start.
            const int32_t k = searchIn(line, 0, limit, true);
            if (k >= 0) {
                if (found) *found = {k, line};
                return true;
            }
        }
        if (!wrap) return false;
        wrap = false;
        start = EndPos();
    }
}

int32_t CTextCtrl::FindInString(QStringView text, QStringView what, bool wholeWord,
                                bool fromEnd) {
    const std::u16string_view t = View(text);
    const std::u16string_view w = View(what);
    if (w.empty() || w.size() > t.size()) return -1;
    // For a whole word, the characters just before and after the match must not be word
    // characters; the text's ends count as boundaries.
    const auto acceptable = [&](size_t k) {
        if (!wholeWord) return true;
        if (k > 0 && IsWordChar(t[k - 1])) return false;
        const size_t after = k + w.size();
        return after >= t.size() || !IsWordChar(t[after]);
    };
    if (!fromEnd) {
        // Moves on by one after a rejected match, so overlapping candidates are tried.
        for (size_t k = t.find(w); k != t.npos; k = t.find(w, k + 1))
            if (acceptable(k)) return int32_t(k);
        return -1;
    }
    // rfind from k - 1 finds the next earlier candidate; k == 0 ends the scan, since k - 1 would
    // wrap around.
    for (size_t k = t.rfind(w); k != t.npos; k = k == 0 ? t.npos : t.rfind(w, k - 1))
        if (acceptable(k)) return int32_t(k);
    return -1;
}

QString CTextCtrl::SearchUpper(QStringView text) {
    // The output keeps the input's length, unit for unit, so an offset found in it is the same
    // offset in the line.
    QString out(text.size(), Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (c < 0x80) {
            // ASCII a to z become upper case by subtracting 32.
            o[i] = (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
            const char32_t u = QChar::toUpper(QChar::surrogateToUcs4(c, p[i + 1]));
            // A pair is replaced only when its upper case also needs a pair; otherwise it is kept
            // as is so the length does not change.
            if (QChar::requiresSurrogates(u)) {
                o[i] = QChar::highSurrogate(u);
                o[i + 1] = QChar::lowSurrogate(u);
            } else {
                o[i] = c;
                o[i + 1] = p[i + 1];
            }
            ++i;
        } else {
            const char32_t u = QChar::toUpper(char32_t(c));
            // A character whose upper case would need a pair is kept unchanged; a lone surrogate
            // also ends up here.
            o[i] = QChar::requiresSurrogates(u) ? c : char16_t(u);
        }
    }
    return out;
}

bool CTextCtrl::IsWordChar(char16_t ch) {
    if (ch < 0x80)
        return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') ||
               (ch >= u'0' && ch <= u'9') || ch == u'_';
    // Surrogate halves never count, so a letter outside the BMP acts as a word boundary.
    if (QChar::isSurrogate(ch)) return false;
    // Marks count, so a combining accent does not split a word.
    return QChar::isLetterOrNumber(char32_t(ch)) || QChar::isMark(char32_t(ch));
}

size_t CTextCtrl::HeapBytes() const {
    // The vector's whole capacity counts, plus each line's own heap bytes.
    size_t bytes = lines_.capacity() * sizeof(CTextLine);
    for (const CTextLine& l : lines_) bytes += l.HeapBytes();
    return bytes;
}
