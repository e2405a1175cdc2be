// Reading Windows BMP files: the picture format of the layout's image blocks.
#pragma once

#include <cstdint>
#include <span>

#include "WidgetSet.h"

// Decodes an uncompressed BMP (1, 4, 8, 24 or 32 bits per pixel, bottom-up or
// top-down). The palette is always extended to the full 2^bits entries (black)
// so that every stored index names a colour. Throws EInvalidGraphic when the
// bytes are not such a file or any size in it runs past the data.
TDib ReadBmp(std::span<const std::uint8_t> file);
