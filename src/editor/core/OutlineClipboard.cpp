/*
 * Converts between outline items and clipboard data. A copy goes out as mime data holding the
 * private block (the document as UTF-16 followed by a NUL) and tab-indented plain text. A paste is
 * classified by KindOf. HTML or RTF from another program is reduced to RichLine entries with twip
 * indents; LevelsFromIndents maps those indents to levels, and BuildOutline loads the lines into
 * an outline. FlattenHtml and the size limit bound the work handed to Qt's rich-text parser.
 */
#include "editor/core/OutlineClipboard.h"

#include <algorithm>
#include <cctype>
#include <map>

#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>

#include "model/OutlineMan.h"
#include "storage/COutlineDatabase.h"

namespace outlineclip {

QByteArray EncodeBlock(const QString& document) {
    QByteArray block(reinterpret_cast<const char*>(document.utf16()), document.size() * 2);
    // These two zero bytes are the UTF-16 NUL that DecodeBlock stops at.
    block.append(2, '\0');
    return block;
}

std::optional<QString> DecodeBlock(const QByteArray& block) {
    // An odd trailing byte is dropped by the halving.
    QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(block.constData()), block.size() / 2);
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0) text.truncate(nul);
    // Anything after the last '>' is cut away. A block with no '>' at all gives nullopt.
    const qsizetype close = text.lastIndexOf(QLatin1Char('>'));
    if (close < 0) return std::nullopt;
    text.truncate(close + 1);
    return text;
}

QMimeData* MakeMimeData(const QString& document, const QString& plainText) {
    auto* mime = new QMimeData;
    // An empty document gives mime data with plain text only, so KindOf later reports PlainText
    // rather than Items.
    if (!document.isEmpty()) mime->setData(kOutlineFormat, EncodeBlock(document));
    mime->setText(plainText);
    return mime;
}

PasteKind KindOf(const QMimeData* mime) {
    if (!mime) return PasteKind::None;
    // The private format is tested first, so a copy from an outline window pastes as items even
    // though it also carries plain text. HTML is tested before RTF.
    if (mime->hasFormat(kOutlineFormat)) return PasteKind::Items;
    if (mime->hasHtml()) return PasteKind::RichText;
    for (const QString& f : kRtfFormats)
        if (mime->hasFormat(f)) return PasteKind::RichText;
    if (mime->hasText()) return PasteKind::PlainText;
    return PasteKind::None;
}

namespace {

constexpr int kTwipsPerPixel = 15;  // 1440 twips per inch, 96 pixels per inch

}  // namespace

namespace {

bool IsTagNameChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'-' ||
           u == u':' || u == u'_';
}

bool OneOf(const QString& name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (name == QLatin1String(n)) return true;
    return false;
}

// Elements that never hold others, so they never nest.
bool IsVoidElement(const QString& name) {
    return OneOf(name, {"br", "img", "hr", "input", "meta", "link", "area", "base", "col", "embed", "param",
                        "source", "track", "wbr", "basefont", "frame", "keygen"});
}

// Elements a new one of the same kind closes when their end tag was left out.
bool ClosesItsKind(const QString& name) {
    return OneOf(name, {"li", "p", "dt", "dd", "option", "tr", "td", "th"});
}

// Elements whose content is taken as it stands, "<" included, up to their end tag.
bool IsRawTextElement(const QString& name) { return OneOf(name, {"script", "style", "textarea", "title"}); }

// Elements that begin a line of their own: one that loses its tags leaves a line break, so
// the lines inside it stay apart.
bool IsBlockElement(const QString& name) {
    return OneOf(name, {"div", "p", "ul", "ol", "li", "dl", "dt", "dd", "blockquote", "pre", "table", "tr",
                        "td", "th", "tbody", "thead", "tfoot", "h1", "h2", "h3", "h4", "h5", "h6", "section",
                        "article", "header", "footer", "nav", "aside", "main", "address", "center", "form",
                        "fieldset", "figure", "menu", "dir"});
}

}  // namespace

