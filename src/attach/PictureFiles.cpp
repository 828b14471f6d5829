/*
 * Sizes pictures for the dialog box and for storage, builds paths inside the picture folder, and
 * loads and saves picture files. FitLargerInBoth underlies both PictureRect and StoredSize.
 * PicturePath makes a path only from a name IsPlainFileName accepts, and SaveThumbnail writes
 * through a save file so a failed write leaves an existing file as it was.
 */
#include "attach/PictureFiles.h"

#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

namespace attach {

QSize FitLargerInBoth(QSize image, int side) {
    const int w = image.width();
    const int h = image.height();
    // Example: 300 by 100 with side 250 has a height within 250, so it comes back unchanged.
    if (w <= side || h <= side) return image;
    // 64-bit products: a photograph's sides multiplied overflow nothing, but keep it so.
    if (w >= h) return QSize(side, static_cast<int>(static_cast<qint64>(h) * side / w));
    return QSize(static_cast<int>(static_cast<qint64>(w) * side / h), side);
}

QRect PictureBox(QSize client) {
    const int x = (client.width() - kBoxSide) / 2;
    // For the dialog's 380 by 380 client area: x = (380 - 254) / 2 = 63, y = 63 - 20 = 43.
    const int y = (client.height() - kBoxSide) / 2 - 20;
    return QRect(x, y, kBoxSide, kBoxSide);
}

QRect PictureRect(QSize image, const QRect& box) {
    const QSize size = FitLargerInBoth(image, box.width());
    const int x = box.x() + (box.width() - size.width()) / 2;
    const int y = box.y() + (box.height() - size.height()) / 2;
    return QRect(QPoint(x, y), size);
}

bool IsPlainFileName(const QString& name) {
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

QString PicturePath(const QString& folder, const QString& name) {
    if (folder.isEmpty() || !IsPlainFileName(name)) return QString();
    // A trailing slash on folder is not doubled.
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

QImage LoadPicture(const QString& path) {
    if (path.isEmpty()) return QImage();
    QImageReader reader(path);
    // Stored pictures are PNG whatever their extension; chosen files may be misnamed too.
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    return reader.read();
}

bool SaveThumbnail(const QImage& image, const QString& path) {
    if (image.isNull() || path.isEmpty()) return false;
    const QSize size = StoredSize(image.size());
    const QImage thumbnail =
        size == image.size() ? image : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    QImageWriter writer(&file, "png");
    if (!writer.write(thumbnail)) {
        // cancelWriting discards the partly written data, so no file is replaced.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace attach
