/*
 * Turns the per-level numbering codes and divider into the text of an item's number, and into a
 * sample text used to size the number column. FormatNumber picks a formatter by the code of the
 * item's level: decimal, FormatAlpha or FormatRoman. ColumnSample builds on FormatNumber but swaps
 * every digit or letter for the font's widest glyph. The preset table links Scheme numbers to code
 * rows, in both directions, through GetPresetLevels and IdentifyScheme.
 */
#include "model/LineNumbering.h"

#include <algorithm>

namespace numbering {

namespace {

// Row index equals the Scheme number, None through Mixed, and every row ends in code 0. Rows must
// stay distinct in their first four codes, because IdentifyScheme compares only those.
constexpr std::array<LevelCodes, 6> kPresets = {{
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {4, 4, 4, 4, 4, 4, 4, 4, 4, 0},
    {3, 2, 3, 2, 3, 2, 3, 2, 3, 0},
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 0},
    {6, 5, 6, 5, 6, 5, 6, 5, 6, 0},
    {6, 3, 4, 2, 5, 3, 4, 2, 5, 0},
}};

// Takes text by value and rewrites each character the predicate accepts, so the caller's string is
// left as it was.
QString Replaced(QString text, QChar widest, bool (*matches)(QChar)) {
    for (QChar& c : text)
        if (matches(c)) c = widest;
    return text;
}

bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool IsAsciiUpper(QChar c) { return c >= u'A' && c <= u'Z'; }
bool IsAsciiLower(QChar c) { return c >= u'a' && c <= u'z'; }

}  // namespace

// Entry i names level code i, so the seven entries cover codes 0 to 6.
const std::array<const char*, 7>& LevelCodeNames() {
    static const std::array<const char*, 7> names = {
        "None",
        "Legal (1.,2., 2.1, 2.2, 2.1.1, etc.)",
        "Alpha Lowercase (a, b, c)",
        "Alpha Uppercase (A, B, C)",
        "Numeric (1, 2, 3)",
        "Roman Lowercase (i, ii, iii)",
        "Roman Uppercase (I, II, III)",
    };
    return names;
}

const std::array<const char*, 7>& SchemeNames() {
    static const std::array<const char*, 7> names = {
        "None", "Numeric", "Alphabetic", "Legal", "Roman", "Mixed", "Custom"};
    return names;
}

// Resets out-of-range codes in place rather than rejecting the whole set, so the remaining levels
// keep their codes.
bool ValidateLevels(LevelCodes& levels) {
    bool clean = true;
    for (uint8_t& code : levels) {
        if (code > kLastValidCode) {
            code = kNone;
            clean = false;
        }
    }
    return clean;
}

// Only levels 0 to 3 take part, and the first matching row wins. For example, a set whose first
// four codes are 0 is None, even if deeper levels carry codes.
Scheme IdentifyScheme(const LevelCodes& levels) {
    for (int s = 0; s < static_cast<int>(kPresets.size()); ++s)
        if (std::equal(levels.begin(), levels.begin() + 4, kPresets[s].begin())) return static_cast<Scheme>(s);
    return Scheme::Custom;
}

bool GetPresetLevels(Scheme scheme, LevelCodes& levels) {
    const auto i = static_cast<int32_t>(scheme);
    if (i < 0 || i >= static_cast<int32_t>(kPresets.size())) return false;
    levels = kPresets[static_cast<size_t>(i)];
    return true;
}

// Bijective base 26: n = 0 gives k = 1, then 0, so "A". n = 26 gives k = 27, then 26 ("A", k
// becomes 1), then 0 ("A"), so "AA" after the reverse.
QString FormatAlpha(int32_t n, bool lowercase) {
    if (n < 0) return QString();
    const char16_t base = lowercase ? u'a' : u'A';
    // 64-bit so that n = INT32_MAX cannot overflow k.
    int64_t k = static_cast<int64_t>(n) + 1;
    QString reversed;
    do {
        k -= 1;
        reversed.append(QChar(static_cast<char16_t>(base + k % 26)));
        k /= 26;
    } while (k != 0);
    std::reverse(reversed.begin(), reversed.end());
    return reversed;
}

