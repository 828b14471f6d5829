/*
 * Shows a platform prompt (text, button set, icon) as a modal QMessageBox titled with the
 * application's name, and maps the button pressed back to a PromptAnswer. Standard button sets are
 * read from exec's return value, while the Restore/Discard pair uses custom buttons and is read
 * from clickedButton.
 */
#include "app/frame/QtPrompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

platform::PromptAnswer QtPrompter::Ask(const QString& text, platform::PromptButtons buttons,
                                       platform::PromptIcon icon) {
    using platform::PromptAnswer;
    using platform::PromptButtons;
    // parent_ is a QPointer, so if the parent widget has been deleted the box opens without a
    // parent.
    QMessageBox box(parent_.data());
    box.setWindowTitle(QApplication::applicationName());
    box.setText(text);
    switch (icon) {
    case platform::PromptIcon::Information: box.setIcon(QMessageBox::Information); break;
    case platform::PromptIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case platform::PromptIcon::Question: box.setIcon(QMessageBox::Question); break;
    case platform::PromptIcon::Error: box.setIcon(QMessageBox::Critical); break;
    // Any other icon value leaves the box without an icon.
    default: break;
    }
    switch (buttons) {
    case PromptButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case PromptButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case PromptButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case PromptButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case PromptButtons::RestoreDiscard: {
        QPushButton* restore = box.addButton(QStringLiteral("&Restore"), QMessageBox::AcceptRole);
        QPushButton* discard = box.addButton(QStringLiteral("&Discard"), QMessageBox::DestructiveRole);
        restore->setObjectName(QStringLiteral("restoreButton"));
        discard->setObjectName(QStringLiteral("discardButton"));
        box.setDefaultButton(restore);
        // Custom buttons do not give exec a standard-button result, so the button clicked is
        // compared instead. Any other outcome, such as no button clicked, counts as Cancel.
        box.exec();
        if (box.clickedButton() == restore) return PromptAnswer::Restore;
        if (box.clickedButton() == discard) return PromptAnswer::Discard;
        return PromptAnswer::Cancel;
    }
    }
    switch (box.exec()) {
    case QMessageBox::Ok: return PromptAnswer::Ok;
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    case QMessageBox::Cancel: return PromptAnswer::Cancel;
    // A result outside the four standard buttons, such as a box closed without a choice, falls
    // back to SafestAnswer for this button set.
    default: return platform::SafestAnswer(buttons);
    }
}
