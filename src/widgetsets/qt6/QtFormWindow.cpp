#include "QtFormWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <utility>

#include <xcb/xcb.h>

#include "QtGraphics.h"
#include "QtIcon.h"
#include "QtKeys.h"
#include "components/Keys.h"

TQtFormWindow::TQtFormWindow(TWindowSink& sink, const TFormWindowParams& params)
    : sink_(sink), accessibleControls_(params.Controls) {
  setAccessibleName(QString::fromStdString(params.Caption));
  setWindowFlags(params.Borderless ? Qt::Window | Qt::FramelessWindowHint : Qt::Window);
  // The form paints every pixel itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  const TRect& b = params.Bounds;
  setGeometry(b.Left, b.Top, b.Width(), b.Height());
  setFixedSize(b.Width(), b.Height());
  QCoreApplication::instance()->installNativeEventFilter(this);
}

void TQtFormWindow::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // On a scaled desktop each picture pixel becomes a block of device pixels
  // of its own colour, never a blend of its neighbours.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  TQtPaintDevice device(painter);
  const QRect r = event->rect();
  sink_.Paint(device, Bounds(r.x(), r.y(), r.width(), r.height()));
  // Start-up shows the toy first, then gives it its icon.
  if (!std::exchange(painted_, true)) GiveWindowTheIconAfterThisFrame(*this);
}

void TQtFormWindow::keyPressEvent(QKeyEvent* event) {
  if (Moving()) {
    // The move loop has the keyboard: Esc puts the window back and ends it.
    if (event->key() == Qt::Key_Escape) {
      MoveTo(moveStartPos_);
      ReportBounds();
      EndMove();
    }
    return;
  }
  const TVirtualKey key = VirtualKeyFromQt(event->key(), event->modifiers());
  if (key == TVirtualKey::None) return;
  const TShiftState shift = ShiftStateFromQt(event->modifiers(), QGuiApplication::mouseButtons());
  const bool consumed = sink_.KeyDown(key, shift);
  // The platform's handling of an unconsumed key: Alt+F4 asks the window to close.
  if (!consumed && key == TVirtualKey::F4 && (shift & ssAlt)) sink_.CloseRequested();
}

void TQtFormWindow::SendMouse(QMouseEvent* event, TMouseAction action, TShiftState extra) {
  TMouseMessage m;
  m.Action = action;
  switch (event->button()) {
    case Qt::LeftButton: m.Button = TMouseButton::mbLeft; break;
    case Qt::RightButton: m.Button = TMouseButton::mbRight; break;
    case Qt::MiddleButton: m.Button = TMouseButton::mbMiddle; break;
    default:
      if (action != TMouseAction::Move) return;  // other buttons have no messages
  }
  m.Shift = static_cast<TShiftState>(ShiftStateFromQt(event->modifiers(), event->buttons()) | extra);
  const QPoint p = event->position().toPoint();
  m.Pos = {p.x(), p.y()};
  sink_.Mouse(m);
}

void TQtFormWindow::SendPress(QMouseEvent* event, TShiftState extra) {
  // A move that the press starts follows the pointer from where it was pressed.
  lastPress_ = {event->button(), event->globalPosition().toPoint()};
  SendMouse(event, TMouseAction::Down, extra);
  lastPress_ = {};
}

void TQtFormWindow::mousePressEvent(QMouseEvent* event) {
  if (Moving() && !MoveButtonReleased(event->buttons())) return;
  SendPress(event, 0);
}

void TQtFormWindow::mouseDoubleClickEvent(QMouseEvent* event) {
  if (Moving() && !MoveButtonReleased(event->buttons())) return;
  SendPress(event, ssDouble);
}

void TQtFormWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (Moving()) {
    MoveButtonReleased(event->buttons());  // the move loop takes the releases, its own last
    return;
  }
  SendMouse(event, TMouseAction::Up, 0);
}

void TQtFormWindow::mouseMoveEvent(QMouseEvent* event) {
  if (Moving() && !MoveButtonReleased(event->buttons())) {
    MoveTo(moveStartPos_ + (event->globalPosition().toPoint() - moveStartCursor_));
    ReportBounds();
    return;
  }
  SendMouse(event, TMouseAction::Move, 0);
}

bool TQtFormWindow::MoveButtonReleased(Qt::MouseButtons held) {
  // Every mouse event tells which buttons are down: the move ends with the
  // first that no longer holds its button, also where the release itself went
  // elsewhere (to an error box or a menu that opened meanwhile).
  if (held & moveButton_) return false;
  EndMove();
  return true;
}

void TQtFormWindow::EndMove() {
  // At once, not when the loop returns: whatever is already queued behind the
  // release (the next press among it) is handled as without a move.
  if (QEventLoop* loop = std::exchange(moveLoop_, nullptr)) loop->quit();
}

void TQtFormWindow::RunMoveLoop() {
  // The button of the press being handled; else (a move asked for otherwise) the first one held.
  const Qt::MouseButtons held = QGuiApplication::mouseButtons();
  const Qt::MouseButton button = lastPress_.Button != Qt::NoButton ? lastPress_.Button
                                 : held & Qt::LeftButton            ? Qt::LeftButton
                                 : held & Qt::RightButton           ? Qt::RightButton
                                                                    : Qt::MiddleButton;
  if (Moving() || !(held & button)) return;  // the button is already up: nothing to follow
  moveButton_ = button;
  moveStartCursor_ = lastPress_.Button != Qt::NoButton ? lastPress_.Global : QCursor::pos();
  moveStartPos_ = pos();
  QEventLoop loop;
  moveLoop_ = &loop;
  loop.exec();
  if (moveLoop_ == &loop) moveLoop_ = nullptr;
}

void TQtFormWindow::Click(TPoint point) {
  sink_.Mouse({TMouseAction::Down, TMouseButton::mbLeft, ssLeft, point});
  sink_.Mouse({TMouseAction::Up, TMouseButton::mbLeft, 0, point});
}

void TQtFormWindow::MoveTo(QPoint position) {
  // Qt asks the X server only for a change, and only of a shown window.
  if (isVisible() && position != pos()) moveRequests_.Requested(NativePosition(position));
  move(position);
}

TPoint TQtFormWindow::NativePosition(QPoint position) const {
  const qreal ratio = devicePixelRatio();
  return {qRound(position.x() * ratio), qRound(position.y() * ratio)};
}

bool TQtFormWindow::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t" || !moveRequests_.Any()) return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7f) != XCB_CONFIGURE_NOTIFY) return false;
  const auto* configure = static_cast<const xcb_configure_notify_event_t*>(message);
  if (configure->window != internalWinId()) return false;
  const TPoint reported{configure->x, configure->y};
  // The window manager's answers are in screen coordinates. The server's own
  // are in the parent's, the screen's only without a window manager; Qt reads
  // the place afresh for them, which may be one the window manager has not
  // left yet. The window manager's answers tell every place in turn.
  const bool fromWindowManager = event->response_type & 0x80;
  if (!fromWindowManager) return !moveRequests_.IsLatest(reported);
  return !moveRequests_.IsCurrent(reported);
}

void TQtFormWindow::ReportBounds() {
  const QRect g = geometry();
  sink_.BoundsChanged(Bounds(g.x(), g.y(), g.width(), g.height()));
}

void TQtFormWindow::moveEvent(QMoveEvent*) { ReportBounds(); }

void TQtFormWindow::closeEvent(QCloseEvent* event) {
  // The form decides: the main form's close ends the application.
  event->ignore();
  sink_.CloseRequested();
}

bool TQtFormWindow::focusNextPrevChild(bool) { return false; }
