/*
 * Searches outline files and window snapshots for query words, and runs that search over many
 * files on worker threads. Each word is upper-cased once in Prepare; file fields stay as UTF-8
 * bytes and are compared byte by byte for ASCII words, with an upper-cased UTF-16 copy made only
 * when bytes beyond ASCII could still match. SearchFile and SearchSnapshot walk the items in
 * order, rebuild each item's tree level to collect parent lines, and turn matches into Hits with
 * marks that MakeSnippet later cuts for display. LibrarySearch's workers share one State: they
 * claim files through an atomic counter and park results by file index under the mutex. Whichever
 * worker completes the next file in list order hands the batches on, so the order never depends on
 * thread timing.
 */
#include "library/LibrarySearch.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "config/DataFolders.h"
#include "library/FileNames.h"
#include "storage/OutlineTextScan.h"
#include "text/CTextCtrl.h"

namespace librarysearch {

Query Query::Parse(const QString& text) {
    Query q;
    // Splitting on runs of white space with SkipEmptyParts drops leading and trailing blanks, so "
    // a  b " gives two words and an all-blank text gives none.
    q.words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    return q;
}

namespace {

// --- comparing without regard to case --------------------------------------------------

// ASCII bytes upper-cased; every other byte as it is.
constexpr std::array<unsigned char, 256> kUpper = [] {
    std::array<unsigned char, 256> t{};
    for (int i = 0; i < 256; ++i) t[size_t(i)] = static_cast<unsigned char>(i >= 'a' && i <= 'z' ? i - 32 : i);
    return t;
}();

// The few characters beyond ASCII that upper-case into ASCII (the dotless i, the long s),
// in UTF-8: a text holding one may match an ASCII word although its bytes do not.
const std::vector<std::string>& FoldingIntoAscii() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> l;
        // The static makes this scan of the Basic Multilingual Plane run once, on first use, even
        // with several workers calling; surrogate codes are skipped because they are not
        // characters on their own.
        for (char32_t c = 0x80; c < 0x10000; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF) continue;
            if (QChar::toUpper(c) < 0x80) l.push_back(QString(QChar(char16_t(c))).toUtf8().toStdString());
        }
        return l;
    }();
    return list;
}

struct Word {
    QString folded;     // upper-cased as Find upper-cases
    std::string ascii;  // the same bytes, when the word is ASCII alone
    bool isAscii = false;
};

std::vector<Word> Prepare(const Query& query) {
    std::vector<Word> words;
    for (const QString& w : query.words) {
        Word word;
        word.folded = CTextCtrl::SearchUpper(w);
        // isAscii is judged on the word as typed; only then is its upper-cased form stored as
        // bytes for ContainsAscii.
        word.isAscii = std::all_of(w.begin(), w.end(), [](QChar c) { return c.unicode() < 0x80; });
        if (word.isAscii) word.ascii = word.folded.toLatin1().toStdString();
        words.push_back(std::move(word));
    }
    return words;
}

bool ContainsAscii(std::string_view text, const std::string& word) {
    const size_t m = word.size();
    // An empty word is found in any text; a word longer than the text never is.
    if (m == 0 || m > text.size()) return m == 0;
    const auto* t = reinterpret_cast<const unsigned char*>(text.data());
    const auto* w = reinterpret_cast<const unsigned char*>(word.data());
    const unsigned char first = w[0];
    // last is the final start that leaves room for the whole word: a 5-byte text and a 2-byte word
    // give starts 0 to 3.
    const size_t last = text.size() - m;
    for (size_t i = 0; i <= last; ++i) {
        // Only the text side goes through kUpper, since the word was already upper-cased in
        // Prepare.
        if (kUpper[t[i]] != first) continue;
        size_t k = 1;
        while (k < m && kUpper[t[i + k]] == w[k]) ++k;
        if (k == m) return true;
    }
    return false;
}

// One field of an item, as read from a file; its UTF-16 form is made only when needed.
struct Utf8Field {
    explicit Utf8Field(std::string_view b) : bytes(b) {}
    std::string_view bytes;
    std::optional<QString> folded;
    int nonAscii = -1;  // unknown, 0 or 1

