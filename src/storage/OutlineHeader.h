#pragma once
// The Header of an outline document (".orv" and ".ort" files) read straight from its
// file, and the one field of it that is changed where it lies: the Modified flag.
//
// Every reader of a file's header goes through here, so a header reads the same to the
// library, the sync and the document. The fields are those COutlineDatabase reads from
// the first Header of an OrvelleDoc document element.

#include <cstdint>

#include <QString>

class OutlineHeader {
public:
    // How much of the file Read looks at.
    enum class Extent {
        // The bytes up to the end of the Header, where that reads what the whole file
        // would: a library scan opens every document, and a document can be megabytes
        // of items after a header of a few hundred bytes. The whole file is read
        // whenever the shortcut could read something the whole file would not: a Header
        // that is not near the start, one without Title or Category, a file that does
        // not end with the document's end tag (cut short), text not in UTF-8. Damage
        // between the Header and that end tag is not seen.
        HeaderOnly,
        // The whole file, exactly as COutlineDatabase::Open(path, 0) reads it: a file
        // damaged anywhere is refused.
        WholeFile,
    };

    // Reads the header of the outline document at path. False, with every field empty,
    // when the file cannot be read or is not an outline document (as COutlineDatabase
    // refuses it). A field missing from the Header reads empty (0 for the flag).
    bool Read(const QString& path, Extent extent = Extent::HeaderOnly);

    const QString& Title() const { return title_; }
    const QString& Category() const { return category_; }
    const QString& DocUID() const { return docUid_; }
    // The Modified field as a number (leading digits; 0 when there are none).
    int32_t Modified() const { return modified_; }
    // Whether the Header holds these elements at All (an empty one counts).
    bool HasTitle() const { return hasTitle_; }
    bool HasCategory() const { return hasCategory_; }

    // true only when the outline at path certainly reads as not modified: its header's
    // own flag is written exactly "0". Reads no further than the flag, which our
    // outlines keep near the top, so checking a library of unchanged outlines costs next
    // to nothing. false for anything unusual (no flag, another text, a file that is not
    // a regular file or cannot be read); nothing is written.
    static bool ModifiedReadsClear(const QString& path);

    enum class InPlaceClear {
        Done,         // the flag reads clear now (also when it already did)
        NotWritable,  // the file may not be written (its mode, a read-only mount)
        NeedsSave,    // the flag is not written simply enough: the file is unchanged
    };
    // Turns the header's "<Modified>1</Modified>" into "<Modified>0</Modified>" by
    // rewriting that one byte where it lies. A sync clears the flag on every outline
    // of the library, and a whole atomic save (temporary file, flush, rename) of each
    // would cost far more than the sync itself; a one-byte write cannot tear, so the
    // file is whole either way, and its mode, owner and links stay as they were. A file
    // with another hard link is never written through (NeedsSave): that link must keep
    // its bytes. After NeedsSave the caller loads (and if need be saves) the whole
    // document.
    static InPlaceClear ClearModifiedInPlace(const QString& path);

private:
    void Clear();

    QString title_;
    QString category_;
    QString docUid_;
    int32_t modified_ = 0;
    bool hasTitle_ = false;
    bool hasCategory_ = false;
};
