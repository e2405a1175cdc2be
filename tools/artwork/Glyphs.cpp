/*
 * Turns font characters into grids of pixel coverage by two routes. Large outlines are taken from
 * a font, fitted to a target box and filled with antialiasing; small text goes straight through
 * the font engine. Both paint white on a transparent canvas, whose alpha alone becomes the
 * coverage.
 */
#include "Glyphs.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <stdexcept>

namespace art {

namespace {

constexpr int kOutlinePixelSize = 400;

Coverage alphaOf(const QImage& image) {
  Coverage c(image.width(), image.height());
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      c.value[std::size_t(y) * c.width + x] = float(qAlpha(image.pixel(x, y)) / 255.0);
  return c;
}

QImage transparentCanvas(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

}  // namespace

QFont requireFont(const QString& family, QFont::Weight weight) {
  QFont font(family);
  font.setWeight(weight);
  font.setStyleStrategy(QFont::NoFontMerging);
  const QFontInfo info(font);
  // Qt quietly substitutes another font for a missing family, so the resolved name is compared
  // with the requested one.
  if (info.family().compare(family, Qt::CaseInsensitive) != 0)
    throw std::runtime_error("font family not installed: " + family.toStdString() + " (got " +
                             info.family().toStdString() + ")");
  return font;
}

QPainterPath glyphOutline(const QFont& font, QChar c) {
  QFont big(font);
  big.setPixelSize(kOutlinePixelSize);
  QPainterPath path;
  path.addText(0, 0, big, QString(c));
  return path;
}

QPainterPath fitInto(const QPainterPath& path, const QRectF& target) {
  const QRectF ink = path.boundingRect();
  QTransform t;
  // Points pass through these calls in reverse: ink corner to the origin, scale, then move to the
  // target. The ink box needs a non-zero width and height, since both are divisors.
  t.translate(target.left(), target.top());
  t.scale(target.width() / ink.width(), target.height() / ink.height());
  t.translate(-ink.left(), -ink.top());
  return t.map(path);
}

Coverage rasterise(const QPainterPath& path, int width, int height, double grow) {
  QImage image = transparentCanvas(width, height);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.fillPath(path, Qt::white);
  // The pen straddles the outline, so a grow of 1 adds half a pixel on each side.
  if (grow > 0.0) painter.strokePath(path, QPen(Qt::white, grow, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.end();
  return alphaOf(image);
}

Coverage rasteriseText(const QFont& font, const QString& text, int width, int height, QPointF baseline) {
  QImage image = transparentCanvas(width, height);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(baseline, text);
  painter.end();
  return alphaOf(image);
}

}  // namespace art