    // Converted and upper-cased at most once per field, then reused for every word that needs it.
    const QString& Folded() {
        if (!folded) folded = CTextCtrl::SearchUpper(QString::fromUtf8(bytes.data(), qsizetype(bytes.size())));
        return *folded;
    }
    bool HasNonAscii() {
        if (nonAscii < 0)
            nonAscii = std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
        return nonAscii != 0;
    }
    bool Contains(const Word& w) {
        // An empty field holds only the empty word.
        if (bytes.empty()) return w.folded.isEmpty();
        if (w.isAscii) {
            if (ContainsAscii(bytes, w.ascii)) return true;
            // A byte miss is final when the field is all ASCII, or when it holds none of the
            // characters that upper-case into ASCII; only otherwise does the UTF-16 comparison
            // run.
            if (!HasNonAscii()) return false;
            const bool folds = std::any_of(FoldingIntoAscii().begin(), FoldingIntoAscii().end(), [&](const std::string& s) {
                return bytes.find(s) != std::string_view::npos;
            });
            if (!folds) return false;
        }
        // Words with characters beyond ASCII always go through the upper-cased UTF-16 copy.
        return Folded().contains(w.folded);
    }
};

// Snapshot fields are already UTF-16, so they are upper-cased on each call, without the byte
// shortcut.
bool FieldContains(const QString& text, const Word& w) { return CTextCtrl::SearchUpper(text).contains(w.folded); }

// Every place of every word in text, sorted; places that overlap are joined.
std::vector<Mark> MarksIn(const QString& text, const std::vector<Word>& words) {
    std::vector<Mark> marks;
    if (text.isEmpty()) return marks;
    const QString folded = CTextCtrl::SearchUpper(text);
    for (const Word& w : words) {
        // An empty folded word would match at every position, so it is skipped.
        if (w.folded.isEmpty()) continue;
        // The next search starts after the match, so overlapping places of one word are not all
        // found: "AAA" with the word "AA" yields only [0, 2).
        for (qsizetype at = folded.indexOf(w.folded); at >= 0; at = folded.indexOf(w.folded, at + w.folded.size()))
            marks.push_back({int(at), int(w.folded.size())});
    }
    std::sort(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) { return a.start < b.start; });
    std::vector<Mark> joined;
    for (const Mark& m : marks) {
        // Marks that touch or overlap merge: [0, 3) and [3, 5) become [0, 5); [0, 4) and [1, 3)
        // stay [0, 4).
        if (!joined.empty() && m.start <= joined.back().start + joined.back().length) {
            Mark& j = joined.back();
            j.length = std::max(j.start + j.length, m.start + m.length) - j.start;
        } else {
            joined.push_back(m);
        }
    }
    return joined;
}

// The text up to the first CR or LF, used as a parent's label; a text with no break is returned
// whole.
QString FirstLine(const QString& text) {
    qsizetype end = 0;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
    return text.left(end);
}

// The same for raw UTF-8; only the bytes before the break are converted.
QString FirstLine(std::string_view bytes) {
    size_t end = 0;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
    return QString::fromUtf8(bytes.data(), qsizetype(end));
}

QString ShownTitle(const QString& title, const QString& path) {
    // completeBaseName drops only the last suffix, so "a.b.orv" shows as "a.b".
    return title.isEmpty() ? QFileInfo(path).completeBaseName() : title;
}

// The level an item takes in the tree, as the outline builds it from the file: an indent
// deeper than the deepest level reads as the deepest, and an item is at most one level
// below the one before it.
int TreeLevel(int indent, int previousLevel) {
    // With a previous level of 1, indent 5 gives level 2, and indent 12 is read as 9 and then also
    // held to 2; the first item (previous -1) is always level 0.
    constexpr int kMaxLevel = 9;
    if (indent > kMaxLevel) indent = kMaxLevel;
    if (indent <= 0 || previousLevel < 0) return 0;
    return std::min(indent, previousLevel + 1);
}

Hit MakeHit(const LibraryFile& file, const QString& title, int item) {
    Hit hit;
    hit.path = file.path;
    hit.root = file.root;
    hit.title = ShownTitle(title, file.path);
    hit.item = item;
    return hit;
}

void AddTitleHit(const LibraryFile& file, const QString& title, const std::vector<Word>& words,
                 std::vector<Hit>& out) {
    // Item 0 marks the title hit; its marked text is the title itself.
    Hit hit = MakeHit(file, title, 0);
    hit.text = title;
    hit.textMarks = MarksIn(title, words);
    out.push_back(std::move(hit));
}

