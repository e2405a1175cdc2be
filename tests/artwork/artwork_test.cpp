// Checks the committed pictures of the toy: the five frame pictures, the two
// tutorial pictures, the application icon and its small sizes. Reads the
// files' bytes itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using Rgb = std::uint32_t;  // 0xRRGGBB

// Colours are compared for exact equality throughout, and `readDib` masks table entries to 24
// bits, so these constants must keep their top byte zero.
constexpr Rgb kSilver = 0xC0C0C0, kBody = 0x9F0000, kPanel = 0xA20B0B, kLettering = 0xD3ABA4;
constexpr Rgb kStreak = 0xA00505, kFace = 0xFBFBFB, kWhite = 0xFFFFFF, kBlack = 0x000000;

// Binary mode keeps carriage returns and other bytes unchanged on Windows. A file that cannot be
// opened gives an empty vector rather than an error, so callers check the size or rely on the
// bounds-checked readers below.
std::vector<std::uint8_t> readFile(const std::string& name) {
  std::ifstream in(std::string(ZORVANTA_RESOURCES_DIR) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Little-endian read: the bytes 8E 51 00 00 give 0x518E, which is 20878. `at` throws on a short
// file, so the test fails instead of reading past the end. The top byte is widened to unsigned
// before its shift, because a promoted int would overflow from 0x80 up.
std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b.at(at) | b.at(at + 1) << 8 | b.at(at + 2) << 16 | std::uint32_t(b.at(at + 3)) << 24;
}
std::uint16_t u16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::uint16_t(b.at(at) | b.at(at + 1) << 8);
}

// A device-independent bitmap inside a file: information header, colour
// table, pixel rows bottom-up.
struct Dib {
  // Holds the whole file, not just the bitmap, so `info`, `pixels` and the positions computed in
  // `index` are all offsets from the start of the file.
  std::vector<std::uint8_t> bytes;
  std::size_t info = 0;    // where the information header starts
  std::size_t pixels = 0;  // where the rows start
  int width = 0, height = 0, bits = 0;
  // Colour table entries lie in the file as blue, green, red, reserved, so a little-endian read
  // followed by a mask gives 0xRRGGBB directly.
  std::vector<Rgb> table;

  // Rows are padded to whole 32-bit units. At 395 pixels of 8 bits, (3160 + 31) / 32 is 99 units,
  // or 396 bytes; at 295 pixels of 4 bits it is 37 units, or 148 bytes.
  int stride() const { return (width * bits + 31) / 32 * 4; }
  int index(int x, int y) const {  // y top-down
    // Rows are stored bottom-up, so y = 0 maps to the last stored row. Within a byte the leftmost
    // pixel sits in the highest bits: the high nibble at 4 bits, bit 7 at 1 bit. Any depth other
    // than 8 or 4 is read as 1 bit.
    const std::size_t row = pixels + std::size_t(height - 1 - y) * stride();
    if (bits == 8) return bytes.at(row + x);
    if (bits == 4) return (bytes.at(row + x / 2) >> (x % 2 ? 0 : 4)) & 0xF;
    return (bytes.at(row + x / 8) >> (7 - x % 8)) & 1;
  }
  Rgb colour(int x, int y) const { return table.at(index(x, y)); }
  // Only indices that occur get a key, so the last key is the highest index in use, and a caller
  // must test `count` before calling `at` for an index that may be absent.
  std::map<int, long> indexCounts() const {
    std::map<int, long> counts;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) ++counts[index(x, y)];
    return counts;
  }
};

// `rowsStored` is the header's height divided by this (2 for an icon's image).
Dib readDib(std::vector<std::uint8_t> bytes, std::size_t info, int heightDivisor = 1) {
  // The buffer is moved into the result first; every later read has to go through `d.bytes`, since
  // the parameter no longer holds the data.
  Dib d;
  d.bytes = std::move(bytes);
  d.info = info;
  d.width = int(u32(d.bytes, info + 4));
  // An icon's header counts the colour rows and the mask rows together, so a 32-pixel icon stores
  // 64 and needs a divisor of 2 to give its real height.
  d.height = int(u32(d.bytes, info + 8)) / heightDivisor;
  d.bits = u16(d.bytes, info + 14);
  // The table is taken to be full, 2 to the power of the bit depth, whatever the header's
  // colours-used field says. Every index a pixel can hold therefore has an entry.
  const std::size_t entries = std::size_t(1) << d.bits;
  // The header's first field is its own size, so the table begins right behind it: at 14 + 40 = 54
  // in a bitmap file, at 22 + 40 = 62 in an icon.
  const std::size_t tableAt = info + u32(d.bytes, info);
  for (std::size_t i = 0; i < entries; ++i) d.table.push_back(u32(d.bytes, tableAt + 4 * i) & 0xFFFFFF);
  // Assumes the rows follow the table directly, as they do in an icon, which has no offset field
  // for them. `readBmp` replaces this with the file's own value.
  d.pixels = tableAt + 4 * entries;
  return d;
}

// 54 bytes are the file header (14) and the information header (40). The check is non-fatal
// because a fatal assertion cannot be used in a function that returns a value; a short file
// therefore records a failure and yields an empty picture with zero width and height.
Dib readBmp(const std::string& name) {
  auto bytes = readFile(name);
  EXPECT_GE(bytes.size(), 54u) << name;
  if (bytes.size() < 54) return Dib{};
  Dib d = readDib(std::move(bytes), 14);
  d.pixels = u32(d.bytes, 10);
  return d;
}

