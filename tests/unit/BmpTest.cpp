// Reading BMP files: the formats the layout carries, and damaged files.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>

#include "components/Bmp.h"
#include "components/FormStream.h"
#include "components/SysUtils.h"

namespace {

// Little-endian, as BMP fields are: 40 becomes the bytes 28 00 00 00 in hexadecimal. It overwrites
// in place, so b must already reach at + 4.
void Put32(TBytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void Put16(TBytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// A small BMP: width x |height| at the given depth, rows as given top-down
// (indices for palette depths, 0xRRGGBB otherwise).
TBytes MakeBmp(int width, int height, int bits, const std::vector<std::uint32_t>& palette,
               const std::vector<std::vector<std::uint32_t>>& rows) {
  // A negative height marks a file stored top-down. The header keeps the sign; sizes and loops use
  // the absolute value.
  const int absHeight = height < 0 ? -height : height;
  // Rows are padded to whole 32-bit units: 3 pixels of 4 bits are 12 bits and take 4 bytes, 5
  // pixels of 8 bits are 40 bits and take 8.
  const std::size_t stride = (width * bits + 31) / 32 * 4;
  const std::size_t offset = 14 + 40 + palette.size() * 4;
  // The zero fill matters twice: header fields not set below, compression among them, stay 0, and
  // the 4-bit case ORs its halves into clean bytes.
  TBytes b(offset + stride * absHeight, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<std::uint32_t>(b.size()));
  Put32(b, 10, static_cast<std::uint32_t>(offset));
  Put32(b, 14, 40);
  Put32(b, 18, static_cast<std::uint32_t>(width));
  Put32(b, 22, static_cast<std::uint32_t>(height));
  Put16(b, 26, 1);
  Put16(b, 28, static_cast<std::uint16_t>(bits));
  Put32(b, 46, static_cast<std::uint32_t>(palette.size()));
  // Written low byte first, 0xRRGGBB lands as blue, green, red and a zero, the order of a BMP
  // palette entry.
  for (std::size_t i = 0; i < palette.size(); ++i) Put32(b, 54 + i * 4, palette[i]);
  for (int y = 0; y < absHeight; ++y) {
    // With a positive height the last row comes first in the file: of 2 rows, row 0 is stored as
    // row 1.
    const int stored = height > 0 ? absHeight - 1 - y : y;
    std::uint8_t* row = b.data() + offset + stored * stride;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t v = rows[y][x];
      switch (bits) {
        // The left pixel of a pair takes the high half of the byte: the row 0, 1, 0 begins with
        // the byte 0x01.
        case 4: row[x / 2] |= static_cast<std::uint8_t>(x % 2 ? v : v << 4); break;
        case 8: row[x] = static_cast<std::uint8_t>(v); break;
        case 24:
          row[x * 3] = v & 0xFF;
          row[x * 3 + 1] = (v >> 8) & 0xFF;
          row[x * 3 + 2] = (v >> 16) & 0xFF;
          break;
      }
    }
  }
  return b;
}

}  // namespace

TEST(BmpTest, ReadsFourBitRowsBottomUpWithTheirPalette) {
  // The height is positive, so the rows lie bottom-up in the file, while the pixels expected below
  // are top-down: the reader has to turn them over.
  const TBytes file = MakeBmp(3, 2, 4, {0x030303, 0xC0C0C0}, {{0, 1, 0}, {1, 1, 0}});
  const TDib dib = ReadBmp(file);
  EXPECT_EQ(dib.Width, 3);
  EXPECT_EQ(dib.Height, 2);
  EXPECT_EQ(dib.BitsPerPixel, 4);
  EXPECT_EQ(dib.Pixels, (std::vector<std::uint32_t>{0, 1, 0, 1, 1, 0}));
  ASSERT_EQ(dib.Palette.size(), 16u) << "extended to the full table";
  EXPECT_EQ(dib.Palette[1], 0xC0C0C0u);
  EXPECT_EQ(dib.Palette[15], 0u);
}

TEST(BmpTest, ReadsEightBitAndTwentyFourBitTopDownFiles) {
  const TDib eight = ReadBmp(MakeBmp(5, -2, 8, {0x9F0000, 0xA20B0B, 0xD3ABA4}, {{0, 1, 2, 1, 0}, {2, 2, 2, 2, 2}}));
  EXPECT_EQ(eight.Pixels[2], 2u);
  // Pixel 5 is the first of the second row. A reader that did not skip the 3 padding bytes after
  // the first row would find 0 here.
  EXPECT_EQ(eight.Pixels[5], 2u);
  EXPECT_EQ(eight.Palette[2], 0xD3ABA4u);
  const TDib rgb = ReadBmp(MakeBmp(2, 1, 24, {}, {{0x123456, 0xC0C0C0}}));
  EXPECT_EQ(rgb.Pixels, (std::vector<std::uint32_t>{0x123456, 0xC0C0C0}));
}

TEST(BmpTest, ReadsPixelsRightAfterThePaletteOrPastAGap) {
  const TBytes tight = MakeBmp(2, 1, 8, {0x111111, 0x222222}, {{1, 0}});
  EXPECT_EQ(ReadBmp(tight).Pixels, (std::vector<std::uint32_t>{1, 0}));
  TBytes gap = tight;
  const std::size_t pixels = 14 + 40 + 2 * 4;
  // Four filler bytes push the pixels from 62 to 66. A reader that ignored the offset field would
  // take 0xEE as its first index.
  gap.insert(gap.begin() + pixels, {0xEE, 0xEE, 0xEE, 0xEE});
  Put32(gap, 10, static_cast<std::uint32_t>(pixels + 4));
  EXPECT_EQ(ReadBmp(gap).Pixels, (std::vector<std::uint32_t>{1, 0}));
}

class CommittedPictureTest : public ::testing::TestWithParam<const char*> {};

TEST_P(CommittedPictureTest, Reads) {
  std::ifstream in(std::string(ZORVANTA_RESOURCES_DIR) + "/" + GetParam(), std::ios::binary);
  const TBytes file{std::istreambuf_iterator<char>(in), {}};
  // A missing file reads as empty, so this tells a wrong path from a picture the reader rejects.
  ASSERT_FALSE(file.empty()) << "the file is there";
  EXPECT_NO_THROW(ReadBmp(file));
}

INSTANTIATE_TEST_SUITE_P(Pictures, CommittedPictureTest, ::testing::Values("ImgTop.bmp", "ImgMenu.bmp", "ImgDemo1.bmp"),
                         [](const auto& info) {
                           const std::string file = info.param;
                           // Test names may not contain a dot, so "ImgTop.bmp" becomes "ImgTop".
                           return file.substr(0, file.find('.'));
                         });

// A damaged copy of a good 4 x 4 file, which the reader rejects.
struct TBmpDamageCase {
  const char* name;
  std::function<void(TBytes&)> damage;
};

// Lets a failure show the case's name instead of the bytes of the struct.
void PrintTo(const TBmpDamageCase& c, std::ostream* out) { *out << c.name; }

// The offsets fit the 74-byte file of DamagedBmpTest: headers to 53, one palette entry at 54 to
// 57, 16 pixel bytes from 58. So pixel offset 14 + 40 + 2 = 56 falls inside the palette. Fields
// changed are the pixel offset at 10, header size at 14, width at 18, bit count at 28, compression
// at 30 and colour count at 46.
const TBmpDamageCase kBmpDamageCases[] = {
    {"no_signature", [](TBytes& b) { b[0] = 'X'; }},
    {"truncated_pixels", [](TBytes& b) { b.resize(b.size() - 1); }},
    {"truncated_header", [](TBytes& b) { b.resize(30); }},
    {"zero_width", [](TBytes& b) { Put32(b, 18, 0); }},
    {"huge_size", [](TBytes& b) { Put32(b, 18, 100000); }},
    {"odd_bit_count", [](TBytes& b) { Put16(b, 28, 7); }},
    {"compressed", [](TBytes& b) { Put32(b, 30, 1); }},
    {"palette_larger_than_the_depth_allows", [](TBytes& b) { Put32(b, 46, 300); }},
    {"pixel_offset_past_the_end", [](TBytes& b) { Put32(b, 10, 0x7FFFFFFF); }},
    {"header_size_past_the_end", [](TBytes& b) { Put32(b, 14, 0xFFFFFFF0u); }},
    // Pixels may not begin in the headers or the palette: they would show those bytes.
    {"pixel_offset_0", [](TBytes& b) { Put32(b, 10, 0); }},
    {"pixel_offset_inside_the_information_header", [](TBytes& b) { Put32(b, 10, 14 + 20); }},
    {"pixel_offset_inside_the_palette", [](TBytes& b) { Put32(b, 10, 14 + 40 + 2); }},
};

class DamagedBmpTest : public ::testing::TestWithParam<TBmpDamageCase> {};

TEST_P(DamagedBmpTest, IsRejected) {
  TBytes file = MakeBmp(4, 4, 8, {0x112233}, std::vector(4, std::vector<std::uint32_t>(4, 0)));
  // Shows that the later rejection comes from the damage and not from the file MakeBmp built.
  ASSERT_NO_THROW(ReadBmp(file)) << "the undamaged file";
  GetParam().damage(file);
  EXPECT_THROW(ReadBmp(file), EInvalidGraphic);
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedBmpTest, ::testing::ValuesIn(kBmpDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });
