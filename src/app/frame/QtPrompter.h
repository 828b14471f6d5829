#pragma once
// Questions and messages of the program as message boxes over the main window.

#include <QPointer>
#include <QWidget>

#include "platform/Prompter.h"

class QtPrompter : public platform::Prompter {
public:
    // parent: the window the boxes belong to (may be null).
    explicit QtPrompter(QWidget* parent = nullptr) : parent_(parent) {}
    platform::PromptAnswer ask(const QString& text, platform::PromptButtons buttons,
                               platform::PromptIcon icon) override;

private:
    QPointer<QWidget> parent_;
};
