#pragma once
// The commands by id: their update answers (enabled, checked, text) and their effects,
// the value commands (font face and size, colour, heading level, numbering scheme and
// divider) with their values, the font toggles, and what the ribbon's controls show.

#include "editor/core/EditorState.h"
#include "platform/CommandIds.h"

class OutlineEditor;

class OutlineCommands {
public:
    using Node = COutlineNode;
    OutlineCommands(OutlineEditor& editor, EditorState& state) : ed_(editor), s_(state) {}

    // Font commands: each stores the font in the document and marks it modified.
    void SetFontFace(const QString& face);
    // False (with the message, nothing changed) for a size outside 1..1638.
    bool SetFontSizeText(const QString& text);
    void SetFontColor(QColor color);
    void ToggleBold();
    void ToggleItalic();
    void ToggleUnderline();
    void ToggleStrikeout();
    // The size the size box shows for the current font, in points.
    int FontPointSize() const;
    // Shows items down to the heading level of a slider position 0..100 (level = p / 10,
    // and the slider shows 10 * level, so the two directions agree).
    void SetHeadingSlider(int position);
    int HeadingSliderPosition() const { return 10 * std::min(s_.headingLevel, 9); }
    void SetDividerEntry(numbering::DividerKind entry);
    numbering::DividerKind DividerEntry() const;
    // The preset schemes set their codes; Custom asks the controls for custom codes.
    void SetSchemeEntry(numbering::Scheme entry);
    numbering::Scheme SchemeEntry() const { return s_.styleIndex; }
    void SetCustomNumbering(const numbering::LevelCodes& codes);
    const numbering::Numbering& CurrentNumbering() const { return s_.numbering; }
    // "&Undo %s\tCtrl+Z" and "&Redo %s\tCtrl+Y" with the step's name.
    QString UndoText() const;
    QString RedoText() const;
    // The controls the commands read (font box, size box, colour, slider, galleries).
    // Not owned; null reads nothing and leaves those commands without effect.
    void SetControls(OutlineControls* controls) { s_.controls = controls; }
    OutlineControls* Controls() const { return s_.controls; }
    // Shows the outline's state in the window's controls (on focus).
    void PublishControlState();
    // CommandTarget
    bool Update(platform::CommandId id, platform::CommandState& state);
    bool Execute(platform::CommandId id);
    bool ExecuteValue(platform::CommandId id, const QVariant& value);
    // The commands that come with a value: the font face and size, the colour, the
    // heading level, the numbering scheme and divider.
    static bool IsValueCommand(platform::CommandId id);

    // For the other parts of the editor.
    // Applies the font record: document, measures, the font refresh, modified.
    void ApplyFontRecord(const platform::LogFont& lf);
    // The bold, italic, underline and strikeout toggles: change applied to the font record.
    void ChangeFontRecord(const std::function<void(platform::LogFont&)>& change);
    platform::LogFont CurrentFontRecord() const;
    uint32_t ColorValue() const;
    // Numbering changed: modified, every level re-measured, refresh.
    void NumberingRefresh();

private:
    OutlineEditor& ed_;
    EditorState& s_;
};
