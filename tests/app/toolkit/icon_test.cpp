// The application icon: 128 x 128 at 32 bits per pixel, the same picture as PNG
// (compiled into the program) and as ICO (for a Windows build), and set on the
// windows.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QtEndian>

#include "app/toolkit/qt/png_image_qt.h"
#include "app/toolkit/qt/toolkit_qt.h"
#include "app/toolkit/app_test_support.h"

namespace zorvika {
namespace {

QByteArray ReadResourceFile(const char* name) {
  QFile file(QStringLiteral(ZORVIKA_SOURCE_DIR "/src/app/resources/") + name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(IconTest, ProgramIconIsA128PixelImageWithAlpha) {
  testing::EnsureToolkit();
  const QIcon icon = ApplicationIcon();
  ASSERT_FALSE(icon.isNull());
  const QImage image = icon.pixmap(128, 128).toImage();
  EXPECT_EQ(image.size(), QSize(128, 128));
  EXPECT_TRUE(image.hasAlphaChannel());
  EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);        // a transparent corner
  EXPECT_EQ(qAlpha(image.pixel(64, 64)), 255);    // an opaque middle
}

TEST(IconTest, IcoFileHoldsOne32BitImageOfTheSamePicture) {
  testing::EnsureToolkit();
  const QByteArray ico = ReadResourceFile("icon.ico");
  ASSERT_GE(ico.size(), 22 + 40);
  const auto* bytes = reinterpret_cast<const uchar*>(ico.constData());
  EXPECT_EQ(qFromLittleEndian<quint16>(bytes + 2), 1);   // an icon
  EXPECT_EQ(qFromLittleEndian<quint16>(bytes + 4), 1);   // one image
  EXPECT_EQ(bytes[6], 128);                              // width
  EXPECT_EQ(bytes[7], 128);                              // height
  EXPECT_EQ(qFromLittleEndian<quint16>(bytes + 12), 32); // bits per pixel
  const quint32 length = qFromLittleEndian<quint32>(bytes + 14);
  const quint32 offset = qFromLittleEndian<quint32>(bytes + 18);
  EXPECT_EQ(offset + length, static_cast<quint32>(ico.size()));
  EXPECT_EQ(qFromLittleEndian<quint16>(bytes + offset + 14), 32);  // the bitmap's own bit count

  QImage fromIco;
  ASSERT_TRUE(fromIco.loadFromData(ico, "ICO"));
  QImage fromPng;
  ASSERT_TRUE(fromPng.loadFromData(ReadResourceFile("icon.png"), "PNG"));
  EXPECT_EQ(fromPng.size(), QSize(128, 128));
  // Qt reads the ICO premultiplied; compared that way no rounding stands between them.
  EXPECT_EQ(fromIco.convertToFormat(QImage::Format_ARGB32_Premultiplied),
            fromPng.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

// The icon is decoded with libpng rather than through Qt's image readers: the
// same pixels as Qt's own PNG reader gives, and no image for data that is not
// a whole PNG.
TEST(IconTest, DecodePngGivesThePixelsQtReadsAndNothingForBrokenData) {
  testing::EnsureToolkit();
  const QByteArray png = ReadResourceFile("icon.png");
  QImage byQt;
  ASSERT_TRUE(byQt.loadFromData(png, "PNG"));
  const QImage decoded = DecodePng(png);
  EXPECT_EQ(decoded.format(), QImage::Format_ARGB32);
  EXPECT_EQ(decoded, byQt.convertToFormat(QImage::Format_ARGB32));
  // A pixmap holds its pixels premultiplied; compared that way no rounding stands between them.
  EXPECT_EQ(ApplicationIcon().pixmap(128, 128).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
            decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied));

  EXPECT_TRUE(DecodePng(QByteArray()).isNull());
  EXPECT_TRUE(DecodePng(QByteArray("GIF89a not a png at all")).isNull());
  EXPECT_TRUE(DecodePng(png.left(png.size() / 2)).isNull());  // cut off in its image data
}

}  // namespace
}  // namespace zorvika
