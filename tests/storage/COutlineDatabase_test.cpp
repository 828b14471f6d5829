/*
 * Exercises COutlineDatabase, an XML-backed outline store whose header values are reached through
 * path-based accessors and whose Item elements map to records in a recordset. Records move between
 * XML and recordset through ReadRecords and WriteRecords. ReleaseItemElements drops the Item
 * elements so the recordset stands in for them, until element access rebuilds them. Opening is
 * checked three ways: whole document, header only, and the piecewise OpenReleased; these must
 * agree, and on any refusal must leave both the store and the file as they were. Failure paths
 * cover full disks, deep nesting, oversized or broken files and allocation failure, some of them
 * run in forked children.
 */
#include "storage/COutlineDatabase.h"

#include <csignal>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <QDir>
#include <QFileInfo>

#include "storage/XmlScan.h"

#include "storage/StoreTestSupport.h"
#include "support/TempHome.h"

using storetest::ReadAll;
using storetest::WriteAll;

namespace {

// The exact serialised form of a freshly constructed store, with the header children in this
// order. It also serves as the expected bytes of an empty store's save and as the expected state
// of a store that a refused Open left alone.
const char kDefaultDocument[] =
    "<OrvelleDoc><Version>1.0</Version><Header><Title>Untitled</Title><Category>Unfiled</Category>"
    "<Numbering><Divider/></Numbering><Font><Name>Calibri</Name><Size>11</Size><Bold>0</Bold>"
    "<Italic>0</Italic><Underline>0</Underline><Strikeout>0</Strikeout><Color><Red>0</Red>"
    "<Green>0</Green><Blue>0</Blue></Color><Trait/></Font><CheckState>1</CheckState>"
    "<HeadingLevel>1</HeadingLevel><SelectedIndex>1</SelectedIndex></Header><OutlineItems/>"
    "</OrvelleDoc>";

// Wraps item XML in a minimal document whose header holds only Title and Category, so record tests
// do not depend on the default header.
QString Doc(const QString& items) {
    return "<OrvelleDoc><Version>1.0</Version><Header><Title>T</Title><Category>Work</Category>"
           "</Header><OutlineItems>" + items + "</OutlineItems></OrvelleDoc>";
}

// Appends a new record to the store's recordset and fills its basic fields. The indent is narrowed
// to uint8_t, so a value such as 258 would be stored as 2. The returned pointer lets callers set
// further fields, such as note.
COutlineRecord* AddRecord(COutlineDatabase& db, int id, int indent, const QString& text, bool checked = false) {
    COutlineRecord* r = db.GetRecords()->AddNew();
    r->id = id;
    r->indent = static_cast<uint8_t>(indent);
    r->text = text;
    r->checked = checked;
    return r;
}

// Header fields missing from the default document are appended where they belong. Level1 to
// Level10 and Scheme go inside Numbering after Divider; DocUID and Modified go after
// SelectedIndex.
TEST(COutlineDatabaseHeader, NewStoreHoldsTheDefaultHeaderInOrder) {
    COutlineDatabase db;
    EXPECT_EQ(db.GetXml(), kDefaultDocument);
    ASSERT_NE(db.GetRecords(), nullptr);
    EXPECT_EQ(db.GetRecords()->GetCount(), 0);
    // What the outline writes next lands after the defaults.
    const uint8_t levels[10] = {1, 2, 3, 4, 5, 6, 0, 1, 2, 3};
    // Writing the levels creates ten LevelN children in one call; the second check below sees
    // Level10 followed directly by Scheme.
    db.SetLevels(levels);
    db.SetScheme(4);
    db.SetDocUID("00010AFF10203040");
    // The endsWith check below expects Modified 1 after SetModified(5), so any nonzero value is
    // kept as a flag.
    db.SetModified(5);
    EXPECT_TRUE(db.GetXml().contains("<Numbering><Divider/><Level1>1</Level1>"));
    EXPECT_TRUE(db.GetXml().contains("<Level10>3</Level10><Scheme>4</Scheme></Numbering>"));
    EXPECT_TRUE(db.GetXml().endsWith("<SelectedIndex>1</SelectedIndex><DocUID>00010AFF10203040</DocUID>"
                                     "<Modified>1</Modified></Header><OutlineItems/></OrvelleDoc>"));
    // GetLevels fills a caller-supplied ten-byte array. The round trip must return all ten values,
    // including the 0 in the seventh slot.
    uint8_t back[10] = {};
    db.GetLevels(back);
    EXPECT_TRUE(std::equal(levels, levels + 10, back));
}

// Header setters and getters round-trip, with narrowing on some fields. A title containing & must
// come back unescaped, and a negative selected index is kept.
TEST(COutlineDatabaseHeader, AccessorsReadWhatTheyWrite) {
    COutlineDatabase db;
    db.SetTitle("Groceries & more");
    db.SetCategory("Home");
    db.SetCheckState(258);   // modulo 256
    db.SetHeadingLevel(10);
    db.SetSelectedIndex(-3);
    db.SetDivider(u'.');
    EXPECT_EQ(db.GetTitle(), "Groceries & more");
    EXPECT_EQ(db.GetCategory(), "Home");
    // 258 stored as a check state reads back as 258 − 256 = 2.
    EXPECT_EQ(db.GetCheckState(), 2);
    EXPECT_EQ(db.GetHeadingLevel(), 10);
    EXPECT_EQ(db.GetSelectedIndex(), -3);
    EXPECT_EQ(db.GetDivider(), u'.');
    // Modified and DocUID are absent from the default document and read as 0 and empty rather than
    // failing.
    EXPECT_EQ(db.GetModified(), 0) << "missing until the first save";
    EXPECT_EQ(db.GetDocUID(), "");
    uint8_t levels[10];
    db.GetLevels(levels);
    EXPECT_EQ(levels[9], 0) << "missing levels read 0";
}

// GetFont turns the stored point size into a negative pixel height for the given dpi. SetFont
// turns a height back into a point size, stores Bold only as a flag, and stores the colour per
// channel.
TEST(COutlineDatabaseFont, ConvertsSizesWeightsAndColour) {
    COutlineDatabase db;
    platform::LogFont f;
    uint32_t color = 0;
    db.GetFont(f, color, 96);
    // 11 points at 96 dpi is 11 × 96 / 72 = 14.67, which rounds to 15 and is returned negated.
    EXPECT_EQ(f.height, -15) << "size 11 at 96 dpi";
    EXPECT_EQ(f.weight, 400);
    EXPECT_EQ(f.FaceNameString(), "Calibri");
    EXPECT_EQ(color, 0u);

    // The third case gives 72 × 20 / 120 = 12 exactly, so a different dpi can produce the same
    // stored size as −16 at 96. Only weight 700 among these cases stores Bold 1.
    const struct { int height, dpi, weight; int size, bold; } cases[] = {
        {-15, 96, 700, 11, 1},   // -MulDiv(72, -15, 96) = 11.25 -> 11
        {-16, 96, 600, 12, 0},   // weight 600 is not bold
        {-20, 120, 400, 12, 0},
        {-13, 96, 400, 10, 0},   // 9.75 rounds to 10
    };
    for (const auto& c : cases) {
        platform::LogFont in;
        in.height = c.height;
        in.weight = c.weight;
        in.italic = 1;
        in.strikeOut = 1;
        in.SetFaceName("Liberation Sans");
        // The colour 0x00332211 is split into channels; its low byte 0x11 = 17 becomes Red, as the
        // check after the loop shows.
        db.SetFont(in, 0x00332211, c.dpi);
        EXPECT_EQ(db.GetInt("//OrvelleDoc/Header/Font/Size"), c.size) << c.height;
        EXPECT_EQ(db.GetInt("//OrvelleDoc/Header/Font/Bold"), c.bold) << c.height;
        platform::LogFont out;
        db.GetFont(out, color, c.dpi);
        // Since only the Bold flag is stored, weight reads back as 700 or 400 only, never the 600
        // that went in.
        EXPECT_EQ(out.weight, c.bold ? 700 : 400);
        EXPECT_EQ(out.italic, 1);
        EXPECT_EQ(out.underline, 0);
        EXPECT_EQ(out.strikeOut, 1);
        EXPECT_EQ(out.FaceNameString(), "Liberation Sans");
        EXPECT_EQ(color, 0x00332211u);
    }
    EXPECT_EQ(db.GetText("//OrvelleDoc/Header/Font/Color/Red"), "17");
    // SetFont leaves Trait empty, and a later read must still find it empty.
    EXPECT_EQ(db.GetText("//OrvelleDoc/Header/Font/Trait"), "");
}

// Stored values written directly by path are clamped or masked on read rather than trusted. A
// 40-character face name is cut, and Bold 7 reads as weight 400, not bold.
TEST(COutlineDatabaseFont, ReadsOddStoredValuesSafely) {
    COutlineDatabase db;
    db.SetText("//OrvelleDoc/Header/Font/Name", QString(40, QChar('F')));
    db.SetText("//OrvelleDoc/Header/Font/Italic", "2");
    db.SetText("//OrvelleDoc/Header/Font/Bold", "7");
    db.SetText("//OrvelleDoc/Header/Font/Color/Red", "300");
    db.SetText("//OrvelleDoc/Header/Font/Color/Blue", "-1");
    platform::LogFont f;
    uint32_t color = 0;
    db.GetFont(f, color, 96);
    EXPECT_EQ(f.FaceNameString(), QString(31, QChar('F'))) << "a long face name is cut to 31";
    EXPECT_EQ(f.italic, 0) << "only 1 reads as set";
    EXPECT_EQ(f.weight, 400);
    // Each channel keeps only its low byte: Red 300 gives 300 & 0xFF = 44 in bits 0–7, Blue −1
    // gives 0xFF in bits 16–23, and Green stays 0.
    EXPECT_EQ(color, (300u & 0xFF) | (0xFFu << 16));
}

// MulDiv computes a × b / c rounded to the nearest integer, with halves going away from zero: 1 ×
// 3 / 2 = 1.5 gives 2, and −1.5 gives −2. It returns −1 both for a zero divisor and for a result
// outside int range, as INT32_MAX × 4 is.
TEST(COutlineDatabaseMulDiv, RoundsToNearestAndGuardsZeroAndOverflow) {
    EXPECT_EQ(COutlineDatabase::MulDiv(11, 96, 72), 15);  // 14.67
    EXPECT_EQ(COutlineDatabase::MulDiv(72, -15, 96), -11);
    EXPECT_EQ(COutlineDatabase::MulDiv(1, 3, 2), 2);      // halves go away from zero
    EXPECT_EQ(COutlineDatabase::MulDiv(-1, 3, 2), -2);
    EXPECT_EQ(COutlineDatabase::MulDiv(5, 5, 0), -1);
    EXPECT_EQ(COutlineDatabase::MulDiv(INT32_MAX, 4, 1), -1);
    EXPECT_EQ(COutlineDatabase::DefaultDpi(), 96) << "no screen in a test";
}

// Item children are parsed into record fields in file order. The write-back then emits every
// record with all eight children, in a fixed order and normalised.
TEST(COutlineDatabaseRecords, ReadsItemsInFileOrderAndWritesThemBackNormalised) {
    COutlineDatabase db;
    ASSERT_TRUE(db.LoadXml(Doc(
        "<Item><Id>12</Id><Indent>258</Indent><Checked>2</Checked><Expanded>0</Expanded>"
        "<Deleted>1</Deleted><Text>a&#13;\nb</Text><Note>n</Note><Drawing>p.png</Drawing></Item>"
        "<Item><Text>only text</Text></Item>")));
    // ReadRecords fills the recordset from the Item elements just loaded; until it runs, the
    // recordset is still empty.
    ASSERT_TRUE(db.ReadRecords());
    COutlineRecordset* rs = db.GetRecords();
    ASSERT_EQ(rs->GetCount(), 2);
    const COutlineRecord* a = rs->GetAt(0);
    EXPECT_EQ(a->id, 12);
    // Indent 258 is stored in a byte, giving 258 − 256 = 2. Checked 2 is read as true because it
    // is nonzero.
    EXPECT_EQ(a->indent, 2) << "indent modulo 256";
    EXPECT_TRUE(a->checked);
    EXPECT_FALSE(a->expanded);
    EXPECT_TRUE(a->deleted);
    // The &#13; reference becomes a real carriage return, so the stored text is a, CR, LF, b.
    EXPECT_EQ(a->text, "a\r\nb");
    EXPECT_EQ(a->note, "n");
    EXPECT_EQ(a->drawing, "p.png");
    const COutlineRecord* b = rs->GetAt(1);
    EXPECT_EQ(b->text, "only text");
    EXPECT_TRUE(b->expanded) << "a missing child keeps the record's default";
    // index is the record's position in file order: 1 for the second Item.
    EXPECT_EQ(b->index, 1);

    // Normalised output: Checked 2 is written as 1, a carriage return is written back as &#13;,
    // empty Note and Drawing become self-closing, and the second item gains all its missing
    // children with default values.
    ASSERT_TRUE(db.WriteRecords());
    EXPECT_TRUE(db.GetXml().contains(
        "<OutlineItems><Item><Id>12</Id><Indent>2</Indent><Checked>1</Checked><Expanded>0</Expanded>"
        "<Deleted>1</Deleted><Text>a&#13;\nb</Text><Note>n</Note><Drawing>p.png</Drawing></Item>"
        "<Item><Id>0</Id><Indent>0</Indent><Checked>0</Checked><Expanded>1</Expanded><Deleted>0</Deleted>"
        "<Text>only text</Text><Note/><Drawing/></Item></OutlineItems>"))
        << db.GetXml().toStdString();
}

// A store saved to disk and opened again with items gives back the same records field by field.
// Texts with CR LF, non-ASCII characters, XML markup characters and a lone space must all survive.
TEST(COutlineDatabaseRecords, SavedOutlineOpensWithTheSameRecordsAndText) {
    testsupport::TempHome home;
    const QString path = home.Documents() + "/Outline.orv";
    COutlineDatabase db;
    db.SetTitle("Trip");
    AddRecord(db, 0, 0, "Pack\r\nbags", true);
    AddRecord(db, 3, 1, QString::fromUtf8("Ünïcödé & <tags> \xF0\x9F\x98\x80"));
    // A text of a single space must not be dropped or trimmed on the way through the file.
    AddRecord(db, 0, 2, " ")->note = "a note\r\nover lines";
    ASSERT_TRUE(db.Save(path, 1));

    COutlineDatabase back;
    ASSERT_EQ(back.Open(path, 1), 1);
    EXPECT_EQ(back.GetTitle(), "Trip");
    ASSERT_EQ(back.GetRecords()->GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const COutlineRecord* w = db.GetRecords()->GetAt(i);
        const COutlineRecord* r = back.GetRecords()->GetAt(i);
        EXPECT_EQ(r->text, w->text) << i;
        EXPECT_EQ(r->note, w->note) << i;
        EXPECT_EQ(r->indent, w->indent) << i;
        EXPECT_EQ(r->checked, w->checked) << i;
        EXPECT_EQ(r->id, w->id) << i;
    }
    // A null result from the helper skips this check. Otherwise the helper must list the three
    // Text values joined by |, with the carriage return and line feed shown as \r\n escapes.
    const QString strict = storetest::StrictParserTexts(path, "Text");
    if (!strict.isNull()) {
        EXPECT_EQ(strict, QString::fromUtf8("Pack\\r\\nbags|Ünïcödé & <tags> \xF0\x9F\x98\x80| "));
    }
}

// Saving with the second argument 1 writes the records from the recordset, and the resulting bytes
// must equal the XML that WriteRecords built from elements. Saving with 0 must write the same
// bytes.
TEST(COutlineDatabaseRecords, StreamedSaveWritesWhatTheElementsWould) {
    testsupport::TempHome home;
    COutlineDatabase db;
    // A lone carriage return, without a following line feed, must be escaped identically by both
    // ways of writing.
    AddRecord(db, 1, 0, "x\ry");
    AddRecord(db, 2, 1, "");
    ASSERT_TRUE(db.WriteRecords());
    const QString built = db.GetXml();
    ASSERT_TRUE(db.Save(home.path() + "/a.orv", 1));  // streams the records
    EXPECT_EQ(QString::fromUtf8(ReadAll(home.path() + "/a.orv")), built);
    EXPECT_EQ(db.GetXml(), built) << "the recordset stands in for the released elements";
    ASSERT_TRUE(db.Save(home.path() + "/b.orv", 0));
    EXPECT_EQ(QString::fromUtf8(ReadAll(home.path() + "/b.orv")), built);
    // Counting items by name needs real elements, so the two released Items are rebuilt.
    EXPECT_EQ(db.GetItems("Item").size(), 2u) << "element access rebuilds them";

    COutlineDatabase empty;
    ASSERT_TRUE(empty.Save(home.path() + "/c.orv", 1));
    // A store with no records saves exactly the default document, still with the self-closing item
    // container.
    EXPECT_EQ(ReadAll(home.path() + "/c.orv"), kDefaultDocument);
}

// Once the Item elements are released, serialising goes through the recordset, so a record edited
// after the release shows up in GetXml.
TEST(COutlineDatabaseRecords, ReleasedElementsAreRebuiltBeforeElementAccess) {
    COutlineDatabase db;
    ASSERT_TRUE(db.LoadXml(Doc("<Item><Text>a</Text></Item><Item><Text>b</Text></Item>")));
    ASSERT_TRUE(db.ReadRecords());
    const QString before = db.GetXml();
    db.ReleaseItemElements();
    db.GetRecords()->GetAt(1)->text = "changed";
    db.SetTitle("New title");  // header writes keep the elements released
    EXPECT_TRUE(db.GetXml().contains("<Text>changed</Text>"));
    // A path read returns the first item's text, which was not edited.
    EXPECT_EQ(db.GetText("//OrvelleDoc/OutlineItems/Item/Text"), "a");
    const CDBElement items = db.SelectElement("//OrvelleDoc/OutlineItems");
    // Adding a child under the container must first rebuild the two released Items; otherwise the
    // count would be 1, not 3.
    db.AddChild(items, "Item", "");
    EXPECT_EQ(db.GetItems("Item").size(), 3u);
}

// A disk that fills up mid-save: the written bytes are cut off at a file size limit
// (a full disk fails the same way, with a short write). The save must report the failure
// and the outline already on disk must stay as it was, even when the new file is small
// enough to sit whole in the writer's buffer until the end.
TEST(COutlineDatabaseRecords, SaveCutOffByAFullDiskFailsAndKeepsTheOldFile) {
    // The old file must be written in full before the limited save runs.
    testsupport::TempHome home;
    const QString path = home.path() + "/Outline.orv";
    {
        COutlineDatabase old;
        old.SetTitle("Old");
        AddRecord(old, 1, 0, "kept as it was");
        AddRecord(old, 2, 1, "every byte of it");
        ASSERT_TRUE(old.Save(path, 1));
    }
    const QByteArray before = ReadAll(path);
    // The old file must be larger than the 64-byte limit, so that a cut-off write over it would
    // show as a byte difference.
    ASSERT_GT(before.size(), 64);

    COutlineDatabase db;
    db.SetTitle("New");
    AddRecord(db, 1, 0, "one item");
    // The file-size limit is set only in the forked child, so the parent's later reads and the
    // test framework are not bound by it.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Past the limit a write fails with EFBIG instead of killing the process.
        std::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limit are both 64 bytes, which is smaller than any complete document.
        const rlimit limit{64, 64};
        // Status 3 means the limit could not be set; the parent then fails on its status-0
        // expectation.
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
        // The child exits 0 only when Save reports failure; a reported success exits 1.
        _exit(db.Save(path, 1) ? 1 : 0);
    }
    int status = 0;
    // The parent waits for this exact child and requires a normal exit; death by a signal fails
    // the test.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a cut-off save reported success";
    EXPECT_EQ(ReadAll(path), before);
    // Hidden files are listed too, so a leftover file whose name starts with a dot is also caught.
    EXPECT_EQ(QDir(home.path()).entryList({"*.orv*"}, QDir::Files | QDir::Hidden), QStringList{"Outline.orv"})
        << "no temporary file is left behind";
}

