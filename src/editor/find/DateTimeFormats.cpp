#include "editor/find/DateTimeFormats.h"

#include <algorithm>
#include <vector>

namespace datetime {

namespace {

constexpr QLocale::FormatType kFormats[] = {QLocale::ShortFormat, QLocale::LongFormat, QLocale::NarrowFormat};

bool IsFieldLetter(QChar c) { return QStringLiteral("hHmszaApPtdMy").contains(c); }

// A format cut into fields (runs of one format letter) and literals (everything else,
// quoted text included), so that removing a field keeps the quoting of the rest whole.
struct Token {
    QString text;
    bool field = false;
};

std::vector<Token> Tokenize(const QString& format) {
    std::vector<Token> out;
    auto literal = [&](const QString& s) {
        if (!out.empty() && !out.back().field) out.back().text += s;
        else out.push_back(Token{s, false});
    };
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == u'\'') {
            qsizetype j = i + 1;
            while (j < format.size() && format.at(j) != u'\'') ++j;
            literal(format.mid(i, std::min(j + 1, format.size()) - i));
            i = j + 1;
        } else if (IsFieldLetter(c)) {
            qsizetype j = i;
            while (j < format.size() && format.at(j) == c) ++j;
            out.push_back(Token{format.mid(i, j - i), true});
            i = j;
        } else {
            literal(QString(c));
            ++i;
        }
    }
    return out;
}

}  // namespace

QString WithoutSeconds(const QString& format) {
    std::vector<Token> tokens = Tokenize(format);
    auto isSeconds = [](const Token& t) { return t.field && (t.text.at(0) == u's' || t.text.at(0) == u'z'); };
    // A format may name the seconds more than once: each goes in turn.
    for (;;) {
        const auto it = std::find_if(tokens.begin(), tokens.end(), isSeconds);
        if (it == tokens.end()) break;
        const size_t i = static_cast<size_t>(it - tokens.begin());
        size_t end = i + 1;  // the seconds and their fractions: "ss", "ss.zzz"
        while (end + 1 < tokens.size() && !tokens[end].field && isSeconds(tokens[end + 1])) end += 2;
        Token* next = end < tokens.size() ? &tokens[end] : nullptr;
        if (next && next->text.at(0).isLetter()) {
            // A unit written after the seconds goes with them.
            qsizetype k = 0;
            while (k < next->text.size() && next->text.at(k).isLetter()) ++k;
            next->text.remove(0, k);
            if (next->text.isEmpty()) ++end;
            tokens.erase(tokens.begin() + i, tokens.begin() + end);
        } else if (i > 0 && !tokens[i - 1].field) {
            // The separator before the seconds goes with them.
            tokens.erase(tokens.begin() + (i - 1), tokens.begin() + end);
        } else {
            // Seconds first: the separator after them goes.
            if (next) ++end;
            tokens.erase(tokens.begin() + i, tokens.begin() + end);
        }
    }
    QString out;
    for (const Token& t : tokens) out += t.text;
    return out;
}

void AddUnique(QStringList& list, const QString& text) {
    for (const QString& s : list)
        if (s.compare(text, Qt::CaseInsensitive) == 0) return;
    list.append(text);
}

void SortAsList(QStringList& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
}

QStringList DateEntries(const QDateTime& moment, const QLocale& locale) {
    QStringList list;
    for (QLocale::FormatType f : kFormats) AddUnique(list, locale.toString(moment.date(), locale.dateFormat(f)).left(256));
    SortAsList(list);
    return list;
}

QStringList TimeEntries(const QDateTime& moment, const QLocale& locale) {
    QStringList list;
    for (QLocale::FormatType f : kFormats) {
        const QString format = locale.timeFormat(f);
        AddUnique(list, locale.toString(moment, format).left(256));
        AddUnique(list, locale.toString(moment, WithoutSeconds(format)).left(256));
    }
    SortAsList(list);
    return list;
}

}  // namespace datetime
