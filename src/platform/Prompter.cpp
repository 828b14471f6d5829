/*
 * Supplies the fallback answer for each button set and the scripted test prompter, which records
 * every question and answers from its queue in order.
 */
#include "platform/Prompter.h"

namespace platform {

PromptAnswer SafestAnswer(PromptButtons buttons) {
    switch (buttons) {
    case PromptButtons::Ok: return PromptAnswer::Ok;
    case PromptButtons::OkCancel: return PromptAnswer::Cancel;
    case PromptButtons::YesNo: return PromptAnswer::No;
    case PromptButtons::YesNoCancel: return PromptAnswer::Cancel;
    // Neither: whatever was to be restored or discarded is kept for the next time.
    case PromptButtons::RestoreDiscard: return PromptAnswer::Cancel;
    }
    // Reached only for a value outside the enumerators.
    return PromptAnswer::Cancel;
}

PromptAnswer ScriptedPrompter::Ask(const QString& text, PromptButtons buttons, PromptIcon icon) {
    // Recorded before answering, so Asked also lists questions answered by the fallback.
    asked_.push_back({text, buttons, icon});
    // Once the queue runs out, each further question gets the safest answer.
    if (answers_.empty()) return SafestAnswer(buttons);
    const PromptAnswer a = answers_.front();
    answers_.pop_front();
    return a;
}

std::vector<QString> ScriptedPrompter::Texts() const {
    std::vector<QString> out;
    out.reserve(asked_.size());
    for (const auto& q : asked_) out.push_back(q.text);
    return out;
}

}  // namespace platform
