/*
 * Stores the two process-wide save switches as atomics, with silent save off and list refresh on
 * at start. The scope classes read and restore them through these accessors.
 */
#include "config/SharedFlags.h"

#include <atomic>

namespace config {

namespace {
std::atomic<bool> g_silentSave{false};
std::atomic<bool> g_refreshListAfterSave{true};
}  // namespace

bool IsSilentSave() { return g_silentSave.load(); }
void SetSilentSave(bool on) { g_silentSave.store(on); }
bool IsRefreshListAfterSave() { return g_refreshListAfterSave.load(); }
void SetRefreshListAfterSave(bool on) { g_refreshListAfterSave.store(on); }

}  // namespace config
