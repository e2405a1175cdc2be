/*
 * Encodes palette images as uncompressed BMP data and writes bytes to disk. encodeBmp checks the
 * colour table, packs the pixels first because the headers state their size, then appends file
 * header, info header, table and pixels in that order. Failures are thrown as exceptions.
 */
#include "BmpWriter.h"

#include <QFile>
#include <stdexcept>

namespace art {

namespace {
constexpr std::uint32_t kFileHeaderBytes = 14;
constexpr std::uint32_t kInfoHeaderBytes = 40;
}  // namespace

// Rows are padded to whole 32-bit units: 10 pixels of 4 bits are 40 bits, which take 8 bytes.
int bmpRowStride(int width, int bitsPerPixel) { return ((width * bitsPerPixel + 31) / 32) * 4; }

void writeInfoHeader(ByteWriter& w, int width, int storedHeight, int bitsPerPixel, std::uint32_t imageBytes,
                     int pixelsPerMetre, std::uint32_t coloursUsedField) {
  w.u32(kInfoHeaderBytes);
  w.u32(std::uint32_t(width));
  w.u32(std::uint32_t(storedHeight));  // positive: rows run bottom-up
  w.u16(1);                            // planes
  w.u16(unsigned(bitsPerPixel));
  w.u32(0);  // no compression
  w.u32(imageBytes);
  w.u32(std::uint32_t(pixelsPerMetre));
  w.u32(std::uint32_t(pixelsPerMetre));
  w.u32(coloursUsedField);
  w.u32(0);  // all colours important
}

// The depth must be 1, 2, 4 or 8, so that whole pixels fill a byte. The buffer starts zeroed
// because pixels are OR-ed in, which also leaves the row padding zero.
QByteArray packPixels(const IndexedImage& image, int bitsPerPixel) {
  const int stride = bmpRowStride(image.width, bitsPerPixel);
  QByteArray pixels(stride * image.height, '\0');
  for (int row = 0; row < image.height; ++row) {
    char* out = pixels.data() + std::size_t(row) * stride;
    const int y = image.height - 1 - row;
    // Pixels fill each byte from its most significant bits.
    const int perByte = 8 / bitsPerPixel;
    const unsigned maxValue = (1u << bitsPerPixel) - 1;
    for (int x = 0; x < image.width; ++x) {
      // At 4 bits, x = 4 goes to the high half of byte 2 (shift 4) and x = 5 to its low half
      // (shift 0).
      const int shift = (perByte - 1 - x % perByte) * bitsPerPixel;
      out[x / perByte] = char(out[x / perByte] | ((image.at(x, y) & maxValue) << shift));
    }
  }
  return pixels;
}

QByteArray encodeBmp(const IndexedImage& image, const std::vector<QRgb>& table, const BmpOptions& options) {
  if (table.size() != (std::size_t(1) << options.bitsPerPixel))
    throw std::logic_error("colour table does not match the bit depth");
  const QByteArray pixels = packPixels(image, options.bitsPerPixel);
  // The pixels start after both headers and 4 bytes per colour: 14 + 40 + 16 * 4 = 118 at 4 bits.
  const std::uint32_t offset = kFileHeaderBytes + kInfoHeaderBytes + std::uint32_t(table.size()) * 4;

  QByteArray out;
  ByteWriter w(out);
  w.u8('B');
  w.u8('M');
  w.u32(offset + std::uint32_t(pixels.size()));
  w.u16(0);
  w.u16(0);
  w.u32(offset);
  writeInfoHeader(w, image.width, image.height, options.bitsPerPixel, std::uint32_t(pixels.size()),
                  options.pixelsPerMetre, options.coloursUsedField);
  for (QRgb c : table) w.rgbQuad(c);
  out.append(pixels);
  return out;
}

// Replaces an existing file's content; a partial write throws like a failed open.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
    throw std::runtime_error("cannot write " + path.toStdString());
}

}  // namespace art
