// Browser key and mouse events in the components' vocabulary.
#pragma once

#include <string>

#include "components/Keys.h"
#include "components/Types.h"

// The page's modifier flags, as page.js sends them.
namespace PageModifier {
constexpr int Shift = 1;
constexpr int Control = 2;
constexpr int Alt = 4;
}  // namespace PageModifier

// The page's pressed-buttons mask (MouseEvent.buttons).
namespace PageButtons {
constexpr int Left = 1;
constexpr int Right = 2;
constexpr int Middle = 4;
}  // namespace PageButtons

// A KeyboardEvent's key value and whether it came from the numeric keypad.
TVirtualKey VirtualKeyFromPage(const std::string& key, bool keypad);
TShiftState ShiftStateFromPage(int modifiers, int buttons);
// MouseEvent.button: 0 left, 1 middle, 2 right; false for other buttons.
bool MouseButtonFromPage(int button, TMouseButton& result);
