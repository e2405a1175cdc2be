#include "RoomScene.h"

#include "Colour.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace art {

namespace {

constexpr int kWidth = 295, kHeight = 207;

std::vector<QRgb> table() {
  return {rgb(0x525352), rgb(0x837778), rgb(0x75817D), rgb(0x8B8779), rgb(0x65778A), rgb(0x8C7E86),
          rgb(0x798A8E), rgb(0xA4A4A4), rgb(0xC5B5B6), rgb(0xB3C3BC), rgb(0xCFC8B5), rgb(0xAEBBC6),
          rgb(0xCFBBC6), rgb(0xB9C7C7), rgb(0xC2C2C2), rgb(0xFFFFFF)};
}

constexpr std::uint8_t kDark = 0, kMiddle = 7, kLight = 14, kGlare = 15;
constexpr std::array<std::uint8_t, 6> kDarkTints{1, 2, 3, 4, 5, 6};
constexpr std::array<std::uint8_t, 6> kLightTints{8, 9, 10, 11, 12, 13};

// Shares of the picture, darkest first: dark, tints between dark and middle,
// middle, tints between middle and light, light, glare.
constexpr std::array<double, 6> kShares{0.160, 0.004, 0.230, 0.005, 0.597, 0.004};

std::uint32_t hash(int x, int y) {
  std::uint32_t h = std::uint32_t(x) * 73856093u ^ std::uint32_t(y) * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  return h ^ (h >> 15);
}

QColor grey(double v) { return QColor::fromRgbF(float(v), float(v), float(v)); }

// Deterministic pseudo-random numbers for the objects on the shelves.
class Dice {
 public:
  explicit Dice(std::uint32_t seed) : s_(seed) {}
  int roll(int lo, int hi) {
    s_ = s_ * 1103515245u + 12345u;
    return lo + int((s_ >> 16) % std::uint32_t(hi - lo + 1));
  }

