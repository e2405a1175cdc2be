#include "support/TestInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "QtFormWindow.h"
#include "QtWidgetSet.h"
#include "components/Keys.h"

namespace {

int QtKeyFromVirtualKey(std::uint16_t vk, Qt::KeyboardModifiers& modifiers) {
  if (vk >= VK_F1 && vk <= VK_F24) return Qt::Key_F1 + (vk - VK_F1);
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return vk;
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) {
    modifiers |= Qt::KeypadModifier;
    return Qt::Key_0 + (vk - VK_NUMPAD0);
  }
  switch (vk) {
    case VK_LEFT: return Qt::Key_Left;
    case VK_UP: return Qt::Key_Up;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_DOWN: return Qt::Key_Down;
    case VK_TAB: return modifiers & Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab;
    case VK_RETURN: return Qt::Key_Return;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_SPACE: return Qt::Key_Space;
    case VK_HOME: return Qt::Key_Home;
    case VK_SHIFT: return Qt::Key_Shift;
    case VK_CONTROL: return Qt::Key_Control;
    case VK_MENU: return Qt::Key_Alt;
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

void SendMouse(TForm& form, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, TPoint client) {
  QWidget* window = TQtWidgetSet::Window(form.Handle());
  const QPointF local(client.X, client.Y);
  QMouseEvent event(type, local, window->mapToGlobal(local), button, held, Qt::NoModifier);
  QApplication::sendEvent(window, &event);
}

}  // namespace

void SendKeyDown(TForm& form, std::uint16_t virtualKey, TShiftState shift) {
  Qt::KeyboardModifiers modifiers = Modifiers(shift);
  const int key = QtKeyFromVirtualKey(virtualKey, modifiers);
  QKeyEvent event(QEvent::KeyPress, key, modifiers);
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

void Pump() {
  QApplication::processEvents();
  QApplication::processEvents();
}

std::string MessageNestingLimit() { return {}; }
