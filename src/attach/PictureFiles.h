#pragma once
// The picture files of a user's "Images" folder and the sizes pictures take: the stored
// thumbnail and the dialog's picture box. No widgets here.

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

namespace attach {

// The side of the dialog's picture box and the larger side of a stored thumbnail.
inline constexpr int kBoxSide = 254;
inline constexpr int kThumbnailSide = 250;

// A picture larger than side in both width and height, scaled down keeping its
// proportions so that its larger side (its width when square) is side, the other side
// truncated to whole pixels; any other picture keeps its size.
QSize FitLargerInBoth(QSize image, int side);
// The size a picture is stored at.
inline QSize StoredSize(QSize image) { return FitLargerInBoth(image, kThumbnailSide); }

// The picture box of a dialog whose client area has that size: centred horizontally, its
// centre 20 pixels above the client area's.
QRect PictureBox(QSize client);
// Where a picture of that size is drawn: fitted as above to the box and centred in it
// (a picture larger in one dimension only keeps its size and reaches beyond the box).
QRect PictureRect(QSize image, const QRect& box);

// True when name is a plain file name: no folder part, not "." or "..", not empty. Names
// that come from another device must never lead outside the picture folder.
bool IsPlainFileName(const QString& name);
// folder + "/" + name; empty when name is not plain or folder is empty.
QString PicturePath(const QString& folder, const QString& name);

// Decodes a picture file by its content, whatever its extension says; null on failure.
QImage LoadPicture(const QString& path);
// Writes image at its stored size as PNG to path (replacing nothing: the file is written
// aside and renamed into place). False when it cannot be written.
bool SaveThumbnail(const QImage& image, const QString& path);

}  // namespace attach
