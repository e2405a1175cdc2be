#include "Icon.h"

#include "Colour.h"

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace art {

namespace {

constexpr int kSize = 32;

enum Ink : std::uint8_t {
  kClear = 0,  // transparent through the AND mask; black in the colour table
  kRimLight, kRed, kRimDark, kScreen, kFace, kCrescent, kTrace, kLetters, kOutline,
};

std::vector<QRgb> table() {
  std::vector<QRgb> t{kBlack,         rgb(0xC33434), kBody,          rgb(0x5C0101), kSilver,
                      kKnobFace,      rgb(0xCCCCCC), rgb(0x808080), kLettering,    rgb(0x3A0000)};
  t.resize(16, kWhite);
  return t;
}

void fill(IndexedImage& img, int x0, int y0, int x1, int y1, std::uint8_t ink) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) img.at(x, y) = ink;
}

// The red body with a lit top-left edge, a shaded bottom-right edge and a
// dark outline; its corners are rounded off.
void paintBody(IndexedImage& img) {
  fill(img, 1, 3, 30, 28, kRed);
  for (int x = 1; x <= 30; ++x) img.at(x, 3) = kRimLight, img.at(x, 28) = kRimDark;
  for (int y = 3; y <= 28; ++y) img.at(1, y) = kRimLight, img.at(30, y) = kRimDark;
  for (int x = 0; x <= 31; ++x) img.at(x, 2) = kOutline, img.at(x, 29) = kOutline;
  for (int y = 2; y <= 29; ++y) img.at(0, y) = kOutline, img.at(31, y) = kOutline;
  for (auto [x, y] : {std::pair{0, 2}, {31, 2}, {0, 29}, {31, 29}}) img.at(x, y) = kClear;
  img.at(1, 3) = kOutline, img.at(30, 3) = kOutline, img.at(1, 28) = kOutline, img.at(30, 28) = kOutline;
}

// The silver screen with a grey line drawn on it, and a hint of lettering.
void paintScreen(IndexedImage& img) {
  fill(img, 5, 7, 26, 20, kScreen);
  for (int x = 5; x <= 26; ++x) img.at(x, 6) = kRimDark;
  for (int y = 6; y <= 20; ++y) img.at(4, y) = kRimDark;
  const int trace[][2] = {{8, 16}, {9, 16}, {10, 16}, {10, 15}, {10, 14}, {11, 14}, {12, 14}, {13, 14},
                          {13, 13}, {13, 12}, {13, 11}, {14, 11}, {15, 11}, {16, 11}, {17, 11}, {17, 12},
                          {17, 13}, {18, 13}, {19, 13}, {20, 13}, {21, 13}, {21, 12}, {21, 11}, {21, 10}};
  for (const auto& p : trace) img.at(p[0], p[1]) = kTrace;
  for (int x = 11; x <= 20; ++x) img.at(x, 4) = kLetters;
}

// Two white knobs with a grey lower-right edge, and the Menu button between.
void paintKnobs(IndexedImage& img) {
  for (double cx : {7.0, 24.0}) {
    const double cy = 24.0;
    for (int y = 20; y <= 28; ++y)
      for (int x = int(cx) - 4; x <= int(cx) + 4; ++x) {
        const double d = std::hypot(x - cx, y - cy);
        if (d > 3.6) continue;
        img.at(x, y) = (d > 2.4 && x + y > cx + cy) ? kCrescent : kFace;
      }
  }
  for (int x = 14; x <= 17; ++x) img.at(x, 24) = kLetters;
}

