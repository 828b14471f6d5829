#pragma once
// Two switches on how documents are saved while a batch of saves runs. Each application
// has its own set, which its documents read and its sync sets through their hosts; the
// sync flips them around its own saves from its listener thread while the UI thread
// reads them, so they are atomic.

#include <atomic>

namespace config {

class SaveFlags {
public:
    // While set, saving all modified documents saves each one without asking. Off at start.
    bool IsSilentSave() const { return silentSave_.load(); }
    void SetSilentSave(bool on) { silentSave_.store(on); }

    // While cleared, a saved document does not refill the outline files list. On at start.
    bool IsRefreshListAfterSave() const { return refreshListAfterSave_.load(); }
    void SetRefreshListAfterSave(bool on) { refreshListAfterSave_.store(on); }

private:
    std::atomic<bool> silentSave_{false};
    std::atomic<bool> refreshListAfterSave_{true};
};

// Sets a flag of flags for the lifetime of the object and puts back the value it found.
// Null flags (a host that saves no documents): nothing is set.
class SilentSaveScope {
public:
    explicit SilentSaveScope(SaveFlags* flags) : flags_(flags), previous_(flags && flags->IsSilentSave()) {
        if (flags_) flags_->SetSilentSave(true);
    }
    ~SilentSaveScope() {
        if (flags_) flags_->SetSilentSave(previous_);
    }
    SilentSaveScope(const SilentSaveScope&) = delete;
    SilentSaveScope& operator=(const SilentSaveScope&) = delete;

private:
    SaveFlags* flags_;
    bool previous_;
};

class NoListRefreshScope {
public:
    explicit NoListRefreshScope(SaveFlags* flags)
        : flags_(flags), previous_(!flags || flags->IsRefreshListAfterSave()) {
        if (flags_) flags_->SetRefreshListAfterSave(false);
    }
    ~NoListRefreshScope() {
        if (flags_) flags_->SetRefreshListAfterSave(previous_);
    }
    NoListRefreshScope(const NoListRefreshScope&) = delete;
    NoListRefreshScope& operator=(const NoListRefreshScope&) = delete;

private:
    SaveFlags* flags_;
    bool previous_;
};

}  // namespace config
