#pragma once
// Tutorial #2: a posterised grey-tone "photograph" of a person in a room full
// of shelves and equipment.

#include "BmpWriter.h"

namespace art {

// 295 x 207, 4 bits per pixel: three main greys (index 14 light, 7 middle,
// 0 dark) with scattered white and faintly tinted pixels.
PalettePicture drawRoomScene();

}  // namespace art
