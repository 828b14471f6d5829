/*
 * Holds one user's preferences in memory and moves them to and from that user's preferences
 * section of the settings store. Load fills each field from the store, taking a fixed default, the
 * current value or a clamped value as each field needs. Save writes every field back. The three
 * ranged fields go through clamping setters, also when a record is copied, and DefaultOutlineFont
 * sizes its font from the screen's vertical dpi.
 */
#include "config/CPreferences.h"

#include <algorithm>
#include <cmath>

#include "config/CAppSettings.h"
#include "config/ConfigTable.h"
#include "platform/ScreenInfo.h"

const QString CPreferences::kListFont = QStringLiteral("List font");
const QString CPreferences::kOutlineFont = QStringLiteral("Outline font");
const QString CPreferences::kPath = QStringLiteral("Path");
const QString CPreferences::kSaveFolder = QStringLiteral("Save folder");
const QString CPreferences::kCreateNew = QStringLiteral("Create new");
const QString CPreferences::kAutoChecking = QStringLiteral("Auto-checking");
const QString CPreferences::kPasteInSingleNode = QStringLiteral("Paste in a single node");
const QString CPreferences::kAutoSave = QStringLiteral("Auto-save");
const QString CPreferences::kMoveToArchive = QStringLiteral("Move to archive");
const QString CPreferences::kWordExport = QStringLiteral("Word export");
const QString CPreferences::kWordExportNotes = QStringLiteral("Word export notes");
const QString CPreferences::kPrintHiddenItems = QStringLiteral("Print hidden items");
const QString CPreferences::kPrintNotes = QStringLiteral("Print notes");

// The list font comes from the desktop's UI font and the outline font from the screen's dpi at the
// time of construction.
CPreferences::CPreferences() : listFont_(DefaultListFont()), outlineFont_(DefaultOutlineFont()) {}

// The members first take their in-class values, the fonts default-constructed, and operator= then
// overwrites them.
CPreferences::CPreferences(const CPreferences& other) { *this = other; }

CPreferences& CPreferences::operator=(const CPreferences& other) {
    if (this == &other) return *this;
    listFont_ = other.listFont_;
    outlineFont_ = other.outlineFont_;
    dataFolder_ = other.dataFolder_;
    SetSaveFolder(other.saveFolder_);
    createNew_ = other.createNew_;
    autoChecking_ = other.autoChecking_;
    pasteInSingleNode_ = other.pasteInSingleNode_;
    SetAutoSave(other.autoSave_);
    moveToArchive_ = other.moveToArchive_;
    SetWordExport(other.wordExport_);
    wordExportNotes_ = other.wordExportNotes_;
    printHiddenItems_ = other.printHiddenItems_;
    printNotes_ = other.printNotes_;
    defaultTextColor_ = other.defaultTextColor_;
    return *this;
}

void CPreferences::SetSaveFolder(int32_t value) { saveFolder_ = std::clamp<int32_t>(value, 0, 1); }
// Example: a stored 90 becomes 60, and -5 becomes 0.
void CPreferences::SetAutoSave(int32_t minutes) { autoSave_ = std::clamp<int32_t>(minutes, 0, 60); }
void CPreferences::SetWordExport(int32_t value) { wordExport_ = std::clamp<int32_t>(value, 0, 1); }

platform::LogFont CPreferences::DefaultListFont() { return platform::DefaultGuiFont(); }

platform::LogFont CPreferences::DefaultOutlineFont() { return DefaultOutlineFont(platform::ScreenDpiY()); }

platform::LogFont CPreferences::DefaultOutlineFont(int dpiY) {
    platform::LogFont font;
    // Points to pixels: at 96 dpi, 11 * 96 / 72 = 14.67, which rounds to 15 and is stored as -15;
    // at 144 dpi the height is -22.
    font.height = -static_cast<int32_t>(std::lround(11.0 * dpiY / 72.0));
    font.weight = 0;
    font.charSet = 0;
    font.outPrecision = 4;
    font.clipPrecision = 0;
    font.quality = 2;
    font.pitchAndFamily = 34;  // variable pitch, sans-serif family
    font.SetFaceName(QStringLiteral("Calibri"));
    return font;
}

