/*
 * Builds the version text from the build's version numbers and drops a zero build.
 */
#include "config/AppVersion.h"

#include "orvelle/Version.h"

namespace config {

QString FormatVersionText(int major, int minor, int build) {
    // Example: 2, 5, 3 gives "2.5.3"; 2, 5, 0 gives "2.5".
    if (build != 0) return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(build);
    return QStringLiteral("%1.%2").arg(major).arg(minor);
}

QString GetVersionText() {
    return FormatVersionText(ORVELLE_VERSION_MAJOR, ORVELLE_VERSION_MINOR, ORVELLE_VERSION_PATCH);
}

}  // namespace config