// Each picture is read once per run and shared by the tests. References stay valid while others
// are added, because map nodes do not move. A failed read is cached as well, so its size failure
// shows up only in the first test that asks for the picture.
const Dib& picture(const std::string& name) {
  static std::map<std::string, Dib> cache;
  auto it = cache.find(name);
  if (it == cache.end()) it = cache.emplace(name, readBmp(name)).first;
  return it->second;
}

// ---------------------------------------------------------------------------
// Headers

struct HeaderCase {
  const char* file;
  int width, height, bits;
  // These three are bound together: offset plus image size is the file size, as in 1078 + 19800 =
  // 20878 for the top strip. The test checks that sum too, so change them as a group.
  std::uint32_t fileSize, pixelOffset, imageSize;
  std::uint32_t pixelsPerMetre;
  std::optional<std::uint32_t> coloursUsed;  // empty: 0 or the full table
};

// The pixel offset follows from the depth: 14 + 40 + 256 * 4 = 1078 at 8 bits and 14 + 40 + 16 * 4
// = 118 at 4 bits.
const HeaderCase kHeaderCases[] = {
    {"ImgTop.bmp", 395, 50, 8, 20878, 1078, 19800, 3780, {}},
    {"ImgLeft.bmp", 50, 207, 8, 11842, 1078, 10764, 3780, {}},
    {"ImgBottom.bmp", 395, 65, 8, 26818, 1078, 25740, 3780, {}},
    {"ImgRight.bmp", 50, 207, 8, 11842, 1078, 10764, 3780, {}},
    {"ImgMenu.bmp", 61, 23, 8, 2550, 1078, 1472, 3780, {}},
    {"ImgDemo1.bmp", 295, 207, 4, 30754, 118, 30636, 2835, 16},
    {"ImgDemo2.bmp", 295, 207, 4, 30754, 118, 30636, 2835, 16},
};

// GoogleTest finds this overload by the argument's type and uses it to label the case; without it
// a failure would show the struct as raw bytes.
void PrintTo(const HeaderCase& c, std::ostream* out) { *out << c.file; }

class Header : public testing::TestWithParam<HeaderCase> {};

TEST_P(Header, MatchesTheLayoutResourceFormat) {
  const HeaderCase& c = GetParam();
  const auto b = readFile(c.file);
  // Must be fatal and come first: the plain `b[0]` and `b[1]` below are not bounds-checked.
  ASSERT_EQ(b.size(), c.fileSize) << c.file;
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  EXPECT_EQ(u32(b, 2), c.fileSize);
  EXPECT_EQ(u32(b, 6), 0u) << "reserved words";
  EXPECT_EQ(u32(b, 10), c.pixelOffset);
  EXPECT_EQ(u32(b, 14), 40u) << "information header size";
  EXPECT_EQ(std::int32_t(u32(b, 18)), c.width);
  EXPECT_EQ(std::int32_t(u32(b, 22)), c.height) << "positive height: bottom-up rows";
  EXPECT_EQ(u16(b, 26), 1) << "planes";
  EXPECT_EQ(u16(b, 28), c.bits);
  EXPECT_EQ(u32(b, 30), 0u) << "no compression";
  EXPECT_EQ(u32(b, 34), c.imageSize);
  EXPECT_EQ(u32(b, 38), c.pixelsPerMetre);
  EXPECT_EQ(u32(b, 42), c.pixelsPerMetre);
  // A stored zero means the full table by the format's convention, so the 8-bit pictures may hold
  // either 0 or 256, while the 4-bit ones must state 16.
  if (c.coloursUsed)
    EXPECT_EQ(u32(b, 46), *c.coloursUsed);
  else
    EXPECT_TRUE(u32(b, 46) == 0 || u32(b, 46) == 256u) << u32(b, 46);
  EXPECT_EQ(u32(b, 50), 0u) << "colours important";
  // Recomputes the row size from the expected values, so an inconsistent row in the case table
  // fails here even if the file agrees with it. For the Menu picture, 61 pixels pad to 64 bytes,
  // and 64 * 23 = 1472.
  const std::uint32_t stride = (c.width * c.bits + 31) / 32 * 4;
  EXPECT_EQ(stride * c.height, c.imageSize);
  EXPECT_EQ(c.pixelOffset + c.imageSize, c.fileSize);
}

INSTANTIATE_TEST_SUITE_P(AllPictures, Header, testing::ValuesIn(kHeaderCases),
                         [](const auto& info) { return std::string(info.param.file).substr(0, std::string(info.param.file).size() - 4); });

// ---------------------------------------------------------------------------
// The frame pictures in window coordinates

const char* const kFramePictures[] = {"ImgTop.bmp", "ImgLeft.bmp", "ImgBottom.bmp", "ImgRight.bmp", "ImgMenu.bmp"};

// Positions are in window pixels. The top strip covers x 3..397 and y 3..52, the side strips start
// at row 53, and the bottom strip takes over at row 260.
struct Place { const char* file; int left, top; };
// In drawing order: the Menu button lies on top of the bottom strip.
const Place kPlaces[] = {{"ImgTop.bmp", 3, 3},      {"ImgLeft.bmp", 3, 53}, {"ImgBottom.bmp", 3, 260},
                         {"ImgRight.bmp", 348, 53}, {"ImgMenu.bmp", 170, 279}};

