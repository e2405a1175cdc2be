#include "Opening.h"

#include "Colour.h"

#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace art {

namespace {

struct Span { int top, bottom, left, right; };

// The opening row by row: 2 rows above the screen, 3 below, one column beside
// it on each side and the corner arcs.
constexpr std::array<Span, 9> kOpeningRows{{
    {51, 51, 57, 342},
    {52, 52, 55, 345},
    {53, 54, 53, 347},
    {55, 257, 52, 348},
    {258, 258, 53, 348},
    {259, 259, 53, 347},
    {260, 260, 55, 346},
    {261, 261, 56, 345},
    {262, 262, 58, 344},
}};

enum class Side { Right, Bottom, Left, Top };

// Interpolates between colour stops at the given positions, in steps of
// `step` pixels, so a long gradient uses only a handful of colours.
QRgb stepped(const std::vector<std::pair<int, QRgb>>& stops, int pos, int step) {
  pos = stops.front().first + (pos - stops.front().first) / step * step;
  if (pos <= stops.front().first) return stops.front().second;
  for (std::size_t i = 1; i < stops.size(); ++i) {
    const auto& [p0, c0] = stops[i - 1];
    const auto& [p1, c1] = stops[i];
    if (pos <= p1) return mix(c0, c1, double(pos - p0) / (p1 - p0));
  }
  return stops.back().second;
}

// Band k (0 next to the opening) of the top bevel at column x: four rows,
// darker toward the opening, greyish at the left end, pure red at the right.
std::optional<QRgb> topBevel(int k, int x) {
  // One row of bands per colour stop, band 0 first.
  static const std::array<std::array<QRgb, 4>, 4> rows{{
      {rgb(0x7C3434), rgb(0x883434), rgb(0x9B3434), rgb(0xA43434)},
      {rgb(0x762929), rgb(0x882929), rgb(0x992D2D), rgb(0xA32B2B)},
      {rgb(0x741C1C), rgb(0x831C1C), rgb(0x981818), rgb(0x981818)},
      {rgb(0x620202), rgb(0x7B0101), rgb(0x8C0101), rgb(0x930101)},
  }};
  if (k > 3) return std::nullopt;
  const std::vector<std::pair<int, QRgb>> stops{
      {52, rows[0][k]}, {150, rows[1][k]}, {250, rows[2][k]}, {348, rows[3][k]}};
  return stepped(stops, x, 16);
}

// Left bevel: two columns, the outer one lighter, a little redder downward.
std::optional<QRgb> leftBevel(int k, int y) {
  static const std::array<std::array<QRgb, 2>, 4> stops{{
      {rgb(0x7C3434), rgb(0x883434)},
      {rgb(0x762929), rgb(0x7C2C2C)},
      {rgb(0x732323), rgb(0x7B2323)},
      {rgb(0x6D1717), rgb(0x741414)},
  }};
  if (k > 1) return std::nullopt;
  const std::vector<std::pair<int, QRgb>> path{
      {53, stops[0][k]}, {120, stops[1][k]}, {190, stops[2][k]}, {259, stops[3][k]}};
  return stepped(path, y, 16);
}

// Right bevel: lit, four columns lightening toward the opening, then one
// column of panel red.
std::optional<QRgb> rightBevel(int k) {
  static const std::array<QRgb, 5> bands{rgb(0xC36C6C), rgb(0xBE6362), rgb(0xAD3434), rgb(0xA61C1C), rgb(0xA20B0B)};
  if (k > 4) return std::nullopt;
  return bands[std::size_t(k)];
}

// Bottom bevel: lit, four rows fading into the lower panel; a touch lighter
// toward the left end.
std::optional<QRgb> bottomBevel(int k, int x) {
  static const std::array<QRgb, 4> main{rgb(0xBE6362), rgb(0xB64C4C), rgb(0xA61C1C), rgb(0xA41414)};
  static const std::array<QRgb, 4> leftEnd{rgb(0xC36C6C), rgb(0xB95252), rgb(0xAB2C2C), rgb(0xA41414)};
  if (k > 3) return std::nullopt;
  return stepped({{52, leftEnd[k]}, {120, main[k]}}, x, 17);
}

std::optional<QRgb> bevelColour(Side side, int k, int x, int y) {
  switch (side) {
    case Side::Top: return topBevel(k, x);
    case Side::Left: return leftBevel(k, y);
    case Side::Right: return rightBevel(k);
    case Side::Bottom: return bottomBevel(k, x);
  }
  return std::nullopt;
}

struct Nearest { double distance; double angle; };  // angle in degrees, y down, 0 = right

// The nearest opening pixel within a few pixels of (x, y).
std::optional<Nearest> nearestOpening(int x, int y) {
  constexpr int kReach = 6;
  std::optional<Nearest> best;
  for (int dy = -kReach; dy <= kReach; ++dy)
    for (int dx = -kReach; dx <= kReach; ++dx) {
      if (!inOpening(x + dx, y + dy)) continue;
      const double d = std::hypot(dx, dy);
      if (!best || d < best->distance) best = Nearest{d, std::atan2(-dy, -dx) * 180.0 / std::numbers::pi};
    }
  return best;
}

// The bevel colour of a pixel beside the opening: the side the opening lies
// on decides the band; round the corners two sides blend half and half.
void paintBevelPixel(QImage& canvas, int x, int y, const Nearest& n) {
  const int k = int(std::lround(n.distance)) - 1;
  double a = n.angle < 0 ? n.angle + 360.0 : n.angle;  // 0 right, 90 bottom, 180 left, 270 top
  const int quadrant = int(a / 90.0) % 4;
  const double f = a / 90.0 - std::floor(a / 90.0);
  const Side first = Side(quadrant), second = Side((quadrant + 1) % 4);
  const QRgb existing = canvas.pixel(x, y);
  const auto c1 = bevelColour(first, k, x, y), c2 = bevelColour(second, k, x, y);
  if (!c1 && !c2) return;
  QRgb c;
  if (f < 0.4)
    c = c1.value_or(existing);
  else if (f > 0.6)
    c = c2.value_or(existing);
  else
    c = mix(c1.value_or(existing), c2.value_or(existing), 0.5);
  canvas.setPixel(x, y, c);
}

}  // namespace

bool inOpening(int x, int y) {
  for (const Span& s : kOpeningRows)
    if (y >= s.top && y <= s.bottom) return x >= s.left && x <= s.right;
  return false;
}

void paintOpening(QImage& canvas) {
  for (int y = 40; y <= 275; ++y)
    for (int x = 40; x <= 362; ++x) {
      if (inOpening(x, y)) {
        canvas.setPixel(x, y, kSilver);
      } else if (const auto n = nearestOpening(x, y)) {
        paintBevelPixel(canvas, x, y, *n);
      }
    }
}

}  // namespace art