// Scans once, copying text runs as they stand and deciding for each tag whether it keeps it.
// Example with maxDepth 1: "<div><p>a</p></div>" keeps div; p exceeds the depth, and since p is a
// block element, each of its tags becomes "<br>". The result is "<div><br>a<br></div>".
QString FlattenHtml(const QString& html, int maxDepth, bool* flattened) {
    if (flattened) *flattened = false;
    const qsizetype n = html.size();
    const QChar* p = html.constData();
    QString out;
    out.reserve(n);
    // The open elements; the first maxDepth keep their tags, deeper ones lose them (their
    // content stays). A closing tag is matched within the innermost few only, so that
    // stray end tags cost nothing however deep the text nests.
    struct Open {
        QString name;
        bool kept;
    };
    std::vector<Open> open;
    int kept = 0;
    constexpr size_t kMatchWindow = 16;
    // Keeps kept equal to the number of kept entries in open. That count decides whether the next
    // opening tag keeps its tags.
    const auto close = [&](size_t index) {  // closes open[index] and everything inside it
        while (open.size() > index) {
            if (open.back().kept) --kept;
            open.pop_back();
        }
    };
    qsizetype i = 0;
    while (i < n) {
        const qsizetype lt = html.indexOf(QLatin1Char('<'), i);
        const qsizetype textEnd = lt < 0 ? n : lt;
        out.append(p + i, textEnd - i);
        i = textEnd;
        if (i >= n) break;
        // A comment, a declaration or an instruction: as it stands.
        if (i + 1 < n && (p[i + 1] == u'!' || p[i + 1] == u'?')) {
            const bool comment = html.mid(i, 4) == QLatin1String("<!--");
            qsizetype end = comment ? html.indexOf(QLatin1String("-->"), i + 4) : html.indexOf(QLatin1Char('>'), i);
            // An unterminated comment or declaration takes the rest of the text.
            end = end < 0 ? n : end + (comment ? 3 : 1);
            out.append(p + i, end - i);
            i = end;
            continue;
        }
        const bool closing = i + 1 < n && p[i + 1] == u'/';
        qsizetype nameStart = i + (closing ? 2 : 1);
        qsizetype nameEnd = nameStart;
        while (nameEnd < n && IsTagNameChar(p[nameEnd])) ++nameEnd;
        // In "a < b", no name follows the '<', so the '<' is copied as text and scanning goes on.
        if (nameEnd == nameStart) {  // a "<" that begins no tag is text
            out.append(p[i]);
            ++i;
            continue;
        }
        // The tag ends at the first ">" outside quotes.
        qsizetype end = nameEnd;
        // A '>' inside a quoted attribute value does not end the tag. Without any closing '>', the
        // tag runs to the end of the text.
        for (QChar quote; end < n; ++end) {
            const QChar c = p[end];
            if (!quote.isNull()) {
                if (c == quote) quote = QChar();
            } else if (c == u'"' || c == u'\'') {
                quote = c;
            } else if (c == u'>') {
                break;
            }
        }
        end = std::min(end + 1, n);
        const QString name = html.mid(nameStart, nameEnd - nameStart).toLower();
        // For "<td />", the '/' before the '>' marks it self-closing, so it opens no element.
        const bool selfClosing = end - 2 > nameEnd && p[end - 1] == u'>' && p[end - 2] == u'/';

        bool keep = true;
        if (closing) {
            size_t match = open.size();
            // An end tag matches the innermost open element of its name among the last
            // kMatchWindow open ones. An end tag with no match keeps keep true, is copied, and
            // closes nothing.
            for (size_t k = open.size(); k > 0 && open.size() - k < kMatchWindow; --k)
                if (open[k - 1].name == name) {
                    match = k - 1;
                    break;
                }
            if (match < open.size()) {
                // The end tag shares its start tag's fate. Closing the match also closes every
                // unclosed element opened inside it.
                keep = open[match].kept;
                close(match);
            }
        } else if (!IsVoidElement(name) && !selfClosing) {
            // In "<li>a<li>b", the second li closes the first, so sibling items stay at one depth
            // instead of each nesting one deeper.
            if (ClosesItsKind(name) && !open.empty() && open.back().name == name) close(open.size() - 1);
            // The count of kept open elements decides: with maxDepth 48, the 49th nested element
            // and everything below it lose their tags.
            keep = kept < maxDepth;
            open.push_back({name, keep});
            if (keep) ++kept;
        }
        if (keep) {
            out.append(p + i, end - i);
        } else {
            if (flattened) *flattened = true;
            if (IsBlockElement(name)) out.append(QLatin1String("<br>"));
        }
        i = end;
        // The content of script, style, textarea and title is jumped over up to its end tag, found
        // case-insensitively, so a '<' inside it opens nothing. Without an end tag, that content
        // runs to the end of the text.
        if (!closing && IsRawTextElement(name) && !selfClosing) {
            const qsizetype stop = html.indexOf(QLatin1String("</") + name, i, Qt::CaseInsensitive);
            const qsizetype rawEnd = stop < 0 ? n : stop;
            if (keep) out.append(p + i, rawEnd - i);  // a script or style that lost its tags is no text
            i = rawEnd;
        }
    }
    return out;
}

