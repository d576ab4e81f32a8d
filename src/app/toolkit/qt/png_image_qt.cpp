#include "app/toolkit/qt/png_image_qt.h"

#include <png.h>

#include <cstring>

namespace zorvika {

QImage DecodePng(QByteArrayView png) {
  png_image header;
  std::memset(&header, 0, sizeof header);
  header.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&header, png.data(), static_cast<std::size_t>(png.size())) == 0) return QImage();
  // Format_ARGB32 holds a pixel as one 32-bit 0xAARRGGBB word: in memory, on a
  // little-endian machine, the bytes B, G, R, A.
  header.format = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
  QImage image(static_cast<int>(header.width), static_cast<int>(header.height), QImage::Format_ARGB32);
  if (image.isNull() ||
      png_image_finish_read(&header, nullptr, image.bits(), static_cast<png_int_32>(image.bytesPerLine()), nullptr) == 0) {
    png_image_free(&header);
    return QImage();
  }
  return image;
}

}  // namespace zorvika
