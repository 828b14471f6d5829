// The header of an outline file read from disk, and its Modified flag cleared where it
// lies, on real files in a temporary folder.

#include "storage/OutlineHeader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "StoreTestSupport.h"
#include "storage/COutlineDatabase.h"

namespace {

using storetest::ReadAll;
using storetest::WriteAll;

QByteArray Document(const QByteArray& header, const QByteArray& items = "<Item><Text>one</Text></Item>") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OrvelleDoc><Version>1.0</Version><Header>" + header +
           "</Header><OutlineItems>" + items + "</OutlineItems></OrvelleDoc>\n";
}

const QByteArray kFields = "<Title>T</Title><Category>C</Category><DocUID>00010AFF10203040</DocUID>"
                           "<Modified>1</Modified>";

QByteArray Utf16(const QByteArray& utf8) {
    const QString text = QString::fromUtf8(utf8).replace("encoding=\"UTF-8\"", "encoding=\"UTF-16\"");
    QByteArray bytes("\xFF\xFE");
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes;
}

struct Fields {
    bool read = false;
    QString title, category, uid;
    int modified = 0;
    bool hasTitle = false, hasCategory = false;
    bool operator==(const Fields&) const = default;
};

void PrintTo(const Fields& f, std::ostream* os) {
    *os << (f.read ? "read" : "refused") << " title=" << (f.hasTitle ? f.title.toStdString() : "<none>")
        << " category=" << (f.hasCategory ? f.category.toStdString() : "<none>") << " uid=" << f.uid.toStdString()
        << " modified=" << f.modified;
}

Fields ReadWith(const QString& path, OutlineHeader::Extent extent) {
    OutlineHeader h;
    Fields f;
    f.read = h.Read(path, extent);
    f.title = h.Title();
    f.category = h.Category();
    f.uid = h.DocUID();
    f.modified = h.Modified();
    f.hasTitle = h.HasTitle();
    f.hasCategory = h.HasCategory();
    return f;
}

// What the whole outline store reads from the file.
Fields ReadByStore(const QString& path) {
    COutlineDatabase db;
    Fields f;
    if (!db.Open(path, 0)) return f;
    f.read = true;
    f.hasTitle = db.GetText("//OrvelleDoc/Header/Title", f.title);
    f.hasCategory = db.GetText("//OrvelleDoc/Header/Category", f.category);
    f.uid = db.GetDocUID();
    f.modified = db.GetModified();
    return f;
}

