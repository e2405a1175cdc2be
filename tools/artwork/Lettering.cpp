#include "Lettering.h"

#include "Colour.h"

#include <QFontMetricsF>
#include <cmath>
#include <stdexcept>

namespace art {

namespace {

const QRect kMagicBox{QPoint(76, 28), QPoint(115, 35)};
const QRect kNameBox{QPoint(128, 21), QPoint(268, 41)};
const QRect kScreenBox{QPoint(280, 28), QPoint(326, 35)};
constexpr int kShadowRow = 36;
constexpr double kNameGrow = 0.0;     // thickens the face's strokes to 3 pixels
constexpr double kNameStretch = 1.25;  // the face is narrower than the space for the name
constexpr float kInkThreshold = 0.5f;

QFont smallCapitalsFont() { return requireFont("DejaVu Sans", QFont::Bold); }

// Smoothed letters are painted in thirds of coverage; less than half a third
// leaves the background.
constexpr float kVisibleCoverage = 1.0f / 6.0f;

// Ink rows and columns of a coverage (the pixels that will show).
QRect inkBox(const Coverage& c, float floor = kVisibleCoverage) {
  QRect box;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x)
      if (c.at(x, y) >= floor) box |= QRect(x, y, 1, 1);
  return box;
}

// Renders a word of small capitals with the font engine's hinting, choosing
// the letter spacing that makes its ink exactly as wide as `box`; returns the
// coverage and where its ink box starts.
Coverage smallCapitals(const QString& text, const QRect& box, QPoint& inkOrigin) {
  QFont font = smallCapitalsFont();
  font.setPixelSize(11);  // capitals 8 pixels high
  font.setHintingPreference(QFont::PreferFullHinting);
  Coverage best(1, 1);
  int bestError = 1 << 30;
  for (int tenths = -10; tenths <= 15; ++tenths)
    for (int quarter = 0; quarter < 4; ++quarter) {  // sub-pixel start, which moves the hinted edges
      font.setLetterSpacing(QFont::AbsoluteSpacing, tenths / 10.0);
      Coverage c = rasteriseText(font, text, box.width() + 20, 24, QPointF(4 + quarter / 4.0, 16));
      const QRect ink = inkBox(c);
      const int error = std::abs(ink.width() - box.width()) * 100 +
                        std::abs(ink.height() - box.height()) * 10 + std::abs(tenths) + quarter;
      if (error < bestError) bestError = error, best = c, inkOrigin = ink.topLeft();
    }
  return best;
}

// Light pinks, paler toward the top of the letters.
QRgb capitalsColour(int row, int rows) {
  const double t = rows > 1 ? double(row) / (rows - 1) : 0.0;
  return t < 0.34 ? kLetteringLight : t < 0.67 ? mix(kLetteringLight, kLettering, 0.5) : kLettering;
}

// Smoothed capitals on the body colour, coverage in thirds; optionally a
// shadow row under the letters.
void paintSmallCapitals(QImage& canvas, const QString& text, const QRect& box, bool shadow) {
  QPoint inkOrigin;
  const Coverage c = smallCapitals(text, box, inkOrigin);
  for (int row = 0; row < box.height(); ++row)
    for (int col = 0; col < box.width(); ++col) {
      const float cover = c.at(inkOrigin.x() + col, inkOrigin.y() + row);
      if (cover < kVisibleCoverage) continue;
      const double level = std::max(1.0, std::round(cover * 3.0)) / 3.0;
      const QPoint p = box.topLeft() + QPoint(col, row);
      canvas.setPixel(p, mix(canvas.pixel(p), capitalsColour(row, box.height()), level));
    }
  if (!shadow) return;
  for (int col = 0; col < box.width(); ++col)
    if (c.at(inkOrigin.x() + col, inkOrigin.y() + box.height() - 1) >= 0.34f)
      canvas.setPixel(box.left() + col, kShadowRow, kLetterShadow);
}

double inkTop(const QPainterPath& p) { return p.boundingRect().top(); }

}  // namespace

QFont handLetteredFont() { return requireFont("Comic Neue", QFont::Bold); }

void paintHardEdged(QImage& canvas, const Coverage& ink, QPoint origin, QRgb colour) {
  for (int y = 0; y < ink.height; ++y)
    for (int x = 0; x < ink.width; ++x)
      if (ink.at(x, y) >= kInkThreshold && canvas.valid(origin.x() + x, origin.y() + y))
        canvas.setPixel(origin.x() + x, origin.y() + y, colour);
}

QPainterPath handLetteredWord(const QString& word, const QRect& box, int capRows, int xRows, double grow,
                              double stretch) {
  const QFont font = handLetteredFont();
  const QFontMetricsF metrics([&] { QFont f(font); f.setPixelSize(400); return f; }());
  const double capScale = (capRows - grow) / -inkTop(glyphOutline(font, 'Z'));
  const double xScale = (xRows - grow) / -inkTop(glyphOutline(font, 'x'));
  const double baseline = box.bottom() + 1 - grow / 2;

  // Pen positions at zero tracking, then the tracking that fills the box.
  std::vector<QPainterPath> glyphs;
  double pen = 0;
  for (QChar ch : word) {
    const double s = ch.isUpper() ? capScale : xScale;
    QTransform t;
    t.translate(pen, baseline);
    t.scale(s * stretch, s);
    glyphs.push_back(t.map(glyphOutline(font, ch)));
    pen += metrics.horizontalAdvance(ch) * s * stretch;
  }
  const double inkLeft = glyphs.front().boundingRect().left();
  const double inkRight = glyphs.back().boundingRect().right();
  const double wanted = box.width() - grow;
  const double tracking = (wanted - (inkRight - inkLeft)) / std::max<qsizetype>(1, word.size() - 1);

  QPainterPath result;
  for (std::size_t i = 0; i < glyphs.size(); ++i)
    result.addPath(glyphs[i].translated(box.left() + grow / 2 - inkLeft + tracking * double(i), 0));
  return result;
}

void paintTopLettering(QImage& canvas) {
  paintSmallCapitals(canvas, "MAGIC", kMagicBox, true);
  paintSmallCapitals(canvas, "SCREEN", kScreenBox, false);
  const QPainterPath name = handLetteredWord("Zorvanta", kNameBox, 21, 14, kNameGrow, kNameStretch);
  paintHardEdged(canvas, rasterise(name, canvas.width(), canvas.height(), kNameGrow), QPoint(0, 0), kLettering);
}

}  // namespace art
