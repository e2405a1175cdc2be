#pragma once
// The silver screen opening with curved corners, and the inner bevel that
// sinks it into the frame.

#include <QImage>

namespace art {

// Whether window pixel (x, y) belongs to the silver opening, which contains
// the whole drawing screen.
bool inOpening(int x, int y);

void paintOpening(QImage& canvas);

}  // namespace art