// The document in UTF-16 (little-endian, with its byte-order mark).
QByteArray Utf16(const QByteArray& utf8) {
    // The bytes are decoded as UTF-8 and written out as the QString's raw 16-bit code units,
    // size() × 2 bytes in all, behind the FF FE mark.
    const QString text = QString::fromUtf8(utf8);
    return QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// Item elements repeated until the content is well past one piece of the reader, so
// that pieces are cut between (or, when an end tag hides in text, inside) items.
QByteArray ManyItems(const QByteArray& item, int count) {
    // Each copy of the item has every '#' replaced by its index, so the copy at position i gets Id
    // i and Note n followed by i. Copying into a temporary keeps the source pattern intact, since
    // replace changes the array in place.
    QByteArray out;
    for (int i = 0; i < count; ++i) out += QByteArray(item).replace("#", QByteArray::number(i));
    return out;
}

// Reading in pieces must give exactly what reading the whole document and releasing its
// items gives, whatever the file holds; the unusual layouts are refused by the piecewise
// reader and go the whole-document way.
TEST(COutlineDatabaseOpen, OpenReleasedReadsWhatTheWholeDocumentHolds) {
    // For each file, a whole-document Open followed by ReleaseItemElements is the reference.
    // OpenReleased must match its record count and serialised XML, must not touch the file, and
    // its save must reopen unchanged.
    testsupport::TempHome home;
    const QByteArray head = "<OrvelleDoc><Version>1.0</Version><Header><Title>T</Title></Header>";
    const QByteArray plain = "<Item><Id>#</Id><Indent>1</Indent><Checked>1</Checked><Text>item # &amp; more "
                             "text&#13;\nover lines to fill the pieces of the file quickly</Text><Note>n#</Note>"
                             "</Item>";
    // The cases include end tags hidden in CDATA or comments, Items nested in text or in other
    // Items, Items outside the container, zero, two or attributed containers, foreign elements
    // among items, declared encodings, UTF-16, texts larger than a piece, doctypes with internal
    // subsets, and a document without any container.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"small", head + "<OutlineItems><Item><Id>1</Id><Text>a</Text></Item><Item><Text><![CDATA[x<y]]></Text>"
                  "</Item></OutlineItems></OrvelleDoc>"},
        {"many", head + "<OutlineItems>" + ManyItems(plain, 5000) + "</OutlineItems></OrvelleDoc>"},
        {"many with white space", head + "<OutlineItems>\n  " + ManyItems(plain + "\n  ", 5000) +
                                      "</OutlineItems>\n</OrvelleDoc>\n"},
        {"end tag in CDATA", head + "<OutlineItems>" +
                                 ManyItems("<Item><Id>#</Id><Text><![CDATA[a </Item> b]]> and more text to fill "
                                           "the pieces</Text></Item>",
                                           5000) +
                                 "</OutlineItems></OrvelleDoc>"},
        {"end tag in comment", head + "<OutlineItems>" +
                                   ManyItems("<Item><Id>#</Id><!-- </Item> --><Text>text to fill the pieces "
                                             "of the file</Text></Item>",
                                             5000) +
                                   "</OutlineItems></OrvelleDoc>"},
        {"nested item", head + "<OutlineItems>" +
                            ManyItems("<Item><Id>#</Id><Text>a<Item><Id>9</Id></Item>b, text to fill the "
                                      "pieces</Text></Item>",
                                      5000) +
                            "</OutlineItems></OrvelleDoc>"},
        {"item outside the container", "<OrvelleDoc><Header><Item><Id>7</Id><Text>h</Text></Item></Header>"
                                       "<OutlineItems><Item><Id>1</Id></Item></OutlineItems></OrvelleDoc>"},
        {"container name in a comment", "<OrvelleDoc><!-- <OutlineItems> --><Header/><OutlineItems><Item><Id>1"
                                        "</Id></Item></OutlineItems></OrvelleDoc>"},
        {"two containers", head + "<OutlineItems><Item><Id>1</Id></Item></OutlineItems><OutlineItems><Item>"
                                  "<Id>2</Id></Item></OutlineItems></OrvelleDoc>"},
        {"empty container", head + "<OutlineItems/></OrvelleDoc>"},
        {"container with attribute", head + "<OutlineItems a=\"1\"><Item><Id>1</Id></Item></OutlineItems>"
                                            "</OrvelleDoc>"},
        {"other element among items", head + "<OutlineItems><Item><Id>1</Id></Item><Group><Item><Id>2</Id>"
                                              "</Item></Group></OutlineItems></OrvelleDoc>"},
        {"latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + head + "<OutlineItems><Item><Text>"
                    "caf\xE9</Text></Item></OutlineItems></OrvelleDoc>"},
        {"utf-8 declared", "\xEF\xBB\xBF<?xml version='1.0' encoding='UTF-8'?>" + head + "<OutlineItems><Item>"
                           "<Text>caf\xC3\xA9</Text></Item></OutlineItems></OrvelleDoc>"},
        // Larger than a piece: the reader cuts it up where the elements end.
        {"many latin-1", "<?xml version=\"1.0\" encoding=\"latin1\"?>" + head + "<OutlineItems>" +
                         ManyItems("<Item><Id>#</Id><Text>caf\xE9 \xA9 text to fill the pieces of the file</Text>"
                                   "</Item>",
                                   8000) +
                         "</OutlineItems></OrvelleDoc>"},
        {"many utf-16", Utf16(head + "<OutlineItems>" + ManyItems(plain, 3000) + "</OutlineItems></OrvelleDoc>")},
        // Read a part at a time, each part's pages given back: parts must join up whatever
        // characters meet at their ends.
        {"huge text of mixed characters", head + "<OutlineItems><Item><Id>1</Id><Text>" +
                                              QByteArray("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 &amp; \xE2\x82").repeated(300000) +
                                              "</Text><Note>" + QByteArray("n\xC3\xA9 ").repeated(1000000) +
                                              "</Note></Item></OutlineItems></OrvelleDoc>"},
        {"huge text without two ASCII bytes together", head + "<OutlineItems><Item><Id>1</Id><Text>" +
                                                           QByteArray("\xC3\xA9x").repeated(1500000) +
                                                           "</Text></Item></OutlineItems></OrvelleDoc>"},
        {"huge item among many", head + "<OutlineItems>" + ManyItems(plain, 2000) + "<Item><Id>1</Id><Text>" +
                                     QByteArray(2 << 20, 'h') + "</Text></Item>" + ManyItems(plain, 2000) +
                                     "</OutlineItems></OrvelleDoc>"},
        {"other elements among many items", head + "<OutlineItems>" + ManyItems(plain, 3000) + "<Group><Item><Id>2"
                                                "</Id></Item><!-- <Item> --></Group>" + ManyItems(plain, 3000) +
                                                "</OutlineItems></OrvelleDoc>"},
        {"items before and after the container", "<OrvelleDoc><Header><Item><Id>7</Id></Item></Header>"
                                                 "<OutlineItems>" + ManyItems(plain, 3000) + "</OutlineItems><Item>"
                                                 "<Id>8</Id></Item></OrvelleDoc>"},
        {"container with attribute and many items", head + "<OutlineItems a='>'>" + ManyItems(plain, 3000) +
                                                        "</OutlineItems></OrvelleDoc>"},
        {"no container", "<OrvelleDoc><Header><Title>T</Title></Header><Item><Id>1</Id></Item></OrvelleDoc>"},
        {"empty-element container among comments", "<!-- <OutlineItems> --><OrvelleDoc><?pi <OutlineItems>?>"
                                                   "<Header/><OutlineItems/><Item><Id>3</Id></Item></OrvelleDoc>"},
        {"doctype", "<!DOCTYPE OrvelleDoc [<!ELEMENT OrvelleDoc ANY> <!-- ] > -->]>" + head +
                    "<OutlineItems>" + ManyItems(plain, 3000) + "</OutlineItems></OrvelleDoc>"},
        {"doctype whose internal subset is left open", "<!DOCTYPE OrvelleDoc [<!ELEMENT x ANY>)><!-- <OutlineItems> -->" +
                    head + "<OutlineItems>" + ManyItems(plain, 3000) + "</OutlineItems></OrvelleDoc>"},
        {"doctype with a conditional section and an instruction", "<!DOCTYPE OrvelleDoc [<![IGNORE[ <a> > "
                    "<![ ]]> ]]><?pi > ?>]>" + head + "<OutlineItems>" + ManyItems(plain, 3000) +
                    "</OutlineItems></OrvelleDoc>"},
        {"items nested ten deep", head + "<OutlineItems>" + ManyItems(plain, 3000) + QByteArray("<Item><Id>1</Id>")
                                      .repeated(10) + "<Text>deepest</Text>" + QByteArray("</Item>").repeated(10) +
                                      "</OutlineItems></OrvelleDoc>"},
    };
    // Every case reuses the same file path, overwriting the previous case's file.
    for (const auto& c : cases) {
        const QString path = home.path() + "/case.orv";
        ASSERT_TRUE(WriteAll(path, c.bytes));
        COutlineDatabase whole;
        // The reference store must accept every case, so each file here is well formed.
        ASSERT_EQ(whole.Open(path, 1), 1) << c.name;
        whole.ReleaseItemElements();
        COutlineDatabase pieces;
        // A result of 1 is required even for the layouts the piecewise reader refuses, because
        // those go the whole-document way instead.
        ASSERT_EQ(pieces.OpenReleased(path), 1) << c.name;
        ASSERT_EQ(pieces.GetRecords()->GetCount(), whole.GetRecords()->GetCount()) << c.name;
        EXPECT_EQ(pieces.GetXml(), whole.GetXml()) << c.name;
        // Reading must leave the file byte for byte as written.
        EXPECT_EQ(ReadAll(path), c.bytes) << c.name;
        // What was read is what a save writes, once: saved and opened again, the records
        // are the same (items found outside the container do not come back twice).
        const QString copy = home.path() + "/copy.orv";
        // The piecewise store's save must write each record once. For the cases with Items outside
        // the container, that means no copy is added on reopening.
        ASSERT_TRUE(pieces.Save(copy, 1)) << c.name;
        COutlineDatabase again;
        // The copy is read again piecewise, and count and XML must match the store that saved it.
        ASSERT_EQ(again.OpenReleased(copy), 1) << c.name;
        EXPECT_EQ(again.GetRecords()->GetCount(), pieces.GetRecords()->GetCount()) << c.name;
        EXPECT_EQ(again.GetXml(), pieces.GetXml()) << c.name;
    }
    // Text in UTF-16, and a bad item far into the file (after a few good pieces).
    const QString utf16 = home.path() + "/utf16.orv";
    const QString text = QString::fromUtf8(head + "<OutlineItems><Item><Text>\xC3\xA9</Text></Item></OutlineItems>"
                                                  "</OrvelleDoc>");
    // The little-endian byte-order mark FF FE, followed by the text's raw code units.
    ASSERT_TRUE(WriteAll(utf16, QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(text.utf16()),
                                                                     text.size() * 2)));
    COutlineDatabase wide;
    ASSERT_EQ(wide.OpenReleased(utf16), 1);
    ASSERT_EQ(wide.GetRecords()->GetCount(), 1);
    // The record text must equal the UTF-8 source character, which shows the UTF-16 input was
    // decoded rather than read as bytes.
    EXPECT_EQ(wide.GetRecords()->GetAt(0)->text, QString::fromUtf8("\xC3\xA9"));

    const QString bad = home.path() + "/bad.orv";
    // The misspelled end tag follows 5000 good items, so the error is met only after several
    // pieces have been read.
    ASSERT_TRUE(WriteAll(bad, head + "<OutlineItems>" + ManyItems(plain, 5000) + "<Item><Text>x</Txet></Item>" +
                                  ManyItems(plain, 10) + "</OutlineItems></OrvelleDoc>"));
    COutlineDatabase refused;
    refused.SetTitle("Before");
    // A late error refuses the whole file. Nothing from the good pieces read earlier is kept, and
    // the title set before stays.
    EXPECT_EQ(refused.OpenReleased(bad), 0);
    EXPECT_EQ(refused.GetTitle(), "Before");
}

