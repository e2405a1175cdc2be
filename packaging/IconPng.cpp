// Writes one size of the program's icon for the hicolor theme: the 32 x 32
// artwork scaled by whole source pixels (nearest neighbour), as a PNG.
//   zorvanta-iconpng MAINICON.ico SIZE OUT.png
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <cstdio>
#include <string>

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);  // for the image format plugins (ICO)
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s ICON SIZE OUT.png\n", argv[0]);
    return 2;
  }
  QImageReader reader(QString::fromLocal8Bit(argv[1]));
  QImage icon = reader.read();
  if (icon.isNull()) {
    std::fprintf(stderr, "%s: cannot read %s: %s\n", argv[0], argv[1], qPrintable(reader.errorString()));
    return 1;
  }
  if (icon.size() != QSize(32, 32)) {
    std::fprintf(stderr, "%s: %s is %dx%d, not the 32x32 artwork\n", argv[0], argv[1], icon.width(), icon.height());
    return 1;
  }
  const int size = std::stoi(argv[2]);
  icon = icon.convertToFormat(QImage::Format_ARGB32);
  // Nearest neighbour done by hand, so every target pixel takes the source
  // pixel under its centre and the hard pixel edges stay hard.
  QImage out(size, size, QImage::Format_ARGB32);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      out.setPixel(x, y, icon.pixel((2 * x + 1) * 32 / (2 * size), (2 * y + 1) * 32 / (2 * size)));
  if (!out.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[3]);
    return 1;
  }
  return 0;
}
