#pragma once
// Find in All Outlines: the titles, item texts and notes of every outline of a library
// searched for a few words, without widgets, for the window's search pane and for
// `orvelle --find`.
//
// What a hit is: the words are compared without regard to letter case (each UTF-16 unit
// upper-cased, as Find in one outline compares), each word anywhere inside a word of the
// text. An item is a hit when every word appears in it, in its text or in its note; an
// outline's title is a hit of its own (item 0) when every word appears in the title.
//
// No index: every search reads the files as they are on disk, so it can never disagree
// with a save, a file operation or a sync. Outlines open with unsaved changes are
// searched as the window holds them, from snapshots the caller hands in.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QHash>
#include <QString>
#include <QStringList>

#include "library/CFileTreeRoot.h"

namespace librarysearch {

// The words of a query: white space separates them; none means no search.
struct Query {
    QStringList words;
    static Query Parse(const QString& text);
    bool IsEmpty() const { return words.isEmpty(); }
};

// An outline as a window holds it: its title and its items in display order (pre-order),
// each with its level in the tree.
struct OutlineSnapshot {
    struct Item {
        int level = 0;
        QString text;  // lines joined with CR LF
        QString note;
    };
    QString title;
    std::vector<Item> items;
};
// By the outline's file path (as the library lists it).
using Snapshots = QHash<QString, std::shared_ptr<const OutlineSnapshot>>;

// [start, start + length) in UTF-16 units of the text it belongs to.
struct Mark {
    int start = 0;
    int length = 0;
    bool operator==(const Mark&) const = default;
};

struct Hit {
    QString path;            // the outline's file
    QString title;           // its title (the file's name when the title is empty)
    RootKind root = RootKind::Outlines;
    int item = 0;            // 1-based place in pre-order; 0: the outline's title
    QStringList parents;     // the first line of each parent's text, outermost first
    QString text;            // the item's text (for item 0, the title)
    QString note;            // the item's note when a word was found in it, else empty
    std::vector<Mark> textMarks;  // every place of every word in text, in order
    std::vector<Mark> noteMarks;  // the same in note
};

// A stretch of a hit's text for one line of a list: about `before` characters ahead of
// the first mark and `width` in all, begun at a word when it is cut, "…" where text
// was left out, each line break shown as " ↵ ", and the marks that fall inside.
struct Snippet {
    QString text;
    std::vector<Mark> marks;
};
Snippet MakeSnippet(const QString& text, const std::vector<Mark>& marks, int before = 30, int width = 120);

// The outlines of the library in dataFolder, each root's files ordered by name: the
// outlines (*.orv), the templates (*.ort) when asked for, then the "Conflicts" folder's
// outlines. Hidden files (a name starting with ".") are left out, as the files list
// leaves them out. Nothing is created or read.
struct LibraryFile {
    QString path;
    RootKind root = RootKind::Outlines;
};
std::vector<LibraryFile> ListLibraryFiles(const QString& dataFolder, bool withTemplates);

struct Summary {
    int files = 0;       // outlines searched
    int unreadable = 0;  // files passed over: damaged, or not outline documents
    QStringList unreadablePaths;  // those files, in the order of the list
    int hits = 0;        // hits handed on
    bool truncated = false;  // stopped at the most hits asked for
    bool cancelled = false;
};

// The hits of one outline file, found by a scan of its own (exposed for tests). False
// when the file cannot be read as an outline.
bool SearchFile(const LibraryFile& file, const Query& query, std::vector<Hit>& out);
// The hits of an outline held by a window.
void SearchSnapshot(const LibraryFile& file, const OutlineSnapshot& outline, const Query& query,
                    std::vector<Hit>& out);

// One search over a list of files on worker threads. Hits are handed on in the order of
// the files (and of the items in each file), one batch per file that has hits, so a list
// shows the first outlines' hits as soon as they are read and never reorders.
class LibrarySearch {
public:
    // Called on a worker thread, never two at once.
    using Sink = std::function<void(std::vector<Hit>&& batch)>;
    using Done = std::function<void(const Summary& summary)>;

    struct Options {
        int threads = 0;  // 0: up to four, as the machine has cores
        int maxHits = 0;  // 0: all; otherwise the search stops after that many
    };

    LibrarySearch() = default;
    // Cancels and waits for the workers.
    ~LibrarySearch();
    LibrarySearch(const LibrarySearch&) = delete;
    LibrarySearch& operator=(const LibrarySearch&) = delete;

    // Starts searching; done (may be empty) is called once, on a worker thread, after
    // the last batch. One search per object.
    void Start(std::vector<LibraryFile> files, Query query, Snapshots snapshots, Sink sink, Done done,
               Options options);
    // Stops at the next file of every worker; no batch follows once this returns.
    void Cancel();
    void Wait();
    bool IsFinished() const;

    // Searches on the calling thread's workers and returns when done.
    static Summary Run(std::vector<LibraryFile> files, const Query& query, const Snapshots& snapshots,
                       const Sink& sink, Options options);

private:
    struct State;
    void Work();

    std::shared_ptr<State> state_;
    std::vector<std::thread> workers_;
};

}  // namespace librarysearch
