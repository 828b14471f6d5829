#pragma once
// Questions and messages the user must answer. Everything below the widgets asks through
// this interface, through the prompter its host or its owner hands it, so the window shows
// a message box and a test answers from a script. There is no program-wide prompter: two
// windows, or two tests, each ask their own.

#include <deque>
#include <vector>

#include <QString>

namespace platform {

// RestoreDiscard: "Restore" and "Discard"; a box closed without either answers Cancel.
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel, RestoreDiscard };
enum class PromptIcon { None, Information, Warning, Question, Error };
enum class PromptAnswer { Ok, Cancel, Yes, No, Restore, Discard };

class Prompter {
public:
    virtual ~Prompter() = default;
    // Shows text with the given buttons and waits for the answer.
    virtual PromptAnswer Ask(const QString& text, PromptButtons buttons,
                             PromptIcon icon = PromptIcon::None) = 0;
};

// The safest answer a set of buttons offers.
PromptAnswer SafestAnswer(PromptButtons buttons);

// Answers every question with its safest answer (Cancel when offered, else No, else Ok),
// so what runs without anyone to ask never hangs and never agrees to overwrite or
// discard anything.
class SilentPrompter : public Prompter {
public:
    PromptAnswer Ask(const QString&, PromptButtons buttons, PromptIcon) override { return SafestAnswer(buttons); }
};

// Answers from a queue and keeps every text it was asked, for tests.
class ScriptedPrompter : public Prompter {
public:
    struct Question {
        QString text;
        PromptButtons buttons;
        PromptIcon icon;
    };

    void Push(PromptAnswer answer) { answers_.push_back(answer); }
    PromptAnswer Ask(const QString& text, PromptButtons buttons, PromptIcon icon) override;
    const std::vector<Question>& Asked() const { return asked_; }
    std::vector<QString> Texts() const;
    void Clear() { asked_.clear(); answers_.clear(); }

private:
    std::deque<PromptAnswer> answers_;
    std::vector<Question> asked_;
};

}  // namespace platform
