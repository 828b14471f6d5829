#pragma once
// The note and picture dialogs for one outline view: modal over the view's window.

#include <QObject>
#include <QPointer>

#include "editor/core/AttachmentDialogs.h"

class QWidget;
namespace platform {
class Prompter;
}

class CAttachmentDialogs : public QObject, public AttachmentDialogs {
    Q_OBJECT
public:
    // The dialogs open over owner's window and ask prompter (which must outlive the
    // object); the object dies with owner.
    CAttachmentDialogs(QWidget* owner, platform::Prompter& prompter);

    bool EditNote(const QString& itemText, QString* note) override;
    bool EditPicture(const QString& itemText, const QString& imagesFolder, QString* name) override;

private:
    QPointer<QWidget> owner_;
    platform::Prompter& prompter_;
};