// Fills the marks of an item hit: the note only when a word was found in it.
void MarkItem(Hit& hit, const QString& note, const std::vector<Word>& words) {
    hit.textMarks = MarksIn(hit.text, words);
    std::vector<Mark> noteMarks = MarksIn(note, words);
    // No note marks means the item matched through its text alone, so the note stays out of the
    // hit.
    if (!noteMarks.empty()) {
        hit.note = note;
        hit.noteMarks = std::move(noteMarks);
    }
}

}  // namespace

bool SearchFile(const LibraryFile& file, const Query& query, std::vector<Hit>& out) {
    // One scanner per thread, reused for every file that thread reads, so concurrent workers never
    // share one.
    thread_local OutlineTextScan scan;
    // An unreadable file returns false before the query is looked at, so it is reported even for
    // an empty query.
    if (!scan.Read(file.path)) return false;
    const std::vector<Word> words = Prepare(query);
    // An empty query still reads the file and counts it as read, but finds no hits.
    if (words.empty()) return true;
    const QString title = QString::fromUtf8(scan.Title().data(), qsizetype(scan.Title().size()));
    {
        Utf8Field t{scan.Title()};
        if (std::all_of(words.begin(), words.end(), [&](const Word& w) { return t.Contains(w); }))
            AddTitleHit(file, title, words, out);
    }
    std::vector<std::string_view> parents;  // the last item of each level above
    int previous = -1;
    int number = 0;
    for (const OutlineTextScan::Item& item : scan.Items()) {
        ++number;
        const int level = TreeLevel(item.indent, previous);
        previous = level;
        // Cutting parents to the item's level drops the entries of deeper items already passed; at
        // level 2, the two entries left are the item's parent chain, outermost first.
        parents.resize(size_t(level));
        // New fields for each item, so the cached folds never carry over to the next item.
        Utf8Field text{item.text}, note{item.note};
        const bool hit =
            std::all_of(words.begin(), words.end(), [&](const Word& w) { return text.Contains(w) || note.Contains(w); });
        if (hit) {
            Hit h = MakeHit(file, title, number);
            for (std::string_view p : parents) h.parents << FirstLine(p);
            h.text = QString::fromUtf8(item.text.data(), qsizetype(item.text.size()));
            MarkItem(h, QString::fromUtf8(item.note.data(), qsizetype(item.note.size())), words);
            out.push_back(std::move(h));
        }
        // Pushed whether or not the item matched, so a deeper item that follows sees it as its
        // parent.
        parents.push_back(item.text);
    }
    return true;
}

void SearchSnapshot(const LibraryFile& file, const OutlineSnapshot& outline, const Query& query,
                    std::vector<Hit>& out) {
    const std::vector<Word> words = Prepare(query);
    if (words.empty()) return;
    if (std::all_of(words.begin(), words.end(), [&](const Word& w) { return FieldContains(outline.title, w); }))
        AddTitleHit(file, outline.title, words, out);
    // Pointers into outline.items, used only during this call.
    std::vector<const QString*> parents;
    int previous = -1;
    int number = 0;
    for (const OutlineSnapshot::Item& item : outline.items) {
        ++number;
        const int level = TreeLevel(item.level, previous);
        previous = level;
        parents.resize(size_t(level));
        const bool hit = std::all_of(words.begin(), words.end(), [&](const Word& w) {
            return FieldContains(item.text, w) || FieldContains(item.note, w);
        });
        if (hit) {
            Hit h = MakeHit(file, outline.title, number);
            for (const QString* p : parents) h.parents << FirstLine(*p);
            h.text = item.text;
            MarkItem(h, item.note, words);
            out.push_back(std::move(h));
        }
        parents.push_back(&item.text);
    }
}