// Files with another root element, HTML, or a truncated document are refused by Open with items.
// The store keeps the default document and the file keeps its bytes.
TEST(COutlineDatabaseOpen, RefusesOtherDocumentsAndLeavesThemUntouched) {
    testsupport::TempHome home;
    const struct { const char* name; const char* bytes; } cases[] = {
        {"categories", "<OrvelleCategories><Version>1</Version></OrvelleCategories>"},
        {"html", "<html><body>hello</body></html>"},
        {"truncated", "<OrvelleDoc><Version>1.0</Version><Header><Title>T"},
    };
    for (const auto& c : cases) {
        const QString path = home.path() + "/" + c.name + ".orv";
        ASSERT_TRUE(WriteAll(path, c.bytes));
        COutlineDatabase db;
        EXPECT_EQ(db.Open(path, 1), 0) << c.name;
        EXPECT_EQ(db.GetXml(), kDefaultDocument) << c.name;
        EXPECT_EQ(ReadAll(path), QByteArray(c.bytes)) << c.name;
    }
}

// Elements nested `levels` deep inside one Item's Text (the document element, the
// container, the Item and the Text count too), after enough plain items that the nesting
// sits in a later piece of the file.
QByteArray NestedInText(int levels, int itemsBefore) {
    // Builds a document in which the <b> elements inside one Text bring the total nesting to
    // levels. For example, 200000 levels gives 200000 − 4 = 199996 <b> elements.
    const QByteArray plain = "<Item><Id>#</Id><Text>text to fill the pieces of the file</Text></Item>";
    // The document element, the container, the Item and the Text account for the 4 levels
    // subtracted here.
    const int inner = levels - 4;
    return "<OrvelleDoc><Version>1.0</Version><Header><Title>T</Title></Header><OutlineItems>" +
           ManyItems(plain, itemsBefore) + "<Item><Id>1</Id><Text>" + QByteArray("<b>").repeated(inner) + "x" +
           QByteArray("</b>").repeated(inner) + "</Text></Item></OutlineItems></OrvelleDoc>";
}

