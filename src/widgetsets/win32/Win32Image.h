// Images of the Win32 widget set: a GDI DIB section behind each image handle,
// and the memory device context that GDI drawing on it needs.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX  // std::min and std::max, not the macros
#endif
#include <windows.h>

#include <cstdint>
#include <vector>

#include "components/WidgetSet.h"

struct TWin32Image {
  HBITMAP Bitmap = nullptr;
  int Width = 0;
  int Height = 0;
  int BitsPerPixel = 32;  // 32 for images that are drawn on; 1, 4 or 8 for loaded palette pictures
  void* Bits = nullptr;   // the DIB section's pixels, rows top-down
  std::vector<std::uint32_t> Palette;  // 0x00RRGGBB, for palette pictures
};

inline TWin32Image& Win32Image(TImageHandle handle) { return *reinterpret_cast<TWin32Image*>(handle); }
inline TImageHandle ImageHandle(TWin32Image* image) { return reinterpret_cast<TImageHandle>(image); }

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
