// Outlines through another format and back: exported as OPML or Markdown and imported
// again, every item keeps its level, text, check mark and note, and the outline its
// title and check boxes. The corpus is the outline files the other tests use, and one
// outline made to hold what the formats must escape.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "interchange/ExchangeFormat.h"
#include "model/OutlineMan.h"
#include "storage/COutlineDatabase.h"

using interchange::Format;

namespace {

struct Row {
    int level;
    QString text;
    bool checked;
    QString note;
    bool operator==(const Row&) const = default;
};

void PrintTo(const Row& r, std::ostream* os) {
    *os << r.level << (r.checked ? " [x] " : " [ ] ") << r.text.toStdString() << " {" << r.note.toStdString() << "}";
}

// Line breaks of any kind compare equal: the formats carry one kind.
std::vector<Row> Rows(const COutlineMan& outline) {
    std::vector<Row> rows;
    for (const COutlineNode* n = outline.GetFirstChild(nullptr); n; n = outline.GetNextInPreorder(n))
        rows.push_back({n->item.level, interchange::WithLf(n->item.GetText()), n->item.checked,
                        interchange::WithLf(n->item.note)});
    return rows;
}

// An outline of what the formats must escape or nest: markup, XML's special characters,
// line breaks, empty items and notes of several paragraphs, ten levels deep.
QString MakeRichOutline(const QString& folder) {
    COutlineMan o;
    o.InitNew(false);
    auto* records = o.GetDatabase()->GetRecords();
    struct Spec {
        int level;
        const char* text;
        bool checked;
        const char* note;
    };
    const Spec specs[] = {
        {0, "Groceries & <stuff> \"quoted\" 'single'", false, "Buy before *Friday*\r\nat the _market_"},
        {1, "- [x] looks like a task", true, ""},
        {1, "1. looks numbered", false, "# not a heading\r\n\r\n> not a quote"},
        {2, "two\r\nlines\r\n\r\nand a gap", true, "first paragraph\r\n\r\n\r\nsecond after two blank lines"},
        {2, "", false, ""},
        {0, "Grüße aus Köln ✓ — 日本語", false, "[link](http://x) ![img](y.png) `code` \\ backslash"},
        {1, "a", false, ""},
        {2, "b", false, ""},
        {3, "c", true, ""},
        {4, "d", false, ""},
        {5, "e", false, ""},
        {6, "f", false, ""},
        {7, "g", false, ""},
        {8, "h", false, ""},
        {9, "deepest #", true, "at level 9"},
        {0, "---", false, ""},
        {0, "tab\tinside and trailing \\", false, ""},
    };
    for (const Spec& s : specs) {
        COutlineRecord* r = records->AddNew();
        r->indent = static_cast<uint8_t>(s.level);
        r->checked = s.checked;
        r->text = QString::fromUtf8(s.text);
        r->note = QString::fromUtf8(s.note);
    }
    o.BuildTree();
    o.SetTitle(QStringLiteral("Rich <outline> & *title*"));
    o.SetCheckMode(CheckMode::ShowCheckboxes);
    const QString path = folder + QStringLiteral("/rich.orv");
    EXPECT_TRUE(o.Save(path));
    return path;
}

struct Trip {
    const char* name;
    Format format;
};

class RoundTrip : public testing::TestWithParam<Trip> {};

TEST_P(RoundTrip, EveryItemComesBackAsItWas) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = QStringLiteral(ORVELLE_SOURCE_DIR "/");
    const QStringList corpus = {
        source + QStringLiteral("tests/app/dump/Trip.orv"),       source + QStringLiteral("tests/app/dump/Plan.ort"),
        source + QStringLiteral("tests/app/e2e/start.orv"),       source + QStringLiteral("tests/print/data/shopping.orv"),
        source + QStringLiteral("docs/screenshot.orv"),           MakeRichOutline(dir.path()),
    };
    for (const QString& file : corpus) {
        SCOPED_TRACE(file.toStdString());
        COutlineMan original;
        ASSERT_TRUE(original.Open(file));
        const QByteArray bytes = interchange::ExportBytes(original, GetParam().format, QString(), QString());
        const QString exported =
            dir.filePath(QStringLiteral("exported.") + interchange::ExtensionOf(GetParam().format));
        QFile out(exported);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        out.close();

        const QString target = dir.filePath(QStringLiteral("back.orv"));
        QFile::remove(target);
        const interchange::ImportOutcome outcome = interchange::ImportFile(exported, target, QString(), QString());
        ASSERT_EQ(outcome.error.toStdString(), "");
        EXPECT_EQ(outcome.path, target);
        EXPECT_EQ(outcome.notice, QString());

        COutlineMan back;
        ASSERT_TRUE(back.Open(target));
        const std::vector<Row> want = Rows(original), got = Rows(back);
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << "item " << i;
        QString title, backTitle;
        original.GetTitle(title);
        back.GetTitle(backTitle);
        EXPECT_EQ(backTitle, title.isEmpty() ? QStringLiteral("exported") : title);
        // Check boxes come back shown where the outline showed them, and where it hid them
        // but had checked items: a check mark in the file is never hidden.
        const bool anyChecked = std::any_of(want.begin(), want.end(), [](const Row& r) { return r.checked; });
        EXPECT_EQ(back.GetValidCheckMode() != CheckMode::HideCheckboxes,
                  original.GetValidCheckMode() != CheckMode::HideCheckboxes || anyChecked);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, RoundTrip,
                         testing::Values(Trip{"Opml", Format::Opml}, Trip{"Markdown", Format::Markdown}),
                         [](const testing::TestParamInfo<Trip>& info) { return std::string(info.param.name); });

// Plain text keeps the texts and levels only; a text's line breaks become blanks.
TEST(RoundTripPlainText, KeepsTextsAndLevels) {
    QTemporaryDir dir;
    COutlineMan original;
    ASSERT_TRUE(original.Open(QStringLiteral(ORVELLE_SOURCE_DIR "/docs/screenshot.orv")));
    QFile out(dir.filePath(QStringLiteral("plain.txt")));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(interchange::ExportBytes(original, Format::PlainText, QString(), QString()));
    out.close();
    const QString target = dir.filePath(QStringLiteral("back.orv"));
    ASSERT_EQ(interchange::ImportFile(out.fileName(), target, QString(), QString()).error, QString());
    COutlineMan back;
    ASSERT_TRUE(back.Open(target));
    std::vector<Row> want = Rows(original);
    for (Row& r : want) {
        r.text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        r.checked = false;
        r.note.clear();
    }
    std::erase_if(want, [](const Row& r) { return r.text.trimmed().isEmpty(); });
    EXPECT_EQ(Rows(back), want);
}

}  // namespace