// Both ways of reading a header give what the outline store reads from the whole file,
// wherever the Header stands and whatever would lure a shortcut into reading it wrong.
TEST(OutlineHeaderRead, ReadsWhatTheWholeFileHolds) {
    struct Case {
        const char* label;
        QByteArray bytes;
        Fields expected;
    };
    const Fields written{true, "T", "C", "00010AFF10203040", 1, true, true};
    const Case cases[] = {
        {"as the program writes it", Document(kFields), written},
        {"byte-order mark and non-ASCII", "\xEF\xBB\xBF" + Document("<Title>Bom ÄÖ</Title><Category>Ü</Category>"),
         {true, "Bom ÄÖ", "Ü", "", 0, true, true}},
        {"items before the header",
         "<OrvelleDoc><OutlineItems><Item><Text>&lt;/Header&gt;</Text></Item></OutlineItems>"
         "<Header><Title>Late</Title><Category>C1</Category></Header></OrvelleDoc>",
         {true, "Late", "C1", "", 0, true, true}},
        {"a comment hiding the header's end tag",
         "<OrvelleDoc><!-- </Header> --><Header><Title>Commented</Title><Category>C1</Category>"
         "</Header><OutlineItems/></OrvelleDoc>",
         {true, "Commented", "C1", "", 0, true, true}},
        {"the end tag in a CDATA section of the header",
         Document("<Title><![CDATA[a</Header>b]]></Title><Category>C</Category><Modified>1</Modified>"),
         {true, "a</Header>b", "C", "", 1, true, true}},
        {"a header far from the start",
         "<OrvelleDoc><Version>" + QByteArray(300 * 1024, 'v') +
             "</Version><Header><Title>Far</Title><Category>C1</Category></Header></OrvelleDoc>",
         {true, "Far", "C1", "", 0, true, true}},
        {"declared in Latin-1",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><OrvelleDoc><Header><Title>\xC4</Title>"
         "<Category>C</Category></Header><OutlineItems/></OrvelleDoc>",
         {true, "Ä", "C", "", 0, true, true}},
        {"UTF-16", Utf16(Document(kFields)), written},
        {"only the first header counts",
         Document(kFields).replace("</OrvelleDoc>", "<Header><Title>Second</Title></Header></OrvelleDoc>"), written},
        {"an empty first header", "<OrvelleDoc><Header/><Header>" + kFields + "</Header></OrvelleDoc>",
         {true, "", "", "", 0, false, false}},
        {"no title", "<OrvelleDoc><Header><Category>x</Category></Header></OrvelleDoc>",
         {true, "", "x", "", 0, false, true}},
        {"bytes that are not UTF-8 in the title", Document("<Title>a\xE2\x82" "b\xFF</Title><Category>C</Category>"),
         {true, "a\uFFFD\uFFFDb\uFFFD", "C", "", 0, true, true}},
        {"an odd flag", Document("<Title/><Category/><Modified> 7x</Modified>"), {true, "", "", "", 7, true, true}},
        {"cut short", Document(kFields).left(Document(kFields).size() - 30), {}},
        {"cut after the header", Document(kFields).left(Document(kFields).indexOf("<OutlineItems>")), {}},
        {"empty", "", {}},
        {"not XML", "just some text", {}},
        {"binary", QByteArray("\x00\x01\x02\xff", 4), {}},
        {"text before the document", "junk" + Document(kFields), {}},
        {"another document", "<OrvelleCategories><Header><Title>T</Title><Category>C</Category></Header>"
                             "</OrvelleCategories>", {}},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = dir.filePath("h.orv");
        ASSERT_TRUE(WriteAll(path, c.bytes));
        EXPECT_EQ(ReadByStore(path), c.expected);
        EXPECT_EQ(ReadWith(path, OutlineHeader::Extent::WholeFile), c.expected);
        EXPECT_EQ(ReadWith(path, OutlineHeader::Extent::HeaderOnly), c.expected);
        EXPECT_EQ(ReadAll(path), c.bytes) << "reading leaves the file as it was";
    }
    EXPECT_FALSE(OutlineHeader().Read(dir.filePath("missing.orv")));
}

// Reading only the header does not see damage past it; reading the whole file does, as
// the store does. The library lists such a file, and opening it then says it is damaged.
TEST(OutlineHeaderRead, OnlyTheWholeFileSeesDamagePastTheHeader) {
    QTemporaryDir dir;
    const QString path = dir.filePath("damaged.orv");
    ASSERT_TRUE(WriteAll(path, Document(kFields, "<Item><Text>x</Item>")));
    EXPECT_FALSE(ReadWith(path, OutlineHeader::Extent::WholeFile).read);
    EXPECT_FALSE(ReadByStore(path).read);
    const Fields quick = ReadWith(path, OutlineHeader::Extent::HeaderOnly);
    EXPECT_TRUE(quick.read);
    EXPECT_EQ(quick.title, "T");
}

class ModifiedFlag : public ::testing::Test {
protected:
    // An outline as the program saves it, with its flag set.
    QByteArray Saved() {
        COutlineDatabase db;
        db.Init();
        db.SetTitle("flagged");
        db.SetDocUID("E000000000000009");
        db.SetModified(1);
        COutlineRecord* r = db.GetRecords()->AddNew();
        r->text = "item";
        std::string bytes;
        EXPECT_TRUE(db.SaveToBytes(bytes, 1));
        return QByteArray::fromStdString(bytes);
    }
    static int Modified(const QString& path) {
        COutlineDatabase db;
        return db.Open(path, 0) ? db.GetModified() : -1;
    }

    QTemporaryDir dir;
    QString path = dir.filePath("F.orv");
};

