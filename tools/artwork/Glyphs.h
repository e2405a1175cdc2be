#pragma once
// Letter shapes from installed fonts, turned into pixel coverage. Fonts are
// found by family name through the system's font configuration; the pictures
// need them only when they are regenerated.

#include <QFont>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <vector>

namespace art {

// Coverage of each pixel in [0, 1], rows top-down.
struct Coverage {
  int width = 0;
  int height = 0;
  std::vector<float> value;

  Coverage(int w, int h) : width(w), height(h), value(std::size_t(w) * h, 0.0f) {}
  float at(int x, int y) const {
    return x < 0 || y < 0 || x >= width || y >= height ? 0.0f : value[std::size_t(y) * width + x];
  }
};

// The named family at the given weight; throws when the system lacks it
// rather than drawing with some substitute.
QFont requireFont(const QString& family, QFont::Weight weight);

// Outline of one character, baseline at y = 0, drawn at a large size so that
// scaling it down loses nothing.
QPainterPath glyphOutline(const QFont& font, QChar c);

// Maps a path so that its ink box fills `target` exactly.
QPainterPath fitInto(const QPainterPath& path, const QRectF& target);

// Area coverage of a filled path; `grow` > 0 also strokes the outline with a
// pen of that width, thickening every stroke by that much.
Coverage rasterise(const QPainterPath& path, int width, int height, double grow = 0.0);

// Text drawn by the font engine with hinting, for the small smoothed capitals.
Coverage rasteriseText(const QFont& font, const QString& text, int width, int height, QPointF baseline);

}  // namespace art
