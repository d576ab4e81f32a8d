// Decoding a PNG held in memory into a QImage with libpng, the library Qt's
// own PNG reader uses (Qt links it anyway), bypassing QImageReader: given any
// data, even with its format named, QImageReader loads and asks every
// image-format plugin (GIF, ICO, JPEG with libjpeg) before its built-in reader.
#pragma once

#include <QByteArrayView>
#include <QImage>

namespace zorvika {

// The picture of `png` as a Format_ARGB32 image (straight alpha), or a null
// image when `png` is not a PNG that libpng can read.
// Example: DecodePng(bytesOfA128x128Png).size() == QSize(128, 128).
QImage DecodePng(QByteArrayView png);

}  // namespace zorvika