// Nesting deeper than any outline means is refused by the reader that opens outlines
// (and by LoadXml, which reads clipboard fragments); the file is left as it was and the
// store keeps its document. The whole-document Open keeps what it reads, however deep,
// and nothing done with it may recurse as deep as it nests: changing, releasing, saving
// and destroying the 200,000-level documents is the proof.
TEST(COutlineDatabaseOpen, RefusesNestingDeeperThanTheFormatMeans) {
    // For each case, OpenReleased and LoadXml must accept exactly the cases marked opens; on
    // refusal, both stores keep the title set beforehand. Whole-document Open, with or without
    // items, must accept every well-formed case at any depth, and must then change, release, save
    // and write it without failing.
    testsupport::TempHome home;
    const QByteArray head = "<OrvelleDoc><Version>1.0</Version><Header><Title>T</Title></Header>";
    constexpr int kDeep = 200000;
    const struct {
        const char* name;
        QByteArray bytes;
        // Whether OpenReleased and LoadXml are expected to accept the file.
        bool opens;
    } cases[] = {
        {"items nested 200,000 deep", head + "<OutlineItems>" + QByteArray("<Item><Text>x</Text>").repeated(kDeep) +
                                          QByteArray("</Item>").repeated(kDeep) + "</OutlineItems></OrvelleDoc>",
         false},
        {"header nested 200,000 deep", "<OrvelleDoc><Header><Title>T</Title>" + QByteArray("<a>").repeated(kDeep) +
                                           QByteArray("</a>").repeated(kDeep) + "</Header><OutlineItems><Item><Text>x"
                                           "</Text></Item></OutlineItems></OrvelleDoc>",
         false},
        {"title nested 200,000 deep", "<OrvelleDoc><Header><Title>" + QByteArray("<b>").repeated(kDeep) +
                                          QByteArray("</b>").repeated(kDeep) + "</Title></Header><OutlineItems/>"
                                          "</OrvelleDoc>",
         false},
        {"text nested 200,000 deep", NestedInText(kDeep, 0), false},
        {"text nested 200,000 deep after many items", NestedInText(kDeep, 5000), false},
        {"text nested 200,000 deep, unclosed", head + "<OutlineItems><Item><Text>" + QByteArray("<b>").repeated(kDeep),
         false},
        {"at the limit", NestedInText(storage_detail::kMaxElementDepth, 0), true},
        {"at the limit after many items", NestedInText(storage_detail::kMaxElementDepth, 5000), true},
        {"one beyond the limit", NestedInText(storage_detail::kMaxElementDepth + 1, 0), false},
        {"one beyond the limit after many items", NestedInText(storage_detail::kMaxElementDepth + 1, 5000), false},
        {"empty element one beyond the limit", head + "<OutlineItems><Item><Text>" + QByteArray("<b>").repeated(12) +
                                                   "<b/>" + QByteArray("</b>").repeated(12) + "</Text></Item>"
                                                   "</OutlineItems></OrvelleDoc>",
         false},
    };
    for (const auto& c : cases) {
        const QString path = home.path() + "/deep.orv";
        ASSERT_TRUE(WriteAll(path, c.bytes));
        // Only the unclosed case is not well formed, so the whole-document readers must refuse
        // that one case alone.
        const bool wellFormed = !QByteArray(c.name).contains("unclosed");
        COutlineDatabase released, loaded;
        released.SetTitle("Before");
        loaded.SetTitle("Before");
        EXPECT_EQ(released.OpenReleased(path), c.opens ? 1 : 0) << c.name;
        // LoadXml takes the same text decoded as UTF-8, and must apply the same depth limit as
        // OpenReleased.
        EXPECT_EQ(loaded.LoadXml(QString::fromUtf8(c.bytes)), c.opens) << c.name;
        if (!c.opens) {
            EXPECT_EQ(released.GetTitle(), "Before") << c.name;
            EXPECT_EQ(loaded.GetTitle(), "Before") << c.name;
        }
        {
            COutlineDatabase whole;
            // The whole-document store is scoped to this block, so destroying the deeply nested
            // tree also runs inside the test.
            ASSERT_EQ(whole.Open(path, 1), wellFormed ? 1 : 0) << c.name;
            if (wellFormed) {
                whole.SetTitle("After");
                whole.ReleaseItemElements();
                if (c.opens) {
                    // The whole store has its title changed to After, so the piecewise store's XML
                    // is compared after swapping its title T for After.
                    EXPECT_EQ(released.GetXml().replace("<Title>T<", "<Title>After<"), whole.GetXml()) << c.name;
                }
                EXPECT_TRUE(whole.Save(home.path() + "/copy.orv", 1)) << c.name;
                // WriteRecords runs after the release and the save, and must handle records read
                // from a 200,000-level document.
                EXPECT_TRUE(whole.WriteRecords()) << c.name;
            }
            COutlineDatabase header;
            // The second argument 0 opens the header only; a save with 0 must then succeed and
            // keep the new title.
            ASSERT_EQ(header.Open(path, 0), wellFormed ? 1 : 0) << c.name;
            if (wellFormed) {
                header.SetTitle("After");
                EXPECT_TRUE(header.Save(home.path() + "/copy.orv", 0)) << c.name;
                EXPECT_EQ(header.GetTitle(), "After");
            }
        }
        // None of the readers, and none of the saves to copy.orv, may change the source file.
        EXPECT_EQ(ReadAll(path), c.bytes) << c.name;
    }
}