// Subtractive steps (repeat false) are used at most once. For example, 1994 gives "M", then "CM"
// leaving 94, "XC" leaving 4, then "IV", so "MCMXCIV".
QString FormatRoman(int32_t n, bool lowercase) {
    struct Step { int value; const char* upper; const char* lower; bool repeat; };
    static constexpr Step steps[] = {
        {1000, "M", "m", true}, {900, "CM", "cm", false}, {500, "D", "d", true},
        {400, "CD", "cd", false}, {100, "C", "c", true}, {90, "XC", "xc", false},
        {50, "L", "l", true}, {40, "XL", "xl", false}, {10, "X", "x", true},
        {9, "IX", "ix", false}, {5, "V", "v", true}, {4, "IV", "iv", false},
        {1, "I", "i", true},
    };
    QString text;
    if (n <= 0) return text;
    int64_t left = n;
    for (const Step& s : steps) {
        while (left >= s.value) {
            text.append(QLatin1String(lowercase ? s.lower : s.upper));
            left -= s.value;
            if (!s.repeat) break;
        }
    }
    return text;
}

// values are 0-based and v is 1-based. Parts are prepended, so the own ordinal ends up last. For
// example, legal values {1, 0} give "2", then "1.2", then the divider.
QString FormatNumber(const Numbering& numbering, int level, const int32_t* values, int count) {
    QString text;
    if (level < 0 || level >= kLevelCount || !values) return text;
    const uint8_t code = numbering.levels[static_cast<size_t>(level)];
    for (int i = 0; i < count; ++i) {
        const int64_t v = static_cast<int64_t>(values[i]) + 1;
        switch (code) {
        case kLegal:
            text.prepend(QString::number(v) + (i > 0 ? QStringLiteral(".") : QString()));
            break;
        case kAlphaLower:
        case kAlphaUpper:
            text.prepend(FormatAlpha(values[i], code == kAlphaLower));
            break;
        case kNumeric:
            text.prepend(QString::number(v));
            break;
        case kRomanLower:
        case kRomanUpper:
            // v can reach INT32_MAX + 1 when values[i] is INT32_MAX, so it is clamped before
            // narrowing.
            text.prepend(FormatRoman(static_cast<int32_t>(std::min<int64_t>(v, INT32_MAX)),
                                     code == kRomanLower));
            break;
        default:
            break;
        }
    }
    // A divider of 0 means nothing is appended, while the space divider is appended like any other
    // character.
    if (numbering.divider != 0) text.append(QChar(numbering.divider));
    return text;
}

// Legal uses every ordinal of the path, and the other codes use only widest[0]. For example,
// numeric widest 27 gives "28", then "00" with the glyph '0'. The divider survives because only
// ASCII digits or letters are replaced.
QString ColumnSample(const Numbering& numbering, int level, const int32_t* widest, int count,
                     const WidestGlyphs& glyphs) {
    if (level < 0 || level >= kLevelCount || !widest || count < 1) return QString();
    const uint8_t code = numbering.levels[static_cast<size_t>(level)];
    switch (code) {
    case kLegal:
        return Replaced(FormatNumber(numbering, level, widest, count), glyphs.digit, IsAsciiDigit);
    case kNumeric:
        return Replaced(FormatNumber(numbering, level, widest, 1), glyphs.digit, IsAsciiDigit);
    case kAlphaUpper:
        return Replaced(FormatNumber(numbering, level, widest, 1), glyphs.upper, IsAsciiUpper);
    case kAlphaLower:
        return Replaced(FormatNumber(numbering, level, widest, 1), glyphs.lower, IsAsciiLower);
    case kRomanLower:
    case kRomanUpper: {
        // Not the numeral itself: a sample at least as wide as any numeral of the same
        // magnitude, so the column does not jump while numbers grow.
        const bool lower = code == kRomanLower;
        // m = 1234 gives "M", "CC", "XXX", then a fixed "VIII", so "MCCXXXVIII". The hundreds and
        // tens are capped at three letters each.
        const int64_t m = static_cast<int64_t>(widest[0]) + 1;
        QString text;
        text.append(QString(static_cast<qsizetype>(m / 1000), QChar(lower ? u'm' : u'M')));
        text.append(QString(static_cast<qsizetype>(std::min<int64_t>(3, (m % 1000) / 100)),
                            QChar(lower ? u'c' : u'C')));
        text.append(QString(static_cast<qsizetype>(std::min<int64_t>(3, (m % 100) / 10)),
                            QChar(lower ? u'x' : u'X')));
        text.append(lower ? QStringLiteral("viii") : QStringLiteral("VIII"));
        if (numbering.divider != 0) text.append(QChar(numbering.divider));
        return text;
    }
    default:
        return QString();
    }
}

}  // namespace numbering
