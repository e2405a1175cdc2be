// The native window of one form: a borderless top-level QWidget that reports
// its events to the form and paints by letting the form blit its pictures.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QEventLoop>
#include <QPoint>
#include <QWidget>
#include <vector>

#include "components/WidgetSet.h"

class TQtFormWindow : public QWidget, private QAbstractNativeEventFilter {
 public:
  TQtFormWindow(TWindowSink& sink, const TFormWindowParams& params);

  TWindowSink& Sink() { return sink_; }
  // The system move command: the window follows the pointer until the button
  // that started the move is released. Returns when the move has ended.
  void RunMoveLoop();
  bool Moving() const { return moveLoop_ != nullptr; }
  // Asks the window system to move the window there.
  void MoveTo(QPoint position);
  // Tells the form the window's current outer rectangle.
  void ReportBounds();
  // The controls a user works, as the form describes them to assistive technology.
  const std::vector<TAccessibleControl>& AccessibleControls() const { return accessibleControls_; }
  // A left click at a client point: how assistive technology presses a button.
  void Click(TPoint point);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  void SendMouse(QMouseEvent* event, TMouseAction action, TShiftState extra);
  void SendPress(QMouseEvent* event, TShiftState extra);
  // True, and the move ended, when the buttons held no longer include the move's.
  bool MoveButtonReleased(Qt::MouseButtons held);
  void EndMove();
  // Keeps the X server's late answers to earlier moves from Qt, so neither Qt
  // nor the form ever takes an older position for the current one.
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
  TPoint NativePosition(QPoint position) const;

  TWindowSink& sink_;
  const std::vector<TAccessibleControl> accessibleControls_;
  bool painted_ = false;
  struct TPress {
    Qt::MouseButton Button = Qt::NoButton;
    QPoint Global;
  };
  TPress lastPress_;  // while the press is being handled
  QEventLoop* moveLoop_ = nullptr;
  Qt::MouseButton moveButton_ = Qt::NoButton;
  QPoint moveStartCursor_;
  QPoint moveStartPos_;
  TMoveRequests moveRequests_;  // in the X server's pixels
};
