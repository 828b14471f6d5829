/*
 * Implements the widget-free logic of Find and Replace on top of the view's find interface.
 * FindTextChoice takes its starting values from the view's last search or from the stored
 * settings, searches from the caret position saved at construction, and on Accept hands the search
 * back to the view. ReplaceChoice keeps a search position and a flag telling whether the selection
 * is the match it found, so Replace rewrites only a match it showed itself. Its undo step opens in
 * the constructor and ends in Close, which runs at most once.
 */
#include "editor/find/FindChoice.h"

#include "text/CTextCtrl.h"
#include "platform/Prompter.h"

namespace {

// The find text fills the not-found message's placeholder, shown as an information prompt with
// only OK.
void SayNotFound(platform::Prompter& prompter, const QString& text) {
    prompter.Ask(edittexts::kNotFound.arg(text), platform::PromptButtons::Ok, platform::PromptIcon::Information);
}

}  // namespace

FindTextChoice::FindTextChoice(OutlineEditor& view, const FindSettings& stored, platform::Prompter& prompter)
    : view_(view), prompter_(prompter) {
    // The view's last search wins over the stored settings, and only it supplies a direction;
    // stored settings leave up false.
    if (view.Find().HasSearch()) {
        findWhat = view.Find().SearchText();
        matchCase = view.Find().SearchFlags() & kFindMatchCase;
        wholeWord = view.Find().SearchFlags() & kFindWholeWord;
        up = view.Find().SearchFlags() & kFindUp;
    } else {
        findWhat = stored.findWhat;
        matchCase = stored.matchCase;
        wholeWord = stored.wholeWord;
    }
    // A non-empty selected text overrides either source.
    const QString selected = view.Find().SelectedLineText();
    if (!selected.isEmpty()) findWhat = selected;
    // start_ is not changed after this, so each search in the dialog begins at the caret position
    // it opened with.
    start_ = view.Find().CaretLogical();
    view.Find().SetFindHighlight(true);
}

FindTextChoice::~FindTextChoice() { view_.Find().SetFindHighlight(false); }

uint32_t FindTextChoice::Flags() const {
    // For example, match case with Up gives kFindMatchCase | kFindUp, and nothing checked gives 0.
    return (matchCase ? uint32_t(kFindMatchCase) : 0u) | (wholeWord ? uint32_t(kFindWholeWord) : 0u) | (up ? uint32_t(kFindUp) : 0u);
}

bool FindTextChoice::FindNext() {
    if (!CanSearch()) return false;
    if (view_.Find().SearchAndSelect(findWhat, start_, Flags(), true, nullptr)) return true;
    SayNotFound(prompter_, findWhat);
    return false;
}

void FindTextChoice::Accept() { view_.Find().SetSearch(findWhat, Flags()); }

FindSettings FindTextChoice::Settings() const {
    FindSettings s;
    s.matchCase = matchCase;
    s.wholeWord = wholeWord;
    s.findWhat = findWhat;
    return s;
}

ReplaceChoice::ReplaceChoice(OutlineEditor& view, const FindSettings& stored, platform::Prompter& prompter)
    : findWhat(stored.findWhat),
      replaceWith(stored.replaceWith),
      matchCase(stored.matchCase),
      wholeWord(stored.wholeWord),
      view_(view),
      prompter_(prompter) {
    const QString selected = view.Find().SelectedLineText();
    if (!selected.isEmpty()) findWhat = selected;
    // The selection is read into findWhat first, then collapsed, so searching starts from a plain
    // caret.
    view.Selection().CollapseSelection();
    searchPos_ = view.Find().CaretLogical();
    view.Find().SetFindHighlight(true);
    view.Selection().HideCaret();
    // This undo step collects every replacement until Close ends it.
    view.Find().BeginReplaceStep();
}

ReplaceChoice::~ReplaceChoice() { Close(); }

uint32_t ReplaceChoice::Flags() const {
    return (matchCase ? uint32_t(kFindMatchCase) : 0u) | (wholeWord ? uint32_t(kFindWholeWord) : 0u);
}

bool ReplaceChoice::FindNext() {
    if (!CanSearch() || closed_) return false;
    // From one character past the match shown, so that the same match is not found again
    // and an overlapping one is.
    if (shown_) ++searchPos_.pos.ch;
    LogicalPos hit;
    if (view_.Find().SearchAndSelect(findWhat, searchPos_, Flags(), false, &hit)) {
        // The hit becomes the position, so the next FindNext starts one character past it.
        searchPos_ = hit;
        shown_ = true;
        return true;
    }
    shown_ = false;
    // A default position makes the next search start again from the first item.
    searchPos_ = LogicalPos{};
    SayNotFound(prompter_, findWhat);
    return false;
}

void ReplaceChoice::Replace() {
    if (!MayReplace() || closed_) return;
    // Only a selection this choice found is replaced; otherwise the call just searches. After a
    // replacement, searching resumes at the caret, and shown_ is cleared so no character is
    // skipped.
    if (shown_ && view_.Find().ReplaceSelection(replaceWith)) {
        searchPos_ = view_.Find().CaretLogical();
        shown_ = false;
    }
    FindNext();
}

int ReplaceChoice::ReplaceAll() {
    if (!MayReplace() || closed_) return 0;
    int count = 0;
    LogicalPos from;  // the first item
    while (view_.Find().SearchAndSelect(findWhat, from, Flags(), false, nullptr)) {
        // Stopping on a failed replacement keeps the loop from finding the same unreplaced text
        // forever.
        if (!view_.Find().ReplaceSelection(replaceWith)) break;
        // Past the inserted text, so a replacement that contains the find text ends.
        from = view_.Find().CaretLogical();
        ++count;
    }
    shown_ = false;
    // A later FindNext continues after the last replacement, or from the first item when nothing
    // was replaced.
    searchPos_ = from;
    if (count > 0)
        prompter_.Ask(edittexts::kAllReplaced, platform::PromptButtons::Ok, platform::PromptIcon::Information);
    else
        SayNotFound(prompter_, findWhat);
    return count;
}

void ReplaceChoice::Close() {
    // closed_ lets done and the destructor both call Close while the undo step ends only once;
    // FindNext, Replace and ReplaceAll also refuse to act after it.
    if (closed_) return;
    closed_ = true;
    view_.Find().EndReplaceStep();
}

FindSettings ReplaceChoice::Settings() const {
    FindSettings s;
    s.matchCase = matchCase;
    s.wholeWord = wholeWord;
    s.findWhat = findWhat;
    s.replaceWith = replaceWith;
    return s;
}
