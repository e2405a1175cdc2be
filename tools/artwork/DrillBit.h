#pragma once
// Tutorial #1: a line drawing of a twist drill bit on the screen's silver.

#include "BmpWriter.h"

namespace art {

// 295 x 207, 4 bits per pixel: index 4 silver ground, 0 the lines, 1..3 a
// few very dark greys where the lines' edges are smoothed.
PalettePicture drawDrillBit();

}  // namespace art
