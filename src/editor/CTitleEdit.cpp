/*
 * Makes the title's line edit: unframed, capped at kMaxLength, with the whole title selected at
 * first. Each user edit is re-emitted as applyText; Return, Enter and Escape are consumed and emit
 * finished.
 */
#include "editor/CTitleEdit.h"

#include <QKeyEvent>

CTitleEdit::CTitleEdit(const QString& title, QWidget* parent) : QLineEdit(parent) {
    setObjectName(QStringLiteral("titleEdit"));
    setAccessibleName(QStringLiteral("Title"));
    setMaxLength(kMaxLength);
    setFrame(false);
    setText(title);
    selectAll();
    // textEdited fires only for the user's edits, not for setText, so the starting title is not
    // applied again.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& t) { emit applyText(t); });
}

void CTitleEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        emit finished();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        emit finished();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
