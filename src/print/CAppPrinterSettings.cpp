/*
 * Fills the printer names from Qt's default printer. Converts the twip margins to and from
 * millimetres for the page setup dialog.
 */
#include "print/CAppPrinterSettings.h"

#include <cmath>

#include <QPrinterInfo>

namespace {

// 1440 twips per inch over 25.4 mm per inch, about 56.69 twips per millimetre.
constexpr double kTwipsPerMm = 1440.0 / 25.4;

}  // namespace

void CAppPrinterSettings::ReadDefaultPrinter() {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // Without a default printer, all three names are cleared.
    if (info.isNull()) {
        driverName.clear();
        deviceName.clear();
        portName.clear();
        return;
    }
    // CUPS knows no ports: the queue is the device, its model the driver.
    deviceName = info.printerName();
    driverName = info.makeAndModel();
    portName = info.location();
}

QMarginsF CAppPrinterSettings::MarginsMillimetres() const {
    return QMarginsF(left / kTwipsPerMm, top / kTwipsPerMm, right / kTwipsPerMm, bottom / kTwipsPerMm);
}

void CAppPrinterSettings::SetMarginsMillimetres(const QMarginsF& mm) {
    // Negative millimetres become 0. For example, 12.7 mm gives lround(12.7 * 56.69) = 720 twips.
    auto twips = [](qreal v) { return static_cast<int32_t>(std::lround(std::max<qreal>(0, v) * kTwipsPerMm)); };
    left = twips(mm.left());
    top = twips(mm.top());
    right = twips(mm.right());
    bottom = twips(mm.bottom());
}
