#include "Knobs.h"

#include "Colour.h"

#include <array>
#include <cmath>
#include <numbers>

namespace art {

namespace {

struct Knob { double cx, cy; };
constexpr Knob kLeftKnob{37.5, 289.0};
constexpr Knob kRightKnob{361.5, 289.0};
// Half-axes: 48 pixels across (14..61), 47 high (266..312).
constexpr double kRadiusX = 24.2, kRadiusY = 23.5;
constexpr double kMeanRadius = (kRadiusX + kRadiusY) / 2;
constexpr double kShadowLength = 7.0;

// Where a pixel lies relative to the knob's edge.
struct Polar {
  double edge;   // pixels inside the edge (negative outside)
  double light;  // cos of the angle from the lower right: 1 there, -1 at the upper left
  double angle;  // degrees, y down, 0 = right, 90 = bottom
};

Polar polar(const Knob& k, int x, int y) {
  const double dx = x - k.cx, dy = y - k.cy;
  const double rho = std::hypot(dx / kRadiusX, dy / kRadiusY);
  const double angle = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
  return {(1.0 - rho) * kMeanRadius, std::cos((angle - 45.0) * std::numbers::pi / 180.0), angle};
}

// The grey crescent: lighter toward its upper-right and lower-left ends.
QRgb crescentColour(double angle, bool innermost) {
  static const std::array<QRgb, 4> ramp{rgb(0xCCCCCC), rgb(0xD8D8D8), rgb(0xE9E9E9), kKnobFace};
  const double fromLowerRight = std::abs(angle - 45.0);
  int level = fromLowerRight < 22 ? 0 : fromLowerRight < 62 ? 1 : 2;
  if (innermost) ++level;
  return ramp[std::size_t(level)];
}

// The soft upper-left edge: pale pinks between the white face and the red body.
QRgb edgePink(double edge) {
  if (edge < 0.6) return rgb(0xC47C79);
  if (edge < 1.2) return rgb(0xC88A85);
  return rgb(0xD19B98);
}

QRgb shadowColour(double outside, double length) {
  static const std::array<QRgb, 9> ramp{rgb(0x540101), rgb(0x5C0101), rgb(0x620202),
                                        rgb(0x6C0909), rgb(0x7B0A0A), rgb(0x830909),
                                        rgb(0x8C0A0A), rgb(0x950A0A), rgb(0x9C0A0A)};
  const int i = int(outside / length * ramp.size());
  return ramp[std::size_t(std::min<int>(i, int(ramp.size()) - 1))];
}

void paintDiscPixel(QImage& canvas, int x, int y, const Polar& p) {
  const double crescentWidth = 2.0 + 2.0 * p.light;  // 2 at the ends, 4 at the lower right
  if (p.light > 0.0 && p.edge < crescentWidth)
    canvas.setPixel(x, y, crescentColour(p.angle, p.edge >= crescentWidth - 1.0));
  else if (p.light <= 0.0 && p.edge < 1.8)
    canvas.setPixel(x, y, edgePink(p.edge));
  else
    canvas.setPixel(x, y, kKnobFace);
}

// The drop shadow darkens whatever lies beside the lower-right half; on the
// shaded rim, which is darker still, it simply disappears.
void paintShadowPixel(QImage& canvas, int x, int y, const Polar& p) {
  const double length = kShadowLength * p.light - 0.5;  // none toward the shadow's two ends
  if (length <= 0.0 || -p.edge >= length) return;
  canvas.setPixel(x, y, darker(canvas.pixel(x, y), shadowColour(-p.edge, length)));
}

void paintKnob(QImage& canvas, const Knob& k) {
  const int margin = int(kShadowLength) + 2;
  for (int y = int(k.cy - kRadiusY) - margin; y <= int(k.cy + kRadiusY) + margin; ++y)
    for (int x = int(k.cx - kRadiusX) - margin; x <= int(k.cx + kRadiusX) + margin; ++x) {
      if (!canvas.valid(x, y)) continue;
      const Polar p = polar(k, x, y);
      if (p.edge > 0.0)
        paintDiscPixel(canvas, x, y, p);
      else
        paintShadowPixel(canvas, x, y, p);
    }
}

}  // namespace

void paintKnobs(QImage& canvas) {
  paintKnob(canvas, kLeftKnob);
  paintKnob(canvas, kRightKnob);
}

}  // namespace art