// An oversized file, a binary file, a document cut off among its items and one with a zero byte
// among its items are each refused by both OpenReleased and Open. The store keeps its title and
// gets no records.
TEST(COutlineDatabaseOpen, RefusesHugeBrokenAndNonXmlFiles) {
    testsupport::TempHome home;
    const QString tooLarge = home.path() + "/large.orv";
    {
        // Sparse: takes no room on the disk.
        QFile f(tooLarge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The short start is written first; the resize then extends the file with a hole.
        ASSERT_EQ(f.write("<OrvelleDoc>"), 12);
        // One byte over the size limit, so the size check alone must refuse it before anything is
        // parsed.
        ASSERT_TRUE(f.resize(CMyDatabase::kMaxFileSize + 1));
    }
    const QString noXml = home.path() + "/binary.orv";
    // 8 MiB of 0x01 bytes, which contain no markup at all.
    ASSERT_TRUE(WriteAll(noXml, QByteArray(8 << 20, '\x01')));
    const QString truncated = home.path() + "/truncated.orv";
    // 20000 items follow with no closing container or document tag, so the file ends inside the
    // container.
    ASSERT_TRUE(WriteAll(truncated, "<OrvelleDoc><Header><Title>T</Title></Header><OutlineItems>" +
                                        ManyItems("<Item><Id>#</Id><Text>text to fill the pieces</Text></Item>",
                                                  20000)));
    // A zero byte ends the parser's text: among the records it would cut a piece short.
    const QString zero = home.path() + "/zero.orv";
    ASSERT_TRUE(WriteAll(zero, "<OrvelleDoc><Header><Title>T</Title></Header><OutlineItems>" +
                                   ManyItems("<Item><Id>#</Id><Text>text to fill the pieces</Text></Item>", 20000) +
                                   QByteArray("\0\n", 2) +
                                   ManyItems("<Item><Id>#</Id><Text>more</Text></Item>", 20) +
                                   "</OutlineItems></OrvelleDoc>"));
    // Each path is tried against fresh stores whose titles show whether a refused open left them
    // alone.
    for (const QString& path : {tooLarge, noXml, truncated, zero}) {
        COutlineDatabase released, whole;
        released.SetTitle("Before");
        whole.SetTitle("Before");
        EXPECT_EQ(released.OpenReleased(path), 0) << path.toStdString();
        EXPECT_EQ(whole.Open(path, 1), 0) << path.toStdString();
        EXPECT_EQ(released.GetTitle(), "Before");
        EXPECT_EQ(whole.GetTitle(), "Before");
        EXPECT_EQ(released.GetRecords()->GetCount(), 0);
    }
}

#if defined(__SANITIZE_ADDRESS__)
// Set when GCC reports AddressSanitizer through __SANITIZE_ADDRESS__, or when Clang reports it
// through __has_feature.
#define ORVELLE_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVELLE_UNDER_ASAN 1
#endif
#endif

// The parser's own allocations failing: its out-of-memory result is a refusal.
TEST(COutlineDatabaseOpen, ParserOutOfMemoryRefusesTheFile) {
    // A 20000-item document, read by all three readers while pugixml's allocator fails after a
    // small budget of successful allocations.
    testsupport::TempHome home;
    const QString path = home.path() + "/outline.orv";
    ASSERT_TRUE(WriteAll(path, Doc(QString::fromLatin1(ManyItems("<Item><Id>#</Id><Text>an item</Text></Item>",
                                                                  20000))).toUtf8()));
    // The budget is static so the captureless static function can reach it. Each call consumes one
    // unit, and a spent budget returns nullptr.
    static int allowed = 0;
    struct FailingAllocator {
        static void* Allocate(size_t size) { return allowed-- > 0 ? std::malloc(size) : nullptr; }
    };
    const auto allocate = pugi::get_memory_allocation_function();
    const auto deallocate = pugi::get_memory_deallocation_function();
    // Budgets from 0 to 30 allocations; every one must lead all three opens to refuse.
    for (int budget : {0, 1, 3, 10, 30}) {
        COutlineDatabase released, whole, header;
        // The titles are set before the failing allocator is installed, so the set-up allocations
        // do not use up the budget.
        for (COutlineDatabase* db : {&released, &whole, &header}) db->SetTitle("Before");
        allowed = budget;
        pugi::set_memory_management_functions(&FailingAllocator::Allocate, std::free);
        // A braced initialiser evaluates its elements left to right, so the three opens run in
        // this order and share whatever budget remains. The original functions are restored before
        // any result is checked.
        const int results[] = {released.OpenReleased(path), whole.Open(path, 1), header.Open(path, 0)};
        pugi::set_memory_management_functions(allocate, deallocate);
        for (int r : results) EXPECT_EQ(r, 0) << "budget " << budget;
        for (COutlineDatabase* db : {&released, &whole, &header}) EXPECT_EQ(db->GetTitle(), "Before");
    }
}

// Memory running out anywhere while opening (file buffer, parser, records, texts) is a
// refusal, never an abort. Each try runs in a child limited to a little more address
// space than it already uses; a sanitizer's runtime reserves far too much for that.
TEST(COutlineDatabaseOpen, AllocationFailureRefusesTheFile) {
#ifdef ORVELLE_UNDER_ASAN
    GTEST_SKIP() << "an address-space limit cannot be set under AddressSanitizer";
#else
    // A 60000-item document, which gives each reader a large file to buffer, parse and turn into
    // records.
    testsupport::TempHome home;
    const QString path = home.path() + "/outline.orv";
    ASSERT_TRUE(WriteAll(path, Doc(QString::fromLatin1(ManyItems(
                                       "<Item><Id>#</Id><Indent>1</Indent><Text>item # with some text to carry, "
                                       "and more</Text><Note>a note</Note></Item>",
                                       60000))).toUtf8()));
    const qint64 size = QFileInfo(path).size();
    enum Reader { kReleased, kWhole, kHeader };
    int refused = 0;
    // Each of the three readers runs under ten address-space headroom values, from zero up to
    // twelve times the file size.
    for (Reader reader : {kReleased, kWhole, kHeader}) {
        for (double share : {0.0, 0.25, 0.5, 1.0, 1.5, 2.0, 3.0, 5.0, 8.0, 12.0}) {
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            // In the child, the store is built and the freed heap trimmed before the limit is set,
            // so the limit counts only from what is already mapped.
            if (child == 0) {
                COutlineDatabase db;
                db.SetTitle("Before");
                malloc_trim(0);  // no free heap left over from making the file
                rlimit limit{};
                getrlimit(RLIMIT_AS, &limit);
                long pages = 0;
                // The first field of /proc/self/statm is the current total program size in pages.
                if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
                    if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
                    std::fclose(f);
                }
                // The soft limit is the current size plus share × file size. For example, share
                // 0.5 with a 10 MB file allows 5 MB more.
                limit.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) +
                                 static_cast<rlim_t>(share * double(size));
                // Status 3 means the set-up failed; the parent accepts only 0 or 1, so this fails
                // the test.
                if (pages == 0 || setrlimit(RLIMIT_AS, &limit) != 0) _exit(3);
                const int r = reader == kReleased ? db.OpenReleased(path) : db.Open(path, reader == kWhole ? 1 : 0);
                // Exit 1 means the open succeeded with the file's title. Exit 4 means it succeeded
                // with a wrong title, and exit 5 means it refused but changed the title.
                if (r == 1) _exit(db.GetTitle() == "T" ? 1 : 4);
                _exit(db.GetTitle() == "Before" ? 0 : 5);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status)) << "reader " << reader << " with " << share
                                           << " times the file crashed: signal " << WTERMSIG(status);
            ASSERT_TRUE(WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1)
                << "reader " << reader << " with " << share << " times the file: status " << WEXITSTATUS(status);
            if (WEXITSTATUS(status) == 0) ++refused;
        }
    }
    // At least one of the thirty runs must have been refused, which shows the limits were tight
    // enough to matter.
    EXPECT_GT(refused, 0) << "no limit was tight enough to make an open fail";
