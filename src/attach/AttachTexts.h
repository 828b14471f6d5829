#pragma once
// The texts the note and picture dialogs show, as the program has always shown them.

#include <QString>

namespace attachtexts {
inline const QString kNotesDialog = QStringLiteral("Notes");
inline const QString kNoteFor = QStringLiteral("Note for");
inline const QString kDeleteNoteQuestion = QStringLiteral("Are you sure you want to delete this note?");
inline const QString kImageDialog = QStringLiteral("Image");
inline const QString kImageFor = QStringLiteral("Image for ");
inline const QString kLoadFailed = QStringLiteral("Load image failed.");
inline const QString kSaveFailed = QStringLiteral("Save image failed");
inline const QString kOk = QStringLiteral("OK");
inline const QString kCancel = QStringLiteral("Cancel");
inline const QString kDelete = QStringLiteral("&Delete");
inline const QString kNew = QStringLiteral("New");
inline const QString kDeletePicture = QStringLiteral("Delete");
// The one entry of the open-file dialog's filter; the patterns in brackets are how the
// dialog reads it, in both letter cases since Linux names are case-sensitive.
inline const QString kPictureFilter =
    QStringLiteral("*.JPG;*.JPEG;*.BMP;*.PNG; (*.JPG *.JPEG *.BMP *.PNG *.jpg *.jpeg *.bmp *.png)");
}  // namespace attachtexts
