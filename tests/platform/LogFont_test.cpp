/*
 * Checks LogFont's fixed 92-byte binary form. Every field survives ToBinary and FromBinary, input
 * of any other size is refused without touching the target, and the face name is held to 31
 * characters.
 */
#include "platform/LogFont.h"

#include <gtest/gtest.h>

using platform::LogFont;

TEST(LogFont, BinaryFormRoundTripsEveryField) {
    LogFont f;
    f.height = -15; f.width = 3; f.escapement = 900; f.orientation = -900; f.weight = 700;
    f.italic = 1; f.underline = 1; f.strikeOut = 0; f.charSet = 1; f.outPrecision = 2;
    f.clipPrecision = 3; f.quality = 5; f.pitchAndFamily = 34;
    f.SetFaceName(QStringLiteral("Calibri"));
    const QByteArray bytes = f.ToBinary();
    ASSERT_EQ(bytes.size(), 92);
    EXPECT_EQ(static_cast<uchar>(bytes[0]), 0xF1);  // -15, little-endian
    // The face name starts at byte 28, after the numeric fields.
    EXPECT_EQ(bytes[28], 'C');
    LogFont back;
    ASSERT_TRUE(LogFont::FromBinary(bytes, &back));
    EXPECT_EQ(back, f);
    EXPECT_EQ(back.FaceNameString(), QStringLiteral("Calibri"));
}

TEST(LogFont, WrongSizedValueIsRefused) {
    LogFont untouched;
    untouched.height = 42;
    for (int size : {0, 91, 93, 184}) {
        EXPECT_FALSE(LogFont::FromBinary(QByteArray(size, 'x'), &untouched)) << size;
        EXPECT_EQ(untouched.height, 42);
    }
}

TEST(LogFont, FaceNameIsCutTo31AndAlwaysTerminated) {
    LogFont f;
    f.SetFaceName(QString(40, QChar(u'W')));
    EXPECT_EQ(f.FaceNameString().size(), 31);
    QByteArray bytes = f.ToBinary();
    // Bytes 28 to 91 hold the face name. Filling all of them leaves no terminator, and reading
    // must still stop at 31 characters.
    for (int i = 28; i < 92; ++i) bytes[i] = 'A';  // no terminator at all
    LogFont back;
    ASSERT_TRUE(LogFont::FromBinary(bytes, &back));
    EXPECT_EQ(back.FaceNameString().size(), 31);
}
