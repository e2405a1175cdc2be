/*
 * Translates the page's key names, modifier and button masks and button numbers into the component
 * library's values. A key name passes through a chain of lookups, from the keypad through function
 * keys and plain characters to a table of named keys, and the first match wins. Names that match
 * nothing give None.
 */
#include "WebKeys.h"

#include <unordered_map>

#include "components/SysUtils.h"

namespace {

const std::unordered_map<std::string, TVirtualKey>& KeyTable() {
  static const std::unordered_map<std::string, TVirtualKey> table = {
      {"Backspace", TVirtualKey::Backspace}, {"Tab", TVirtualKey::Tab},         {"Enter", TVirtualKey::Return},
      {"Shift", TVirtualKey::Shift},         {"Control", TVirtualKey::Control}, {"Alt", TVirtualKey::Alt},
      {"Pause", TVirtualKey::Pause},         {"CapsLock", TVirtualKey::CapsLock}, {"Escape", TVirtualKey::Escape},
      {" ", TVirtualKey::Space},             {"PageUp", TVirtualKey::PageUp},   {"PageDown", TVirtualKey::PageDown},
      {"End", TVirtualKey::End},             {"Home", TVirtualKey::Home},       {"ArrowLeft", TVirtualKey::Left},
      {"ArrowUp", TVirtualKey::Up},          {"ArrowRight", TVirtualKey::Right}, {"ArrowDown", TVirtualKey::Down},
      {"Insert", TVirtualKey::Insert},       {"Delete", TVirtualKey::Delete},   {"NumLock", TVirtualKey::NumLock},
      {"ScrollLock", TVirtualKey::ScrollLock},
  };
  return table;
}

TVirtualKey KeypadKey(const std::string& key) {
  // Longer names are left to the later lookups, so a keypad key that reports "Home" or "Enter"
  // still gets its code from the table.
  if (key.size() != 1) return TVirtualKey::None;
  if (IsAsciiDigit(key[0])) return TVirtualKey::Numpad0 + (key[0] - '0');
  switch (key[0]) {
    case '*': return TVirtualKey::Multiply;
    case '+': return TVirtualKey::Add;
    case '-': return TVirtualKey::Subtract;
    // Some keyboard layouts have a comma on the keypad's decimal key.
    case '.':
    case ',': return TVirtualKey::Decimal;
    case '/': return TVirtualKey::Divide;
    default: return TVirtualKey::None;
  }
}

// "F1".."F24".
TVirtualKey FunctionKey(const std::string& key) {
  // The length test keeps the plain letter "F" out of here, so that it is treated as a character.
  if (key.size() < 2 || key.size() > 3 || key[0] != 'F') return TVirtualKey::None;
  int n = 0;
  for (std::size_t i = 1; i < key.size(); ++i) {
    if (!IsAsciiDigit(key[i])) return TVirtualKey::None;
    n = n * 10 + (key[i] - '0');
  }
  // "F12" gives n = 12 and so F1 + 11; "F0" and "F25" give None.
  return n >= 1 && n <= 24 ? TVirtualKey::F1 + (n - 1) : TVirtualKey::None;
}

}  // namespace

TVirtualKey VirtualKeyFromPage(const std::string& key, bool keypad) {
  // Must come first: a keypad "5" is Numpad0 + 5, while the same text from the main row falls
  // through to the character key.
  if (keypad)
    if (const TVirtualKey k = KeypadKey(key); k != TVirtualKey::None) return k;
  if (const TVirtualKey k = FunctionKey(key); k != TVirtualKey::None) return k;
  // Upper-casing makes "a" and "A" the same key; Shift is reported separately by
  // ShiftStateFromPage.
  if (key.size() == 1 && (IsAsciiLetter(key[0]) || IsAsciiDigit(key[0]))) return CharacterKey(AsciiUpper(key[0]));
  const auto& table = KeyTable();
  const auto it = table.find(key);
  return it == table.end() ? TVirtualKey::None : it->second;
}

// Both arguments are masks, so several keys and buttons can be down at once; bits not tested here
// are ignored.
TShiftState ShiftStateFromPage(int modifiers, int buttons) {
  TShiftState shift = 0;
  if (modifiers & PageModifier::Shift) shift |= ssShift;
  if (modifiers & PageModifier::Control) shift |= ssCtrl;
  if (modifiers & PageModifier::Alt) shift |= ssAlt;
  if (buttons & PageButtons::Left) shift |= ssLeft;
  if (buttons & PageButtons::Right) shift |= ssRight;
  if (buttons & PageButtons::Middle) shift |= ssMiddle;
  return shift;
}

// Takes one button's number, not a mask as ShiftStateFromPage does. For other numbers, such as
// those of side buttons, it returns false and leaves result untouched, so callers must check
// before using it.
bool MouseButtonFromPage(int button, TMouseButton& result) {
  switch (button) {
    case 0: result = TMouseButton::mbLeft; return true;
    case 1: result = TMouseButton::mbMiddle; return true;
    case 2: result = TMouseButton::mbRight; return true;
    default: return false;
  }
}
