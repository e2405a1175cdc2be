#pragma once
// The application icon: a 32 x 32, 16-colour picture of the toy.

#include "BmpWriter.h"

#include <QByteArray>

namespace art {

// The icon's picture; index 0 marks the transparent corners.
PalettePicture drawIconPicture();

// A Windows .ico file holding the one 4-bit image with its AND mask.
QByteArray encodeIcon(const PalettePicture& picture);

}  // namespace art
