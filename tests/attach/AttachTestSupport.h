#pragma once
// Pictures made on the spot, a home with a data folder, and a message box that answers
// from a script and remembers what it was asked.

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QStringList>

#include "platform/Prompter.h"
#include "support/TempHome.h"

namespace attachtest {

// A picture whose left half is red and right half blue, so scaling and placing show.
inline QImage TwoColours(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    for (int y = 0; y < size.height(); ++y)
        for (int x = size.width() / 2; x < size.width(); ++x) image.setPixel(x, y, qRgb(0, 0, 255));
    return image;
}

// Qt reads GIF but writes none: this is a whole 1 x 1 red GIF file.
inline QByteArray RedGif() {
    static const unsigned char bytes[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0,
                                          0xFF, 0, 0, 0, 0, 0, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0,
                                          2, 2, 0x44, 1, 0, 0x3B};
    return QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

inline bool WriteFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// Writes a picture of size in format ("jpeg", "png", "bmp", "tiff", or "gif" for the
// 1 x 1 GIF) to folder/name; the path, or empty when the format cannot be written.
inline QString MakePicture(const QString& folder, const QString& name, QSize size, const char* format) {
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name;
    if (QByteArray(format) == "gif") return WriteFile(path, RedGif()) ? path : QString();
    QImageWriter writer(path, format);
    return writer.write(TwoColours(size)) ? path : QString();
}

// What a file holds when read by its content: format and size.
struct Stored {
    QByteArray format;
    QSize size;
};
inline Stored ReadStored(const QString& path) {
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return {reader.format(), reader.size()};
}

inline QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// A home of its own with a data folder in it; Images is not made beforehand.
struct Home {
    testsupport::TempHome home;
    QString data = home.path() + "/data";
    QString images = data + "/Images";
    QString pictures = home.path() + "/Pictures";
    Home() { QDir().mkpath(data); }
};

}  // namespace attachtest
