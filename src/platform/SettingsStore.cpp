/*
 * Splits registry-style key paths on backslashes and rejects any path with an empty component.
 */
#include "platform/SettingsStore.h"

namespace platform {

QStringList SettingsStore::SplitKey(const QString& key) {
    if (key.isEmpty()) return {};
    QStringList parts = key.split(QLatin1Char('\\'));
    for (const QString& p : parts) {
        // A leading, trailing or doubled backslash invalidates the whole path.
        if (p.isEmpty()) return {};
    }
    return parts;
}

}  // namespace platform
