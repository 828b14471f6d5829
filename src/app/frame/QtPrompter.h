#pragma once
// Questions and messages of the program as message boxes over the main window.

#include <QPointer>
#include <QWidget>

#include "platform/Prompter.h"

class QtPrompter : public platform::Prompter {
public:
    // parent: the window the boxes belong to (may be null).
    explicit QtPrompter(QWidget* parent = nullptr) : parent_(parent) {}
    platform::PromptAnswer Ask(const QString& text, platform::PromptButtons buttons,
                               platform::PromptIcon icon) override;

private:
    QPointer<QWidget> parent_;
};

// The window's prompter: message boxes over the window, unless the application or a test
// points it at another prompter. The window's parts keep a reference to this one, so
// the change reaches all of them at once.
class WindowPrompter : public platform::Prompter {
public:
    explicit WindowPrompter(QWidget* window) : boxes_(window) {}
    // other: not owned, must outlive its use; null: the message boxes again.
    void Use(platform::Prompter* other) { other_ = other; }
    platform::PromptAnswer Ask(const QString& text, platform::PromptButtons buttons,
                               platform::PromptIcon icon) override {
        return other_ ? other_->Ask(text, buttons, icon) : boxes_.Ask(text, buttons, icon);
    }

private:
    QtPrompter boxes_;
    platform::Prompter* other_ = nullptr;
};
