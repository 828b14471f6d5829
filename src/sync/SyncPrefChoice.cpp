/*
 * Translates between the stored sync modes and the preference dialog's radio ids. InitialSelection
 * reads the next-sync and default modes from the settings and picks the matching button of each
 * group; ApplySelection writes a selection back. The two groups are mapped separately, each by the
 * same three modes in both directions.
 */
#include "sync/SyncPrefChoice.h"

#include "config/CAppSettings.h"
#include "config/ConfigTable.h"

namespace syncpref {

Selection InitialSelection(const CAppSettings& settings) {
    Selection selection;
    // A stored mode outside the three known ones hits default and leaves next at kNone, so no
    // button of that group is selected.
    switch (config::GetSyncDirection(settings)) {
    case config::kSyncSynchronize: selection.next = kNextSynchronize; break;
    case config::kSyncDesktopOverwritesHandheld: selection.next = kNextDesktopOverwritesHandheld; break;
    case config::kSyncHandheldOverwritesDesktop: selection.next = kNextHandheldOverwritesDesktop; break;
    default: break;
    }
    switch (config::GetSyncDefaultDirection(settings)) {
    case config::kSyncSynchronize: selection.defaultMode = kDefaultSynchronize; break;
    case config::kSyncDesktopOverwritesHandheld: selection.defaultMode = kDefaultDesktopOverwritesHandheld; break;
    case config::kSyncHandheldOverwritesDesktop: selection.defaultMode = kDefaultHandheldOverwritesDesktop; break;
    default: break;
    }
    return selection;
}

void ApplySelection(CAppSettings& settings, const Selection& selection) {
    // With next at kNone the switch reaches default and SyncDirection keeps its stored value.
    switch (selection.next) {
    case kNextSynchronize: config::SetSyncDirection(settings, config::kSyncSynchronize); break;
    case kNextDesktopOverwritesHandheld:
        config::SetSyncDirection(settings, config::kSyncDesktopOverwritesHandheld);
        break;
    case kNextHandheldOverwritesDesktop:
        config::SetSyncDirection(settings, config::kSyncHandheldOverwritesDesktop);
        break;
    default: break;
    }
    // The default mode is always written: kDefaultSynchronize and kNone both give
    // kSyncSynchronize.
    int32_t mode = config::kSyncSynchronize;
    if (selection.defaultMode == kDefaultHandheldOverwritesDesktop) mode = config::kSyncHandheldOverwritesDesktop;
    if (selection.defaultMode == kDefaultDesktopOverwritesHandheld) mode = config::kSyncDesktopOverwritesHandheld;
    config::SetSyncDefaultDirection(settings, mode);
}

}  // namespace syncpref