 private:
  std::uint32_t s_;
};

void paintWallAndFloor(QPainter& p) {
  QLinearGradient wall(0, 0, kWidth, 0);
  wall.setColorAt(0, grey(0.84));
  wall.setColorAt(1, grey(0.8));
  p.fillRect(0, 0, kWidth, 172, wall);
  p.fillRect(0, 0, kWidth, 7, grey(0.52));  // ceiling in shadow
  // A bright window on the left wall, with its frame.
  p.fillRect(6, 18, 44, 62, grey(0.97));
  p.setPen(QPen(grey(0.5), 2));
  p.drawRect(6, 18, 44, 62);
  p.drawLine(28, 18, 28, 80);
  p.drawLine(6, 49, 50, 49);
  // Skirting board, then the floor with its boards running away.
  p.fillRect(0, 168, kWidth, 5, grey(0.2));
  QLinearGradient floor(0, 173, 0, kHeight);
  floor.setColorAt(0, grey(0.55));
  floor.setColorAt(1, grey(0.7));
  p.fillRect(0, 173, kWidth, kHeight - 173, floor);
  p.setPen(QPen(grey(0.42), 1));
  for (int x = -200; x < kWidth + 200; x += 40) p.drawLine(QPointF(x * 0.35 + 95, 173), QPointF(x, kHeight));
}

// Books and boxes standing on one shelf board, from x0 to x1.
void paintShelfContents(QPainter& p, Dice& dice, int x0, int x1, int boardY, int maxHeight) {
  static const double tones[] = {0.25, 0.5, 0.62, 0.68, 0.88, 0.4};
  for (int x = x0 + 2; x < x1 - 3;) {
    const int w = std::min(dice.roll(3, 14), x1 - 2 - x);
    const int h = dice.roll(maxHeight / 2, maxHeight);
    const double tone = tones[dice.roll(0, 5)];
    p.fillRect(x, boardY - h, w, h, grey(tone));
    p.setPen(QPen(grey(tone * 0.55), 1));
    p.drawLine(x + w - 1, boardY - h, x + w - 1, boardY - 1);  // the shaded side
    if (w > 8) p.fillRect(x + 2, boardY - h + 3, w - 4, 3, grey(std::min(1.0, tone + 0.25)));  // a label
    x += w + (dice.roll(0, 3) == 0 ? dice.roll(2, 6) : 0);
  }
}

void paintShelving(QPainter& p) {
  Dice dice(7);
  const int left = 100, right = 200;
  const int boards[] = {22, 58, 94, 130, 166};
  for (std::size_t i = 1; i < std::size(boards); ++i)
    paintShelfContents(p, dice, left, right, boards[i], boards[i] - boards[i - 1] - 4);
  for (int y : boards) {
    p.fillRect(left, y, right - left, 3, grey(0.22));
    p.fillRect(left, y + 3, right - left, 2, grey(0.5));  // shadow under the board
  }
  for (int x : {left - 4, 148, right}) p.fillRect(x, 16, 4, 156, grey(0.2));
}

// Instruments on a wall shelf and a bench on the right.
void paintEquipment(QPainter& p) {
  Dice dice(11);
  p.fillRect(208, 60, 84, 3, grey(0.22));  // wall shelf
  p.fillRect(208, 63, 84, 2, grey(0.5));
  for (int x = 212; x < 286;) {
    const int w = dice.roll(14, 24), h = dice.roll(18, 30);
    p.fillRect(x, 60 - h, w, h, grey(0.6));
    p.setPen(QPen(grey(0.25), 1));
    p.drawRect(x, 60 - h, w - 1, h - 1);
    p.fillRect(x + 3, 60 - h + 3, w / 2, h / 3, grey(0.3));  // a display
    p.setBrush(grey(0.9));
    p.drawEllipse(QPointF(x + w - 5, 60 - h / 3.0), 2.2, 2.2);  // a dial
    p.setBrush(Qt::NoBrush);
    x += w + 4;
  }
  // The bench, with an instrument case and a lamp on it.
  p.fillRect(206, 122, 88, 6, grey(0.3));
  p.fillRect(210, 128, 5, 42, grey(0.25));
  p.fillRect(284, 128, 5, 42, grey(0.25));
  p.fillRect(222, 94, 40, 28, grey(0.58));
  p.setPen(QPen(grey(0.2), 1));
  p.drawRect(222, 94, 39, 27);
  p.fillRect(226, 98, 20, 15, grey(0.28));
  p.setPen(QPen(grey(0.75), 1));
  p.drawLine(228, 108, 232, 102);
  p.drawLine(232, 102, 237, 110);
  p.drawLine(237, 110, 243, 103);
  p.setPen(QPen(grey(0.2), 2));
  p.drawLine(276, 122, 272, 96);
  p.drawLine(272, 96, 284, 84);
  p.setBrush(grey(0.35));
  p.drawPolygon(QPolygonF({QPointF(280, 80), QPointF(292, 84), QPointF(286, 96)}));
  p.setBrush(Qt::NoBrush);
  p.fillRect(206, 150, 88, 18, grey(0.45));  // boxes under the bench
}

// A person standing at the left, looking toward the shelves.
void paintPerson(QPainter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(grey(0.35));
  p.drawEllipse(QRectF(28, 170, 66, 8));  // shadow on the floor
  p.setBrush(grey(0.18));                 // trousers
  p.drawPolygon(QPolygonF({QPointF(44, 116), QPointF(74, 116), QPointF(76, 168), QPointF(64, 168),
                           QPointF(59, 128), QPointF(55, 168), QPointF(42, 168)}));
  p.setBrush(grey(0.1));  // shoes
  p.drawRoundedRect(QRectF(38, 166, 18, 6), 2, 2);
  p.drawRoundedRect(QRectF(62, 166, 19, 6), 2, 2);
  p.setBrush(grey(0.52));  // shirt
  QPainterPath shirt;
  shirt.moveTo(44, 120);
  shirt.lineTo(40, 76);
  shirt.quadTo(58, 64, 77, 76);
  shirt.lineTo(75, 120);
  shirt.closeSubpath();
  p.drawPath(shirt);
  p.setBrush(grey(0.42));  // shading down the shirt's far side
  p.drawPolygon(QPolygonF({QPointF(68, 74), QPointF(77, 76), QPointF(75, 120), QPointF(67, 120)}));
  p.setPen(QPen(grey(0.5), 8, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(42, 80), QPointF(37, 114));   // hanging arm
  p.drawLine(QPointF(74, 80), QPointF(86, 100));   // arm reaching toward the shelf
  p.drawLine(QPointF(86, 100), QPointF(101, 92));
  p.setPen(Qt::NoPen);
  p.setBrush(grey(0.6));  // hands, neck and face
  p.drawEllipse(QPointF(37, 117), 3.5, 4);
  p.drawEllipse(QPointF(103, 91), 3.5, 3.5);
  p.drawRect(QRectF(54, 62, 9, 8));
  p.drawEllipse(QRectF(48, 40, 21, 25));
  p.setBrush(grey(0.15));  // hair
  QPainterPath hair;
  hair.moveTo(47, 54);
  hair.cubicTo(44, 34, 72, 32, 70, 52);
  hair.quadTo(64, 44, 47, 54);
  p.drawPath(hair);
  p.setBrush(grey(0.5));
  p.drawEllipse(QPointF(66, 53), 1.5, 2);  // the eye toward us
}

// Lens fall-off and film grain, so the posterised result reads as a photo.
std::vector<double> developed(const QImage& scene) {
  std::vector<double> v(std::size_t(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      double sum = 0;  // 3 x 3 blur softens the drawn edges a little
      int n = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (scene.valid(x + dx, y + dy)) sum += qGray(scene.pixel(x + dx, y + dy)) / 255.0, ++n;
      const double cx = (x - kWidth / 2.0) / kWidth, cy = (y - kHeight / 2.0) / kHeight;
      const double vignette = 1.0 - 0.35 * (cx * cx + cy * cy);
      const double grain = (int(hash(x, y) % 1000) - 500) / 500.0 * 0.012;
      v[std::size_t(y) * kWidth + x] = sum / n * vignette + grain;
    }
  return v;
}

// 4 x 4 ordered dither, a slight one.
double bayer(int x, int y) {
  static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  return (m[y % 4][x % 4] + 0.5) / 16.0 - 0.5;
}

// Posterises by rank, so each grey gets its share of the picture.
IndexedImage posterise(const std::vector<double>& tone) {
  std::vector<double> dithered(tone.size());
  for (std::size_t i = 0; i < tone.size(); ++i)
    dithered[i] = tone[i] + bayer(int(i % kWidth), int(i / kWidth)) * 0.04;
  std::vector<double> sorted = dithered;
  std::sort(sorted.begin(), sorted.end());
  std::array<double, 6> limits{};
  double cumulative = 0;
  for (std::size_t k = 0; k < kShares.size(); ++k) {
    cumulative += kShares[k];
    limits[k] = sorted[std::min(sorted.size() - 1, std::size_t(cumulative * double(sorted.size())))];
  }
  IndexedImage out(kWidth, kHeight);
  for (std::size_t i = 0; i < dithered.size(); ++i) {
    const int x = int(i % kWidth), y = int(i / kWidth);
    const double v = dithered[i];
    const std::uint32_t h = hash(y, x);
    std::uint8_t index;
    if (v < limits[0]) index = kDark;
    else if (v < limits[1]) index = kDarkTints[h % kDarkTints.size()];
    else if (v < limits[2]) index = kMiddle;
    else if (v < limits[3]) index = kLightTints[h % kLightTints.size()];
    else if (v < limits[4]) index = kLight;
    else index = kGlare;
    out.at(x, y) = index;
  }
  return out;
}

}  // namespace

PalettePicture drawRoomScene() {
  QImage scene(kWidth, kHeight, QImage::Format_RGB32);
  QPainter p(&scene);
  p.setRenderHint(QPainter::Antialiasing, true);
  paintWallAndFloor(p);
  paintShelving(p);
  paintEquipment(p);
  paintPerson(p);
  p.end();
  return {posterise(developed(scene)), table()};
}

}  // namespace art
