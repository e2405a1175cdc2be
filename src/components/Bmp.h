// Reading Windows BMP files: the picture format of the layout's image blocks.
#pragma once

#include <cstdint>
#include <span>

#include "WidgetSet.h"

// The largest picture the library makes, decoded or drawn: larger than any
// picture of a window, and bounding what damaged data may ask for.
constexpr int kMaxPictureSide = 16384;
constexpr std::int64_t kMaxPicturePixels = 16 * 1024 * 1024;
constexpr bool FitsPictureLimits(std::int64_t width, std::int64_t height) {
  return width <= kMaxPictureSide && height <= kMaxPictureSide && width * height <= kMaxPicturePixels;
}

// Decodes an uncompressed BMP (1, 4, 8, 24 or 32 bits per pixel, bottom-up or
// top-down). The palette is always extended to the full 2^bits entries (black)
// so that every stored index names a colour. Throws EInvalidGraphic when the
// bytes are not such a file, any size in it runs past the data, or the pixels
// would begin inside the headers or the palette.
TDib ReadBmp(std::span<const std::uint8_t> file);

// What ReadBmp would give the picture, after every check ReadBmp makes, but
// without decoding a pixel: a file that passes decodes without failing.
struct TBmpInfo {
  int Width = 0;
  int Height = 0;
  int BitsPerPixel = 0;
};
TBmpInfo CheckBmp(std::span<const std::uint8_t> file);
