#include "QtWidgetSet.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPalette>
#include <QResource>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <system_error>
#include <thread>

#include <fontconfig/fontconfig.h>

#include "QtAccessibility.h"
#include "QtDisplay.h"
#include "QtFormWindow.h"
#include "QtGraphics.h"
#include "QtIcon.h"
#include "QtStartup.h"
#include "components/Messages.h"
#include "components/SysUtils.h"

namespace {

// A chosen menu line, delivered to the application as a message of its own.
class TMenuCommandEvent : public QEvent {
 public:
  static QEvent::Type Kind() {
    static const auto kind = static_cast<QEvent::Type>(QEvent::registerEventType());
    return kind;
  }
  explicit TMenuCommandEvent(int command) : QEvent(Kind()), Command(command) {}
  const int Command;
};

class TMenuOwner : public QObject {
 public:
  explicit TMenuOwner(TApplicationSink& sink) : sink_(sink) {}
  bool event(QEvent* event) override {
    if (event->type() != TMenuCommandEvent::Kind()) return QObject::event(event);
    sink_.MenuCommand(static_cast<TMenuCommandEvent*>(event)->Command);
    return true;
  }

 private:
  TApplicationSink& sink_;
};

QMenu* Menu(TMenuHandle handle) { return reinterpret_cast<QMenu*>(handle); }

// Qt closes every pop-up when the application loses the focus. A window
// manager whose focus follows the pointer (twm) moves the focus to the root
// as soon as the pointer leaves the window for the menu that opened under it;
// Qt then shut the menu the moment it had opened. While a pop-up is open it
// holds the keyboard and the pointer, so no other window can take the input:
// such a loss is the window manager's bookkeeping, and the menu stays open.
class TQtApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    if (event->type() == QEvent::ApplicationDeactivate && activePopupWidget()) return true;
    return QApplication::notify(receiver, event);
  }
};

Qt::CursorShape CursorShape(TCursor cursor) {
  switch (cursor) {
    case crCross: return Qt::CrossCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    default: return Qt::ArrowCursor;
  }
}

std::unique_ptr<QApplication> NewApplication(int& argc, char** argv) {
  PrepareProcess();
  PrepareDisplay();
  // Reading fontconfig's configuration and caches takes as long as the rest of
  // the font work together, and nothing in making the application needs it: it
  // runs beside the connection to the display, ready for the layout-scaling
  // check's first font.
  std::jthread fontconfig;
  try {
    fontconfig = std::jthread([] { FcInit(); });
  } catch (const std::system_error&) {  // no thread to be had: Qt reads it when it needs it
  }
  // Device pixels are Qt's business: a desktop at 200 % shows every logical
  // pixel as 2 x 2. Of a fractional scale only the whole part becomes device
  // pixels, so no pixel is ever split; the rest stays in the logical pixels
  // per inch, where the layout-scaling rule meets it as a larger font.
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Floor);
  return std::make_unique<TQtApplication>(argc, argv);
}

}  // namespace

TQtWidgetSet::TQtWidgetSet(int& argc, char** argv) : app_(NewApplication(argc, argv)) {
  QApplication::setQuitOnLastWindowClosed(false);
  // The installed desktop entry's name, so the desktop can tie the window to it.
  QGuiApplication::setDesktopFileName(QStringLiteral(ZORVANTA_DESKTOP_FILE_NAME));
  InstallAccessibility();
}

TQtWidgetSet::~TQtWidgetSet() {
  menuOwner_.reset();
  app_.reset();
}

TQtFormWindow* TQtWidgetSet::Window(TWindowHandle handle) { return reinterpret_cast<TQtFormWindow*>(handle); }

void TQtWidgetSet::AppInit(TApplicationSink& sink) {
  sink_ = &sink;
  menuOwner_ = std::make_unique<TMenuOwner>(sink);
}

std::string TQtWidgetSet::ExecutablePath() { return QCoreApplication::applicationFilePath().toStdString(); }

void TQtWidgetSet::SetAppTitle(const std::string& title) {
  title_ = title;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (dynamic_cast<TQtFormWindow*>(w)) w->setWindowTitle(QString::fromStdString(title));
}

bool TQtWidgetSet::WaitAndDispatch() {
  if (!quitRequested_) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  return std::exchange(quitRequested_, false);
}

bool TQtWidgetSet::ProcessPendingMessages() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  return std::exchange(quitRequested_, false);
}

void TQtWidgetSet::PostQuitRequest() {
  quitRequested_ = true;
  if (auto* dispatcher = QAbstractEventDispatcher::instance()) dispatcher->wakeUp();
}

std::uint32_t TQtWidgetSet::TickCount() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void TQtWidgetSet::ShowErrorBox(const std::string& caption, const std::string& text) {
  QMessageBox box(QMessageBox::Critical, QString::fromStdString(caption), QString::fromStdString(text),
                  QMessageBox::Ok);
  GiveWindowTheIcon(box);
  box.exec();
}

std::span<const std::uint8_t> TQtWidgetSet::FindResourceData(const std::string& name) {
  const QResource resource(QStringLiteral(":/") + QString::fromStdString(name));
  if (!resource.isValid()) return {};
  // The embedded resources are stored uncompressed and read in place; any
  // other is unpacked once and kept.
  if (resource.compressionAlgorithm() == QResource::NoCompression)
    return {resource.data(), static_cast<std::size_t>(resource.size())};
  const QByteArray& data = resources_.try_emplace(name, resource.uncompressedData()).first->second;
  return {reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<std::size_t>(data.size())};
}

TSize TQtWidgetSet::ScreenSize() {
  const QRect g = QGuiApplication::primaryScreen()->geometry();
  return {g.width(), g.height()};
}

// What is left after Qt's device scale: 96 on a 200 % desktop, 144 on a 150 % one.
int TQtWidgetSet::ScreenPixelsPerInch() {
  return static_cast<int>(std::lround(QGuiApplication::primaryScreen()->logicalDotsPerInchY()));
}

TColor TQtWidgetSet::SystemColor(int index) {
  constexpr int kWindowText = 8, kWindow = 5, kButtonFace = 15;
  const QPalette palette = QApplication::palette();
  QColor c = Qt::black;
  if (index == kWindowText) c = palette.color(QPalette::WindowText);
  else if (index == kWindow) c = palette.color(QPalette::Base);
  else if (index == kButtonFace) c = palette.color(QPalette::Button);
  return RGBColor(c.red(), c.green(), c.blue());
}

// ---------------------------------------------------------------- windows

TWindowHandle TQtWidgetSet::CreateFormWindow(TWindowSink& sink, const TFormWindowParams& params) {
  auto* window = new TQtFormWindow(sink, params);
  window->setWindowTitle(QString::fromStdString(title_));
  return reinterpret_cast<TWindowHandle>(window);
}

void TQtWidgetSet::DestroyFormWindow(TWindowHandle handle) {
  TQtFormWindow* window = Window(handle);
  if (captureWindow_ == window) captureWindow_ = nullptr;
  delete window;
}

void TQtWidgetSet::ShowFormWindow(TWindowHandle handle, TShowState state) {
  TQtFormWindow* window = Window(handle);
  switch (state) {
    case TShowState::Hidden: window->hide(); break;
    case TShowState::Minimized: window->showMinimized(); break;
    case TShowState::Maximized:
    case TShowState::Normal:
      window->show();
      window->raise();
      window->activateWindow();
      break;
  }
}

void TQtWidgetSet::PlaceWindow(TQtFormWindow* window, const TRect& b) {
  if (window->width() != b.Width() || window->height() != b.Height()) window->setFixedSize(b.Width(), b.Height());
  window->MoveTo(QPoint(b.Left, b.Top));
  window->ReportBounds();
}

