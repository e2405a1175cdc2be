/*
 * Decodes uncompressed BMP files of 1, 4, 8, 24 or 32 bits into a TDib, top row first, and throws
 * EInvalidGraphic for the rest. ReadHeader runs first and bounds the fields that the later steps
 * compute with; ReadPalette and CheckPixelData then test the file's length. The pixel loop has no
 * bounds checks of its own and depends on all three having passed.
 */
#include "Bmp.h"

#include "SysUtils.h"

namespace {

constexpr std::uint32_t kFileHeaderSize = 14;

[[noreturn]] void Invalid(const char* why) { throw EInvalidGraphic(std::string("Bitmap image is not valid: ") + why); }

std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
  // Little-endian, with the caller answering for the range. The top byte is widened first, since
  // shifting 0x80 or more by 24 would overflow an int.
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}
std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

struct THeader {
  // 64 bits wide, so that negating the lowest 32-bit height and multiplying the sides cannot
  // overflow.
  std::int64_t width = 0;
  std::int64_t height = 0;  // always positive here
  bool bottomUp = true;
  int bits = 0;
  std::uint32_t colorsUsed = 0;
  std::uint32_t pixelOffset = 0;
  std::uint32_t infoSize = 0;
};

THeader ReadHeader(std::span<const std::uint8_t> file) {
  if (file.size() < kFileHeaderSize + 40) Invalid("too short");
  if (file[0] != 'B' || file[1] != 'M') Invalid("no BM signature");
  THeader h;
  h.pixelOffset = U32(file, 10);
  h.infoSize = U32(file, 14);
  // The length check above keeps this subtraction from wrapping below zero.
  if (h.infoSize < 40 || h.infoSize > file.size() - kFileHeaderSize) Invalid("bad information header size");
  h.width = static_cast<std::int32_t>(U32(file, 18));
  const std::int64_t height = static_cast<std::int32_t>(U32(file, 22));
  // A negative height marks rows stored top-down; zero is rejected further down.
  h.bottomUp = height > 0;
  h.height = height < 0 ? -height : height;
  if (U16(file, 26) != 1) Invalid("planes must be 1");
  h.bits = U16(file, 28);
  if (U32(file, 30) != 0) Invalid("compressed bitmaps are not supported");
  h.colorsUsed = U32(file, 46);
  if (h.width <= 0 || h.height <= 0 || !FitsPictureLimits(h.width, h.height))
    Invalid("bad size");
  if (h.bits != 1 && h.bits != 4 && h.bits != 8 && h.bits != 24 && h.bits != 32) Invalid("bad bit count");
  return h;
}

std::uint32_t StoredPaletteEntries(const THeader& h) {
  if (h.bits > 8) return 0;
  // Zero means a full palette, so 4 bits give 16 entries. A count that is too large passes here
  // and is refused in ReadPalette.
  return h.colorsUsed == 0 ? 1u << h.bits : h.colorsUsed;
}

// Where the headers and the stored palette end: the pixels begin there or later.
std::uint64_t EndOfHeaders(const THeader& h) {
  return std::uint64_t{kFileHeaderSize} + h.infoSize + std::uint64_t{StoredPaletteEntries(h)} * 4;
}

std::vector<std::uint32_t> ReadPalette(std::span<const std::uint8_t> file, const THeader& h) {
  if (h.bits > 8) return {};
  const std::uint32_t full = 1u << h.bits;
  const std::uint32_t stored = StoredPaletteEntries(h);
  if (stored > full) Invalid("too many palette entries");
  const std::size_t start = kFileHeaderSize + h.infoSize;
  if (start + std::size_t(stored) * 4 > file.size()) Invalid("palette runs past the end");
  // A short palette is padded with black to its full size, so every index that PixelAt can extract
  // names an entry.
  std::vector<std::uint32_t> palette(full, 0);
  for (std::uint32_t i = 0; i < stored; ++i) palette[i] = U32(file, start + i * 4) & 0xFFFFFF;
  return palette;
}

std::uint32_t PixelAt(const std::uint8_t* row, std::int64_t x, int bits) {
  switch (bits) {
    // The leftmost pixel is the highest bit: x = 10 reads bit 5 of byte 1.
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4: return (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF;
    case 8: return row[x];
    case 24: return row[x * 3] | (row[x * 3 + 1] << 8) | (row[x * 3 + 2] << 16);
    default: return (row[x * 4] | (row[x * 4 + 1] << 8) | (row[x * 4 + 2] << 16));
  }
}

// Rows are padded to whole 4-byte units: 5 pixels of 24 bits take 15 bytes and are stored in 16.
std::size_t Stride(const THeader& h) { return static_cast<std::size_t>((h.width * h.bits + 31) / 32 * 4); }

void CheckPixelData(std::span<const std::uint8_t> file, const THeader& h) {
  if (h.pixelOffset < EndOfHeaders(h)) Invalid("pixel data begins inside the headers or the palette");
  // The offset is compared first, so that the subtraction after it cannot wrap.
  if (h.pixelOffset > file.size() || Stride(h) * h.height > file.size() - h.pixelOffset)
    Invalid("pixel data runs past the end");
}

}  // namespace

TBmpInfo CheckBmp(std::span<const std::uint8_t> file) {
  const THeader h = ReadHeader(file);
  // Called only for its checks; the palette is dropped. The same tests run in ReadBmp, so both
  // accept the same files.
  ReadPalette(file, h);
  CheckPixelData(file, h);
  return {static_cast<int>(h.width), static_cast<int>(h.height), h.bits};
}

TDib ReadBmp(std::span<const std::uint8_t> file) {
  const THeader h = ReadHeader(file);
  TDib dib;
  dib.Width = static_cast<int>(h.width);
  dib.Height = static_cast<int>(h.height);
  dib.BitsPerPixel = h.bits;
  dib.Palette = ReadPalette(file, h);
  CheckPixelData(file, h);
  const std::size_t stride = Stride(h);
  // Allocated only after the file has proved long enough for the size it claims.
  dib.Pixels.resize(static_cast<std::size_t>(h.width * h.height));
  for (std::int64_t y = 0; y < h.height; ++y) {
    // In a bottom-up file of height 3, output row 0 comes from stored row 2.
    const std::int64_t stored = h.bottomUp ? h.height - 1 - y : y;
    const std::uint8_t* row = file.data() + h.pixelOffset + stored * stride;
    for (std::int64_t x = 0; x < h.width; ++x) dib.Pixels[y * h.width + x] = PixelAt(row, x, h.bits);
  }
  return dib;
}