// With the first mark at 100 and before = 30, the stretch starts at 70, moved forward to just
// after a blank if one lies before the mark. It ends at start + width or at the first mark's end,
// whichever is later, so the first mark is shown whole.
Snippet MakeSnippet(const QString& text, const std::vector<Mark>& marks, int before, int width) {
    const int size = int(text.size());
    int start = marks.empty() ? 0 : std::clamp(marks.front().start - before, 0, size);
    if (start > 0) {
        // Begin at a word: after the nearest blank, unless that is past the mark.
        const int limit = marks.front().start;
        int s = start;
        while (s < limit && !text[s - 1].isSpace()) ++s;
        // With no blank between start and the mark, the cut stays mid-word rather than starting at
        // the mark itself.
        if (s < limit) start = s;
    }
    int end = std::min(size, start + std::max(width, 1));
    if (!marks.empty()) end = std::max(end, std::min(size, marks.front().start + marks.front().length));
    // Taking one more unit keeps a surrogate pair whole at the end of the stretch.
    if (end > start && end < size && text[end - 1].isHighSurrogate()) ++end;
    Snippet out;
    // Where each character of the stretch lands in the shown text.
    std::vector<int> at(size_t(end - start) + 1, 0);
    if (start > 0) out.text += QChar(0x2026);
    for (int i = start; i < end; ++i) {
        at[size_t(i - start)] = int(out.text.size());
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            // A CR LF pair becomes a single " ↵ ", and both its units map to the same place, so
            // marks on either unit still line up.
            if (c == u'\r' && i + 1 < end && text[i + 1] == u'\n') at[size_t(++i - start)] = int(out.text.size());
            out.text += QStringLiteral(" \u21b5 ");
        } else {
            out.text += c;
        }
    }
    // The extra slot maps the end of the stretch, so a mark that reaches the end gets its right
    // edge.
    at[size_t(end - start)] = int(out.text.size());
    if (end < size) out.text += QChar(0x2026);
    for (const Mark& m : marks) {
        // Each mark is clipped to the stretch and moved through at; marks wholly outside are
        // dropped. Because a leading ellipsis comes first, a mark at start then lands at 1.
        const int from = std::max(m.start, start), to = std::min(m.start + m.length, end);
        if (from >= to) continue;
        out.marks.push_back({at[size_t(from - start)], at[size_t(to - start)] - at[size_t(from - start)]});
    }
    return out;
}

std::vector<LibraryFile> ListLibraryFiles(const QString& dataFolder, bool withTemplates) {
    std::vector<LibraryFile> files;
    // A blank folder yields no files instead of listing the current directory.
    if (dataFolder.trimmed().isEmpty()) return files;
    auto add = [&files](const QString& folder, const QString& extension, RootKind root) {
        const QDir dir(folder);
        if (!dir.exists()) return;
        // Files only, sorted by name without regard to letter case.
        const QStringList names = dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
        for (const QString& name : names) {
            if (name.startsWith(QLatin1Char('.')) || !ExtensionMatches(name, {extension})) continue;
            files.push_back({dir.filePath(name), root});
        }
    };
    const QString folder = QDir::cleanPath(dataFolder);
    add(folder, config::kOutlineExtension, RootKind::Outlines);
    if (withTemplates) add(folder, config::kTemplateExtension, RootKind::Templates);
    // A missing conflicts folder adds nothing, since add returns when the directory does not
    // exist.
    add(QDir(folder).filePath(config::kConflictsFolder), config::kOutlineExtension, RootKind::Conflicts);
    return files;
}

// --- the search on worker threads ------------------------------------------------------

struct LibrarySearch::State {
    std::vector<LibraryFile> files;
    Query query;
    Snapshots snapshots;
    Sink sink;
    Done done;
    Options options;

    // fetch_add hands each index to exactly one worker; indices past the list end the worker's
    // loop.
    std::atomic<size_t> next{0};
    std::atomic<bool> cancel{false};
    std::atomic<bool> finished{false};

    std::mutex mutex;  // guards what follows, and every call of the sink
    // An entry stays empty until its file is searched and is reset once delivered, so a filled
    // entry means searched but not yet handed on.
    std::vector<std::optional<std::vector<Hit>>> results;
    // How many files, counted from the first, have been handed on; delivery follows the list
    // order.
    size_t delivered = 0;
    std::vector<bool> read;  // by file: whether it read
    // Workers not yet finished; the last one to finish reports the summary.
    int running = 0;
    Summary summary;
};

LibrarySearch::~LibrarySearch() {
    Cancel();
    Wait();
}

void LibrarySearch::Start(std::vector<LibraryFile> files, Query query, Snapshots snapshots, Sink sink, Done done,
                          Options options) {
    state_ = std::make_shared<State>();
    State& s = *state_;
    s.files = std::move(files);
    s.query = std::move(query);
    s.snapshots = std::move(snapshots);
    s.sink = std::move(sink);
    s.done = std::move(done);
    s.options = options;
    s.results.resize(s.files.size());
    // read starts true for every file, so files skipped by a cancel are not reported as
    // unreadable.
    s.read.assign(s.files.size(), true);
    int threads = options.threads;
    // With threads = 0 on an 8-core machine the clamp gives 4; with 2 files that is cut to 2; with
    // no files one worker still starts, so done is still called.
    if (threads <= 0) threads = int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    threads = std::max(1, std::min(threads, int(std::max<size_t>(s.files.size(), 1))));
    s.running = threads;
    // Each worker reaches state_ through this, so the object must outlive its threads; the
    // destructor's Cancel and Wait see to that.
    for (int i = 0; i < threads; ++i) workers_.emplace_back([this] { Work(); });
}

