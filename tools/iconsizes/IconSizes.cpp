// Makes the program's icon at every size the Linux desktop asks for, from the
// icons drawn at a few small sizes: each size is the largest drawn icon whose
// size divides it, scaled up by that whole number (every source pixel becomes
// a square block), so the pixel art stays sharp at every size.
//
//   zorvanta-iconsizes OUT_DIR SIZES DRAWN.ico...
//   zorvanta-iconsizes --tile OUT.png SIZE SIDE COLOUR DRAWN.ico...
//
// SIZES is a comma-separated list. Writes OUT_DIR/NxN.png for each size (the
// hicolor theme's icons) and OUT_DIR/MAINICON, what the window's icon is made
// of, as little-endian 32-bit words, so the program needs no image decoder:
// the number of sizes; for each size, the size and the drawn icon's size it is
// scaled up from; then each drawn icon: its size and its ARGB pixels row by
// row. The program scales them up as it sends them, so the larger sizes
// never take room in it.
//
// --tile writes one SIZE x SIZE picture: COLOUR (#RRGGBB, or "none" for
// transparent) with the icon in its middle at the largest whole-number scale
// of a drawn icon that is at most SIDE pixels wide: a web app's icons, whose
// masks and rounded corners want the icon inside a margin of background.
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QtEndian>
#include <cstdio>
#include <map>
#include <utility>
#include <stdexcept>

namespace {

// The drawn icons by size; transparent pixels all become 0x00000000.
std::map<int, QImage> readDrawn(const QStringList& paths) {
  std::map<int, QImage> drawn;
  for (const QString& path : paths) {
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull()) throw std::runtime_error("cannot read " + path.toStdString() + ": " +
                                                 reader.errorString().toStdString());
    if (image.width() != image.height()) throw std::runtime_error(path.toStdString() + " is not square");
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qAlpha(image.pixel(x, y)) == 0) image.setPixel(x, y, 0);
    drawn[image.width()] = image;
  }
  return drawn;
}

int drawnSizeFor(const std::map<int, QImage>& drawn, int size) {
  for (auto it = drawn.rbegin(); it != drawn.rend(); ++it)
    if (size % it->first == 0) return it->first;
  throw std::runtime_error("no drawn icon divides the size " + std::to_string(size));
}

// Every source pixel a scale x scale block of `out`, from (left, top).
void drawScaled(QImage& out, const QImage& art, int scale, int left, int top) {
  for (int y = 0; y < art.height() * scale; ++y)
    for (int x = 0; x < art.width() * scale; ++x) out.setPixel(left + x, top + y, art.pixel(x / scale, y / scale));
}

QImage atSize(const std::map<int, QImage>& drawn, int size) {
  const QImage& art = drawn.at(drawnSizeFor(drawn, size));
  QImage out(size, size, QImage::Format_ARGB32);
  drawScaled(out, art, size / art.width(), 0, 0);
  return out;
}

// The drawn icon and scale that fill the most of `side` pixels; of equals, the larger drawing, with more detail.
std::pair<const QImage*, int> largestWithin(const std::map<int, QImage>& drawn, int side) {
  std::pair<const QImage*, int> best{nullptr, 0};
  for (const auto& [size, art] : drawn)
    if (const int scale = side / size; scale > 0 && size * scale >= (best.first ? best.first->width() * best.second : 0))
      best = {&art, scale};
  if (!best.first) throw std::runtime_error("no drawn icon fits in " + std::to_string(side) + " pixels");
  return best;
}

QImage tile(const std::map<int, QImage>& drawn, int size, int side, const QString& colour) {
  if (side > size) throw std::runtime_error("the icon's side is larger than the tile");
  const QColor background = colour == "none" ? QColor(Qt::transparent) : QColor::fromString(colour);
  if (!background.isValid()) throw std::runtime_error("not a colour: " + colour.toStdString());
  const auto [art, scale] = largestWithin(drawn, side);
  QImage out(size, size, QImage::Format_ARGB32);
  out.fill(background);
  const int offset = (size - art->width() * scale) / 2;
  drawScaled(out, *art, scale, offset, offset);
  // The drawn icon's transparent pixels show the background.
  for (int y = offset; y < offset + art->height() * scale; ++y)
    for (int x = offset; x < offset + art->width() * scale; ++x)
      if (qAlpha(out.pixel(x, y)) == 0) out.setPixel(x, y, background.rgba());
  return out;
}

int writeTile(const QStringList& args) {
  if (args.size() < 7) {
    std::fprintf(stderr, "usage: zorvanta-iconsizes --tile OUT.png SIZE SIDE COLOUR DRAWN.ico...\n");
    return 2;
  }
  const QImage icon = tile(readDrawn(args.mid(6)), args[3].toInt(), args[4].toInt(), args[5]);
  if (!icon.save(args[2], "PNG")) throw std::runtime_error("cannot write " + args[2].toStdString());
  return 0;
}

void appendWord(QByteArray& out, quint32 word) {
  const quint32 le = qToLittleEndian(word);
  out.append(reinterpret_cast<const char*>(&le), sizeof le);
}

void write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
    throw std::runtime_error("cannot write " + path.toStdString());
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);  // for the image format plugins (ICO)
  const QStringList args = app.arguments();
  if (args.size() > 1 && args[1] == "--tile") {
    try {
      return writeTile(args);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "zorvanta-iconsizes: %s\n", e.what());
      return 1;
    }
  }
  if (args.size() < 4) {
    std::fprintf(stderr, "usage: zorvanta-iconsizes OUT_DIR SIZES DRAWN.ico...\n");
    return 2;
  }
  try {
    const QDir out(args[1]);
    const std::map<int, QImage> drawn = readDrawn(args.mid(3));
    const QStringList sizes = args[2].split(',');
    QByteArray windowIcon;
    appendWord(windowIcon, quint32(sizes.size()));
    std::map<int, const QImage*> used;
    for (const QString& item : sizes) {
      const QImage icon = atSize(drawn, item.toInt());
      const QString png = out.filePath(QString("%1x%1.png").arg(icon.width()));
      if (!icon.save(png, "PNG")) throw std::runtime_error("cannot write " + png.toStdString());
      const int from = drawnSizeFor(drawn, icon.width());
      used[from] = &drawn.at(from);
      appendWord(windowIcon, quint32(icon.width()));
      appendWord(windowIcon, quint32(from));
    }
    for (const auto& [size, art] : used) {
      appendWord(windowIcon, quint32(size));
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) appendWord(windowIcon, art->pixel(x, y));
    }
    write(out.filePath("MAINICON"), windowIcon);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zorvanta-iconsizes: %s\n", e.what());
    return 1;
  }
  return 0;
}
