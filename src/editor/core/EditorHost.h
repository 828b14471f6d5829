#pragma once
// What the outline editor needs from the widget that shows it, and nothing more: a
// repaint, the scroll bars and the caret following the editor's state, idle time for
// wrapping, the dialogs the keyboard map opens, and the questions it asks the user. The
// widget implements it; the editor never sees a widget. Every call has a default that does
// nothing (a chooser answers as Cancel would, a question gets its safest answer), so an
// editor without a window — in tests, in benchmarks — runs as it is.

#include <QString>

#include "platform/Prompter.h"

class EditorHost {
public:
    virtual ~EditorHost() = default;

    // The picture changed: repaint when convenient.
    virtual void Invalidate() {}
    // The scroll range or position changed: the bars follow.
    virtual void ScrollStateChanged() {}
    // The caret's place or visibility changed.
    virtual void CaretChanged() {}
    // Items still carry estimated rows: call the editor's WrapSomeMore when idle.
    virtual void IdleWrapWanted() {}
    // The font or the size changed: a kept picture of the rows is stale.
    virtual void PaintBufferDropped() {}

    // A click on the title band starts editing the title over it; anything that moves the
    // rows (a click elsewhere, a scroll, a resize) ends it.
    virtual void StartTitleEdit() {}
    virtual void EndTitleEdit() {}
    // The find and replace dialogs, and the date and time choosers (false: cancelled).
    virtual void OpenFindDialog() {}
    virtual void OpenReplaceDialog() {}
    virtual bool ChooseDate(QString* chosen) {
        (void)chosen;
        return false;
    }
    virtual bool ChooseTime(QString* chosen) {
        (void)chosen;
        return false;
    }

    // A question or message for the user; waits for the answer.
    virtual platform::PromptAnswer Ask(const QString& text, platform::PromptButtons buttons,
                                       platform::PromptIcon icon) {
        (void)text;
        (void)icon;
        return platform::SafestAnswer(buttons);
    }

    // A host that does nothing, for an editor shown nowhere.
    static EditorHost& None();
};
