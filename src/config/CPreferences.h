#pragma once
// The preferences record: the current user's settings, one record for the whole run.
// Load and Save work on the user whose key and default data folder they are given; after
// a user switch, a value the new user never stored keeps the previous user's value
// (where the record says "the value held").

#include <cstdint>

#include <QString>

#include "platform/LogFont.h"

class CAppSettings;

class CPreferences {
public:
    // Initial values: the default fonts, an empty data folder, "Create new" on,
    // everything else 0.
    CPreferences();

    CPreferences(const CPreferences& other);
    // Copies every field, the clamped ones through their setters.
    CPreferences& operator=(const CPreferences& other);

    // Reads the user's "Preferences" section. Missing values: fonts -> defaults; "Path" ->
    // defaultDataFolder (also when stored empty); "Save folder", "Auto-save",
    // "Word export notes", "Print notes" -> 0; "Print hidden items" -> 1; every other
    // integer keeps its current value. Stored values outside their range are clamped;
    // a stored font that is not a 92-byte record reads as the default font.
    void Load(const CAppSettings& settings, const QString& userKey, const QString& defaultDataFolder);
    // Writes every field; an empty data folder is written (and kept) as defaultDataFolder.
    // False when the store refused a value.
    bool Save(CAppSettings& settings, const QString& userKey, const QString& defaultDataFolder);

    // The default fonts: the desktop's UI font, and the outline font (Calibri 11 points).
    static platform::LogFont DefaultListFont();
    static platform::LogFont DefaultOutlineFont();
    static platform::LogFont DefaultOutlineFont(int dpiY);

    const platform::LogFont& GetListFont() const { return listFont_; }
    void SetListFont(const platform::LogFont& font) { listFont_ = font; }
    const platform::LogFont& GetOutlineFont() const { return outlineFont_; }
    void SetOutlineFont(const platform::LogFont& font) { outlineFont_ = font; }

    // The current user's data folder: every part reads it here when it needs it.
    const QString& GetDataFolder() const { return dataFolder_; }
    void SetDataFolder(const QString& folder) { dataFolder_ = folder; }

    int32_t GetSaveFolder() const { return saveFolder_; }
    void SetSaveFolder(int32_t value);     // kept in 0..1
    int32_t GetAutoSave() const { return autoSave_; }
    void SetAutoSave(int32_t minutes);     // kept in 0..60; 0 = off
    int32_t GetWordExport() const { return wordExport_; }
    void SetWordExport(int32_t value);     // kept in 0..1

    // Flags: any non-zero value is set; the value is stored as given.
    int32_t GetCreateNew() const { return createNew_; }
    void SetCreateNew(int32_t v) { createNew_ = v; }
    int32_t GetAutoChecking() const { return autoChecking_; }
    void SetAutoChecking(int32_t v) { autoChecking_ = v; }
    int32_t GetPasteInSingleNode() const { return pasteInSingleNode_; }
    void SetPasteInSingleNode(int32_t v) { pasteInSingleNode_ = v; }
    int32_t GetMoveToArchive() const { return moveToArchive_; }
    void SetMoveToArchive(int32_t v) { moveToArchive_ = v; }
    int32_t GetWordExportNotes() const { return wordExportNotes_; }
    void SetWordExportNotes(int32_t v) { wordExportNotes_ = v; }
    int32_t GetPrintHiddenItems() const { return printHiddenItems_; }
    void SetPrintHiddenItems(int32_t v) { printHiddenItems_ = v; }
    int32_t GetPrintNotes() const { return printNotes_; }
    void SetPrintNotes(int32_t v) { printNotes_ = v; }

    // Used by the outline view for documents whose font colour is -1; nothing changes it.
    uint32_t GetDefaultTextColor() const { return defaultTextColor_; }

    // Value names in the "Preferences" section.
    static const QString kListFont, kOutlineFont, kPath, kSaveFolder, kCreateNew, kAutoChecking,
        kPasteInSingleNode, kAutoSave, kMoveToArchive, kWordExport, kWordExportNotes,
        kPrintHiddenItems, kPrintNotes;

private:
    platform::LogFont listFont_;
    platform::LogFont outlineFont_;
    QString dataFolder_;
    int32_t saveFolder_ = 0;
    int32_t createNew_ = 1;
    int32_t autoChecking_ = 0;
    int32_t pasteInSingleNode_ = 0;
    int32_t autoSave_ = 0;
    int32_t moveToArchive_ = 0;
    int32_t wordExport_ = 0;
    int32_t wordExportNotes_ = 0;
    int32_t printHiddenItems_ = 0;
    int32_t printNotes_ = 0;
    uint32_t defaultTextColor_ = 0;
};
