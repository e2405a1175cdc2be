#include "MenuButton.h"

#include "Colour.h"
#include "Layout.h"
#include "Lettering.h"

namespace art {

namespace {

// Each letter fills its own box (button coordinates, inclusive).
struct LetterBox { QChar letter; QRect box; };
const LetterBox kLetters[] = {
    {'M', QRect(QPoint(2, 2), QPoint(20, 20))},
    {'e', QRect(QPoint(23, 8), QPoint(33, 19))},
    {'n', QRect(QPoint(37, 8), QPoint(46, 19))},
    {'u', QRect(QPoint(49, 8), QPoint(58, 19))},
};
constexpr double kGrow = 0.45;  // brings the regular face to 2-pixel strokes

QPainterPath menuWord() {
  QFont font = handLetteredFont();
  font.setWeight(QFont::Normal);
  QPainterPath word;
  for (const LetterBox& l : kLetters) {
    const QRectF target = QRectF(l.box.left(), l.box.top(), l.box.width(), l.box.height())
                              .adjusted(kGrow / 2, kGrow / 2, -kGrow / 2, -kGrow / 2);
    word.addPath(fitInto(glyphOutline(font, l.letter), target));
  }
  return word;
}

}  // namespace

const std::vector<QPoint>& menuStreakPixels() {
  // Descends to the right behind the "u": inside the button (56, 8), (59..60, 8),
  // (59..60, 9) and (60, 10) stay visible, then it runs on across the panel.
  struct Run { int row, from, to; };
  static const Run runs[] = {{8, 56, 62}, {9, 59, 64}, {10, 60, 66}, {11, 65, 68}};
  static const std::vector<QPoint> pixels = [] {
    std::vector<QPoint> p;
    for (const Run& r : runs)
      for (int x = r.from; x <= r.to; ++x) p.push_back(kMenuRect.topLeft() + QPoint(x, r.row));
    return p;
  }();
  return pixels;
}

QImage drawMenuButton(const QImage& design) {
  QImage button = design.copy(kMenuRect);
  paintHardEdged(button, rasterise(menuWord(), button.width(), button.height(), kGrow), QPoint(0, 0), kLettering);
  return button;
}

}  // namespace art
