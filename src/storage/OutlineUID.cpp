/*
 * Makes 8-byte identifiers and converts them to and from 16 hex digits. Each Generate call holds
 * the generator's mutex while it sets up the random engine, sequence and machine number on first
 * use, raises the sequence, and packs machine, sequence and clock seconds big-endian. The free
 * GenerateUID functions all go through the one Program() generator, and HexToUID reads back what
 * UIDToHex writes.
 */
#include "storage/OutlineUID.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace {

// Whole seconds from 1904-01-01 00:00:00 to now, both read as local wall-clock time.
uint32_t SecondsSince1904(const platform::Clock& clock) {
    const QDateTime now = clock.LocalNow();
    // Reading the local date and time as UTC keeps any offset out, so secsTo counts plain calendar
    // seconds and a daylight-saving change does not shift the difference.
    const QDateTime wall(now.date(), now.time(), Qt::UTC);
    const QDateTime epoch(QDate(1904, 1, 1), QTime(0, 0), Qt::UTC);
    // Cast through 64 bits, the count is kept modulo 2^32.
    return static_cast<uint32_t>(static_cast<uint64_t>(epoch.secsTo(wall)));
}

int HexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
}

}  // namespace

void UIDGenerator::Generate(uint8_t bytes[8]) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only the first call seeds the engine from the tick count and starts the sequence at a random
    // value below 0xFFFF; later calls reuse both.
    if (!random_) {
        random_.emplace(clock_.TickCountMs());
        sequence_ = (*random_)() % 0xFFFF;
    }
    if (!machineNumber_) {
        const std::optional<uint16_t> id = machine_.Number();
        machineNumber_ = id ? *id : static_cast<uint16_t>((*random_)() % 0xFFFF);
    }
    // Only the low 16 bits of sequence_ are written, so bytes 2-3 wrap: 0xFFFF is followed by
    // 0x0000.
    ++sequence_;
    const uint16_t machine = *machineNumber_;
    const uint32_t seconds = SecondsSince1904(clock_);
    bytes[0] = static_cast<uint8_t>(machine >> 8);
    bytes[1] = static_cast<uint8_t>(machine);
    bytes[2] = static_cast<uint8_t>(sequence_ >> 8);
    bytes[3] = static_cast<uint8_t>(sequence_);
    bytes[4] = static_cast<uint8_t>(seconds >> 24);
    bytes[5] = static_cast<uint8_t>(seconds >> 16);
    bytes[6] = static_cast<uint8_t>(seconds >> 8);
    bytes[7] = static_cast<uint8_t>(seconds);
}

OutlineUID UIDGenerator::Generate() {
    OutlineUID uid{};
    Generate(uid.data());
    return uid;
}

// A function-local static, initialized once even when first called from several threads.
UIDGenerator& UIDGenerator::Program() {
    static UIDGenerator program;
    return program;
}

void GenerateUID(uint8_t bytes[8]) { UIDGenerator::Program().Generate(bytes); }

OutlineUID GenerateUID() { return UIDGenerator::Program().Generate(); }

QString UIDToHex(const uint8_t bytes[8]) {
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    QString s(16, Qt::Uninitialized);
    for (int i = 0; i < 8; ++i) {
        s[2 * i] = QChar(kDigits[bytes[i] >> 4]);
        s[2 * i + 1] = QChar(kDigits[bytes[i] & 0x0F]);
    }
    return s;
}

QString UIDToHex(const OutlineUID& uid) { return UIDToHex(uid.data()); }

bool HexToUID(const QString& text, uint8_t bytes[8]) {
    // out is copied into bytes only after every digit decodes, so a failure leaves bytes zeroed;
    // the pair "0a" reads 0x0A.
    std::fill(bytes, bytes + 8, uint8_t(0));
    if (text.size() != 16) return false;
    uint8_t out[8];
    for (int i = 0; i < 8; ++i) {
        const int hi = HexValue(text[2 * i].unicode());
        const int lo = HexValue(text[2 * i + 1].unicode());
        if (hi < 0 || lo < 0) return false;
        out[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
    std::copy(out, out + 8, bytes);
    return true;
}

bool HexToUID(const QString& text, OutlineUID& uid) { return HexToUID(text, uid.data()); }
