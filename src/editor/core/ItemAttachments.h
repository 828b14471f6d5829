#pragma once
// Notes and pictures of items: the dialogs that edit them, their removal, the picture
// folder and the markers' tooltips. Each change is one undo step of its kind.

#include "editor/core/EditorState.h"

class OutlineEditor;

class ItemAttachments {
public:
    using Node = COutlineNode;
    ItemAttachments(OutlineEditor& editor, EditorState& state) : ed_(editor), s_(state) {}

    // The note and picture dialogs (not owned; null: the attachment commands do nothing).
    void SetAttachmentDialogs(AttachmentDialogs* dialogs) { s_.attachments = dialogs; }
    // The dialogs for node, and the plain removals; each change is one action of its kind
    // that marks the document modified.
    void EditNoteOf(Node* node);
    void DeleteNoteOf(Node* node);
    void EditPictureOf(Node* node);
    void DeletePictureOf(Node* node);
    // The current user's picture folder, read from the document's host when needed;
    // empty when the document has no data folder.
    QString ImagesFolder() const;
    // The tooltip of the marker at client: the note's text, or the picture itself;
    // empty elsewhere.
    QString MarkerToolTip(QPoint client);

    // For the other parts of the editor.
    void ApplyNote(Node* node, const QString& note);
    void ApplyPicture(Node* node, const QString& name);

private:
    OutlineEditor& ed_;
    EditorState& s_;
};
