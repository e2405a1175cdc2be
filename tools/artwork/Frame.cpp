#include "Frame.h"

#include "Colour.h"
#include "Knobs.h"
#include "Layout.h"
#include "Lettering.h"
#include "MenuButton.h"
#include "Opening.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace art {

namespace {

void fillRect(QImage& canvas, const QRect& r, QRgb c) {
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) canvas.setPixel(x, y, c);
}

// Small deterministic generator, so the streaks come out the same each run.
class Lcg {
 public:
  explicit Lcg(std::uint32_t seed) : state_(seed) {}
  int next(int lo, int hi) {  // inclusive
    state_ = state_ * 1664525u + 1013904223u;
    return lo + int((state_ >> 16) % std::uint32_t(hi - lo + 1));
  }

 private:
  std::uint32_t state_;
};

// One sawtooth tooth: base on row baseY, `height` rows toward dir (+1 down,
// -1 up), apex a third of the way across so the teeth lean like a saw.
void paintTooth(QImage& canvas, int x0, int width, int height, int baseY, int dir, QRgb c) {
  const double apex = x0 + width / 3.0;
  for (int i = 0; i < height; ++i) {
    const double t = (i + 0.5) / height;
    const double left = x0 + (apex - x0) * t, right = x0 + width - (x0 + width - apex) * t;
    for (int x = x0; x < x0 + width; ++x)
      if (x + 0.5 >= left && x + 0.5 <= right) canvas.setPixel(x, baseY + dir * i, c);
  }
}

// Faint teeth hanging from the opening's bevel (rows 267..275).
void paintUpperStreaks(QImage& canvas) {
  Lcg rng(1981);
  for (int x = 54; x < 346;) {
    const int width = rng.next(6, 12);
    paintTooth(canvas, x, std::min(width, 346 - x), rng.next(3, 9), 267, +1, kStreakUpper);
    x += width + rng.next(1, 5);
  }
}

// Faint teeth rising from the panel's foot (rows 297..311); short under the
// Menu button so that its picture needs none of them.
void paintLowerStreaks(QImage& canvas) {
  Lcg rng(1234);
  for (int x = 15; x < 385;) {
    const int width = rng.next(7, 14);
    const bool underMenu = x + width > kMenuRect.left() - 2 && x < kMenuRect.right() + 2;
    const int height = underMenu ? rng.next(3, kPanelBottom - kMenuRect.bottom() - 1) : rng.next(5, 15);
    paintTooth(canvas, x, std::min(width, 385 - x), height, kPanelBottom, -1, kStreakLower);
    x += width + rng.next(2, 7);
  }
}

// The glint's strength along the top-left diagonal, by position a = (x+y)/2.
double glintAlong(double a) {
  if (a >= 5 && a <= 6) return 1.0;
  if (a >= 10 && a <= 12) return 1.0;
  if (a > 6 && a < 10) return 0.6;  // the thin join between the two highlights
  if (a >= 3.5 && a < 5) return 0.5;
  if (a > 12 && a <= 13) return 0.6;
  if (a > 13 && a <= 14) return 0.35;
  return 0.0;
}

}  // namespace

void paintBody(QImage& canvas) { fillRect(canvas, kFrameRect, kBody); }

void paintLowerPanel(QImage& canvas) {
  const int inner = kFrameRect.left() + kRimDepth, outer = kFrameRect.right() - kRimDepth;
  fillRect(canvas, QRect(QPoint(inner, kPanelTop), QPoint(outer, kPanelBottom)), kPanel);
  paintUpperStreaks(canvas);
  paintLowerStreaks(canvas);
  for (const QPoint& p : menuStreakPixels()) canvas.setPixel(p, kStreakLower);
}

// The bevelled rim: lit on the top and left, shaded on the right and bottom;
// where a lit and a shaded edge meet, the bands mitre along the diagonal.
void paintRim(QImage& canvas) {
  const QRect f = kFrameRect;
  for (int y = f.top(); y <= f.bottom(); ++y) {
    for (int x = f.left(); x <= f.right(); ++x) {
      const int lit = std::min(x - f.left(), y - f.top());
      const int shaded = std::min(f.right() - x, f.bottom() - y);
      if (lit >= kRimDepth && shaded >= kRimDepth) continue;
      QRgb c;
      if (shaded >= kRimDepth)
        c = kRimLit[std::size_t(lit)];
      else if (lit >= kRimDepth)
        c = kRimShaded[std::size_t(shaded)];
      else {
        const int side = shaded - lit;  // > 0: nearer the lit edge
        if (side >= 2)
          c = kRimLit[std::size_t(lit)];
        else if (side <= -2)
          c = kRimShaded[std::size_t(shaded)];
        else
          c = kRimMitre[std::size_t(1 - side)];
      }
      canvas.setPixel(x, y, c);
    }
  }
}

// A soft white highlight on the top-left corner's diagonal, fading through
// pale pinks into the rim.
void paintGlint(QImage& canvas) {
  static const QPoint pure[] = {{5, 5}, {6, 5}, {5, 6}, {6, 6}, {10, 10}, {11, 11}, {12, 12}};
  struct Level { double from; QRgb colour; };
  static const Level levels[] = {
      {0.6, rgb(0xF5D7D7)}, {0.45, rgb(0xF2C8C8)}, {0.3, rgb(0xE59B9B)}, {0.15, rgb(0xDA7575)}};
  static const double across[] = {1.0, 0.55, 0.25};
  for (int y = 3; y <= 16; ++y) {
    for (int x = 3; x <= 16; ++x) {
      const int off = std::abs(x - y);
      if (off > 2) continue;
      const double v = glintAlong((x + y) / 2.0) * across[off];
      for (const Level& l : levels)
        if (v >= l.from) {
          canvas.setPixel(x, y, l.colour);
          break;
        }
    }
  }
  for (const QPoint& p : pure) canvas.setPixel(p, kGlintWhite);
}

QImage drawFrameDesign() {
  QImage canvas(kWindowWidth, kWindowHeight, QImage::Format_RGB32);
  canvas.fill(kBlack);
  paintBody(canvas);
  paintLowerPanel(canvas);
  paintRim(canvas);
  paintGlint(canvas);
  paintOpening(canvas);
  paintTopLettering(canvas);
  paintKnobs(canvas);
  return canvas;
}

}  // namespace art
