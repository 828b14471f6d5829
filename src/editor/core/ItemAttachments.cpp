/*
 * Carries out note and picture changes on items. The edit functions check that the editor is
 * ready, has an outline and may edit, ask the attachment dialogs for a new value, and pass it to
 * ApplyNote or ApplyPicture. Those wrap the outline's change between the editing part's Begin and
 * End, with an action chosen by whether the new value is empty, and FinishEdit then restores the
 * caret. The picture folder comes from the document's host, and MarkerToolTip turns a hit on a
 * marker into rich-text tooltip content.
 */
#include "editor/core/ItemAttachments.h"

#include <QFileInfo>
#include <QUrl>
#include <cmath>

#include "editor/core/OutlineEditor.h"
#include "document/COrvelleDoc.h"
#include "document/DocumentHost.h"
#include "model/LineNumbering.h"
#include "platform/Document.h"
#include "platform/Prompter.h"
#include "platform/QtFont.h"

void ItemAttachments::EditNoteOf(Node* node) {
    if (!s_.ready || !s_.outline || !node || !s_.attachments || !ed_.Editing().CanEdit()) return;
    // The dialog edits a copy, and the item changes only when the dialog returns true.
    QString note = node->item.note;
    // The view may have let go of its outline while the dialog was open.
    if (s_.attachments->EditNote(node->item.GetText(), &note) && s_.ready && s_.outline) ApplyNote(node, note);
}

void ItemAttachments::DeleteNoteOf(Node* node) {
    // A removal needs no dialog, so unlike the edit functions it also runs when no attachment
    // dialogs are set.
    if (!s_.ready || !s_.outline || !node || !ed_.Editing().CanEdit()) return;
    ApplyNote(node, QString());
}

void ItemAttachments::EditPictureOf(Node* node) {
    if (!s_.ready || !s_.outline || !node || !s_.attachments || !ed_.Editing().CanEdit()) return;
    QString name = node->item.GetDrawing();
    if (s_.attachments->EditPicture(node->item.GetText(), ImagesFolder(), &name) && s_.ready && s_.outline)
        ApplyPicture(node, name);
}

void ItemAttachments::DeletePictureOf(Node* node) {
    if (!s_.ready || !s_.outline || !node || !ed_.Editing().CanEdit()) return;
    // The file stays in the picture folder: only the item lets go of it.
    ApplyPicture(node, QString());
}

// The outline records nothing for notes and pictures, so the action leaves no undo group
// and the next Undo reaches the action before it.
void ItemAttachments::ApplyNote(Node* node, const QString& note) {
    // The caret is taken as a logical position before the change, so FinishEdit can put it back
    // after the rows move.
    ed_.Selection().HideCaret();
    const LogicalPos at = ed_.Layout().ToLogical(s_.caret);
    // An empty note counts as a deletion and anything else as a creation, even when the item
    // already had a note.
    ed_.Editing().Begin(note.isEmpty() ? UndoAction::DeleteNote : UndoAction::CreateNote, false);
    s_.outline->SetNote(node, note);
    ed_.Editing().End();
    ed_.Editing().FinishEdit(at);
}

void ItemAttachments::ApplyPicture(Node* node, const QString& name) {
    ed_.Selection().HideCaret();
    const LogicalPos at = ed_.Layout().ToLogical(s_.caret);
    ed_.Editing().Begin(name.isEmpty() ? UndoAction::DeletePicture : UndoAction::CreatePicture, false);
    s_.outline->SetItemDrawing(node, name);
    ed_.Editing().End();
    ed_.Editing().FinishEdit(at);
}

QString ItemAttachments::ImagesFolder() const {
    // Only a COrvelleDoc has a host to ask. Any other document, or none, yields an empty folder,
    // so the picture dialog gets an empty folder and tooltips show no picture.
    auto* doc = dynamic_cast<COrvelleDoc*>(ed_.Doc());
    const QString data = doc ? doc->Host().DataFolder() : QString();
    if (data.isEmpty()) return QString();
    // The separator is added only when missing, so both D and D/ give D/Images.
    return data.endsWith(QLatin1Char('/')) ? data + QStringLiteral("Images") : data + QStringLiteral("/Images");
}

QString ItemAttachments::MarkerToolTip(QPoint client) {
    if (!s_.ready || !s_.outline) return QString();
    const HitResult hit = ed_.Layout().HitTest(client);
    if (hit.kind == HitResult::Note && hit.node) {
        QString note = hit.node->item.note;
        // Windows line ends are folded to \n so the pre-wrap paragraph shows each break once, and
        // escaping keeps markup in the note from being rendered.
        note.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        return QStringLiteral("<p style='white-space:pre-wrap'>") + note.toHtmlEscaped() + QStringLiteral("</p>");
    }
    if (hit.kind == HitResult::Picture && hit.node) {
        const QString name = hit.node->item.GetDrawing();
        const QString folder = ImagesFolder();
        // A name from another device never leads outside the picture folder.
        if (name.isEmpty() || folder.isEmpty() || name.contains(QLatin1Char('/')) || name == QStringLiteral("..") ||
            name == QStringLiteral("."))
            return QString();
        const QString path = folder + QLatin1Char('/') + name;
        // A missing file gives no tooltip rather than a broken image.
        if (!QFileInfo::exists(path)) return QString();
        // The file URL is escaped so that none of its characters can end the src attribute early.
        return QStringLiteral("<img src=\"") + QUrl::fromLocalFile(path).toString().toHtmlEscaped() +
               QStringLiteral("\">");
    }
    return QString();
}
