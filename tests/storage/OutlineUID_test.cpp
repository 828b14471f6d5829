/*
 * Tests the generator of outline identifiers, their hex text form, and how the machine number is
 * made from adapter addresses. The generator is built from a Clock and a MachineId, which these
 * tests replace with fixed ones so each byte is known: bytes 0–1 hold the machine number, 2–3 a
 * sequence, and 4–7 local seconds since 1904. The machine number is a CRC of the first usable
 * adapter address, read from a folder laid out per adapter.
 */
#include "storage/OutlineUID.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>

#include "platform/Clock.h"
#include "platform/MachineId.h"
#include "storage/StoreTestSupport.h"

namespace {

// Returns whatever ticks and now hold, so a test sets them before making a generator or calling
// Generate.
class FixedClock : public platform::Clock {
public:
    uint32_t TickCountMs() const override { return ticks; }
    QDateTime LocalNow() const override { return now; }
    uint32_t ticks = 12345;
    QDateTime now;
};

// A number of std::nullopt stands for a machine with no adapter.
class FixedMachineId : public platform::MachineId {
public:
    std::optional<uint16_t> Number() const override { return number; }
    std::optional<uint16_t> number = 0xBEEF;
};

// A fixed clock and machine number that each test's generators are made with.
class GenerateUIDTest : public ::testing::Test {
protected:
    // One day and five seconds after midnight, 1904-01-01, so bytes 4–7 should read 86400 + 5 =
    // 86405.
    void SetUp() override { clock.now = QDateTime(QDate(1904, 1, 2), QTime(0, 0, 5)); }
    FixedClock clock;
    FixedMachineId machine;
};

TEST_F(GenerateUIDTest, CarriesMachineSequenceAndLocalSecondsSince1904) {
    UIDGenerator gen(clock, machine);
    const OutlineUID a = gen.Generate();
    const OutlineUID b = gen.Generate();
    EXPECT_EQ(a[0], 0xBE);
    EXPECT_EQ(a[1], 0xEF);
    // The sequence is bytes 2–3, big-endian; taking the difference as uint16_t lets a wrap from
    // 0xFFFF to 0 still count as 1.
    const uint16_t seqA = uint16_t(a[2] << 8 | a[3]);
    const uint16_t seqB = uint16_t(b[2] << 8 | b[3]);
    EXPECT_EQ(uint16_t(seqB - seqA), 1) << "successive identifiers differ by one in bytes 2-3";
    const uint32_t seconds = uint32_t(a[4]) << 24 | uint32_t(a[5]) << 16 | uint32_t(a[6]) << 8 | a[7];
    EXPECT_EQ(seconds, 86400u + 5u);

    clock.now = QDateTime(QDate(2024, 7, 1), QTime(12, 0, 0));
    const OutlineUID c = gen.Generate();
    const uint32_t later = uint32_t(c[4]) << 24 | uint32_t(c[5]) << 16 | uint32_t(c[6]) << 8 | c[7];
    // Both times are taken as UTC, so neither time-zone offset nor daylight saving enters the
    // expected number of seconds.
    const qint64 expected = QDateTime(QDate(1904, 1, 1), QTime(0, 0), Qt::UTC)
                                .secsTo(QDateTime(QDate(2024, 7, 1), QTime(12, 0, 0), Qt::UTC));
    EXPECT_EQ(later, uint32_t(expected)) << "wall-clock difference, the low 32 bits";
}

TEST_F(GenerateUIDTest, SeedComesFromTheTickCountAndMachineFallsBackToRandom) {
    // Two generators made with the same tick count start their sequence at the same value.
    const OutlineUID first = UIDGenerator(clock, machine).Generate();
    const OutlineUID again = UIDGenerator(clock, machine).Generate();
    EXPECT_EQ(first, again) << "same tick count, same sequence start";

    clock.ticks = 999;
    machine.number = std::nullopt;  // no adapter
    const OutlineUID other = UIDGenerator(clock, machine).Generate();
    EXPECT_NE(uint16_t(other[2] << 8 | other[3]), uint16_t(first[2] << 8 | first[3]));
    EXPECT_NE(uint16_t(other[0] << 8 | other[1]), 0xBEEF);
}

TEST(UIDText, HexFormsRoundTripAndBadTextIsRefused) {
    const uint8_t bytes[8] = {0x00, 0x01, 0x0A, 0xFF, 0x10, 0x20, 0x30, 0x40};
    EXPECT_EQ(UIDToHex(bytes), "00010AFF10203040");
    uint8_t back[8];
    ASSERT_TRUE(HexToUID("00010AFF10203040", back));
    EXPECT_TRUE(std::equal(bytes, bytes + 8, back));
    OutlineUID lower{};
    ASSERT_TRUE(HexToUID("00010aff10203040", lower)) << "lower case is read as well";
    EXPECT_EQ(UIDToHex(lower), "00010AFF10203040");
    // Refused inputs: empty, 15 digits, 17 digits, a non-hex digit, and a space; each leaves out
    // all zero even though it held 0x55 bytes beforehand.
    for (const char* bad : {"", "00010AFF1020304", "00010AFF102030400", "00010AFF1020304G", "00010AFF 0203040"}) {
        OutlineUID out{};
        out.fill(0x55);
        EXPECT_FALSE(HexToUID(bad, out)) << bad;
        EXPECT_EQ(out, OutlineUID{}) << bad;
    }
}

TEST(MachineId, CrcMatchesTheStandardCheckValues) {
    const uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(platform::MachineId::Crc16(check, sizeof check, 0xFFFF), 0x29B1);  // CCITT-FALSE
    EXPECT_EQ(platform::MachineId::Crc16(check, sizeof check, 0x0000), 0x31C3);  // XMODEM
}

TEST(MachineId, HashesTheFirstUsableAdapterInAZeroedBlock) {
    QTemporaryDir sys;
    // Writes name/address with a trailing newline and, when device is true, also creates a
    // name/device folder.
    auto adapter = [&](const QString& name, const QByteArray& address, bool device) {
        QDir(sys.path()).mkpath(name);
        storetest::WriteAll(sys.path() + "/" + name + "/address", address + "\n");
        if (device) QDir(sys.path()).mkpath(name + "/device");
    };
    adapter("lo", "00:00:00:00:00:00", false);
    adapter("docker0", "02:42:ac:11:00:02", false);
    adapter("eth0", "00:1a:2b:3c:4d:5e", true);
    adapter("wlan0", "00:00:00:00:00:00", true);
    adapter("odd", "not an address", true);

    // The all-zero and unparsable addresses are dropped, and eth0, which has a device folder,
    // comes before docker0, which has none.
    const std::vector<QByteArray> found = platform::MachineId::HardwareAddresses(sys.path());
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], QByteArray::fromHex("001a2b3c4d5e")) << "adapters with a device come first";
    EXPECT_EQ(found[1], QByteArray::fromHex("0242ac110002"));

    // Builds a zeroed block of kBlockSize bytes holding the first address at its start; the CRC of
    // this block is the machine number, and an empty list gives std::nullopt.
    uint8_t block[platform::MachineId::kBlockSize] = {};
    const QByteArray eth = QByteArray::fromHex("001a2b3c4d5e");
    std::copy(eth.begin(), eth.end(), block);
    EXPECT_EQ(platform::MachineId::FromAddresses(found), platform::MachineId::Crc16(block, sizeof block));
    EXPECT_EQ(platform::MachineId::FromAddresses({}), std::nullopt);
}

}  // namespace