void LibrarySearch::Work() {
    State& s = *state_;
    for (;;) {
        // Cancel is checked only between files, so a file already in progress is finished first.
        if (s.cancel.load()) break;
        const size_t i = s.next.fetch_add(1);
        if (i >= s.files.size()) break;
        const LibraryFile& file = s.files[i];
        std::vector<Hit> hits;
        bool read = true;
        try {
            // A non-null snapshot for this path is searched instead of the file on disk.
            if (const auto snap = s.snapshots.constFind(file.path); snap != s.snapshots.constEnd() && *snap)
                SearchSnapshot(file, **snap, s.query, hits);
            else
                read = SearchFile(file, s.query, hits);
        } catch (const std::bad_alloc&) {
            // An outline whose hits do not fit in the memory left is passed over like a
            // damaged one; the search goes on.
            hits.clear();
            read = false;
        }
        // Everything after the search runs under the mutex, so sink calls never overlap.
        std::lock_guard<std::mutex> lock(s.mutex);
        ++s.summary.files;
        if (!read) ++s.summary.unreadable;
        s.results[i] = std::move(hits);
        s.read[i] = read;
        // Hand on every file's hits that are next in order.
        while (s.delivered < s.results.size() && s.results[s.delivered]) {
            std::vector<Hit> batch = std::move(*s.results[s.delivered]);
            s.results[s.delivered].reset();
            ++s.delivered;
            // A file without hits, or any file after a cancel, still advances delivered but hands
            // nothing on.
            if (batch.empty() || s.cancel.load()) continue;
            // With maxHits 10, 8 hits already given and a batch of 5, the batch is cut to 2 and
            // truncated is set; a batch that reaches 10 exactly sets truncated only while later
            // files remain.
            if (s.options.maxHits > 0 && s.summary.hits + int(batch.size()) >= s.options.maxHits) {
                // At the limit with files still to come counts as more than the limit.
                const bool more =
                    s.summary.hits + int(batch.size()) > s.options.maxHits || s.delivered < s.results.size();
                batch.resize(size_t(s.options.maxHits - s.summary.hits));
                if (more) {
                    s.summary.truncated = true;
                    // Setting cancel suppresses the later batches in this loop and stops every
                    // worker at its next file.
                    s.cancel = true;
                }
            }
            s.summary.hits += int(batch.size());
            if (s.sink) s.sink(std::move(batch));
        }
    }
    std::lock_guard<std::mutex> lock(s.mutex);
    // Only the last worker out builds the final summary, so done runs once, after every batch.
    if (--s.running == 0) {
        // cancelled reports only a stop from outside; a stop at the hit limit is reported as
        // truncated instead.
        s.summary.cancelled = s.cancel.load() && !s.summary.truncated;
        for (size_t i = 0; i < s.read.size(); ++i)
            if (!s.read[i]) s.summary.unreadablePaths << s.files[i].path;
        if (s.done) s.done(s.summary);
        // finished is set after done returns, so IsFinished turns true only once the summary has
        // been delivered.
        s.finished = true;
    }
}

void LibrarySearch::Cancel() {
    // Before Start there is no state, so there is nothing to cancel.
    if (!state_) return;
    state_->cancel = true;
    // A batch being handed on finishes before this returns; none follows.
    std::lock_guard<std::mutex> lock(state_->mutex);
}

void LibrarySearch::Wait() {
    // Once every worker is joined, done has run, since the last worker calls it before its thread
    // ends.
    for (std::thread& t : workers_)
        if (t.joinable()) t.join();
    workers_.clear();
}

// An object that never started counts as finished.
bool LibrarySearch::IsFinished() const { return !state_ || state_->finished.load(); }

Summary LibrarySearch::Run(std::vector<LibraryFile> files, const Query& query, const Snapshots& snapshots,
                           const Sink& sink, Options options) {
    Summary result;
    LibrarySearch search;
    // done copies the summary into result; Wait returns only after the last worker has called it,
    // so result is filled when it is returned.
    search.Start(std::move(files), query, snapshots, sink, [&result](const Summary& s) { result = s; }, options);
    search.Wait();
    return result;
}

}  // namespace librarysearch
