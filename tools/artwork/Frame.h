#pragma once
// The frame design: one 401 x 328 canvas in window coordinates, black margin,
// silver screen, everything else red plastic.

#include <QImage>

namespace art {

// The whole window as the frame pictures show it (the screen area silver).
QImage drawFrameDesign();

// The steps of the design, in painting order.
void paintBody(QImage& canvas);
void paintLowerPanel(QImage& canvas);
void paintRim(QImage& canvas);
void paintGlint(QImage& canvas);

}  // namespace art