std::vector<RichLine> LinesFromHtml(const QString& html, RichTextFit* fit) {
    if (fit) *fit = RichTextFit::Whole;
    if (html.size() > kMaxRichTextChars) {
        if (fit) *fit = RichTextFit::TooLarge;
        return {};
    }
    // The rich-text parser takes far longer than linear time over deep nesting: it is
    // handed no more depth than an outline can show.
    bool flattened = false;
    const QString shallow = FlattenHtml(html, kMaxHtmlDepth, &flattened);
    if (flattened && fit) *fit = RichTextFit::Flattened;
    QTextDocument doc;
    doc.setHtml(shallow);
    const double indentWidth = doc.indentWidth();
    std::vector<RichLine> lines;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        // Pixels are the left margin, plus the block's indent steps times the document's indent
        // width, plus the list's indent steps. Example: a list item with list indent 2, indent
        // width 40 and no margin gives 80 pixels, and 80 * 15 + 0.5 truncates to 1200 twips.
        double pixels = format.leftMargin() + format.indent() * indentWidth;
        if (const QTextList* list = block.textList()) pixels += list->format().indent() * indentWidth;
        const int indent = int(pixels * kTwipsPerPixel + 0.5);
        // A line break inside a paragraph starts another line at the same indent.
        const QStringList parts = block.text().split(QChar(QChar::LineSeparator));
        for (const QString& part : parts) lines.push_back({part, indent});
    }
    return lines;
}

namespace {

// The RTF reader: groups, control words and text. Paragraph properties hold per group, as
// RTF scopes them; destinations it does not show are skipped whole.
class RtfReader {
public:
    explicit RtfReader(const QByteArray& rtf) : in_(rtf) {}

    // Makes one pass over the bytes. Braces push and pop the per-group State, a backslash goes to
    // ControlWord, and any other byte is text read as Latin-1. Raw CR and LF are ignored, since
    // RTF line ends are not content. The final EndLine keeps a last paragraph that has no \par.
    std::vector<RichLine> Read() {
        states_.push_back(State{});
        while (pos_ < in_.size()) {
            const char c = in_[pos_];
            if (c == '{') {
                ++pos_;
                // Past the deepest group kept, groups are only counted: they share the
                // deepest state, so nesting costs no memory per level.
                if (states_.size() <= size_t(kMaxRtfDepth)) states_.push_back(states_.back());
                else ++sharedDepth_;
                // Only the control word that comes first in a group can name a destination, such
                // as \* or \fonttbl. This flag marks that position.
                pendingDestination_ = true;
            } else if (c == '}') {
                ++pos_;
                if (sharedDepth_ > 0) --sharedDepth_;
                else if (states_.size() > 1) states_.pop_back();
                pendingDestination_ = false;
            } else if (c == '\\') {
                ControlWord();
            } else {
                ++pos_;
                pendingDestination_ = false;
                if (c == '\r' || c == '\n') continue;
                Text(QChar::fromLatin1(c));
            }
        }
        EndLine();
        return lines_;
    }

private:
    struct State {
        int leftIndent = 0;
        // Set by a skipped destination. A subgroup copies it on '{', so everything nested inside
        // that destination is skipped too.
        bool skip = false;
        int unicodeSkip = 1;
    };

    void Text(const QString& s) {
        if (states_.back().skip) return;
        line_ += s;
        // A line takes the indent in force at its last text character.
        lineIndent_ = states_.back().leftIndent;
    }

    void EndLine() {
        // Empty paragraphs produce no line.
        if (!line_.isEmpty()) lines_.push_back({line_, lineIndent_});
        line_.clear();
    }

