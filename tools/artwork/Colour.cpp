/*
 * Blends and compares colours channel by channel; input alpha plays no part, and mix returns an
 * opaque colour.
 */
#include "Colour.h"

#include <algorithm>
#include <cmath>

namespace art {

QRgb mix(QRgb a, QRgb b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  auto channel = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
  return qRgb(channel(qRed(a), qRed(b)), channel(qGreen(a), qGreen(b)), channel(qBlue(a), qBlue(b)));
}

// The weights sum to 1000, so results run from 0 to 255000 without any division.
int luma(QRgb c) { return 299 * qRed(c) + 587 * qGreen(c) + 114 * qBlue(c); }

QRgb darker(QRgb a, QRgb b) { return luma(a) <= luma(b) ? a : b; }

int distance2(QRgb a, QRgb b) {
  const int dr = qRed(a) - qRed(b), dg = qGreen(a) - qGreen(b), db = qBlue(a) - qBlue(b);
  return dr * dr + dg * dg + db * db;
}

}  // namespace art
