#pragma once
// 8-byte identifiers of Documents (DocUID) and categories, and their text form of 16
// upper-case hexadecimal digits.

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <random>

#include <QString>

#include "platform/Clock.h"
#include "platform/MachineId.h"

using OutlineUID = std::array<uint8_t, 8>;

// Makes new identifiers: bytes 0-1 the machine number, 2-3 a sequence number that grows
// by one per identifier, 4-7 the whole seconds from 1904-01-01 00:00:00 to now, in local
// wall-clock time (all big-endian). The first identifier seeds the sequence from the
// clock's tick count and takes the machine's number (a random one when it has none).
// Safe to use from any thread. The clock and the machine must outlive the generator.
class UIDGenerator {
public:
    explicit UIDGenerator(const platform::Clock& clock = platform::Clock::System(),
                          const platform::MachineId& machine = platform::MachineId::System())
        : clock_(clock), machine_(machine) {}
    UIDGenerator(const UIDGenerator&) = delete;
    UIDGenerator& operator=(const UIDGenerator&) = delete;

    void Generate(uint8_t bytes[8]);
    OutlineUID Generate();

    // The program's generator, on the system's clock and machine number. There is one for
    // the whole program because its sequence is what keeps two identifiers made within
    // the same second apart, whichever document, category or thread asks.
    static UIDGenerator& Program();

private:
    const platform::Clock& clock_;
    const platform::MachineId& machine_;
    std::mutex mutex_;
    std::optional<std::mt19937> random_;
    uint32_t sequence_ = 0;
    std::optional<uint16_t> machineNumber_;
};

// A new identifier from UIDGenerator::Program().
void GenerateUID(uint8_t bytes[8]);
OutlineUID GenerateUID();

// 16 upper-case hexadecimal digits, high nibble first.
QString UIDToHex(const uint8_t bytes[8]);
QString UIDToHex(const OutlineUID& uid);

// Reads 16 hexadecimal digits back into 8 bytes. Lower-case digits are accepted too.
// False (bytes zeroed) when text is not exactly 16 hexadecimal digits.
bool HexToUID(const QString& text, uint8_t bytes[8]);
bool HexToUID(const QString& text, OutlineUID& uid);