void TQtWidgetSet::MoveFormWindow(TWindowHandle handle, const TRect& bounds, bool repaint) {
  // A move keeps the window's pixels (the window system moves them and asks
  // for any part newly exposed); only a new size needs the whole window again.
  const bool resized = Window(handle)->width() != bounds.Width() || Window(handle)->height() != bounds.Height();
  PlaceWindow(Window(handle), bounds);
  if (repaint && resized) Window(handle)->update();
}

void TQtWidgetSet::SetFormWindowPos(TWindowHandle handle, const TRect& bounds) { PlaceWindow(Window(handle), bounds); }

void TQtWidgetSet::InvalidateArea(TWindowHandle handle, const TRect& a) {
  Window(handle)->update(a.Left, a.Top, a.Width(), a.Height());
}

void TQtWidgetSet::SetWindowCursor(TWindowHandle handle, TCursor cursor) {
  Window(handle)->setCursor(CursorShape(cursor));
}

void TQtWidgetSet::CaptureMouse(TWindowHandle handle) {
  // While a button is down Qt sends every mouse event to the pressed window,
  // wherever the pointer goes: that is the capture.
  captureWindow_ = Window(handle);
}

void TQtWidgetSet::ReleaseMouseCapture() {
  if (TQtFormWindow* window = std::exchange(captureWindow_, nullptr)) window->Sink().CaptureLost();
}

std::intptr_t TQtWidgetSet::DefaultWindowProc(TWindowHandle handle, std::uint32_t message, std::uintptr_t wparam,
                                              std::intptr_t) {
  if (message != WindowMessage::SysCommand) return 0;
  TQtFormWindow* window = Window(handle);
  switch (SystemCommand::Of(wparam)) {
    case SystemCommand::Move: window->RunMoveLoop(); break;
    case SystemCommand::Minimize: window->showMinimized(); break;
    case SystemCommand::Restore: window->showNormal(); break;
    case SystemCommand::Close: window->Sink().CloseRequested(); break;
    default: break;
  }
  return 0;
}

TPoint TQtWidgetSet::ClientToScreen(TWindowHandle handle, TPoint point) {
  const QPoint p = Window(handle)->mapToGlobal(QPoint(point.X, point.Y));
  return {p.x(), p.y()};
}

// ---------------------------------------------------------------- images

TImageHandle TQtWidgetSet::CreateImage(int width, int height, TColor fillRgb) {
  std::unique_ptr<QImage> image = NewDisplayImage(width, height);
  if (!image) return nullptr;
  image->fill(QtColor(fillRgb));
  return ImageHandle(image.release());
}

TImageHandle TQtWidgetSet::CreateImageFromDib(const TDib& dib) {
  // Stored in the display's format, palette pictures too: painting a palette
  // image would convert all of it on every repaint.
  std::unique_ptr<QImage> image = NewDisplayImage(dib.Width, dib.Height);
  if (!image) return nullptr;
  const bool indexed = dib.BitsPerPixel <= 8;
  for (int y = 0; y < dib.Height; ++y) {
    const std::uint32_t* source = dib.Pixels.data() + static_cast<std::size_t>(y) * dib.Width;
    auto* row = reinterpret_cast<QRgb*>(image->scanLine(y));
    for (int x = 0; x < dib.Width; ++x) row[x] = 0xFF000000u | (indexed ? dib.Palette[source[x]] : source[x]);
  }
  return ImageHandle(image.release());
}

TImageHandle TQtWidgetSet::CopyImage(TImageHandle source) {
  auto image = std::make_unique<QImage>(QtImage(source).convertToFormat(QImage::Format_RGB32));
  image->detach();
  // Qt reports a failed allocation only as a null image.
  if (image->isNull()) return nullptr;
  return ImageHandle(image.release());
}

