#pragma once
// Pictures for a person to look at while working on the artwork.

#include "BmpWriter.h"

#include <QImage>
#include <QString>
#include <vector>

namespace art {

// A palette picture as an ordinary image.
QImage toImage(const IndexedImage& image, const std::vector<QRgb>& table);

// The five frame pictures (ImgTop, ImgLeft, ImgBottom, ImgRight, ImgMenu) on
// black at their window places, with a silver screen, as the window shows
// them; scaled up by `scale`.
QImage composeWindow(const std::vector<QImage>& framePictures, int scale);

// Saves `path` (the window), and beside it "-tutorials" and "-icon" sheets
// (the icons side by side, each scaled by 8).
void writePreviews(const QString& path, const std::vector<QImage>& framePictures,
                   const std::vector<QImage>& tutorials, const std::vector<QImage>& icons);

}  // namespace art
