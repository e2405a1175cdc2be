#pragma once
// The application icon: a 32 x 32, 16-colour picture of the toy, and the
// same toy drawn again at the desktop's small sizes.

#include "BmpWriter.h"

#include <QByteArray>
#include <vector>

namespace art {

// The icon's picture; index 0 marks the transparent corners.
PalettePicture drawIconPicture();

// The small sizes drawn on their own (16, 20, 22, 24), in the icon's colours.
const std::vector<int>& smallIconSizes();
PalettePicture drawSmallIconPicture(int size);

// A Windows .ico file holding the one 4-bit image with its AND mask.
QByteArray encodeIcon(const PalettePicture& picture);

}  // namespace art
