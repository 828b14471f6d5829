#pragma once
// The note and picture dialogs for one outline view: modal over the view's window.

#include <QObject>
#include <QPointer>

#include "editor/core/AttachmentDialogs.h"

class QWidget;

class CAttachmentDialogs : public QObject, public AttachmentDialogs {
    Q_OBJECT
public:
    // The dialogs open over owner's window; the object dies with owner.
    explicit CAttachmentDialogs(QWidget* owner);

    bool EditNote(const QString& itemText, QString* note) override;
    bool EditPicture(const QString& itemText, const QString& imagesFolder, QString* name) override;

private:
    QPointer<QWidget> owner_;
};
