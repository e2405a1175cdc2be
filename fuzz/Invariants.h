// Checks shared by the fuzz targets: what a decoded picture promises to the
// widget sets that turn it into a native image. A broken promise aborts, so
// libFuzzer reports it as a crash.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "components/WidgetSet.h"

inline void FuzzCheck(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "broken invariant: %s\n", what);
    std::abort();
  }
}

inline void CheckDib(const TDib& dib) {
  FuzzCheck(dib.Width > 0 && dib.Height > 0, "a decoded picture has a positive size");
  FuzzCheck(dib.Pixels.size() == static_cast<std::size_t>(dib.Width) * dib.Height,
            "a decoded picture has Width * Height pixels");
  if (dib.BitsPerPixel <= 8) {
    FuzzCheck(dib.BitsPerPixel == 1 || dib.BitsPerPixel == 4 || dib.BitsPerPixel == 8, "a known palette depth");
    FuzzCheck(dib.Palette.size() == (std::size_t{1} << dib.BitsPerPixel), "the palette has every entry");
    for (std::uint32_t index : dib.Pixels) FuzzCheck(index < dib.Palette.size(), "every index names a colour");
    for (std::uint32_t colour : dib.Palette) FuzzCheck(colour <= 0xFFFFFF, "palette colours are 0x00RRGGBB");
  } else {
    FuzzCheck(dib.BitsPerPixel == 24 || dib.BitsPerPixel == 32, "a known true-colour depth");
    FuzzCheck(dib.Palette.empty(), "true colour has no palette");
    for (std::uint32_t colour : dib.Pixels) FuzzCheck(colour <= 0xFFFFFF, "pixels are 0x00RRGGBB");
  }
}