// What the window shows at (x, y) through its frame pictures; empty where no
// frame picture lies (the margin and the drawing screen).
std::optional<Rgb> windowPixel(int x, int y, bool withMenu = true) {
  std::optional<Rgb> shown;
  // There is no early exit: a later picture overwrites an earlier one, which is how the order of
  // `kPlaces` stands for the drawing order. Leaving the Menu picture out reveals the strip beneath
  // it.
  for (const Place& p : kPlaces) {
    if (!withMenu && std::string(p.file) == "ImgMenu.bmp") continue;
    const Dib& d = picture(p.file);
    const int px = x - p.left, py = y - p.top;
    if (px >= 0 && py >= 0 && px < d.width && py < d.height) shown = d.colour(px, py);
  }
  return shown;
}

// The scan covers a window of 401 by 328 with a 3-pixel margin on each side. A gap between strips
// shows up as an empty pixel, and a strip reaching into the 295 by 207 screen as a filled one.
// Overlap between pictures is not detected here.
TEST(FrameLayout, PicturesTileTheFrameAroundTheScreen) {
  for (int y = 0; y < 328; ++y)
    for (int x = 0; x < 401; ++x) {
      const bool margin = x < 3 || y < 3 || x > 397 || y > 324;
      const bool screen = x >= 53 && x <= 347 && y >= 53 && y <= 259;
      ASSERT_EQ(windowPixel(x, y).has_value(), !margin && !screen) << x << "," << y;
    }
}

TEST(SharedColourTable, IsIdenticalInAllFivePictures) {
  const auto& first = picture(kFramePictures[0]).table;
  ASSERT_EQ(first.size(), 256u);
  for (const char* f : kFramePictures) EXPECT_EQ(picture(f).table, first) << f;
}

TEST(SharedColourTable, LeadsWithExactlyTheUsedColoursThenWhite) {
  // Collects indices across all five pictures, which is meaningful only because they share one
  // table.
  std::set<int> used;
  for (const char* f : kFramePictures)
    for (const auto& [index, n] : picture(f).indexCounts()) used.insert(index);
  const auto& table = picture(kFramePictures[0]).table;
  const int n = int(used.size());
  ASSERT_GE(n, 30);
  // The set holds n distinct non-negative indices, so a highest index of n - 1 proves that they
  // run from 0 without a gap.
  EXPECT_EQ(*used.rbegin(), n - 1) << "the used entries are not the leading ones";
  const std::set<Rgb> distinct(table.begin(), table.begin() + n);
  EXPECT_EQ(int(distinct.size()), n) << "a used colour appears twice";
  EXPECT_FALSE(distinct.count(kBlack)) << "no frame picture contains black";
  EXPECT_FALSE(distinct.count(kWhite)) << "white is only the table's filler";
  for (int i = n; i < 256; ++i) EXPECT_EQ(table[i], kWhite) << "entry " << i;
}

TEST(SharedColourTable, NoPictureContainsBlack) {
  for (const char* f : kFramePictures) {
    const Dib& d = picture(f);
    for (const auto& [index, count] : d.indexCounts()) EXPECT_NE(d.table[index], kBlack) << f;
  }
}

// ---------------------------------------------------------------------------
// Screen opening

struct OpeningRows { int top, bottom, left, right; };
const OpeningRows kOpening[] = {
    {51, 51, 57, 342},   {52, 52, 55, 345},   {53, 54, 53, 347},   {55, 257, 52, 348}, {258, 258, 53, 348},
    {259, 259, 53, 347}, {260, 260, 55, 346}, {261, 261, 56, 345}, {262, 262, 58, 344},
};

void PrintTo(const OpeningRows& r, std::ostream* out) {
  *out << "rows " << r.top << ".." << r.bottom << ", x " << r.left << ".." << r.right;
}

class Opening : public testing::TestWithParam<OpeningRows> {};

