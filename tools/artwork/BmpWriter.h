#pragma once
// Uncompressed palette BMP files (40-byte information header, bottom-up rows),
// as the layout resource carries them, and the little-endian plumbing that the
// icon file shares.

#include <QByteArray>
#include <QRgb>
#include <QString>
#include <cstdint>
#include <vector>

namespace art {

// A picture as palette indices, rows top-down.
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> index;

  IndexedImage(int w, int h, std::uint8_t fill = 0) : width(w), height(h), index(std::size_t(w) * h, fill) {}
  std::uint8_t& at(int x, int y) { return index[std::size_t(y) * width + x]; }
  std::uint8_t at(int x, int y) const { return index[std::size_t(y) * width + x]; }
};

// A picture with its own colour table.
struct PalettePicture {
  IndexedImage image;
  std::vector<QRgb> table;
};

struct BmpOptions {
  int bitsPerPixel = 8;                // 4 or 8
  int pixelsPerMetre = 3780;           // 96 per inch
  std::uint32_t coloursUsedField = 0;  // 0 = the full table
};

// Appends little-endian integers to a byte array.
class ByteWriter {
 public:
  explicit ByteWriter(QByteArray& out) : out_(out) {}
  void u8(unsigned v) { out_.append(char(v & 0xFF)); }
  void u16(unsigned v) { u8(v); u8(v >> 8); }
  void u32(std::uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); }
  void rgbQuad(QRgb c) { u8(qBlue(c)); u8(qGreen(c)); u8(qRed(c)); u8(0); }

 private:
  QByteArray& out_;
};

// Bytes per stored row: whole pixels packed, padded to 4 bytes.
int bmpRowStride(int width, int bitsPerPixel);

// The 40-byte information header, shared with the icon's image.
void writeInfoHeader(ByteWriter& w, int width, int storedHeight, int bitsPerPixel, std::uint32_t imageBytes,
                     int pixelsPerMetre, std::uint32_t coloursUsedField);

// Packs rows bottom-up, 1, 4 or 8 bits per pixel, padded.
QByteArray packPixels(const IndexedImage& image, int bitsPerPixel);

// The whole file; the table must hold 2^bitsPerPixel entries.
QByteArray encodeBmp(const IndexedImage& image, const std::vector<QRgb>& table, const BmpOptions& options);

// Writes bytes to a file or throws std::runtime_error.
void writeFile(const QString& path, const QByteArray& bytes);

}  // namespace art
