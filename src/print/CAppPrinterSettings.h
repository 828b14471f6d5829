#pragma once
// The printer settings of the running program: the four page margins in twips (1/1440
// inch) and the names of the default printer as it was at start. Nothing of it is saved:
// every start begins with half-inch margins. Printing uses only the margins.

#include <cstdint>

#include <QMarginsF>
#include <QString>

class CAppPrinterSettings {
public:
    static constexpr int32_t kDefaultMargin = 720;  // half an inch

    // The margins at their defaults and the printer names empty.
    CAppPrinterSettings() = default;

    // Takes the names of the system's default printer (all empty without one).
    void ReadDefaultPrinter();

    int32_t left = kDefaultMargin;
    int32_t right = kDefaultMargin;
    int32_t top = kDefaultMargin;
    int32_t bottom = kDefaultMargin;
    QString driverName;
    QString deviceName;
    QString portName;

    // Twips to device pixels at dpi dots per inch (truncated, as the page layout counts them).
    static int TwipsToPixels(int32_t twips, int dpi) { return static_cast<int>(int64_t(twips) * dpi / 1440); }
    // The margins in millimetres, for the page setup dialog, and back.
    QMarginsF MarginsMillimetres() const;
    void SetMarginsMillimetres(const QMarginsF& mm);
};
