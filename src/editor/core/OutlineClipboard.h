#pragma once
// What the outline window puts on the clipboard and reads back: items in the private
// format (a whole outline document as UTF-16 text ending in a NUL, under the format's name
// as it stands, trailing blank included), plain text (UTF-8, LF line ends, levels shown by
// indentation), and, from other programs, HTML and RTF turned into leveled items by their indents.

#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

class COutlineMan;
class QMimeData;

namespace outlineclip {

// The private format's name, used as the MIME format string.
inline const QString kOutlineFormat = QStringLiteral("OutlineData 1.0 ");
inline const QString kHtmlFormat = QStringLiteral("text/html");
inline const QStringList kRtfFormats = {QStringLiteral("text/rtf"), QStringLiteral("application/rtf"),
                                        QStringLiteral("text/richtext")};

// The block of a document's text: UTF-16 (little-endian) with a NUL after it.
QByteArray EncodeBlock(const QString& document);
// The document text of a block: up to its first NUL, cut after its last '>'; nullopt
// when nothing of a document is there.
std::optional<QString> DecodeBlock(const QByteArray& block);

// The mime data of a copy: the block (when there is one) and the plain text.
QMimeData* MakeMimeData(const QString& document, const QString& plainText);

// What the clipboard offers a paste, in the order a paste takes them.
enum class PasteKind { None, Items, RichText, PlainText };
PasteKind KindOf(const QMimeData* mime);

// One line of rich text: its characters and the left indent of its paragraph in twips.
struct RichLine {
    QString text;
    int indent = 0;
};
// How much of a rich text's structure a paste could keep. Nesting deeper than an outline's
// levels means nothing to it, and a text of more than kMaxRichTextChars would keep the
// window busy for long: the first is flattened, the second is not read as rich text.
enum class RichTextFit { Whole, Flattened, TooLarge };
constexpr int kMaxHtmlDepth = 48;           // open elements that keep their tags
constexpr int kMaxRtfDepth = 256;           // groups that scope their own properties
constexpr qsizetype kMaxRichTextChars = 4 << 20;

inline const QString kRichTextFlattened =
    QStringLiteral("The formatted text on the clipboard is nested deeper than an outline's levels. "
                   "Its deeper parts were pasted at the deepest level.");
inline const QString kRichTextAsPlain =
    QStringLiteral("The formatted text on the clipboard is too large to be pasted with its levels. "
                   "It was pasted as plain text.");
inline const QString kRichTextRefused =
    QStringLiteral("The formatted text on the clipboard is too large to be pasted with its levels, "
                   "and there is no plain text of it. Nothing was pasted.");

// html with every element nested deeper than maxDepth open elements stripped of its tags
// (its content stays; a block element leaves a line break). Linear in the text's length.
// *flattened tells whether any tag went.
QString FlattenHtml(const QString& html, int maxDepth, bool* flattened = nullptr);
// The lines of an HTML text, by block indents and list nesting; nothing, with TooLarge,
// for a text longer than kMaxRichTextChars.
std::vector<RichLine> LinesFromHtml(const QString& html, RichTextFit* fit = nullptr);
// The lines of an RTF text, by paragraph left indents (\li); a small reader that skips
// what it does not know. Groups deeper than kMaxRtfDepth share the deepest one's state;
// nothing, with TooLarge, for a text longer than kMaxRichTextChars.
std::vector<RichLine> LinesFromRtf(const QByteArray& rtf, RichTextFit* fit = nullptr);
// Levels 0..9 for indents in order of appearance: an indent seen before keeps its level;
// a new one takes the level of the nearest larger known indent minus one when that is
// less than 10000 twips larger, else the next unused level.
std::vector<int> LevelsFromIndents(const std::vector<int>& indents);
// Fills an empty outline (InitNew(false)) with the non-empty lines at their levels, as a
// document read from disk would be; false when no line is left.
bool BuildOutline(const std::vector<RichLine>& lines, COutlineMan& outline);
// The rich text of mime as an outline; false when it gives no item (or with TooLarge,
// when it was not read).
bool OutlineFromRichText(const QMimeData* mime, COutlineMan& outline, RichTextFit* fit = nullptr);

// One item as other programs get it: its level in the outline and its text (its hard
// lines joined with CR LF, as item texts hold them).
struct PlainItem {
    int level = 0;
    QString text;
};
// The plain text of transferred items for other programs: a line for each line of each
// item, ended with LF, indented with one TAB for each level below the shallowest item's,
// so that an editor or a mail shows the outline's shape.
QString PlainTextOfItems(const std::vector<PlainItem>& items);
// Text from inside one item for other programs: its CR LF line ends become LF.
QString PlainTextOfText(const QString& text);

// Plain text from the clipboard with its line ends as item texts take them (CR LF).
QString NormalizeLineEnds(const QString& text);

}  // namespace outlineclip
