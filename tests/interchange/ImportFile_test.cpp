// Importing a file into the library: bad input gets a clear message and nothing is
// written; input nested far beyond the outline's depth is kept, flattened at the deepest
// level, with a notice; the new file takes a free name after the source's; pictures that
// lie in the user's picture folder come back as pictures.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include "interchange/ExchangeFormat.h"
#include "model/OutlineMan.h"

using interchange::ImportFile;
using interchange::ImportOutcome;

namespace {

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

struct BadCase {
    const char* name;
    const char* file;
    std::string bytes;  // may hold NUL bytes
    const char* message;  // after "<source path>: "
};

class ImportBadInput : public testing::TestWithParam<BadCase> {};

TEST_P(ImportBadInput, IsRefusedWithAMessageAndNothingWritten) {
    const BadCase& c = GetParam();
    QTemporaryDir source, library;
    const QString path = source.filePath(QString::fromUtf8(c.file));
    if (c.name != std::string("missing_file")) WriteFile(path, QByteArray(c.bytes.data(), qsizetype(c.bytes.size())));
    for (const QString& target : {QString(), library.filePath(QStringLiteral("given.orv"))}) {
        const ImportOutcome outcome = ImportFile(path, target, library.path(), QString());
        EXPECT_EQ(outcome.error.toStdString(), (path + QStringLiteral(": ")).toStdString() + c.message);
        EXPECT_EQ(outcome.path, QString());
        EXPECT_EQ(Entries(library.path()), QStringList());
    }
}

const std::string kPng("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01", 20);

INSTANTIATE_TEST_SUITE_P(
    Cases, ImportBadInput,
    testing::Values(BadCase{"xhtml", "page.opml", "<html><body><outline text=\"x\"/></body></html>", "not an OPML file"},
                    BadCase{"outline_file_as_opml", "notes.xml", "<OrvelleDoc><Header/></OrvelleDoc>", "not an OPML file"},
                    BadCase{"binary_opml", "image.opml", kPng, "not an OPML file (not well-formed XML)"},
                    BadCase{"binary_markdown", "image.md", kPng, "not a text file"},
                    BadCase{"binary_text", "image.txt", kPng, "not a text file"},
                    BadCase{"empty_opml", "empty.opml", "", "not an OPML file (not well-formed XML)"},
                    BadCase{"empty_markdown", "empty.md", "", "holds no items to import"},
                    BadCase{"empty_text", "empty.txt", "\n\n", "holds no items to import"},
                    BadCase{"opml_without_items", "none.opml", "<opml><head/><body/></opml>", "holds no items to import"},
                    BadCase{"unknown_format", "letter.docx", "PK", "unknown format (OPML .opml, Markdown .md or text .txt)"},
                    BadCase{"missing_file", "gone.opml", "", "cannot read file"}),
    [](const testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// 200,000 outline elements inside each other: no crash, every item kept, the ones below
// the deepest level beside each other there, and the user told so.
TEST(ImportDeepOpml, FlattensBelowTheDeepestLevelWithANotice) {
    constexpr int kDepth = 200000;
    QTemporaryDir dir;
    QByteArray xml = "<?xml version=\"1.0\"?><opml version=\"2.0\"><head><title>Deep</title></head><body>";
    xml.reserve(kDepth * 40);
    for (int i = 0; i < kDepth; ++i) xml += "<outline text=\"" + QByteArray::number(i) + "\">";
    for (int i = 0; i < kDepth; ++i) xml += "</outline>";
    xml += "</body></opml>";
    const QString source = dir.filePath(QStringLiteral("deep.opml"));
    WriteFile(source, xml);
    const ImportOutcome outcome = ImportFile(source, QString(), dir.path(), QString());
    ASSERT_EQ(outcome.error, QString());
    EXPECT_EQ(outcome.path, dir.filePath(QStringLiteral("deep.orv")));
    EXPECT_EQ(outcome.notice,
              source + QStringLiteral(": 199990 items nested deeper than 10 levels were placed at the tenth level"));
    COutlineMan outline;
    ASSERT_TRUE(outline.Open(outcome.path));
    EXPECT_EQ(outline.GetCount(), kDepth);
    int i = 0;
    for (const COutlineNode* n = outline.GetFirstChild(nullptr); n; n = outline.GetNextInPreorder(n), ++i) {
        ASSERT_EQ(n->item.GetText(), QString::number(i));
        ASSERT_EQ(n->item.level, std::min(i, 9));
    }
}

TEST(ImportNaming, TakesTheSourceNameOrTheNextFreeOne) {
    QTemporaryDir source, library;
    const QString md = source.filePath(QStringLiteral("Weekly plan.md"));
    WriteFile(md, "- Monday\n  - gym\n");
    const QString txt = source.filePath(QStringLiteral("Weekly plan.txt"));
    WriteFile(txt, "Tuesday\n");
    EXPECT_EQ(ImportFile(md, QString(), library.path(), QString()).path.toStdString(),
              library.filePath(QStringLiteral("Weekly plan.orv")).toStdString());
    // Numbered as the library numbers a taken name: the name keeps its length.
    EXPECT_EQ(ImportFile(txt, QString(), library.path(), QString()).path.toStdString(),
              library.filePath(QStringLiteral("Weekly pl-1.orv")).toStdString());
    COutlineMan first, second;
    ASSERT_TRUE(first.Open(library.filePath(QStringLiteral("Weekly plan.orv"))));
    ASSERT_TRUE(second.Open(library.filePath(QStringLiteral("Weekly pl-1.orv"))));
    QString title;
    first.GetTitle(title);
    EXPECT_EQ(title, QStringLiteral("Weekly plan"));
    EXPECT_EQ(first.GetCount(), 2);
    EXPECT_EQ(second.GetFirstChild(nullptr)->item.GetText(), QStringLiteral("Tuesday"));
}

// Exported Markdown links to the pictures; imported again beside the same picture
// folder, the items get their pictures back; a picture elsewhere stays a link in the note.
TEST(ImportPictures, LinksIntoThePictureFolderBecomePictures) {
    QTemporaryDir data;
    ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("Images")));
    const QString images = data.filePath(QStringLiteral("Images"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVELLE_SOURCE_DIR "/tests/print/data/basket.png"),
                            images + QStringLiteral("/basket.png")));
    COutlineMan original;
    ASSERT_TRUE(original.Open(QStringLiteral(ORVELLE_SOURCE_DIR "/tests/print/data/shopping.orv")));
    const QByteArray markdown = interchange::ExportBytes(original, interchange::Format::Markdown, images, data.path());
    EXPECT_TRUE(markdown.contains("![picture](Images/basket.png)")) << markdown.toStdString();
    // Written where no folder is known (standard output), the link is the whole path.
    EXPECT_TRUE(interchange::ExportBytes(original, interchange::Format::Markdown, images, QString())
                    .contains("![picture](" + QUrl::toPercentEncoding(images + "/basket.png", "/:~") + ")"));
    const QString md = data.filePath(QStringLiteral("shopping.md"));
    WriteFile(md, markdown);
    const ImportOutcome outcome = ImportFile(md, QString(), data.path(), images);
    ASSERT_EQ(outcome.error, QString());
    COutlineMan back;
    ASSERT_TRUE(back.Open(outcome.path));
    std::vector<QString> want, got;
    for (const COutlineNode* n = original.GetFirstChild(nullptr); n; n = original.GetNextInPreorder(n))
        want.push_back(n->item.GetDrawing() + QLatin1Char('|') + n->item.note);
    for (const COutlineNode* n = back.GetFirstChild(nullptr); n; n = back.GetNextInPreorder(n))
        got.push_back(n->item.GetDrawing() + QLatin1Char('|') + n->item.note);
    EXPECT_EQ(got, want);

    WriteFile(md, "- elsewhere\n\n  ![picture](../other/pic.png)\n");
    const ImportOutcome other = ImportFile(md, data.filePath(QStringLiteral("other.orv")), QString(), images);
    COutlineMan o;
    ASSERT_TRUE(o.Open(other.path));
    EXPECT_EQ(o.GetFirstChild(nullptr)->item.GetDrawing(), QString());
    EXPECT_EQ(o.GetFirstChild(nullptr)->item.note, QStringLiteral("![](../other/pic.png)"));
}

}  // namespace
