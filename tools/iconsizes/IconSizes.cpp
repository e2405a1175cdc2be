// Makes the program's icon at every size the desktops ask for, from the
// icons drawn at a few small sizes: each size is the largest drawn icon whose
// size divides it, scaled up by that whole number (every source pixel becomes
// a square block), so the pixel art stays sharp at every size.
//
//   zorvanta-iconsizes OUT_DIR SIZES DRAWN.ico...
//   zorvanta-iconsizes --windows OUT.ico SIZES KEPT.ico DRAWN.ico...
//   zorvanta-iconsizes --tile OUT.png SIZE SIDE COLOUR DRAWN.ico...
//
// SIZES is a comma-separated list. The first form is the Linux desktop's: it
// writes OUT_DIR/NxN.png for each size (the hicolor theme's icons) and
// OUT_DIR/MAINICON, what the window's icon is made of, as little-endian
// 32-bit words, so the program needs no image decoder: the number of sizes;
// for each size, the size and the drawn icon's size it is scaled up from;
// then each drawn icon: its size and its ARGB pixels row by row. The program
// scales them up as it sends them, so the larger sizes never take room in it.
//
// The second form is the Windows icon resource: OUT.ico holds KEPT.ico's own
// images byte for byte, then each size at 32 bits per pixel with its alpha
// channel and AND mask, the 256 pixel one as PNG, as Windows Vista and later
// store their large icons.
//
// --tile writes one SIZE x SIZE picture: COLOUR (#RRGGBB, or "none" for
// transparent) with the icon in its middle at the largest whole-number scale
// of a drawn icon that is at most SIDE pixels wide: a web app's icons, whose
// masks and rounded corners want the icon inside a margin of background.
#include <QBuffer>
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
#include <vector>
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

QByteArray readAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
  return file.readAll();
}

quint32 wordAt(const QByteArray& bytes, qsizetype at, int size) {
  if (at < 0 || at + size > bytes.size()) throw std::runtime_error("an icon file ends early");
  return size == 2 ? qFromLittleEndian<quint16>(bytes.constData() + at) : qFromLittleEndian<quint32>(bytes.constData() + at);
}

void appendHalf(QByteArray& out, quint16 half) {
  const quint16 le = qToLittleEndian(half);
  out.append(reinterpret_cast<const char*>(&le), sizeof le);
}

// One image of an .ico file: its directory entry's fields and its bytes.
struct IcoImage {
  int size = 0;     // 256 is stored as 0
  int colours = 0;  // 0 for 256 colours and more
  int bitCount = 32;
  QByteArray bytes;
};

std::vector<IcoImage> readIcoImages(const QString& path) {
  const QByteArray ico = readAll(path);
  if (wordAt(ico, 0, 2) != 0 || wordAt(ico, 2, 2) != 1) throw std::runtime_error(path.toStdString() + " is no icon");
  std::vector<IcoImage> images;
  for (quint32 i = 0, count = wordAt(ico, 4, 2); i < count; ++i) {
    const qsizetype entry = 6 + 16 * qsizetype(i);
    const quint32 bytes = wordAt(ico, entry + 8, 4), offset = wordAt(ico, entry + 12, 4);
    if (qsizetype(offset) + qsizetype(bytes) > ico.size()) throw std::runtime_error(path.toStdString() + " ends early");
    images.push_back({ico.at(entry) ? quint8(ico.at(entry)) : 256, quint8(ico.at(entry + 2)),
                      int(wordAt(ico, entry + 6, 2)), ico.mid(offset, bytes)});
  }
  return images;
}

// An icon image as Windows keeps it below 256 pixels: a bottom-up 32-bit DIB
// (BGRA, alpha not premultiplied) of twice the height, whose lower half is the
// 1-bit AND mask, set where the icon is transparent.
QByteArray dibImage(const QImage& icon) {
  const int size = icon.width();
  const int maskStride = (size + 31) / 32 * 4;
  QByteArray out;
  appendWord(out, 40);  // BITMAPINFOHEADER
  appendWord(out, quint32(size));
  appendWord(out, quint32(2 * size));
  appendHalf(out, 1);
  appendHalf(out, 32);
  appendWord(out, 0);  // BI_RGB
  appendWord(out, quint32(size * size * 4 + maskStride * size));
  for (int i = 0; i < 4; ++i) appendWord(out, 0);
  for (int y = size - 1; y >= 0; --y)
    for (int x = 0; x < size; ++x) appendWord(out, icon.pixel(x, y));  // 0xAARRGGBB: B, G, R, A in memory
  for (int y = size - 1; y >= 0; --y) {
    QByteArray row(maskStride, '\0');
    for (int x = 0; x < size; ++x)
      if (qAlpha(icon.pixel(x, y)) == 0) row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
    out.append(row);
  }
  return out;
}

QByteArray pngImage(const QImage& icon) {
  QByteArray png;
  QBuffer buffer(&png);
  if (!buffer.open(QIODevice::WriteOnly) || !icon.save(&buffer, "PNG")) throw std::runtime_error("cannot make a PNG");
  return png;
}

QByteArray icoFile(const std::vector<IcoImage>& images) {
  QByteArray out;
  appendHalf(out, 0);
  appendHalf(out, 1);  // an icon
  appendHalf(out, quint16(images.size()));
  quint32 offset = 6 + 16 * quint32(images.size());
  for (const IcoImage& image : images) {
    out.append(char(image.size == 256 ? 0 : image.size));
    out.append(char(image.size == 256 ? 0 : image.size));
    out.append(char(image.colours));
    out.append('\0');
    appendHalf(out, 1);  // planes
    appendHalf(out, quint16(image.bitCount));
    appendWord(out, quint32(image.bytes.size()));
    appendWord(out, offset);
    offset += quint32(image.bytes.size());
  }
  for (const IcoImage& image : images) out.append(image.bytes);
  return out;
}

void writeWindowsIcon(const QString& path, const QStringList& sizes, const QString& kept,
                      const std::map<int, QImage>& drawn) {
  std::vector<IcoImage> images = readIcoImages(kept);
  for (const QString& item : sizes) {
    const QImage icon = atSize(drawn, item.toInt());
    images.push_back({icon.width(), 0, 32, icon.width() >= 256 ? pngImage(icon) : dibImage(icon)});
  }
  write(path, icoFile(images));
}

void writeLinuxIcons(const QDir& out, const QStringList& sizes, const std::map<int, QImage>& drawn) {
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
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);  // for the image format plugins (ICO, PNG)
  const QStringList args = app.arguments();
  if (args.size() > 1 && args[1] == "--tile") {
    try {
      return writeTile(args);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "zorvanta-iconsizes: %s\n", e.what());
      return 1;
    }
  }
  const bool windows = args.size() > 1 && args[1] == "--windows";
  if (args.size() < (windows ? 6 : 4)) {
    std::fprintf(stderr, "usage: zorvanta-iconsizes OUT_DIR SIZES DRAWN.ico...\n"
                         "       zorvanta-iconsizes --windows OUT.ico SIZES KEPT.ico DRAWN.ico...\n");
    return 2;
  }
  try {
    if (windows)
      writeWindowsIcon(args[2], args[3].split(','), args[4], readDrawn(args.mid(5)));
    else
      writeLinuxIcons(QDir(args[1]), args[2].split(','), readDrawn(args.mid(3)));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zorvanta-iconsizes: %s\n", e.what());
    return 1;
  }
  return 0;
}
