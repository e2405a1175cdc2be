// The baseline of the start-up and memory figures: a borderless Qt 6 window
// of the drawing toy's size, centred, that paints itself black with a silver
// rectangle where the toy's screen is, and nothing else. It is not a test.
#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace {
class TBaselineWindow : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.fillRect(53, 53, 295, 207, QColor(0xC0, 0xC0, 0xC0));
  }
};
}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  QApplication app(argc, argv);
  TBaselineWindow window;
  window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  window.setAttribute(Qt::WA_OpaquePaintEvent);
  window.setFixedSize(401, 328);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  window.move((screen.width() - 401) / 2, (screen.height() - 328) / 2);
  window.show();
  return app.exec();
}
