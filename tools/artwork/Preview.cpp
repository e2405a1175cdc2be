/*
 * Turns finished pictures into enlarged PNG files. writePreviews saves the assembled window at 3
 * times its size, then the tutorials at 2 times and the icons at 8 times, naming the last two
 * after the first. A failed save throws, so the sheets after it are not written.
 */
#include "Preview.h"

#include "Colour.h"
#include "Layout.h"

#include <QFileInfo>
#include <QPainter>
#include <algorithm>
#include <stdexcept>

namespace art {

namespace {

// Entry i places framePictures[i], so both lists must keep the same order; where places overlap,
// the later picture covers the earlier.
const QRect kPlaces[] = {kTopRect, kLeftRect, kBottomRect, kRightRect, kMenuRect};

QImage scaled(const QImage& image, int scale) {
  return image.scaled(image.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// Only the last extension is dropped: "out/a.b.png" with "-icon" becomes "out/a.b-icon.png".
QString sibling(const QString& path, const QString& suffix) {
  const QFileInfo info(path);
  return info.path() + "/" + info.completeBaseName() + suffix + ".png";
}

void save(const QImage& image, const QString& path) {
  if (!image.save(path, "PNG")) throw std::runtime_error("cannot write " + path.toStdString());
}

}  // namespace

QImage toImage(const IndexedImage& image, const std::vector<QRgb>& table) {
  QImage out(image.width, image.height, QImage::Format_RGB32);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) out.setPixel(x, y, table[image.at(x, y)]);
  return out;
}

QImage composeWindow(const std::vector<QImage>& framePictures, int scale) {
  QImage window(kWindowWidth, kWindowHeight, QImage::Format_RGB32);
  window.fill(kBlack);
  QPainter p(&window);
  p.fillRect(kScreenRect, QColor(kSilver));
  for (std::size_t i = 0; i < framePictures.size() && i < std::size(kPlaces); ++i)
    p.drawImage(kPlaces[i].topLeft(), framePictures[i]);
  p.end();
  return scaled(window, scale);
}

void writePreviews(const QString& path, const std::vector<QImage>& framePictures,
                   const std::vector<QImage>& tutorials, const std::vector<QImage>& icons) {
  save(composeWindow(framePictures, 3), path);
  // Two 295 x 207 pictures doubled, with a 10 pixel gap: 1190 x 414. The second starts at x = 600;
  // a third would start at 1200, outside the sheet.
  QImage sheet(2 * 295 * 2 + 10, 207 * 2, QImage::Format_RGB32);
  sheet.fill(kBlack);
  QPainter p(&sheet);
  for (std::size_t i = 0; i < tutorials.size(); ++i) p.drawImage(int(i) * (295 * 2 + 10), 0, scaled(tutorials[i], 2));
  p.end();
  save(sheet, sibling(path, "-tutorials"));
  constexpr int kIconScale = 8, kGap = 16;
  int width = 0, height = 0;
  // Width is summed in enlarged pixels, height stays in icon pixels until the sheet is made: a 16
  // pixel icon adds 16 * 8 + 16 = 144.
  for (const QImage& icon : icons) width += icon.width() * kIconScale + kGap, height = std::max(height, icon.height());
  QImage iconSheet(width, height * kIconScale, QImage::Format_ARGB32);
  iconSheet.fill(Qt::transparent);
  QPainter ip(&iconSheet);
  int x = 0;
  for (const QImage& icon : icons) {
    ip.drawImage(x, 0, scaled(icon, kIconScale));
    x += icon.width() * kIconScale + kGap;
  }
  ip.end();
  save(iconSheet, sibling(path, "-icon"));
}

}  // namespace art
