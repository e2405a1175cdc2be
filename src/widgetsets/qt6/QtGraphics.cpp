#include "QtGraphics.h"

#include <QIconEngine>
#include <QPainter>
#include <QtEndian>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "components/SysUtils.h"

QColor QtColor(TColor rgb) { return QColor(RedOf(rgb), GreenOf(rgb), BlueOf(rgb)); }

QRect QtRect(const TRect& rect) { return QRect(rect.Left, rect.Top, rect.Width(), rect.Height()); }

QFont QtFont(const TFontData& data) {
  // Where the classic dialog face is missing, a regular sans-serif whose 11-pixel
  // size measures 13 pixels high stands in for it.
  QFont font(data.Name == "MS Sans Serif" ? QStringLiteral("DejaVu Sans") : QString::fromStdString(data.Name));
  font.setStyleHint(QFont::SansSerif);
  font.setStyleStrategy(QFont::NoAntialias);
  // The same glyphs at every desktop scale: Qt leaves glyphs unhinted once it
  // scales, so the hinting is named here (the light hinting that fontconfig
  // gives an unscaled desktop by default).
  font.setHintingPreference(QFont::PreferVerticalHinting);
  font.setPixelSize(std::max(1, std::abs(data.Height)));
  font.setBold(data.Style & static_cast<TFontStyles>(TFontStyle::Bold));
  font.setItalic(data.Style & static_cast<TFontStyles>(TFontStyle::Italic));
  font.setUnderline(data.Style & static_cast<TFontStyles>(TFontStyle::Underline));
  font.setStrikeOut(data.Style & static_cast<TFontStyles>(TFontStyle::StrikeOut));
  return font;
}

QImage& QtImage(TImageHandle handle) { return *reinterpret_cast<QImage*>(handle); }

TImageHandle ImageHandle(QImage* image) { return reinterpret_cast<TImageHandle>(image); }

std::unique_ptr<QImage> NewDisplayImage(int width, int height) {
  auto image = std::make_unique<QImage>(width, height, QImage::Format_RGB32);
  if (image->isNull()) return nullptr;
  return image;
}

QImage& Drawable(TImageHandle handle) {
  QImage& image = QtImage(handle);
  if (image.format() != QImage::Format_RGB32) {
    QImage converted = image.convertToFormat(QImage::Format_RGB32);
    // The image stays as it was; a painter on a null image would draw nothing, silently.
    if (converted.isNull()) throw EOutOfResources();
    image = std::move(converted);
  }
  return image;
}

void TQtPaintDevice::FillRect(const TRect& area, TColor rgb) { painter_.fillRect(QtRect(area), QtColor(rgb)); }

void TQtPaintDevice::DrawImage(int x, int y, TImageHandle image) { painter_.drawImage(x, y, QtImage(image)); }

namespace {

// An icon that gives each size as drawn, at any desktop scale. The window
// manager's icon property counts the screen's own pixels, yet on a 200 %
// desktop QIcon would hand the window twice each size it offers, scaled from
// whatever it holds.
class TDrawnSizesIconEngine : public QIconEngine {
 public:
  explicit TDrawnSizesIconEngine(std::vector<QPixmap> pixmaps) : pixmaps_(std::move(pixmaps)) {
    std::sort(pixmaps_.begin(), pixmaps_.end(),
              [](const QPixmap& a, const QPixmap& b) { return a.width() < b.width(); });
  }

  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    QList<QSize> sizes;
    for (const QPixmap& pixmap : pixmaps_) sizes.append(pixmap.size());
    return sizes;
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override { return Nearest(size); }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode, QIcon::State, qreal scale) override {
    return Nearest(size / scale);
  }
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
    painter->drawPixmap(rect, Nearest(rect.size()));
  }
  bool isNull() override { return pixmaps_.empty(); }
  QIconEngine* clone() const override { return new TDrawnSizesIconEngine(pixmaps_); }

 private:
  // The size asked for, else the next larger one, else the largest.
  QPixmap Nearest(const QSize& size) const {
    for (const QPixmap& pixmap : pixmaps_)
      if (pixmap.width() >= size.width() && pixmap.height() >= size.height()) return pixmap;
    return pixmaps_.empty() ? QPixmap() : pixmaps_.back();
  }

  std::vector<QPixmap> pixmaps_;  // smallest first
};

}  // namespace

QIcon IconOfEverySize(QByteArrayView data) {
  std::vector<QPixmap> sizes;
  const auto word = [&](qsizetype at) { return qFromLittleEndian<quint32>(data.data() + at); };
  for (qsizetype at = 0; data.size() - at >= 8;) {
    const qsizetype width = word(at), height = word(at + 4);
    at += 8;
    if (width == 0 || height == 0 || (data.size() - at) / 4 / width < height) break;
    // Each pixel is opaque or 0, so the words are premultiplied already and
    // the pixmap takes the image as it is.
    QImage image(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x, at += 4) row[x] = word(at);
    }
    sizes.push_back(QPixmap::fromImage(std::move(image)));
  }
  return QIcon(new TDrawnSizesIconEngine(std::move(sizes)));
}
