/*
 * Turns the machine's network adapters into its number: HardwareAddresses reads and orders the
 * addresses found under a sysfs-style folder, FromAddresses hashes each one in a zeroed block with
 * Crc16 until a hash is not 0, and Number chains the two for the running system. System hands out
 * one shared instance.
 */
#include "platform/MachineId.h"

#include <algorithm>
#include <array>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platform {

namespace {
// "aa:bb:cc:dd:ee:ff" to its bytes; empty when the text is not such an address.
QByteArray ParseAddress(const QByteArray& text) {
    // trimmed drops the line end the address file carries; blank text gives no address.
    const QByteArray t = text.trimmed();
    if (t.isEmpty()) return {};
    QByteArray bytes;
    // Any number of colon-separated parts is taken; an empty part fails toUInt, so "aa::bb" gives
    // nothing, while "0a:1B" gives the bytes 0x0A 0x1B.
    for (const QByteArray& part : t.split(':')) {
        bool ok = false;
        const uint v = part.toUInt(&ok, 16);
        if (!ok || part.size() > 2 || v > 0xFF) return {};
        bytes.append(static_cast<char>(v));
    }
    return bytes;
}
}  // namespace

uint16_t MachineId::Crc16(const uint8_t* data, size_t size, uint16_t init) {
    uint16_t crc = init;
    for (size_t i = 0; i < size; ++i) {
        // The byte enters the high half; each of the eight shifts then XORs in 0x1021 when the bit
        // shifted out was set.
        crc ^= static_cast<uint16_t>(data[i]) << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021) : static_cast<uint16_t>(crc << 1);
    }
    return crc;
}

std::vector<QByteArray> MachineId::HardwareAddresses(const QString& sysNetDir) {
    const QDir dir(sysNetDir);
    QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    // Sorting makes the order of names independent of the order the folder lists them in.
    names.sort();
    std::vector<std::pair<bool, QByteArray>> found;  // (virtual, address)
    for (const QString& name : names) {
        if (name == QLatin1String("lo")) continue;
        QFile file(dir.filePath(name + "/address"));
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QByteArray address = ParseAddress(file.readAll());
        // An address of only zero bytes is skipped, so it can never be the one hashed.
        if (address.isEmpty() || address.count('\0') == address.size()) continue;
        // An adapter with no device entry counts as virtual.
        const bool isVirtual = !QFileInfo::exists(dir.filePath(name + "/device"));
        found.emplace_back(isVirtual, address);
    }
    // false sorts before true, so device-backed adapters come first; the stable sort keeps name
    // order inside each group.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<QByteArray> out;
    for (auto& f : found) out.push_back(f.second);
    return out;
}

std::optional<uint16_t> MachineId::FromAddresses(const std::vector<QByteArray>& addresses) {
    for (const QByteArray& address : addresses) {
        // The block starts zeroed, so a short address is padded with zeros; one longer than 600
        // bytes is cut.
        std::array<uint8_t, kBlockSize> block{};
        std::copy_n(reinterpret_cast<const uint8_t*>(address.constData()),
                    std::min<qsizetype>(address.size(), kBlockSize), block.begin());
        const uint16_t crc = Crc16(block.data(), block.size());
        // A hash of 0 is passed over, so 0 is never returned as a number.
        if (crc != 0) return crc;
    }
    return std::nullopt;
}

std::optional<uint16_t> MachineId::Number() const { return FromAddresses(HardwareAddresses()); }

const MachineId& MachineId::System() {
    // A function-local static, built on the first call.
    static const MachineId system;
    return system;
}

}  // namespace platform