#endif
}

// ReplaceCategoryInFolder rewrites only the files whose extension matches without regard to letter
// case and whose category matches exactly. It returns how many it changed, marks each changed file
// Modified, and keeps its records.
TEST(COutlineDatabaseCategory, SetFileCategoryChangesOnlyMatchingFiles) {
    testsupport::TempHome home;
    const QString folder = home.Documents();
    // Each file is saved with Modified 0, so a 1 read later shows that the file was rewritten.
    auto make = [&](const QString& name, const QString& category) {
        COutlineDatabase db;
        db.SetCategory(category);
        db.SetModified(0);
        AddRecord(db, 0, 0, "keep me");
        EXPECT_TRUE(db.Save(folder + "/" + name, 1));
    };
    make("a.orv", "Work");
    make("b.ORV", "Work");
    make("c.orv", "work");      // differs in letter case only
    make("d.orv", "Home");
    make("e.ort", "Work");      // another extension
    // A document cut off after its Header, which must be skipped without counting or changing it.
    ASSERT_TRUE(WriteAll(folder + "/broken.orv", "<OrvelleDoc><Header>"));

    // Only a.orv and b.ORV count: c.orv differs in case, d.orv has another category, e.ort has
    // another extension, and broken.orv does not open.
    EXPECT_EQ(ReplaceCategoryInFolder(folder, "orv", "Work", "Office"), 2);
    const struct { const char* name; const char* category; int modified; } expect[] = {
        {"a.orv", "Office", 1}, {"b.ORV", "Office", 1}, {"c.orv", "work", 0},
        {"d.orv", "Home", 0},   {"e.ort", "Work", 0},
    };
    for (const auto& e : expect) {
        COutlineDatabase db;
        ASSERT_EQ(db.Open(folder + "/" + e.name, 1), 1) << e.name;
        EXPECT_EQ(db.GetCategory(), e.category) << e.name;
        EXPECT_EQ(db.GetModified(), e.modified) << e.name;
        ASSERT_EQ(db.GetRecords()->GetCount(), 1);
        EXPECT_EQ(db.GetRecords()->GetAt(0)->text, "keep me");
    }
    // The skipped broken file keeps its bytes.
    EXPECT_EQ(ReadAll(folder + "/broken.orv"), "<OrvelleDoc><Header>");

    // A deleted category turns into "Unfiled"; force ignores the old name.
    EXPECT_EQ(ReplaceCategoryInFolder(folder, "orv", "Home", ""), 1);
    // With force set, the old-name argument is not compared, so the mismatched name still lets
    // c.orv change.
    EXPECT_TRUE(SetFileCategory(folder + "/c.orv", true, "ignored", "Forced"));
    // Without force, a non-matching old name returns true but changes nothing: d.orv stays
    // Unfiled.
    EXPECT_TRUE(SetFileCategory(folder + "/d.orv", false, "Nope", "X")) << "processed, unchanged";
    // A file that does not open, whether broken or missing, returns false even with force set.
    EXPECT_FALSE(SetFileCategory(folder + "/broken.orv", true, "", "X"));
    EXPECT_FALSE(SetFileCategory(folder + "/missing.orv", true, "", "X"));
    COutlineDatabase c, d;
    // Header-only opens are enough to read the categories back.
    ASSERT_EQ(c.Open(folder + "/c.orv", 0), 1);
    ASSERT_EQ(d.Open(folder + "/d.orv", 0), 1);
    EXPECT_EQ(c.GetCategory(), "Forced");
    EXPECT_EQ(d.GetCategory(), "Unfiled");
}

}  // namespace
