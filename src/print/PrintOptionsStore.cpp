/*
 * Reads and writes the two print options as 0 or 1 integers in the preferences record.
 */
#include "print/PrintOptionsStore.h"

#include "config/CPreferences.h"

bool PreferencesPrintOptions::HiddenItems() const { return prefs_.GetPrintHiddenItems() != 0; }
bool PreferencesPrintOptions::Notes() const { return prefs_.GetPrintNotes() != 0; }

void PreferencesPrintOptions::Store(bool hiddenItems, bool notes) {
    prefs_.SetPrintHiddenItems(hiddenItems ? 1 : 0);
    prefs_.SetPrintNotes(notes ? 1 : 0);
    // The save callback runs only when one was given, after both values are set.
    if (save_) save_();
}
