#include "DumpCommand.h"

#include <algorithm>
#include <new>

#include <QByteArray>
#include <QString>

#include "model/OutlineMan.h"

QString OneLine(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            out += QStringLiteral("\\n");
        } else if (c == u'\n') {
            out += QStringLiteral("\\n");
        } else {
            out += c;
        }
    }
    return out;
}

namespace {

void Write(std::FILE* f, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), f);
}

void Print(std::FILE* f, const QString& line) {
    Write(f, line);
    std::fputc('\n', f);
}

// An item's text as OneLine(GetText()) would print it, written a piece of a line at a
// time: a huge item is never copied whole (twice over) just to be printed, so printing
// needs no more memory than reading did.
void PrintText(std::FILE* f, const CTextCtrl& text) {
    constexpr int32_t kPiece = 1 << 16;
    if (!text.IsEmpty()) {
        for (int32_t i = 0; i < text.LineCount(); ++i) {
            if (i > 0) std::fputs("\\n", f);
            const char16_t* p = text.LineText(i);
            const int32_t length = text.LineLength(i);
            for (int32_t at = 0; p && at < length;) {
                int32_t n = std::min(kPiece, length - at);
                // The halves of a surrogate pair go out together.
                if (at + n < length && QChar::isHighSurrogate(p[at + n - 1])) ++n;
                Write(f, OneLine(QString::fromRawData(reinterpret_cast<const QChar*>(p + at), n)));
                at += n;
            }
        }
    }
    std::fputc('\n', f);
}

void DumpOutline(std::FILE* out, COutlineMan& outline) {
    Print(out, QStringLiteral("Title: ") + OneLine(outline.GetDatabase()->GetTitle()));
    Print(out, QStringLiteral("Category: ") + OneLine(outline.GetDatabase()->GetCategory()));
    for (const COutlineNode* n = outline.GetFirstChild(nullptr); n; n = outline.GetNextInPreorder(n)) {
        QString line(2 * n->item.level, QLatin1Char(' '));
        line += n->item.checked ? QStringLiteral("[x] ") : QStringLiteral("[ ] ");
        Write(out, line);
        PrintText(out, n->item.text);
    }
}

}  // namespace

int RunDumpCommand(const QStringList& paths, std::FILE* out, std::FILE* err) {
    if (paths.isEmpty()) {
        std::fputs("usage: orvelle --dump FILE...\n", err);
        return 2;
    }
    int status = 0;
    for (const QString& path : paths) {
        // Read as the outline reads it, so the levels printed are the repaired ones.
        // Memory running out anywhere on the way is the same refusal as a damaged file.
        bool read = false;
        try {
            COutlineMan outline;
            if (outline.Open(path)) {
                read = true;
                DumpOutline(out, outline);
            }
        } catch (const std::bad_alloc&) {
            std::fputc('\n', out);
            read = false;
        }
        if (!read) {
            std::fflush(out);
            Print(err, path + QStringLiteral(": cannot read outline"));
            status = 1;
        }
    }
    std::fflush(out);
    return status;
}
