#pragma once
// Where the two print options live between prints. The program keeps them in the current
// user's preferences (saved as soon as the print dialog changes them); tests and a window
// without a program keep them in memory.

#include <functional>

class CPreferences;

class PrintOptionsStore {
public:
    virtual ~PrintOptionsStore() = default;
    virtual bool HiddenItems() const = 0;
    virtual bool Notes() const = 0;
    // Stores both values (and saves them where that applies).
    virtual void Store(bool hiddenItems, bool notes) = 0;
};

class MemoryPrintOptions : public PrintOptionsStore {
public:
    bool HiddenItems() const override { return hidden_; }
    bool Notes() const override { return notes_; }
    void Store(bool hiddenItems, bool notes) override {
        hidden_ = hiddenItems;
        notes_ = notes;
    }

private:
    bool hidden_ = true;
    bool notes_ = false;
};

// Over the preferences record; save writes the preferences (may be empty).
class PreferencesPrintOptions : public PrintOptionsStore {
public:
    PreferencesPrintOptions(CPreferences& prefs, std::function<void()> save) : prefs_(prefs), save_(std::move(save)) {}
    bool HiddenItems() const override;
    bool Notes() const override;
    void Store(bool hiddenItems, bool notes) override;

private:
    CPreferences& prefs_;
    std::function<void()> save_;
};