// The small sizes drawn pixel by pixel, in the inks above: . clear, l rim
// light, r red, d rim dark, s screen, k knob face, c crescent, t trace,
// L letters, o outline. Each keeps the 32 x 32 picture's parts with one-pixel
// rims and bevels, as no scaling of it could.
const char* const kIcon16[] = {
    "................",
    ".oooooooooooooo.",
    "oolllllllllllloo",
    "olrddddddddddrdo",
    "olrdsssssssssrdo",
    "olrdssssssstsrdo",
    "olrdssstttstsrdo",
    "olrdssttstttsrdo",
    "olrdsttssssssrdo",
    "olrdsssssssssrdo",
    "olrkkrrrrrrkkrdo",
    "olkkkcrLLrkkkcdo",
    "olrccrrrrrrccrdo",
    "ooddddddddddddoo",
    ".oooooooooooooo.",
    "................",
};
const char* const kIcon20[] = {
    "....................",
    ".oooooooooooooooooo.",
    "oolllllllllllllllloo",
    "olrrrrrLLLLLLrrrrrdo",
    "olrdddddddddddddrrdo",
    "olrdssssssssssssrrdo",
    "olrdsssssssssstsrrdo",
    "olrdsssssttttstsrrdo",
    "olrdssssstsstttsrrdo",
    "olrdssstttssssssrrdo",
    "olrdstttssssssssrrdo",
    "olrdssssssssssssrrdo",
    "olrdssssssssssssrrdo",
    "olrrkkrrrrrrrrkkrrdo",
    "olrkkkcrrrrrrkkkcrdo",
    "olrkkkcrLLLLrkkkcrdo",
    "olrrccrrrrrrrrccrrdo",
    "ooddddddddddddddddoo",
    ".oooooooooooooooooo.",
    "....................",
};
const char* const kIcon22[] = {
    "......................",
    ".oooooooooooooooooooo.",
    "oolllllllllllllllllloo",
    "olrrrrrLLLLLLLLrrrrrdo",
    "olrdddddddddddddddrrdo",
    "olrdssssssssssssssrrdo",
    "olrdsssssssssssstsrrdo",
    "olrdsssssssssssstsrrdo",
    "olrdssssssttttsstsrrdo",
    "olrdsssssstssttttsrrdo",
    "olrdsssstttsssssssrrdo",
    "olrdsstttsssssssssrrdo",
    "olrdssssssssssssssrrdo",
    "olrdssssssssssssssrrdo",
    "olrrkkkrrrrrrrrkkkrrdo",
    "olrkkkkcrrrrrrkkkkcrdo",
    "olrkkkkcrLLLLrkkkkcrdo",
    "olrkkkkcrrrrrrkkkkcrdo",
    "olrrcccrrrrrrrrcccrrdo",
    "ooddddddddddddddddddoo",
    ".oooooooooooooooooooo.",
    "......................",
};
const char* const kIcon24[] = {
    "........................",
    "........................",
    ".oooooooooooooooooooooo.",
    "oolllllllllllllllllllloo",
    "olrrrrrrLLLLLLLLrrrrrrdo",
    "olrdddddddddddddddddrrdo",
    "olrdssssssssssssssssrrdo",
    "olrdsssssssssssstsssrrdo",
    "olrdsssssssssssstsssrrdo",
    "olrdssssssttttsstsssrrdo",
    "olrdsssssstssttttsssrrdo",
    "olrdsssstttsssssssssrrdo",
    "olrdsstttsssssssssssrrdo",
    "olrdssssssssssssssssrrdo",
    "olrdssssssssssssssssrrdo",
    "olrrkkkrrrrrrrrrrkkkrrdo",
    "olrkkkkcrrrrrrrrkkkkcrdo",
    "olrkkkkcrrLLLLrrkkkkcrdo",
    "olrkkkkcrrrrrrrrkkkkcrdo",
    "olrrcccrrrrrrrrrrcccrrdo",
    "ooddddddddddddddddddddoo",
    ".oooooooooooooooooooooo.",
    "........................",
    "........................",
};

std::uint8_t inkOf(char c) {
  static const std::string kLegend = ".lrdskctLo";  // in Ink order
  const auto at = kLegend.find(c);
  if (at == std::string::npos) throw std::logic_error(std::string("no ink for '") + c + "'");
  return std::uint8_t(at);
}

PalettePicture fromMap(const char* const* rows, int size) {
  PalettePicture icon{IndexedImage(size, size, kClear), table()};
  for (int y = 0; y < size; ++y) {
    if (std::strlen(rows[y]) != std::size_t(size)) throw std::logic_error("icon map row of the wrong length");
    for (int x = 0; x < size; ++x) icon.image.at(x, y) = inkOf(rows[y][x]);
  }
  return icon;
}

}  // namespace

PalettePicture drawIconPicture() {
  PalettePicture icon{IndexedImage(kSize, kSize, kClear), table()};
  paintBody(icon.image);
  paintScreen(icon.image);
  paintKnobs(icon.image);
  return icon;
}

const std::vector<int>& smallIconSizes() {
  static const std::vector<int> sizes{16, 20, 22, 24};
  return sizes;
}

PalettePicture drawSmallIconPicture(int size) {
  switch (size) {
    case 16: return fromMap(kIcon16, 16);
    case 20: return fromMap(kIcon20, 20);
    case 22: return fromMap(kIcon22, 22);
    case 24: return fromMap(kIcon24, 24);
    default: throw std::logic_error("no small icon of size " + std::to_string(size));
  }
}

QByteArray encodeIcon(const PalettePicture& picture) {
  const IndexedImage& img = picture.image;
  const QByteArray colourBits = packPixels(img, 4);
  // AND mask: 1 bit per pixel, set where the picture is transparent.
  IndexedImage mask(img.width, img.height);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) mask.at(x, y) = img.at(x, y) == kClear;
  const QByteArray maskBits = packPixels(mask, 1);
  const std::uint32_t imageBytes = 40 + 16 * 4 + std::uint32_t(colourBits.size() + maskBits.size());
  QByteArray out;
  ByteWriter w(out);
  w.u16(0);  // icon directory: reserved, type 1 = icon, one image
  w.u16(1);
  w.u16(1);
  w.u8(unsigned(img.width));  // directory entry
  w.u8(unsigned(img.height));
  w.u8(16);  // colours
  w.u8(0);
  w.u16(1);  // planes
  w.u16(4);  // bits per pixel
  w.u32(imageBytes);
  w.u32(6 + 16);  // the image follows the directory
  // The image's header counts the colour bits and the mask as one bitmap of
  // twice the height.
  writeInfoHeader(w, img.width, img.height * 2, 4, std::uint32_t(colourBits.size() + maskBits.size()), 0, 0);
  for (QRgb c : picture.table) w.rgbQuad(c);
  out.append(colourBits);
  out.append(maskBits);
  return out;
}

}  // namespace art