// The flag is cleared by rewriting its one byte only where the file holds it as the
// program writes it; anything else is left for a whole save, with the file unchanged.
TEST_F(ModifiedFlag, ClearedInPlaceOnlyWhereWrittenPlainly) {
    using InPlace = OutlineHeader::InPlaceClear;
    struct Case {
        const char* label;
        QByteArray from, to;  // a change to the saved file
        InPlace result;
        bool readsClear;  // before clearing, the header alone says "not modified"
    };
    const Case cases[] = {
        {"AsSaved", "", "", InPlace::Done, false},
        {"Spaced", "<Modified>1</Modified>", "<Modified> 1 </Modified>", InPlace::NeedsSave, false},
        {"DecoyInAComment", "<OrvelleDoc>", "<!-- <Header><Modified>1</Modified></Header> --><OrvelleDoc>",
         InPlace::NeedsSave, false},
        {"AlreadyClear", "<Modified>1</Modified>", "<Modified>0</Modified>", InPlace::Done, true},
        {"ClearDecoyInAComment", "<OrvelleDoc>", "<!-- <Header><Modified>0</Modified></Header> --><OrvelleDoc>",
         InPlace::NeedsSave, false},
        {"FlagInANestedElement", "<Modified>1</Modified>", "<Font><Modified>0</Modified></Font><Modified>1</Modified>",
         InPlace::NeedsSave, false},
        {"NoFlag", "<Modified>1</Modified>", "", InPlace::NeedsSave, false},
        // The header ends far into the file, so the flag is not in what is read first.
        {"LongHeader", "<OrvelleDoc>", "<!--" + QByteArray(20000, 'x') + "--><OrvelleDoc>", InPlace::Done, false},
        {"LongHeaderAlreadyClear", "<Modified>1</Modified>",
         "<Modified>0</Modified><!--" + QByteArray(20000, 'x') + "-->", InPlace::Done, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QByteArray bytes = Saved();
        if (!c.from.isEmpty()) {
            ASSERT_TRUE(bytes.contains(c.from));
            bytes.replace(c.from, c.to);
        }
        QFile::remove(path);
        ASSERT_TRUE(WriteAll(path, bytes));
        EXPECT_EQ(OutlineHeader::ModifiedReadsClear(path), c.readsClear);
        EXPECT_EQ(OutlineHeader::ClearModifiedInPlace(path), c.result);
        if (c.result == InPlace::Done) {
            QByteArray expected = bytes;
            expected.replace("<Modified>1</Modified>", "<Modified>0</Modified>");
            EXPECT_EQ(ReadAll(path), expected) << "only the flag's byte changes";
            EXPECT_TRUE(OutlineHeader::ModifiedReadsClear(path)) << "cleared is cleared";
            EXPECT_EQ(Modified(path), 0);
        } else {
            EXPECT_EQ(ReadAll(path), bytes) << "left for a whole save";
        }
    }
}

TEST_F(ModifiedFlag, LinkedFilesAndOtherFilesAreNotWrittenInPlace) {
    using InPlace = OutlineHeader::InPlaceClear;
    ASSERT_TRUE(WriteAll(path, Saved()));
    const QByteArray before = ReadAll(path);

    // The session's backup holds hard links to the library's files: that link keeps its bytes.
    const QString link = dir.filePath("backup.orv");
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()), 0);
    EXPECT_EQ(OutlineHeader::ClearModifiedInPlace(path), InPlace::NeedsSave);
    EXPECT_EQ(ReadAll(link), before);
    ASSERT_TRUE(QFile::remove(link));

    // A named pipe of an outline's name neither holds the caller nor counts as clear.
    const QString pipe = dir.filePath("pipe.orv");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    EXPECT_FALSE(OutlineHeader::ModifiedReadsClear(pipe));
    EXPECT_EQ(OutlineHeader::ClearModifiedInPlace(pipe), InPlace::NeedsSave);

    EXPECT_FALSE(OutlineHeader::ModifiedReadsClear(dir.filePath("missing.orv")));
    EXPECT_EQ(OutlineHeader::ClearModifiedInPlace(dir.filePath("missing.orv")), InPlace::NeedsSave);
}

// A read-only file is reported as such (the caller decides whether to make it writable)
// and keeps its mode and bytes.
TEST_F(ModifiedFlag, AReadOnlyFileIsReportedAndKept) {
    using InPlace = OutlineHeader::InPlaceClear;
    ASSERT_TRUE(WriteAll(path, Saved()));
    const QByteArray before = ReadAll(path);
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner));
    if (::access(QFile::encodeName(path).constData(), W_OK) == 0)
        GTEST_SKIP() << "running with privileges that write any file (root); the mode cannot stop a write";
    EXPECT_EQ(OutlineHeader::ClearModifiedInPlace(path), InPlace::NotWritable);
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_EQ(QFile::permissions(path), QFileDevice::ReadOwner);
}

}  // namespace
