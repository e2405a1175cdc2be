// The Qt widget set's graphics: colours, rectangles and fonts in Qt's terms,
// the QImage behind each image handle, and the paint device a form paints on.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <memory>

#include "components/WidgetSet.h"

class QPainter;

QColor QtColor(TColor rgb);
QRect QtRect(const TRect& rect);
QFont QtFont(const TFontData& font);

// The QImage behind an image handle, and the handle of one.
QImage& QtImage(TImageHandle handle);
TImageHandle ImageHandle(QImage* image);
// A new image in the display's format, or null when there is no room for it.
std::unique_ptr<QImage> NewDisplayImage(int width, int height);
// The image of a handle, ready to draw on: in the display's format. Throws
// EOutOfResources when there is no room for the conversion.
QImage& Drawable(TImageHandle handle);

// Paint requests as the form sees them: fills and blits with the window's painter.
class TQtPaintDevice : public TPaintDevice {
 public:
  explicit TQtPaintDevice(QPainter& painter) : painter_(painter) {}
  void FillRect(const TRect& area, TColor rgb) override;
  void DrawImage(int x, int y, TImageHandle image) override;

 private:
  QPainter& painter_;
};
