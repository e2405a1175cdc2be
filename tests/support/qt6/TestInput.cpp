/*
 * Turns a test's key, mouse and window-move requests into Qt events for the widget behind a form's
 * handle. Keys and mouse events go through sendEvent, so the widget has handled them when the call
 * returns. A window move is offered to the native event filters first and reaches the widget when
 * none keeps it. Work that handlers post for later waits until Pump runs the event loop.
 */
#include "support/TestInput.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <cstdint>

#include <xcb/xcb.h>

#include "QtFormWindow.h"
#include "QtWidgetSet.h"
#include "components/Keys.h"

namespace {

int QtKeyFromVirtualKey(TVirtualKey vk, Qt::KeyboardModifiers& modifiers) {
  if (vk >= TVirtualKey::F1 && vk <= TVirtualKey::F24) return Qt::Key_F1 + (vk - TVirtualKey::F1);
  const int code = KeyCode(vk);
  // Qt numbers digits and capital letters by their ASCII codes, as the virtual keys do, so 'A'
  // (65) passes through unchanged.
  if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) return code;
  if (vk >= TVirtualKey::Numpad0 && vk <= TVirtualKey::Numpad0 + 9) {
    modifiers |= Qt::KeypadModifier;
    return Qt::Key_0 + (vk - TVirtualKey::Numpad0);
  }
  switch (vk) {
    case TVirtualKey::Left: return Qt::Key_Left;
    case TVirtualKey::Up: return Qt::Key_Up;
    case TVirtualKey::Right: return Qt::Key_Right;
    case TVirtualKey::Down: return Qt::Key_Down;
    // Qt reports Tab with Shift as a key of its own, so Shift must already be in modifiers here.
    case TVirtualKey::Tab: return modifiers & Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab;
    case TVirtualKey::Return: return Qt::Key_Return;
    case TVirtualKey::Escape: return Qt::Key_Escape;
    case TVirtualKey::Space: return Qt::Key_Space;
    case TVirtualKey::Home: return Qt::Key_Home;
    case TVirtualKey::Shift: return Qt::Key_Shift;
    case TVirtualKey::Control: return Qt::Key_Control;
    case TVirtualKey::Alt: return Qt::Key_Alt;
    default: return 0;
  }
}

Qt::KeyboardModifiers Modifiers(TShiftState shift) {
  Qt::KeyboardModifiers m;
  if (shift & ssShift) m |= Qt::ShiftModifier;
  if (shift & ssCtrl) m |= Qt::ControlModifier;
  if (shift & ssAlt) m |= Qt::AltModifier;
  return m;
}

Qt::MouseButton QtButton(TMouseButton button) {
  switch (button) {
    case TMouseButton::mbLeft: return Qt::LeftButton;
    case TMouseButton::mbRight: return Qt::RightButton;
    default: return Qt::MiddleButton;
  }
}

// held is the button state after the event, as Qt defines it: a press includes its own button, a
// release leaves it out.
void SendMouse(TForm& form, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, TPoint client) {
  QWidget* window = TQtWidgetSet::Window(form.Handle());
  const QPointF local(client.X, client.Y);
  QMouseEvent event(type, local, window->mapToGlobal(local), button, held, Qt::NoModifier);
  QApplication::sendEvent(window, &event);
}

}  // namespace

void SendKeyDown(TForm& form, TVirtualKey key, TShiftState shift) {
  Qt::KeyboardModifiers modifiers = Modifiers(shift);
  QKeyEvent event(QEvent::KeyPress, QtKeyFromVirtualKey(key, modifiers), modifiers);
  QApplication::sendEvent(TQtWidgetSet::Window(form.Handle()), &event);
}

void SendMouseDown(TForm& form, TMouseButton button, TPoint client, bool doubleClick) {
  const Qt::MouseButton b = QtButton(button);
  SendMouse(form, doubleClick ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, b, b, client);
}

void SendMouseUp(TForm& form, TMouseButton button, TPoint client) {
  SendMouse(form, QEvent::MouseButtonRelease, QtButton(button), Qt::NoButton, client);
}

void SendMouseMove(TForm& form, TPoint client) {
  SendMouse(form, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, client);
}

void SendWindowSystemMove(TForm& form, TPoint screen) {
  // As the window manager answers on X: a ConfigureNotify in screen
  // coordinates, which Qt applies unless a native event filter keeps it.
  QWidget* window = TQtWidgetSet::Window(form.Handle());
  xcb_configure_notify_event_t event{};
  // The high bit marks an event sent by a client such as the window manager, not by the X server
  // itself; such a ConfigureNotify carries root-window coordinates.
  event.response_type = XCB_CONFIGURE_NOTIFY | 0x80;
  event.window = static_cast<xcb_window_t>(window->internalWinId());
  event.x = static_cast<std::int16_t>(screen.X);
  event.y = static_cast<std::int16_t>(screen.Y);
  // The present size is repeated, so the event announces a new position alone.
  event.width = static_cast<std::uint16_t>(window->width());
  event.height = static_cast<std::uint16_t>(window->height());
  qintptr result = 0;
  // The event never passes through the X connection, so Qt will not act on it: unless a filter
  // returns true, the move is made by hand.
  if (!QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", &event, &result))
    window->move(screen.X, screen.Y);
}

void Pump() {
  QApplication::processEvents();
  QApplication::processEvents();
}

std::string MessageNestingLimit() { return {}; }

std::string LateMoveAnswersLimit() { return {}; }
