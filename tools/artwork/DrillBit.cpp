#include "DrillBit.h"

#include "Colour.h"

#include <QPainter>
#include <QPainterPath>

namespace art {

namespace {

constexpr int kWidth = 295, kHeight = 207;
constexpr std::uint8_t kGround = 4;

// Line centres sit on pixel centres (x.5) so that 3-pixel lines come out
// crisp, with only a few smoothed pixels on the slopes and curves.
constexpr double kLeft = 131.5, kRight = 157.5;    // outline 130..158, centred on 144
constexpr double kTip = 42.5, kShoulder = 50.5;    // bevelled point, top row 41
constexpr double kFlutesEnd = 121.5, kEnd = 167.5;  // flat end, bottom row 168
constexpr double kLine = 3.0, kFluteLine = 4.0;

std::vector<QRgb> table() {
  std::vector<QRgb> t{rgb(0x030303), rgb(0x151515), rgb(0x232323), rgb(0x303030), kSilver};
  t.resize(16, kWhite);
  return t;
}

QPainterPath outline() {
  QPainterPath p;
  p.moveTo(kLeft, kEnd);
  p.lineTo(kLeft, kShoulder);
  p.lineTo(141.5, kTip);  // the point's two bevels and its short chisel edge
  p.lineTo(147.5, kTip);
  p.lineTo(kRight, kShoulder);
  p.lineTo(kRight, kEnd);
  p.closeSubpath();  // the flat end
  return p;
}

// The flutes: gently S-curved strokes rising to the right across the fluted
// part, then the curve where the flutes run out into the shank.
QPainterPath flutes() {
  QPainterPath p;
  for (double y = 66; y <= 114; y += 16) {
    p.moveTo(kLeft, y + 7);
    p.cubicTo(kLeft + 9, y + 6, kRight - 11, y - 5, kRight, y - 9);
  }
  p.moveTo(kLeft, kFlutesEnd + 2);
  p.quadTo(144.5, kFlutesEnd - 4, kRight, kFlutesEnd + 2);
  return p;
}

// Line darkness, by coverage of the pixel.
std::uint8_t indexFor(int coverage) {
  if (coverage >= 205) return 0;
  if (coverage >= 180) return 1;
  if (coverage >= 155) return 2;
  if (coverage >= 128) return 3;
  return kGround;
}

}  // namespace

PalettePicture drawDrillBit() {
  QImage ink(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  ink.fill(Qt::transparent);
  QPainter painter(&ink);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(QPen(Qt::black, kLine, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  painter.drawPath(outline());
  painter.setPen(QPen(Qt::black, kFluteLine, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
  painter.drawPath(flutes());
  painter.end();

  PalettePicture picture{IndexedImage(kWidth, kHeight, kGround), table()};
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) picture.image.at(x, y) = indexFor(qAlpha(ink.pixel(x, y)));
  return picture;
}

}  // namespace art
