// Makes the program's icon at every size the Linux desktop asks for, from the
// icons drawn at a few small sizes: each size is the largest drawn icon whose
// size divides it, scaled up by that whole number (every source pixel becomes
// a square block), so the pixel art stays sharp at every size.
//
//   zorvanta-iconsizes OUT_DIR SIZES DRAWN.ico...
//
// SIZES is a comma-separated list. Writes OUT_DIR/NxN.png for each size (the
// hicolor theme's icons) and OUT_DIR/MAINICON, every size for the window in
// the layout of _NET_WM_ICON: width, height, then the ARGB pixels row by row,
// each a little-endian 32-bit word, so the program needs no image decoder.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QtEndian>
#include <cstdio>
#include <map>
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

QImage atSize(const std::map<int, QImage>& drawn, int size) {
  for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
    if (size % it->first != 0) continue;
    const int scale = size / it->first;
    QImage out(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) out.setPixel(x, y, it->second.pixel(x / scale, y / scale));
    return out;
  }
  throw std::runtime_error("no drawn icon divides the size " + std::to_string(size));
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
  if (args.size() < 4) {
    std::fprintf(stderr, "usage: zorvanta-iconsizes OUT_DIR SIZES DRAWN.ico...\n");
    return 2;
  }
  try {
    const QDir out(args[1]);
    const std::map<int, QImage> drawn = readDrawn(args.mid(3));
    QByteArray windowIcon;
    for (const QString& item : args[2].split(',')) {
      const QImage icon = atSize(drawn, item.toInt());
      const QString png = out.filePath(QString("%1x%1.png").arg(icon.width()));
      if (!icon.save(png, "PNG")) throw std::runtime_error("cannot write " + png.toStdString());
      appendWord(windowIcon, quint32(icon.width()));
      appendWord(windowIcon, quint32(icon.height()));
      for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x) appendWord(windowIcon, icon.pixel(x, y));
    }
    write(out.filePath("MAINICON"), windowIcon);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zorvanta-iconsizes: %s\n", e.what());
    return 1;
  }
  return 0;
}
