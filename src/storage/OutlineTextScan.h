#pragma once
// The searchable texts of an outline document (title, and each item's indent, text and
// note in file order) read straight from its file, without building records or an
// outline: a search over the whole library reads thousands of files and keeps nothing of
// most of them.
//
// A file reads here exactly when COutlineDatabase would open it (the same size limit,
// parser options, document element and nesting limit), and each field reads as the
// records read it (the last of repeated children counts; the Indent modulo 256).
//
// One scan object is meant to be reused for file after file on one thread: it keeps its
// buffer and parser between files. Not for use from two threads at once.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include <QString>

class OutlineTextScan {
public:
    struct Item {
        uint8_t indent = 0;     // as stored (modulo 256), not yet repaired into a tree
        std::string_view text;  // UTF-8, escapes resolved
        std::string_view note;  // UTF-8, empty when none
    };

    OutlineTextScan();
    ~OutlineTextScan();
    OutlineTextScan(const OutlineTextScan&) = delete;
    OutlineTextScan& operator=(const OutlineTextScan&) = delete;

    // Reads the file at path. False (and no items) when it is missing, not a regular
    // file, too large, not well-formed, not an outline document or nested too deep. The
    // views of Title() and Items() stay valid until the next Read or the scan's end.
    bool Read(const QString& path);

    std::string_view Title() const { return title_; }
    const std::vector<Item>& Items() const { return items_; }

private:
    struct Parser;
    bool Parse(size_t size);
    void Clear();

    std::unique_ptr<Parser> parser_;
    std::vector<char> buffer_;
    std::string_view title_;
    std::vector<Item> items_;
};