TEST_P(Opening, IsSilverExactlyAcrossItsRows) {
  const OpeningRows& r = GetParam();
  for (int y = r.top; y <= r.bottom; ++y) {
    for (int x = r.left; x <= r.right; ++x) {
      // The drawing screen itself has no frame picture, so its pixels come back empty and are
      // skipped; only the silver border around it is compared.
      if (auto c = windowPixel(x, y)) {
        ASSERT_EQ(*c, kSilver) << x << "," << y;
      }
    }
    // The pixels just beyond each end must exist and must not be silver, which pins the span's
    // width exactly rather than as a minimum.
    for (int x : {r.left - 1, r.right + 1}) {
      const auto c = windowPixel(x, y);
      ASSERT_TRUE(c.has_value()) << "a frame picture covers " << x << "," << y;
      EXPECT_NE(*c, kSilver) << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(RowTable, Opening, testing::ValuesIn(kOpening), [](const auto& info) {
  return "rows_" + std::to_string(info.param.top) + "_" + std::to_string(info.param.bottom);
});

// The converse of the row test: it scans the whole frame and accepts silver only where some row of
// the table covers it.
TEST(Opening, NoSilverOutsideIt) {
  for (int y = 3; y <= 324; ++y)
    for (int x = 3; x <= 397; ++x) {
      const auto c = windowPixel(x, y);
      if (!c || *c != kSilver) continue;
      const bool inside = std::any_of(std::begin(kOpening), std::end(kOpening), [&](const OpeningRows& r) {
        return y >= r.top && y <= r.bottom && x >= r.left && x <= r.right;
      });
      EXPECT_TRUE(inside) << "stray silver at " << x << "," << y;
    }
}

// ---------------------------------------------------------------------------
// Rim

const std::array<Rgb, 12> kLitBands{0xC11313, 0xBD0505, 0xBD0505, 0xBD0B0B, 0xBE1313, 0xC11C1C,
                                    0xC11C1C, 0xC33434, 0xC33434, 0xC33B3B, 0xBC3C3C, 0xBC3C3C};
// Both band arrays run from the outer edge inward, matching the direction in which the rim test
// steps.
const std::array<Rgb, 12> kShadedBands{0x5C0101, 0x5C0101, 0x540101, 0x540101, 0x540101, 0x5C0101,
                                       0x620202, 0x710101, 0x7B0101, 0x7B0101, 0x8C0101, 0x930101};

// Twelve pixels from an outer edge inward.
struct RimCase { const char* where; int x, y, dx, dy; bool lit; };
// Each case starts on an outermost pixel and steps by (dx, dy) towards the middle. From (397, 150)
// with dx = -1, band 2 is read at (395, 150). Top and left edges are lit, right and bottom ones
// shaded.
const RimCase kRimCases[] = {
    {"top, column 200", 200, 3, 0, 1, true},      {"top, column 30", 30, 3, 0, 1, true},
    {"left, row 150", 3, 150, 1, 0, true},        {"left, row 300", 3, 300, 1, 0, true},
    {"right, row 150", 397, 150, -1, 0, false},   {"right, row 40", 397, 40, -1, 0, false},
    {"bottom, column 200", 200, 324, 0, -1, false}, {"bottom, column 320", 320, 324, 0, -1, false},
};

void PrintTo(const RimCase& c, std::ostream* out) { *out << c.where; }

class Rim : public testing::TestWithParam<RimCase> {};

TEST_P(Rim, HasItsTwelveBands) {
  const RimCase& c = GetParam();
  const auto& bands = c.lit ? kLitBands : kShadedBands;
  for (int i = 0; i < 12; ++i) {
    const auto got = windowPixel(c.x + i * c.dx, c.y + i * c.dy);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, bands[i]) << c.where << ", band " << i;
  }
  // Inside the rim lies the body (or the panel lower down).
  const auto inner = windowPixel(c.x + 12 * c.dx, c.y + 12 * c.dy);
  ASSERT_TRUE(inner.has_value());
  EXPECT_TRUE(*inner == kBody || *inner == kPanel) << c.where << std::hex << " " << *inner;
}

// Test names may not contain spaces or commas, so "top, column 200" becomes "top__column_200". The
// cast matters because `isalnum` is undefined for negative char values.
INSTANTIATE_TEST_SUITE_P(Edges, Rim, testing::ValuesIn(kRimCases), [](const auto& info) {
  std::string name = info.param.where;
  std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
  return name;
});

// Lit and shaded edges meet only at the top-right and bottom-left corners. The two diagonals run
// from (397, 3) to (386, 14) and from (3, 324) to (14, 313), one pixel per band.
TEST(Rim, LitAndShadedBandsMeetInBlendsOnTheCornerDiagonals) {
  const std::set<Rgb> blends{0xB40202, 0xAA0404, 0xA00505};
  for (int d = 0; d < 12; ++d) {
    EXPECT_TRUE(blends.count(*windowPixel(397 - d, 3 + d))) << "top-right, step " << d;
    EXPECT_TRUE(blends.count(*windowPixel(3 + d, 324 - d))) << "bottom-left, step " << d;
  }
  // Off the diagonal the bands are pure again.
  EXPECT_EQ(*windowPixel(390, 3), kLitBands[0]);
  EXPECT_EQ(*windowPixel(397, 10), kShadedBands[0]);
}

TEST(Rim, HasAWhiteGlintAtTheTopLeft) {
  for (auto [x, y] : {std::pair{5, 5}, {6, 5}, {5, 6}, {6, 6}, {10, 10}, {11, 11}, {12, 12}})
    EXPECT_EQ(*windowPixel(x, y), kFace) << x << "," << y;
  // Pale pinks join the two highlights along the diagonal.
  for (int d = 7; d <= 9; ++d) {
    const Rgb c = *windowPixel(d, d);
    // Compares the green byte; the highest green among the rim bands is 0x3C, well under this
    // limit.
    EXPECT_GT((c >> 8) & 0xFF, 0x70) << d;  // far lighter than any rim band
    EXPECT_NE(c, kFace) << d;
  }
}

// ---------------------------------------------------------------------------
// Body, panel and lettering

struct ColourAt { int x, y; Rgb colour; };
const ColourAt kPlainAreas[] = {
    {30, 100, kBody},  {370, 150, kBody}, {200, 17, kBody},  {30, 250, kBody}, {360, 255, kBody},
    {100, 285, kPanel}, {300, 285, kPanel}, {200, 312, kBody}, {120, 312, kBody},
};

TEST(Body, HasItsColoursInPlainAreas) {
  for (const ColourAt& c : kPlainAreas) EXPECT_EQ(*windowPixel(c.x, c.y), c.colour) << c.x << "," << c.y;
}

// Columns 70..330 lie between the two knobs, and the Menu button is left out so that its own
// pixels do not count. Only a minimum number is asked for, so the streaks may move without
// breaking the test.
TEST(Body, LowerPanelHasStreaksUnderTheOpeningAndAlongItsFoot) {
  struct Band { int top, bottom; Rgb streak; };
  for (const Band& b : {Band{267, 275, 0xA41414}, Band{297, 311, kStreak}}) {
    long streaks = 0;
    for (int y = b.top; y <= b.bottom; ++y)
      for (int x = 70; x <= 330; ++x) streaks += *windowPixel(x, y, false) == b.streak;
    EXPECT_GT(streaks, 200) << "rows " << b.top << ".." << b.bottom;
  }
}

// All four edges are inclusive, so a width is right - left + 1.
struct Ink { int left, top, right, bottom; };
// `EXPECT_EQ` on boxes needs this comparison, and the stream operator below makes a mismatch
// readable.
bool operator==(const Ink& a, const Ink& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
std::ostream& operator<<(std::ostream& o, const Ink& i) {
  return o << "x " << i.left << ".." << i.right << ", y " << i.top << ".." << i.bottom;
}

// Box of the pixels in a search area whose colour differs from `ground`.
Ink inkBox(int x0, int y0, int x1, int y1, Rgb ground, std::set<Rgb>* colours = nullptr) {
  // The box starts inverted so that the first differing pixel sets all four edges. With no such
  // pixel it stays at 1000, 1000, -1, -1, which equals no expected box.
  Ink box{1000, 1000, -1, -1};
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      // Dereferenced without a check, so the search area must lie wholly on frame pictures, never
      // over the drawing screen or the margin.
      const Rgb c = *windowPixel(x, y);
      if (c == ground) continue;
      if (colours) colours->insert(c);
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
    }
  return box;
}

// `search` has to enclose one word and otherwise plain body colour, since any other colour widens
// the box; `expected` is the exact result.
struct LetteringCase { const char* text; Ink search, expected; };
const LetteringCase kLetteringCases[] = {
    {"MAGIC", {60, 16, 124, 45}, {76, 28, 115, 36}},
    {"Zorvanta", {124, 16, 274, 45}, {128, 21, 268, 41}},
    {"SCREEN", {274, 16, 345, 45}, {280, 28, 326, 35}},
};

void PrintTo(const LetteringCase& c, std::ostream* out) { *out << c.text; }

class Lettering : public testing::TestWithParam<LetteringCase> {};

TEST_P(Lettering, StandsAtItsPlace) {
  const LetteringCase& c = GetParam();
  EXPECT_EQ(inkBox(c.search.left, c.search.top, c.search.right, c.search.bottom, kBody), c.expected) << c.text;
}

INSTANTIATE_TEST_SUITE_P(TopStrip, Lettering, testing::ValuesIn(kLetteringCases),
                         [](const auto& info) { return std::string(info.param.text); });

TEST(Lettering, NameIsHardEdgedInOneColour) {
  std::set<Rgb> colours;
  inkBox(124, 16, 274, 45, kBody, &colours);
  EXPECT_EQ(colours, std::set<Rgb>{kLettering});
}

TEST(Lettering, NameHasThreePixelStrokes) {
  // Runs of letter pixels across the middle of the lower-case letters.
  std::map<int, int> runs;
  for (int y : {33, 34}) {
    int run = 0;
    for (int x = 150; x <= 270; ++x) {
      // A run is recorded when the first other pixel ends it. The scan goes to column 270 while
      // the lettering ends at 268, so the last run is closed too.
      if (*windowPixel(x, y) == kLettering) ++run;
      else if (run) ++runs[run], run = 0;
    }
  }
  int total = 0, nearThree = 0;
  for (auto [len, n] : runs) total += n, nearThree += (len >= 3 && len <= 4) ? n : 0;
  // Integer form of "at least 80 percent": of 10 runs, 8 must be 3 or 4 pixels long.
  EXPECT_GE(nearThree * 10, total * 8) << "most strokes are 3 pixels wide";
}

TEST(Lettering, SmallCapitalsAreSmoothedPinksWithAShadowUnderMagic) {
  std::set<Rgb> magic, screen;
  // This search stops at row 35 because row 36 holds the shadow, which is checked separately below
  // and would otherwise mix into the letters' colours.
  inkBox(60, 16, 124, 35, kBody, &magic);
  inkBox(274, 16, 345, 45, kBody, &screen);
  for (const auto* s : {&magic, &screen}) {
    EXPECT_TRUE(s->count(kLettering));
    EXPECT_TRUE(s->count(0xE5C8C6));
    EXPECT_GT(s->size(), 3u) << "edges are smoothed into the body";
  }
  std::set<Rgb> shadow;
  inkBox(60, 36, 124, 36, kBody, &shadow);
  EXPECT_EQ(shadow, std::set<Rgb>{0xA94845});
}

// ---------------------------------------------------------------------------
// Knobs

TEST(Knobs, HaveWhiteFacesAtTheirCentres) {
  for (auto [x, y] : {std::pair{37, 289}, {38, 289}, {361, 289}, {362, 289}, {37, 270}, {361, 308}})
    EXPECT_EQ(*windowPixel(x, y), kFace) << x << "," << y;
}

TEST(Knobs, SpanTheirBoxes) {
  struct Box { int left, top, right, bottom; };
  for (const Box& k : {Box{14, 266, 61, 312}, Box{338, 266, 385, 312}}) {
    // Integer division rounds down: the left knob's centre is (14 + 61) / 2 = 37 by (266 + 312) /
    // 2 = 289.
    const int cx = (k.left + k.right) / 2, cy = (k.top + k.bottom) / 2;
    for (auto [x, y] : {std::pair{k.left, cy}, {k.right, cy}, {cx, k.top}, {cx, k.bottom}}) {
      const Rgb c = *windowPixel(x, y);
      // The blue byte separates knob from ground: body has 0x00 and panel 0x0B, while white, grey
      // and pink are high. The gap between 0x40 and 0x70 leaves room for smoothing.
      EXPECT_GT(c & 0xFF, 0x70u) << "knob edge at " << x << "," << y;  // white, grey or pale pink
    }
    for (auto [x, y] : {std::pair{k.left - 1, cy}, {k.right + 1, cy}, {cx, k.top - 1}, {cx, k.bottom + 1}})
      EXPECT_LT(*windowPixel(x, y) & 0xFF, 0x40u) << "outside the knob at " << x << "," << y;
  }
}

TEST(Knobs, CastADarkShadowToTheLowerRight) {
  // Just beyond the left knob's lower-right edge, darker than the panel.
  const Rgb c = *windowPixel(56, 307);
  // The plain panel's red is 0xA2, so a value under 0x90 is visibly darker.
  EXPECT_LT((c >> 16) & 0xFF, 0x90u) << std::hex << c;
  // True only when the high nibbles of green and blue are both zero, that is, when each is below
  // 16.
  EXPECT_EQ(c & 0xFFFF, c & 0x0F0F) << "a dark red";
}

// ---------------------------------------------------------------------------
// Menu button

TEST(MenuButton, HasExactlyThreeColours) {
  std::set<Rgb> colours;
  const Dib& m = picture("ImgMenu.bmp");
  // Looks up the colours of indices that occur, since the shared table also lists colours this
  // picture does not use.
  for (const auto& [index, n] : m.indexCounts()) colours.insert(m.table[index]);
  EXPECT_EQ(colours, (std::set<Rgb>{kPanel, kLettering, kStreak}));
}

TEST(MenuButton, HasSixStreakPixelsAtItsRightEdge) {
  const Dib& m = picture("ImgMenu.bmp");
  int streak = 0;
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x)
      if (m.colour(x, y) == kStreak) {
        ++streak;
        EXPECT_TRUE(x >= 56 && x <= 60 && y >= 8 && y <= 10) << x << "," << y;
      }
  EXPECT_EQ(streak, 6);
}

// Coordinates are inside the button's picture, not the window. The search columns split its 61
// columns between the letters without overlap, so no letter can widen a neighbour's box.
struct LetterCase { char letter; int searchLeft, searchRight; Ink expected; };
const LetterCase kMenuLetters[] = {
    {'M', 0, 21, {2, 2, 20, 20}},
    {'e', 22, 35, {23, 8, 33, 19}},
    {'n', 36, 47, {37, 8, 46, 19}},
    {'u', 48, 60, {49, 8, 58, 19}},
};

TEST(MenuButton, LettersFillTheirBoxes) {
  const Dib& m = picture("ImgMenu.bmp");
  for (const LetterCase& c : kMenuLetters) {
    // Matches the lettering colour directly instead of using `inkBox`, because the ground here has
    // two colours, panel and streak.
    Ink box{1000, 1000, -1, -1};
    for (int y = 0; y < m.height; ++y)
      for (int x = c.searchLeft; x <= c.searchRight; ++x)
        if (m.colour(x, y) == kLettering)
          box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
    EXPECT_EQ(box, c.expected) << c.letter;
  }
}

TEST(MenuButton, SitsSeamlesslyOnPlainPanel) {
  for (int y = 279; y <= 301; ++y)
    for (int x = 170; x <= 230; ++x) {
      // Compares the window with and without the button. Wherever the button shows no letter, it
      // must repeat the strip's pixel, streaks included, so redrawing either picture means
      // checking the other.
      const Rgb under = *windowPixel(x, y, false), shown = *windowPixel(x, y);
      EXPECT_TRUE(under == kPanel || under == kStreak) << "bottom strip under the button at " << x << "," << y;
      if (shown != kLettering) {
        EXPECT_EQ(shown, under) << x << "," << y;
      }
    }
  // The button's edge rows and columns are panel too, so it shows no border.
  const Dib& m = picture("ImgMenu.bmp");
  for (int x = 0; x < m.width; ++x) EXPECT_EQ(m.colour(x, 0), kPanel) << x;
  for (int y = 0; y < m.height; ++y) EXPECT_EQ(m.colour(0, y), kPanel) << y;
}

// ---------------------------------------------------------------------------
// Tutorial pictures

struct TutorialTable { const char* file; std::array<Rgb, 16> table; };
// White fills the unused tail of the first table. Entries are compared by position, so the order
// matters as much as the colours.
const TutorialTable kTutorialTables[] = {
    {"ImgDemo1.bmp",
     {0x030303, 0x151515, 0x232323, 0x303030, 0xC0C0C0, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite,
      kWhite, kWhite, kWhite, kWhite}},
    {"ImgDemo2.bmp",
     {0x525352, 0x837778, 0x75817D, 0x8B8779, 0x65778A, 0x8C7E86, 0x798A8E, 0xA4A4A4, 0xC5B5B6, 0xB3C3BC, 0xCFC8B5,
      0xAEBBC6, 0xCFBBC6, 0xB9C7C7, 0xC2C2C2, kWhite}},
};

void PrintTo(const TutorialTable& t, std::ostream* out) { *out << t.file; }

class TutorialColours : public testing::TestWithParam<TutorialTable> {};

TEST_P(TutorialColours, TableIsExact) {
  const Dib& d = picture(GetParam().file);
  ASSERT_EQ(d.table.size(), 16u);
  // The parsed table has its top byte masked off, so the reserved bytes have to be read from the
  // raw file: the table starts at 54 and the fourth byte of entry i is at 54 + 4 * i + 3.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(d.table[i], GetParam().table[i]) << "entry " << i;
  // The reserved byte of each entry is zero.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(d.bytes.at(54 + 4 * i + 3), 0) << "entry " << i;
}

INSTANTIATE_TEST_SUITE_P(Both, TutorialColours, testing::ValuesIn(kTutorialTables),
                         [](const auto& info) { return std::string(info.param.file).substr(3, 5); });

TEST(Tutorial1, IsALineDrawingOnSilverUsingIndicesZeroToFour) {
  const Dib& d = picture("ImgDemo1.bmp");
  const auto counts = d.indexCounts();
  // Guards the `rbegin` below, which must not be dereferenced on an empty map.
  ASSERT_FALSE(counts.empty());
  EXPECT_LE(counts.rbegin()->first, 4);
  const long all = 295L * 207;
  // Multiplying both sides keeps the percentage in whole numbers: index 4 must fill more than 95
  // percent of the 61065 pixels.
  EXPECT_GT(counts.at(4) * 100, all * 95) << "silver ground";
  EXPECT_GT(counts.at(0), 1000) << "near-black lines";
  long greys = 0;
  for (int i = 1; i <= 3; ++i) greys += counts.count(i) ? counts.at(i) : 0;
  EXPECT_LT(greys * 4, counts.at(0)) << "only a few smoothing greys";
  EXPECT_GT(greys, 0);
}

TEST(Tutorial1, DrillStandsUprightAroundColumn144) {
  const Dib& d = picture("ImgDemo1.bmp");
  // Outlines everything that is not ground, index 4; the later checks place their columns relative
  // to this box, so a stray mark elsewhere shifts them as well.
  Ink box{1000, 1000, -1, -1};
  for (int y = 0; y < d.height; ++y)
    for (int x = 0; x < d.width; ++x)
      if (d.index(x, y) != 4)
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
  EXPECT_NEAR(box.top, 41, 2);
  EXPECT_NEAR(box.bottom, 168, 2);
  EXPECT_NEAR(box.right - box.left + 1, 29, 2);
  EXPECT_NEAR((box.left + box.right) / 2.0, 144, 2);
  // Plain shank: below the flutes only the two side lines cross a row.
  for (int y = 135; y <= 160; y += 5) {
    int dark = 0;
    // Staying 4 columns inside the box skips the two side lines, so any pixel counted here lies
    // within the shank.
    for (int x = box.left + 4; x <= box.right - 4; ++x) dark += d.index(x, y) != 4;
    EXPECT_EQ(dark, 0) << "row " << y;
    EXPECT_EQ(d.index(box.left + 1, y), 0) << "row " << y;
    EXPECT_EQ(d.index(box.right - 1, y), 0) << "row " << y;
  }
  // Flutes: dark pixels inside the outline over the upper part.
  int flute = 0;
  for (int y = 55; y <= 115; ++y)
    for (int x = box.left + 4; x <= box.right - 4; ++x) flute += d.index(x, y) == 0;
  EXPECT_GT(flute, 150);
}

TEST(Tutorial2, HasItsThreeMainGreysInTheirShares) {
  const Dib& d = picture("ImgDemo2.bmp");
  const auto counts = d.indexCounts();
  const double all = 295.0 * 207;
  // Returns zero for an index that never occurs, where `at` would throw.
  auto share = [&](int i) { return counts.count(i) ? counts.at(i) / all : 0.0; };
  EXPECT_NEAR(share(14), 0.60, 0.03);
  EXPECT_NEAR(share(7), 0.23, 0.03);
  EXPECT_NEAR(share(0), 0.16, 0.03);
  double others = 0;
  int otherIndices = 0;
  // The three main shares are expected to total about 0.99; the rest must stay below 0.03 yet
  // spread over at least six further indices, white at 15 among them.
  for (int i = 0; i < 16; ++i)
    if (i != 0 && i != 7 && i != 14) others += share(i), otherIndices += share(i) > 0;
  EXPECT_GT(share(15), 0.0) << "scattered white";
  EXPECT_GE(otherIndices, 6) << "faint tints";
  EXPECT_LT(others, 0.03);
}

TEST(Tutorial2, IsAPictureNotNoise) {
  // Neighbouring pixels mostly agree: large areas of one grey.
  const Dib& d = picture("ImgDemo2.bmp");
  // Each pixel is compared with its left neighbour, so a row gives 294 pairs. More than 80 percent
  // must match, which scattered values would not reach.
  long same = 0, pairs = 0;
  for (int y = 0; y < d.height; ++y)
    for (int x = 1; x < d.width; ++x) ++pairs, same += d.index(x, y) == d.index(x - 1, y);
  EXPECT_GT(same * 100, pairs * 80);
}

// ---------------------------------------------------------------------------
// Application icon, and the same toy drawn again at the desktop's small sizes

struct IconCase {
  const char* file;
  int size;
  // Sample points in the icon's own pixels, listed per size because each small icon is its own
  // drawing and not an exact scaling of the main one.
  int screenX, screenY, frameX, frameY;
  int knobY, leftKnobX, rightKnobX;
};

const IconCase kIconCases[] = {
    {"MAINICON.ico", 32, 16, 9, 3, 12, 24, 7, 24},
    {"Icon16.ico", 16, 6, 4, 2, 5, 11, 3, 12},
    {"Icon20.ico", 20, 6, 11, 2, 8, 14, 4, 14},
    {"Icon22.ico", 22, 10, 6, 2, 8, 16, 4, 17},
    {"Icon24.ico", 24, 10, 7, 2, 9, 17, 4, 19},
};

class Icon : public testing::TestWithParam<IconCase> {};

std::uint32_t rowBytes(int width, int bits) { return std::uint32_t((width * bits + 31) / 32 * 4); }

TEST_P(Icon, IsOneSquareImageWithSixteenColoursAndAMask) {
  const IconCase& c = GetParam();
  const auto b = readFile(c.file);
  const std::uint32_t n = std::uint32_t(c.size);
  // 22 bytes are the icon directory (6) and its single entry (16), followed by header, 16 colours,
  // colour rows and mask rows. At size 32 that is 22 + 40 + 64 + 512 + 128 = 766.
  ASSERT_EQ(b.size(), 22u + 40 + 16 * 4 + rowBytes(c.size, 4) * n + rowBytes(c.size, 1) * n);
  EXPECT_EQ(u16(b, 0), 0);
  EXPECT_EQ(u16(b, 2), 1) << "type: icon";
  EXPECT_EQ(u16(b, 4), 1) << "one image";
  EXPECT_EQ(b[6], c.size);
  EXPECT_EQ(b[7], c.size);
  EXPECT_EQ(b[8], 16) << "colours";
  EXPECT_EQ(u16(b, 10), 1) << "planes";
  EXPECT_EQ(u16(b, 12), 4) << "bits per pixel";
  EXPECT_EQ(u32(b, 14), b.size() - 22) << "image bytes";
  EXPECT_EQ(u32(b, 18), 22u) << "image offset";
  EXPECT_EQ(u32(b, 22), 40u);
  EXPECT_EQ(u32(b, 26), n);
  EXPECT_EQ(u32(b, 30), 2 * n) << "colour bits and mask, twice the height";
  EXPECT_EQ(u16(b, 34), 1);
  EXPECT_EQ(u16(b, 36), 4);
  EXPECT_EQ(u32(b, 38), 0u);
}

TEST_P(Icon, ShowsTheRedToyWithSilverScreenAndWhiteKnobs) {
  const IconCase& c = GetParam();
  const Dib icon = readDib(readFile(c.file), 22, 2);
  ASSERT_EQ(icon.width, c.size);
  ASSERT_EQ(icon.height, c.size);
  EXPECT_EQ(icon.colour(c.screenX, c.screenY), kSilver) << "screen";
  EXPECT_EQ(icon.colour(c.frameX, c.frameY), kBody) << "frame";
  for (int x : {c.leftKnobX, c.rightKnobX}) EXPECT_EQ(icon.colour(x, c.knobY), kFace) << "knob at x " << x;
  // AND mask after the colour bits: opaque in the middle, clear in a corner.
  Dib mask = icon;
  // Reuses the picture's reader for the mask: setting the depth to 1 changes both the bit lookup
  // and the row size, while the start must be computed from the icon's own 4-bit stride. At size
  // 16 the mask begins 8 * 16 = 128 bytes after the colour rows.
  mask.bits = 1;
  mask.pixels = icon.pixels + std::size_t(icon.stride()) * c.size;
  // A mask bit of 0 draws the icon's pixel and 1 lets the background through.
  EXPECT_EQ(mask.index(c.size / 2, c.size / 2), 0);
  EXPECT_EQ(mask.index(0, 0), 1);
}

TEST_P(Icon, UsesTheColoursOfTheMainIcon) {
  const Dib icon = readDib(readFile(GetParam().file), 22, 2);
  // Compares all 16 entries in order, so recolouring the main icon means giving every small one
  // the same table.
  EXPECT_EQ(icon.table, readDib(readFile("MAINICON.ico"), 22, 2).table);
}

INSTANTIATE_TEST_SUITE_P(EverySize, Icon, testing::ValuesIn(kIconCases),
                         [](const auto& info) { return "Size" + std::to_string(info.param.size); });

}  // namespace
