#pragma once
// The note and picture dialogs as the outline view sees them. They live with the
// attachments, above the editor; the window that makes views hands each one an
// implementation, tests a scripted one.

#include <QString>

class AttachmentDialogs {
public:
    virtual ~AttachmentDialogs() = default;
    // Shows *note for the item whose text is itemText. True when the user changed it, with
    // *note holding the new text (empty when the note was deleted); false leaves it as is.
    virtual bool EditNote(const QString& itemText, QString* note) = 0;
    // Shows the picture file *name of imagesFolder for the item whose text is itemText.
    // True when the user changed it, with *name holding the file name the item is to
    // carry (empty when the picture was removed); false leaves it as is. The files in
    // imagesFolder are the dialog's to write and delete.
    virtual bool EditPicture(const QString& itemText, const QString& imagesFolder, QString* name) = 0;
};
