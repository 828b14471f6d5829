#pragma once
// What the Find and Replace dialogs do, without their widgets: the dialogs copy their
// controls into these and call them, so tests drive the same paths through the real view.

#include <QString>

#include "editor/core/OutlineEditor.h"
#include "editor/find/FindSettings.h"
#include "platform/Prompter.h"

// The Find dialog. While it lives the view keeps its selection painted.
class FindTextChoice {
public:
    // Starts from the view's last search, else from the stored settings (downward); a
    // selection on one hard line becomes the text. The search starts at the caret. A miss
    // is told to prompter, which must outlive the choice.
    FindTextChoice(OutlineEditor& view, const FindSettings& stored, platform::Prompter& prompter);
    ~FindTextChoice();
    FindTextChoice(const FindTextChoice&) = delete;
    FindTextChoice& operator=(const FindTextChoice&) = delete;

    QString findWhat;
    bool matchCase = false;
    bool wholeWord = false;
    bool up = false;

    bool CanSearch() const { return !findWhat.isEmpty(); }
    uint32_t Flags() const;
    // True on a hit (the dialog then closes with OK); a miss says so and changes nothing.
    bool FindNext();
    // After OK: the view remembers the search for Find Next and Find Previous.
    void Accept();
    FindSettings Settings() const;

private:
    OutlineEditor& view_;
    platform::Prompter& prompter_;
    LogicalPos start_;
};

// The Replace dialog: one undo step from its opening to Close, which the destructor
// runs when the caller did not.
class ReplaceChoice {
public:
    // Misses and Replace All's end are told to prompter, which must outlive the choice.
    ReplaceChoice(OutlineEditor& view, const FindSettings& stored, platform::Prompter& prompter);
    ~ReplaceChoice();
    ReplaceChoice(const ReplaceChoice&) = delete;
    ReplaceChoice& operator=(const ReplaceChoice&) = delete;

    QString findWhat;
    QString replaceWith;
    bool matchCase = false;
    bool wholeWord = false;

    bool CanSearch() const { return !findWhat.isEmpty(); }
    // Downward from the last match (or the start, or after a miss the first item).
    bool FindNext();
    // Replaces the match shown, then finds the next one. Nothing happens while the two
    // texts are equal or the find text is empty.
    void Replace();
    // Every occurrence from the first item on; the number replaced.
    int ReplaceAll();
    void Close();
    FindSettings Settings() const;

private:
    uint32_t Flags() const;
    bool MayReplace() const { return CanSearch() && findWhat != replaceWith; }

    OutlineEditor& view_;
    platform::Prompter& prompter_;
    LogicalPos searchPos_;  // no node: the first item
    bool shown_ = false;    // the selection is the match found last
    bool closed_ = false;
};
