/*
 * Translates Qt's key codes, modifiers and mouse buttons into the components' virtual keys and
 * shift flags, which the form window passes on with its key and mouse messages. A key is tried as
 * a keypad key first, then by range (function keys, digits, letters), and last in a table. Nothing
 * is kept between calls except that table, built at its first use.
 */
#include "QtKeys.h"

#include <unordered_map>

#include "components/Keys.h"

namespace {

const std::unordered_map<int, TVirtualKey>& KeyTable() {
  // Shift+Tab reaches Qt as Key_Backtab; it becomes plain Tab here, and the Shift shows only in
  // the shift state.
  static const std::unordered_map<int, TVirtualKey> table = {
      {Qt::Key_Backspace, TVirtualKey::Backspace}, {Qt::Key_Tab, TVirtualKey::Tab},       {Qt::Key_Backtab, TVirtualKey::Tab},
      {Qt::Key_Return, TVirtualKey::Return},  {Qt::Key_Enter, TVirtualKey::Return},  {Qt::Key_Shift, TVirtualKey::Shift},
      {Qt::Key_Control, TVirtualKey::Control}, {Qt::Key_Alt, TVirtualKey::Alt},     {Qt::Key_Pause, TVirtualKey::Pause},
      {Qt::Key_CapsLock, TVirtualKey::CapsLock}, {Qt::Key_Escape, TVirtualKey::Escape}, {Qt::Key_Space, TVirtualKey::Space},
      {Qt::Key_PageUp, TVirtualKey::PageUp},   {Qt::Key_PageDown, TVirtualKey::PageDown}, {Qt::Key_End, TVirtualKey::End},
      {Qt::Key_Home, TVirtualKey::Home},      {Qt::Key_Left, TVirtualKey::Left},     {Qt::Key_Up, TVirtualKey::Up},
      {Qt::Key_Right, TVirtualKey::Right},    {Qt::Key_Down, TVirtualKey::Down},     {Qt::Key_Insert, TVirtualKey::Insert},
      {Qt::Key_Delete, TVirtualKey::Delete},  {Qt::Key_NumLock, TVirtualKey::NumLock}, {Qt::Key_ScrollLock, TVirtualKey::ScrollLock},
  };
  return table;
}

// Keypad keys that Qt reports with the keypad modifier.
TVirtualKey KeypadKey(int qtKey) {
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return TVirtualKey::Numpad0 + (qtKey - Qt::Key_0);
  switch (qtKey) {
    case Qt::Key_Asterisk: return TVirtualKey::Multiply;
    case Qt::Key_Plus: return TVirtualKey::Add;
    case Qt::Key_Minus: return TVirtualKey::Subtract;
    case Qt::Key_Period:
    case Qt::Key_Comma: return TVirtualKey::Decimal;
    case Qt::Key_Slash: return TVirtualKey::Divide;
    default: return TVirtualKey::None;
  }
}

}  // namespace

TVirtualKey VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers) {
  // Must precede the digit range below, which would turn keypad 5 into the main row's 5. Keypad
  // Enter or Home gets None from KeypadKey and falls through to the table.
  if (modifiers & Qt::KeypadModifier)
    if (const TVirtualKey key = KeypadKey(qtKey); key != TVirtualKey::None) return key;
  // Relies on both enums numbering F1 to F24 in sequence: Key_F4 is 3 past Key_F1, so it gives F1
  // + 3.
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return TVirtualKey::F1 + (qtKey - Qt::Key_F1);
  if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
    return static_cast<TVirtualKey>(qtKey);  // Qt's codes for these are their ASCII codes
  const auto& table = KeyTable();
  const auto it = table.find(qtKey);
  return it == table.end() ? TVirtualKey::None : it->second;
}

// ssDouble never comes from here; the window's SendMouse adds it.
TShiftState ShiftStateFromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  TShiftState shift = 0;
  if (modifiers & Qt::ShiftModifier) shift |= ssShift;
  if (modifiers & Qt::ControlModifier) shift |= ssCtrl;
  if (modifiers & Qt::AltModifier) shift |= ssAlt;
  if (buttons & Qt::LeftButton) shift |= ssLeft;
  if (buttons & Qt::RightButton) shift |= ssRight;
  if (buttons & Qt::MiddleButton) shift |= ssMiddle;
  return shift;
}