    void ControlWord() {
        ++pos_;  // the backslash
        if (pos_ >= in_.size()) return;
        const char c = in_[pos_];
        const bool firstInGroup = pendingDestination_;
        pendingDestination_ = false;
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++pos_;
            switch (c) {
            // \* counts only when it opens a group, where it marks an optional destination that is
            // skipped whole.
            case '*': if (firstInGroup) states_.back().skip = true; return;
            case '\'': {
                const QByteArray hex = in_.mid(pos_, 2);
                // The two hex digits are consumed even when they do not parse; a valid pair gives
                // one Latin-1 character.
                pos_ += 2;
                bool ok = false;
                const int code = hex.toInt(&ok, 16);
                if (ok) Text(QString::fromLatin1(QByteArray(1, char(code))));
                return;
            }
            case '~': Text(QString(QChar(0xA0))); return;
            case '\\': case '{': case '}': Text(QString(QLatin1Char(c))); return;
            case '\r': case '\n': EndLine(); return;  // "\" before a line end is \par
            default: return;
            }
        }
        const qsizetype start = pos_;
        while (pos_ < in_.size() && std::isalpha(static_cast<unsigned char>(in_[pos_]))) ++pos_;
        const QByteArray word = in_.mid(start, pos_ - start);
        bool hasParam = false;
        int param = 0;
        const qsizetype numStart = pos_;
        if (pos_ < in_.size() && (in_[pos_] == '-' || std::isdigit(static_cast<unsigned char>(in_[pos_])))) {
            ++pos_;
            while (pos_ < in_.size() && std::isdigit(static_cast<unsigned char>(in_[pos_]))) ++pos_;
            // The parameter is a signed decimal right after the word. For example, "\li720 " gives
            // the word li with param 720, and the single following space is consumed as the
            // delimiter.
            param = in_.mid(numStart, pos_ - numStart).toInt(&hasParam);
        }
        if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;  // the delimiter belongs to the word

        State& s = states_.back();
        static const QByteArrayList kSkipped = {"fonttbl", "colortbl", "stylesheet", "info", "pict", "object",
                                                "header", "footer", "headerl", "headerr", "footerl", "footerr",
                                                "listtable", "listoverridetable", "pntext", "listtext", "fldinst",
                                                "themedata", "datastore", "latentstyles", "rsidtbl", "generator"};
        // Skipping starts only when a listed destination word opens its group. The flag lives in
        // that group's state, so it ends at the group's '}'.
        if (firstInGroup && kSkipped.contains(word)) {
            s.skip = true;
            return;
        }
        if (s.skip) return;
        if (word == "par") EndLine();
        else if (word == "line") EndLine();
        else if (word == "pard") s.leftIndent = 0;
        else if (word == "li") s.leftIndent = hasParam ? param : 0;
        else if (word == "tab") Text(QStringLiteral("\t"));
        else if (word == "uc") s.unicodeSkip = hasParam ? std::max(0, param) : 1;
        else if (word == "u" && hasParam) {
            Text(QString(QChar(char16_t(param < 0 ? param + 65536 : param))));
            SkipFallback(s.unicodeSkip);
        }
    }

    // The characters that stand in for a \u character in readers without Unicode.
    void SkipFallback(int count) {
        // Each plain byte counts as one fallback character, and a \'hh escape counts as one while
        // taking four bytes. A brace or any other control word ends the skip early.
        for (int i = 0; i < count && pos_ < in_.size();) {
            const char c = in_[pos_];
            if (c == '{' || c == '}') return;
            if (c == '\\') {
                if (pos_ + 1 < in_.size() && in_[pos_ + 1] == '\'') pos_ += 4;
                else return;
            } else {
                ++pos_;
            }
            ++i;
        }
    }

    // The reader keeps only a reference, so the byte array must outlive it.
    const QByteArray& in_;
    qsizetype pos_ = 0;
    // The number of open groups beyond the kept states. A '}' decrements this count before any
    // state is popped.
    qsizetype sharedDepth_ = 0;
    std::vector<State> states_;
    bool pendingDestination_ = false;
    QString line_;
    int lineIndent_ = 0;
    std::vector<RichLine> lines_;
};

}  // namespace

