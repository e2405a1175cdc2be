// The web widget set's graphics: images are pixel buffers in the program's
// memory, and every line, fill and letter is set pixel by pixel here, with no
// anti-aliasing, so a drawing has the same two colours as on the desktop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "components/WidgetSet.h"

// Pixels 0x00RRGGBB, rows top-down.
struct TWebImage {
  TWebImage(int width, int height, TColor fillRgb);
  int Width;
  int Height;
  std::vector<std::uint32_t> Pixels;

  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < Width && y < Height; }
  std::uint32_t& At(int x, int y) { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
  std::uint32_t At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
};

// A new image, or null when the program's memory cannot hold it.
TImageHandle NewImage(int width, int height, TColor fillRgb);
TImageHandle NewImage(const TWebImage& copy);
TWebImage& WebImage(TImageHandle handle);
TImageHandle ImageHandle(TWebImage* image);

// The pixel word of a colour (TColor keeps red in its low byte).
constexpr std::uint32_t PixelOf(TColor rgb) {
  return static_cast<std::uint32_t>(RedOf(rgb)) << 16 | static_cast<std::uint32_t>(GreenOf(rgb)) << 8 |
         static_cast<std::uint32_t>(BlueOf(rgb));
}
constexpr TColor ColorOf(std::uint32_t pixel) {
  return RGBColor(static_cast<int>(pixel >> 16 & 0xFF), static_cast<int>(pixel >> 8 & 0xFF),
                  static_cast<int>(pixel & 0xFF));
}

// The area's pixels as a canvas takes them (its ImageData): the bytes R, G,
// B, A of each in memory, WebAssembly being little-endian. Made here, in
// compiled code: pixel by pixel in the page's script, the first paint cost
// more than the rest of the program's start-up.
void CanvasPixels(const TWebImage& image, const TRect& area, std::vector<std::uint32_t>& rgba);

void FillArea(TWebImage& image, const TRect& area, std::uint32_t pixel);
// A solid line as the Qt widget set draws it: a pen-sized square at every
// point from `from` to `to`, none for a line of no length.
void DrawLine(TWebImage& image, TPoint from, TPoint to, const TPenData& pen);
void Blit(TWebImage& target, int x, int y, const TWebImage& source);

// A baked bitmap face (tools/fontbake): the printable ASCII glyphs of one pixel size.
struct TBakedGlyph {
  int Advance;  // 1/64 pixels
  int Left;   // where the bitmap starts, from the pen position
  int Width;  // bitmap columns; rows are the face's height
  std::size_t Offset;  // into the face's bits, rows of whole bytes
};
// The pen's adjustment between two glyphs, in 1/64 pixels.
struct TBakedKerning {
  int First;
  int Second;
  int Adjust;
};
struct TBakedFace {
  int PixelSize;
  int Height;
  int Ascent;
  const TBakedGlyph* Glyphs;  // ' ' to '~'
  const unsigned char* Bits;
  const TBakedKerning* Kerning;  // ends with a zero entry
};
extern const TBakedFace kBakedFaces[];
extern const int kBakedFaceCount;

TSize TextExtent(const TFontData& font, const std::string& text);
int LineHeight(const TFontData& font);
// Writes text on an opaque background with its cell's top-left at (x, y); returns its extent.
TSize DrawText(TWebImage& image, int x, int y, const std::string& text, const TFontData& font,
               std::uint32_t textPixel, std::uint32_t backgroundPixel);

// Paint requests as the form sees them: fills and blits on the window's own image.
class TWebPaintDevice : public TPaintDevice {
 public:
  explicit TWebPaintDevice(TWebImage& screen) : screen_(screen) {}
  void FillRect(const TRect& area, TColor rgb) override;
  void DrawImage(int x, int y, TImageHandle image) override;

 private:
  TWebImage& screen_;
};
