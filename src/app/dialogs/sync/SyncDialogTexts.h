#pragma once
// The texts of the sync's two windows, as the user sees them.

namespace syncdlgtext {

// The progress window.
inline constexpr const char* kProgressTitle = "Orvelle Desktop Sync";
inline constexpr const char* kInitializing = "Initializing....";
// Followed by the device name in double quotes.
inline constexpr const char* kUserTitlePrefix = "Sync is in progress with the user :";

// The sync preference dialog.
inline constexpr const char* kPrefTitle = "iPhone Sync Preference";
inline constexpr const char* kSyncModeGroup = "Sync Mode";
inline constexpr const char* kDefaultColumn = " Default";
inline constexpr const char* kSynchronize = "Synchronize";
inline constexpr const char* kHandheldOverwritesDesktop = "Handheld overwrites Desktop";
inline constexpr const char* kDesktopOverwritesHandheld = "Desktop overwrites Handheld";
inline constexpr const char* kReminder = "Reminder: Sync must be started from your iPhone or iPod device.";

}  // namespace syncdlgtext
