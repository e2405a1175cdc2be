/*
 * Translates the keyboard state and a mouse message's flags into the components' shift sets, and
 * stops the build if the checked key codes ever differ from the platform's.
 */
#include "Win32Keys.h"

// Key messages carry the platform's virtual-key codes, which are the
// components' own: they pass straight on.
static_assert(KeyCode(TVirtualKey::Tab) == VK_TAB && KeyCode(TVirtualKey::Return) == VK_RETURN);
static_assert(KeyCode(TVirtualKey::Shift) == VK_SHIFT && KeyCode(TVirtualKey::Control) == VK_CONTROL &&
              KeyCode(TVirtualKey::Alt) == VK_MENU);
static_assert(KeyCode(TVirtualKey::Escape) == VK_ESCAPE && KeyCode(TVirtualKey::Space) == VK_SPACE &&
              KeyCode(TVirtualKey::Home) == VK_HOME);
static_assert(KeyCode(TVirtualKey::Left) == VK_LEFT && KeyCode(TVirtualKey::Up) == VK_UP &&
              KeyCode(TVirtualKey::Right) == VK_RIGHT && KeyCode(TVirtualKey::Down) == VK_DOWN);
static_assert(KeyCode(TVirtualKey::Numpad0) == VK_NUMPAD0 && KeyCode(TVirtualKey::F1) == VK_F1 &&
              KeyCode(TVirtualKey::F4) == VK_F4 && KeyCode(TVirtualKey::F24) == VK_F24);

namespace {

// The high bit means held; the low bit, the toggle state, is masked off. GetKeyState follows the
// messages this thread has taken from its queue, so the answer matches the message being handled.
bool KeyHeld(int virtualKey) { return (GetKeyState(virtualKey) & 0x8000) != 0; }

}  // namespace

// These three codes stand for the left or the right key alike.
TShiftState KeyboardShiftState() {
  TShiftState shift = 0;
  if (KeyHeld(VK_SHIFT)) shift |= ssShift;
  if (KeyHeld(VK_CONTROL)) shift |= ssCtrl;
  if (KeyHeld(VK_MENU)) shift |= ssAlt;
  return shift;
}

// MK_CONTROL with MK_LBUTTON while Alt is down gives ssCtrl, ssAlt and ssLeft.
TShiftState MouseShiftState(WPARAM flags) {
  TShiftState shift = 0;
  if (flags & MK_SHIFT) shift |= ssShift;
  if (flags & MK_CONTROL) shift |= ssCtrl;
  if (KeyHeld(VK_MENU)) shift |= ssAlt;
  if (flags & MK_LBUTTON) shift |= ssLeft;
  if (flags & MK_RBUTTON) shift |= ssRight;
  if (flags & MK_MBUTTON) shift |= ssMiddle;
  return shift;
}