namespace {

platform::LogFont ReadFont(const CAppSettings& settings, const QString& section, const QString& name,
                           const platform::LogFont& fallback) {
    platform::LogFont font;
    const auto bytes = settings.GetBinary(section, name);
    // A value that is missing or that FromBinary rejects gives the fallback, and the partly filled
    // font is dropped.
    if (bytes && platform::LogFont::FromBinary(*bytes, &font)) return font;
    return fallback;
}

}  // namespace

void CPreferences::Load(const CAppSettings& settings, const QString& userKey, const QString& defaultDataFolder) {
    const QString section = CAppSettings::UserSection(userKey, config::kPreferencesSubkey);

    // An empty stored path would point every part at the working folder.
    dataFolder_ = settings.GetString(section, kPath, QString());
    if (dataFolder_.isEmpty()) dataFolder_ = defaultDataFolder;

    listFont_ = ReadFont(settings, section, kListFont, DefaultListFont());
    outlineFont_ = ReadFont(settings, section, kOutlineFont, DefaultOutlineFont());

    SetSaveFolder(settings.GetInt(section, kSaveFolder, 0));
    // Passing the field itself as the default leaves it unchanged when this user never stored it.
    createNew_ = settings.GetInt(section, kCreateNew, createNew_);
    moveToArchive_ = settings.GetInt(section, kMoveToArchive, moveToArchive_);
    autoChecking_ = settings.GetInt(section, kAutoChecking, autoChecking_);
    SetAutoSave(settings.GetInt(section, kAutoSave, 0));
    pasteInSingleNode_ = settings.GetInt(section, kPasteInSingleNode, pasteInSingleNode_);
    // Word export also defaults to its current value, but it passes through the setter, so a
    // stored 5 becomes 1.
    SetWordExport(settings.GetInt(section, kWordExport, wordExport_));
    wordExportNotes_ = settings.GetInt(section, kWordExportNotes, 0);
    printHiddenItems_ = settings.GetInt(section, kPrintHiddenItems, 1);
    printNotes_ = settings.GetInt(section, kPrintNotes, 0);
}

bool CPreferences::Save(CAppSettings& settings, const QString& userKey, const QString& defaultDataFolder) {
    const QString section = CAppSettings::UserSection(userKey, config::kPreferencesSubkey);
    if (dataFolder_.isEmpty()) dataFolder_ = defaultDataFolder;

    // Each write comes before "&& ok" so it still runs after an earlier failure; the other order
    // would short-circuit and skip every write after the first refusal.
    bool ok = settings.WriteString(section, kPath, dataFolder_);
    ok = settings.WriteBinary(section, kListFont, listFont_.ToBinary()) && ok;
    ok = settings.WriteBinary(section, kOutlineFont, outlineFont_.ToBinary()) && ok;
    ok = settings.WriteInt(section, kSaveFolder, saveFolder_) && ok;
    ok = settings.WriteInt(section, kCreateNew, createNew_) && ok;
    ok = settings.WriteInt(section, kMoveToArchive, moveToArchive_) && ok;
    ok = settings.WriteInt(section, kAutoChecking, autoChecking_) && ok;
    ok = settings.WriteInt(section, kAutoSave, autoSave_) && ok;
    ok = settings.WriteInt(section, kPasteInSingleNode, pasteInSingleNode_) && ok;
    ok = settings.WriteInt(section, kWordExport, wordExport_) && ok;
    ok = settings.WriteInt(section, kWordExportNotes, wordExportNotes_) && ok;
    ok = settings.WriteInt(section, kPrintHiddenItems, printHiddenItems_) && ok;
    ok = settings.WriteInt(section, kPrintNotes, printNotes_) && ok;
    // True only when every write succeeded.
    return ok;
}
