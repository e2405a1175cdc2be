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

// The font a TFontData describes; the caller deletes it.
HFONT CreateNativeFont(const TFontData& font);
TSize TextExtent(HDC dc, const std::string& text);
// Fills a rectangle of a DC with one colour (the DC brush, no brush object to free).
void FillSolidRect(HDC dc, const TRect& area, TColor rgb);

// Paint requests as the form sees them: fills and blits on the window's DC.
class TWin32PaintDevice : public TPaintDevice {
 public:
  explicit TWin32PaintDevice(HDC dc) : dc_(dc) {}
  void FillRect(const TRect& area, TColor rgb) override;
  void DrawImage(int x, int y, TImageHandle image) override;

 private:
  HDC dc_;
};
