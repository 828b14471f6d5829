#include "DumpCommand.h"

#include <QByteArray>
#include <QString>

#include "model/OutlineMan.h"

namespace {

// Line breaks become a visible "\n" so that every item stays on one output line.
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

void Write(std::FILE* f, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), f);
}

void Print(std::FILE* f, const QString& line) {
    Write(f, line);
    std::fputc('\n', f);
}

// An item's text as OneLine(GetText()) would print it, written a line of the text at a
// time: a huge item is never copied whole (twice over) just to be printed.
void PrintText(std::FILE* f, const CTextCtrl& text) {
    if (!text.IsEmpty()) {
        for (int32_t i = 0; i < text.LineCount(); ++i) {
            if (i > 0) std::fputs("\\n", f);
            const char16_t* p = text.LineText(i);
            if (p) Write(f, OneLine(QString::fromUtf16(p, text.LineLength(i))));
        }
    }
    std::fputc('\n', f);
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
        COutlineMan outline;
        if (!outline.Open(path)) {
            std::fflush(out);
            Print(err, path + QStringLiteral(": cannot read outline"));
            status = 1;
            continue;
        }
        Print(out, QStringLiteral("Title: ") + OneLine(outline.GetDatabase()->GetTitle()));
        Print(out, QStringLiteral("Category: ") + OneLine(outline.GetDatabase()->GetCategory()));
        for (const COutlineNode* n = outline.GetFirstChild(nullptr); n; n = outline.GetNextInPreorder(n)) {
            QString line(2 * n->item.level, QLatin1Char(' '));
            line += n->item.checked ? QStringLiteral("[x] ") : QStringLiteral("[ ] ");
            Write(out, line);
            PrintText(out, n->item.text);
        }
    }
    std::fflush(out);
    return status;
}
