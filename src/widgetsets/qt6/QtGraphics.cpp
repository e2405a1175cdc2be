#include "QtGraphics.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>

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