std::vector<RichLine> LinesFromRtf(const QByteArray& rtf, RichTextFit* fit) {
    if (fit) *fit = RichTextFit::Whole;
    if (rtf.size() > kMaxRichTextChars) {
        if (fit) *fit = RichTextFit::TooLarge;
        return {};
    }
    // Groups scope formatting, not levels: a deep one loses nothing an outline shows.
    return RtfReader(rtf).Read();
}

// Example: indents 0, 720, 1440, 720, 360 give levels 0, 1, 2, 1, 0. Indent 360 is new, and its
// nearest larger known indent, 720, is at level 1, so 360 takes level 0.
std::vector<int> LevelsFromIndents(const std::vector<int>& indents) {
    std::map<int, int> known;  // indent -> level
    int nextLevel = 0;
    std::vector<int> levels;
    levels.reserve(indents.size());
    for (int indent : indents) {
        auto seen = known.find(indent);
        if (seen != known.end()) {
            levels.push_back(seen->second);
            continue;
        }
        int level;
        auto larger = known.upper_bound(indent);
        if (larger != known.end() && larger->first - indent < 10000) {
            // A new indent just shallower than a known one goes one level above that neighbour,
            // never below 0.
            level = std::max(0, larger->second - 1);
        } else {
            // New deeper indents take levels in order of appearance and are capped at 9 to fit the
            // outline's levels.
            level = std::min(nextLevel, 9);
            nextLevel = std::min(nextLevel + 1, 10);
        }
        known.emplace(indent, level);
        levels.push_back(level);
    }
    return levels;
}

bool BuildOutline(const std::vector<RichLine>& lines, COutlineMan& outline) {
    std::vector<RichLine> kept;
    for (const RichLine& line : lines) {
        QString text = line.text;
        // CR characters are removed. Lines left empty are dropped, and their indents take no
        // level.
        text.remove(QLatin1Char('\r'));
        if (!text.isEmpty()) kept.push_back({text, line.indent});
    }
    if (kept.empty()) return false;
    std::vector<int> indents;
    for (const RichLine& line : kept) indents.push_back(line.indent);
    const std::vector<int> levels = LevelsFromIndents(indents);
    // The records go into the outline's database in order with their levels, and BuildTree then
    // links them into the tree. The result is true only when the tree has a top item.
    auto* records = outline.GetDatabase()->GetRecords();
    for (size_t i = 0; i < kept.size(); ++i) {
        COutlineRecord* record = records->AddNew();
        if (!record) return false;
        record->indent = static_cast<uint8_t>(levels[i]);
        record->text = kept[i].text;
    }
    outline.BuildTree();
    return outline.GetFirstChild(nullptr) != nullptr;
}

bool OutlineFromRichText(const QMimeData* mime, COutlineMan& outline, RichTextFit* fit) {
    if (fit) *fit = RichTextFit::Whole;
    if (!mime) return false;
    // HTML wins over RTF, in the same order as KindOf; fit is set by whichever reader runs.
    if (mime->hasHtml()) return BuildOutline(LinesFromHtml(mime->html(), fit), outline);
    for (const QString& f : kRtfFormats)
        if (mime->hasFormat(f)) return BuildOutline(LinesFromRtf(mime->data(f), fit), outline);
    return false;
}

// CR LF is first reduced to LF so it is not doubled, lone CRs become LF, and every LF then becomes
// CR LF. For example, "a\rb\r\nc" becomes "a\r\nb\r\nc".
QString NormalizeLineEnds(const QString& text) {
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    out.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return out;
}

}  // namespace outlineclip

namespace outlineclip {

QString PlainTextOfItems(const std::vector<PlainItem>& items) {
    int top = 0;
    // top is the shallowest level among the items. Items at levels 2 and 3 get zero tabs and one
    // tab.
    for (std::size_t i = 0; i < items.size(); ++i) top = i == 0 ? items[i].level : std::min(top, items[i].level);
    QString out;
    for (const PlainItem& item : items) {
        const QString indent(std::max(item.level - top, 0), QLatin1Char('\t'));
        // Continuation lines keep the item's indent, or they would read as items of level 0.
        for (const QString& line : PlainTextOfText(item.text).split(QLatin1Char('\n')))
            out += indent + line + QLatin1Char('\n');
    }
    return out;
}

QString PlainTextOfText(const QString& text) {
    // CR LF must be replaced before lone CR, or each CR LF would become two line breaks.
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

}  // namespace outlineclip
