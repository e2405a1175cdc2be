/*
 * Draws fills, lines, images and text straight into arrays of pixel words, and converts areas of
 * them for the canvas. Rectangles are clipped to the image before rows are written, while glyphs
 * are clipped pixel by pixel. Lines are built from small filled squares, and text from baked
 * one-bit glyphs whose positions come from a single layout routine, used both to measure and to
 * draw. Images travel through the component library as handles that are simply their addresses.
 */
#include "WebGraphics.h"

#include <algorithm>
#include <cstdlib>
#include <new>

// Negative sizes become 0, giving an empty image. Pixels is sized from the clamped members, which
// works because Width and Height are declared before it.
TWebImage::TWebImage(int width, int height, TColor fillRgb)
    : Width(std::max(0, width)),
      Height(std::max(0, height)),
      Pixels(static_cast<std::size_t>(Width) * Height, PixelOf(fillRgb)) {}

// The image is allocated with new and the handle is its only owner, so whoever receives it must
// see to its destruction.
TImageHandle NewImage(int width, int height, TColor fillRgb) {
  try {
    return ImageHandle(new TWebImage(width, height, fillRgb));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

TImageHandle NewImage(const TWebImage& copy) {
  try {
    return ImageHandle(new TWebImage(copy));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// No check is made: the handle must come from ImageHandle and its image must still exist, so
// callers have to deal with null first.
TWebImage& WebImage(TImageHandle handle) { return *reinterpret_cast<TWebImage*>(handle); }

TImageHandle ImageHandle(TWebImage* image) { return reinterpret_cast<TImageHandle>(image); }

namespace {

// An area wholly outside comes back inverted, with its right before its left or its bottom above
// its top. Callers' row loops then do not run, or they cut the width to 0.
TRect Clipped(const TWebImage& image, const TRect& area) {
  return {std::max(0, area.Left), std::max(0, area.Top), std::min(image.Width, area.Right),
          std::min(image.Height, area.Bottom)};
}

void Stamp(TWebImage& image, int x, int y, int size, std::uint32_t pixel) {
  // A square that ends at the point: a 2-pixel pen covers x - 1..x, y - 1..y.
  const int first = -(size / 2);
  FillArea(image, {x + first, y + first, x + first + size, y + first + size}, pixel);
}

const TBakedFace& FaceFor(const TFontData& font) {
  // The baked size nearest to the one asked for.
  const int wanted = std::max(1, std::abs(font.Height));
  const TBakedFace* best = &kBakedFaces[0];
  // The strict comparison keeps the earlier face when two are equally near. The table must hold at
  // least one face.
  for (int i = 1; i < kBakedFaceCount; ++i)
    if (std::abs(kBakedFaces[i].PixelSize - wanted) < std::abs(best->PixelSize - wanted)) best = &kBakedFaces[i];
  return *best;
}

const TBakedGlyph* GlyphFor(const TBakedFace& face, char c) {
  const unsigned char code = static_cast<unsigned char>(c);
  // Works on single bytes, so a character of two UTF-8 bytes shows as two question marks. The cast
  // to unsigned keeps bytes above 127 from turning negative.
  if (code < ' ' || code > '~') return &face.Glyphs['?' - ' '];
  return &face.Glyphs[code - ' '];
}

int KerningOf(const TBakedFace& face, char first, char second) {
  for (const TBakedKerning* k = face.Kerning; k->First; ++k)
    if (k->First == static_cast<unsigned char>(first) && k->Second == static_cast<unsigned char>(second))
      return k->Adjust;
  return 0;
}

// Each glyph's pen position in 1/64 pixels, as Qt lays a line out; calls
// place(glyph, x) with x the pixel the position lies in (Qt places unsmoothed
// glyphs there), and returns the line's advance, rounded.
template <typename Place>
int LayOut(const TBakedFace& face, const std::string& text, Place place) {
  // The pen keeps its fraction between glyphs, and only the results are cut to pixels. Two glyphs
  // of advance 100 without kerning start at pixels 0 and 1 (100 >> 6), and the line's advance is
  // (200 + 32) >> 6 = 3.
  int pen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i > 0) pen += KerningOf(face, text[i - 1], text[i]);
    const TBakedGlyph& glyph = *GlyphFor(face, text[i]);
    place(glyph, pen >> 6);
    pen += glyph.Advance;
  }
  return (pen + 32) >> 6;
}

void DrawGlyph(TWebImage& image, int penX, int top, const TBakedFace& face, const TBakedGlyph& glyph,
               std::uint32_t pixel) {
  // Rows are padded to whole bytes: 9 columns take 2.
  const int rowBytes = (glyph.Width + 7) / 8;
  for (int row = 0; row < face.Height; ++row) {
    const unsigned char* bits = face.Bits + glyph.Offset + static_cast<std::size_t>(row) * rowBytes;
    for (int column = 0; column < glyph.Width; ++column) {
      // The leftmost column is the byte's highest bit. Clear bits are skipped, leaving the
      // background as it was.
      if (!(bits[column / 8] & (0x80 >> column % 8))) continue;
      const int x = penX + glyph.Left + column, y = top + row;
      if (image.Contains(x, y)) image.At(x, y) = pixel;
    }
  }
}

}  // namespace

void CanvasPixels(const TWebImage& image, const TRect& area, std::vector<std::uint32_t>& rgba) {
  rgba.resize(static_cast<std::size_t>(area.Width()) * area.Height());
  auto out = rgba.begin();
  for (int y = area.Top; y < area.Bottom; ++y)
    for (int x = area.Left; x < area.Right; ++x) {
      // Swaps red and blue and makes the pixel opaque: 0x00112233 becomes 0xff332211, which lies
      // in memory as 11 22 33 ff.
      const std::uint32_t word = image.At(x, y);
      *out++ = 0xff000000u | (word & 0xffu) << 16 | (word & 0xff00u) | (word >> 16 & 0xffu);
    }
}

void FillArea(TWebImage& image, const TRect& area, std::uint32_t pixel) {
  const TRect r = Clipped(image, area);
  for (int y = r.Top; y < r.Bottom; ++y)
    std::fill(&image.At(r.Left, y), &image.At(r.Left, y) + std::max(0, r.Right - r.Left), pixel);
}

void DrawLine(TWebImage& image, TPoint from, TPoint to, const TPenData& pen) {
  if (from.X == to.X && from.Y == to.Y) return;
  const std::uint32_t pixel = PixelOf(pen.Color);
  const int size = std::max(1, pen.Width);
  // Bresenham's walk over the line's points.
  const int dx = std::abs(to.X - from.X), dy = -std::abs(to.Y - from.Y);
  const int stepX = from.X < to.X ? 1 : -1, stepY = from.Y < to.Y ? 1 : -1;
  // dy is negative, so error weighs the two directions against each other. From (0, 0) to (3, 1),
  // dx is 3, dy is -1 and error starts at 2; the walk visits (0, 0), (1, 0), (2, 1) and (3, 1).
  int error = dx + dy, x = from.X, y = from.Y;
  for (;;) {
    Stamp(image, x, y, size, pixel);
    if (x == to.X && y == to.Y) return;
    // Saved once so that both tests see the same error; when both hold, the step is diagonal.
    const int doubled = 2 * error;
    if (doubled >= dy) error += dy, x += stepX;
    if (doubled <= dx) error += dx, y += stepY;
  }
}

void Blit(TWebImage& target, int x, int y, const TWebImage& source) {
  // Clipping moves the start in the source too: with x = -3, r.Left is 0 and each row is read from
  // source column 3.
  const TRect r = Clipped(target, Bounds(x, y, source.Width, source.Height));
  for (int row = r.Top; row < r.Bottom; ++row)
    std::copy_n(source.Pixels.data() + static_cast<std::size_t>(row - y) * source.Width + (r.Left - x), std::max(0, r.Right - r.Left), &target.At(r.Left, row));
}

TSize TextExtent(const TFontData& font, const std::string& text) {
  const TBakedFace& face = FaceFor(font);
  return {LayOut(face, text, [](const TBakedGlyph&, int) {}), face.Height};
}

int LineHeight(const TFontData& font) { return FaceFor(font).Height; }

TSize DrawText(TWebImage& image, int x, int y, const std::string& text, const TFontData& font,
               std::uint32_t textPixel, std::uint32_t backgroundPixel) {
  const TBakedFace& face = FaceFor(font);
  const TSize extent = TextExtent(font, text);
  // The background goes first, or it would cover the letters. Empty text has no width and fills
  // nothing.
  FillArea(image, Bounds(x, y, extent.Width, extent.Height), backgroundPixel);
  LayOut(face, text, [&](const TBakedGlyph& glyph, int penX) { DrawGlyph(image, x + penX, y, face, glyph, textPixel); });
  return extent;
}

void TWebPaintDevice::FillRect(const TRect& area, TColor rgb) { FillArea(screen_, area, PixelOf(rgb)); }

void TWebPaintDevice::DrawImage(int x, int y, TImageHandle image) { Blit(screen_, x, y, WebImage(image)); }