void TQtWidgetSet::DestroyImage(TImageHandle image) { delete &QtImage(image); }

void TQtWidgetSet::ImageFillRect(TImageHandle image, const TRect& a, TColor rgb) {
  QPainter painter(&Drawable(image));
  painter.fillRect(QtRect(a), QtColor(rgb));
}

void TQtWidgetSet::ImageLine(TImageHandle image, TPoint from, TPoint to, const TPenData& pen) {
  QPainter painter(&Drawable(image));
  painter.setPen(QPen(QtColor(pen.Color), pen.Width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawLine(from.X, from.Y, to.X, to.Y);
}

TSize TQtWidgetSet::ImageText(TImageHandle image, int x, int y, const std::string& text, const TFontData& font,
                              TColor textRgb, TColor backgroundRgb) {
  const QFont qfont = QtFont(font);
  const QFontMetrics metrics(qfont);
  const QString s = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
  const TSize extent{metrics.horizontalAdvance(s), metrics.height()};
  QPainter painter(&Drawable(image));
  painter.fillRect(QtRect(Bounds(x, y, extent.Width, extent.Height)), QtColor(backgroundRgb));
  painter.setFont(qfont);
  painter.setPen(QtColor(textRgb));
  painter.drawText(x, y + metrics.ascent(), s);
  return extent;
}

void TQtWidgetSet::ImageDraw(TImageHandle target, int x, int y, TImageHandle source) {
  QPainter painter(&Drawable(target));
  painter.drawImage(x, y, QtImage(source));
}

TColor TQtWidgetSet::ImagePixel(TImageHandle image, int x, int y) {
  const QRgb c = QtImage(image).pixel(x, y);
  return RGBColor(qRed(c), qGreen(c), qBlue(c));
}

TSize TQtWidgetSet::ImageSize(TImageHandle image) { return {QtImage(image).width(), QtImage(image).height()}; }

TSize TQtWidgetSet::MeasureText(const TFontData& font, const std::string& text) {
  const QFontMetrics metrics(QtFont(font));
  return {metrics.horizontalAdvance(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()))),
          metrics.height()};
}

// The font's metrics alone: shaping a text would bring in HarfBuzz.
int TQtWidgetSet::TextHeight(const TFontData& font) { return QFontMetrics(QtFont(font)).height(); }

// ---------------------------------------------------------------- menus

TMenuHandle TQtWidgetSet::CreatePopup(const std::vector<TMenuLine>& lines) {
  auto* menu = new QMenu();
  for (const TMenuLine& line : lines) {
    QAction* action = menu->addAction(QString::fromStdString(line.Text));
    action->setData(line.Command);
  }
  return reinterpret_cast<TMenuHandle>(menu);
}

void TQtWidgetSet::DestroyPopup(TMenuHandle menu) { delete Menu(menu); }

void TQtWidgetSet::TrackPopup(TMenuHandle menu, TPoint screenPoint) {
  // Either mouse button chooses: QMenu triggers an item on the release of any button.
  QAction* chosen = Menu(menu)->exec(QPoint(screenPoint.X, screenPoint.Y));
  if (chosen) PostMenuCommand(chosen->data().toInt());
}

void TQtWidgetSet::PostMenuCommand(int command) {
  QCoreApplication::postEvent(menuOwner_.get(), new TMenuCommandEvent(command));
}

// ---------------------------------------------------------------- clipboard

bool TQtWidgetSet::ClipboardOpen() { return QGuiApplication::clipboard() != nullptr; }

void TQtWidgetSet::ClipboardEmpty() { QGuiApplication::clipboard()->clear(); }

void TQtWidgetSet::ClipboardPutImage(TImageHandle image) {
  QImage copy = QtImage(image).copy();
  if (copy.isNull()) throw EOutOfResources();
  QGuiApplication::clipboard()->setImage(copy);
}

void TQtWidgetSet::ClipboardClose() {}
