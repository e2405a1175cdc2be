// The Win32 widget set's graphics: the DIB section behind each image handle,
// the device contexts and GDI objects that one drawing call holds, fonts, and
// the paint device a form paints on.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "components/WidgetSet.h"

// The program's pixels on the screen. Of the screen's scale only the whole
// part magnifies: every pixel of the program becomes a Factor x Factor square
// of screen pixels (2 on a 192-dpi screen), and the rest stays in the pixels
// per inch the program is told, where the layout-scaling rule meets it as a
// larger font (120 on a 120-dpi screen, 96 on a 192-dpi one, 120 at 240). The
// program works in its own pixels; the widget set converts where it meets
// the system.
class TDeviceScale {
 public:
  explicit TDeviceScale(int screenDpi = 96);
  int Factor() const { return factor_; }
  int ProgramPixelsPerInch() const { return ppi_; }
  int ToDevice(int v) const { return v * factor_; }
  TRect ToDevice(const TRect& r) const { return {ToDevice(r.Left), ToDevice(r.Top), ToDevice(r.Right), ToDevice(r.Bottom)}; }
  // A screen pixel's place in the program's pixels: the one it is part of.
  int ToProgram(int v) const { return v >= 0 ? v / factor_ : -((-v + factor_ - 1) / factor_); }
  TPoint ToProgram(POINT p) const { return {ToProgram(static_cast<int>(p.x)), ToProgram(static_cast<int>(p.y))}; }
  // The program's pixels that cover a screen rectangle.
  TRect ToProgram(const RECT& r) const;
  // A distance on the screen to whole pixels of the program, towards zero.
  int WholePixels(int v) const { return v / factor_ * factor_; }

 private:
  int factor_;
  int ppi_;
};

// What every failure of GDI to give a bitmap, a DC or an object raises.
[[noreturn]] void OutOfResources();

struct TWin32Image {
  HBITMAP Bitmap = nullptr;
  int Width = 0;
  int Height = 0;
  int BitsPerPixel = 32;  // 32 for images that are drawn on; 1, 4 or 8 for loaded palette pictures
  void* Bits = nullptr;   // the DIB section's pixels, rows top-down
  std::vector<std::uint32_t> Palette;  // 0x00RRGGBB, for palette pictures
};

TWin32Image& Win32Image(TImageHandle handle);
TImageHandle ImageHandle(TWin32Image* image);

struct TImageDeleter {
  void operator()(TWin32Image* image) const;
};
using TImagePtr = std::unique_ptr<TWin32Image, TImageDeleter>;

// A top-down DIB section of that depth (palette entries 0x00RRGGBB); null
// when the system has no room for it.
TImagePtr NewImage(int width, int height, int bitsPerPixel, const std::vector<std::uint32_t>& palette);
// Writes a picture's pixels into an image of its size.
void StoreDibPixels(const TDib& dib, TWin32Image& image);
// The colour of a pixel, read from the image's own bits (RGB); clNone outside it.
TColor PixelAt(const TWin32Image& image, int x, int y);

// A memory DC with one bitmap selected, for the span of one drawing call. A
// bitmap can be selected into one DC at a time, so none is kept between calls.
class TMemoryDC {
 public:
  explicit TMemoryDC(HBITMAP bitmap);
  ~TMemoryDC();
  TMemoryDC(const TMemoryDC&) = delete;
  TMemoryDC& operator=(const TMemoryDC&) = delete;
  HDC Handle() const { return dc_; }

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

// A DC like the screen's, for measuring text without an image.
class TScreenCompatibleDC {
 public:
  TScreenCompatibleDC();
  ~TScreenCompatibleDC();
  TScreenCompatibleDC(const TScreenCompatibleDC&) = delete;
  TScreenCompatibleDC& operator=(const TScreenCompatibleDC&) = delete;
  HDC Handle() const { return dc_; }

 private:
  HDC dc_;
};

// A GDI object selected into a DC for one scope, deleted afterwards.
class TSelectedObject {
 public:
  TSelectedObject(HDC dc, HGDIOBJ object);
  ~TSelectedObject();
  TSelectedObject(const TSelectedObject&) = delete;
  TSelectedObject& operator=(const TSelectedObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ object_;
  HGDIOBJ previous_;
};

// Windows keeps one set of its raster faces ("MS Sans Serif"), drawn for the
// system's DPI: the 96-dpi bitmaps up to 108 dpi, the 120-dpi ones above. The
// program draws in its own pixels per inch; where those call for the 96-dpi
// set and the system's do not (192 dpi: 96 magnified twice), this adds that
// set for the process alone, for as long as it lives, so that the text is
// the 96-dpi text magnified. Where the files are missing the layout-scaling
// rule fits the layout to the larger text instead.
class TProgramRasterFaces {
 public:
  explicit TProgramRasterFaces(const TDeviceScale& scale, int screenDpi);
  ~TProgramRasterFaces();
  TProgramRasterFaces(const TProgramRasterFaces&) = delete;
  TProgramRasterFaces& operator=(const TProgramRasterFaces&) = delete;

 private:
  std::vector<std::string> added_;
};

// The font a TFontData describes; the caller deletes it.
HFONT CreateNativeFont(const TFontData& font);
TSize TextExtent(HDC dc, const std::string& text);
// Fills a rectangle of a DC with one colour (the DC brush, no brush object to free).
void FillSolidRect(HDC dc, const TRect& area, TColor rgb);

// Paint requests as the form sees them: fills and blits on the window's DC,
// each pixel magnified to a square of the scale's factor.
class TWin32PaintDevice : public TPaintDevice {
 public:
  TWin32PaintDevice(HDC dc, const TDeviceScale& scale);
  void FillRect(const TRect& area, TColor rgb) override;
  void DrawImage(int x, int y, TImageHandle image) override;

 private:
  HDC dc_;
  const TDeviceScale& scale_;
};
