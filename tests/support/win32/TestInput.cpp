// Input sent to a form's window as Windows delivers it: window messages that
// the widget set's own window procedure translates.
#include "support/TestInput.h"

// After the components' headers, so that windows.h's macros (TextOut, ...)
// do not reach them.
#include <windows.h>

#include "Win32WidgetSet.h"

namespace {

HWND Window(TForm& form) { return TWin32WidgetSet::Hwnd(form.Handle()); }

// Holds the modifier keys down for the span of one message, as GetKeyState sees them.
class THeldModifiers {
 public:
  explicit THeldModifiers(TShiftState shift) {
    GetKeyboardState(saved_);
    BYTE state[256];
    CopyMemory(state, saved_, sizeof state);
    Hold(state, VK_SHIFT, shift & ssShift);
    Hold(state, VK_CONTROL, shift & ssCtrl);
    Hold(state, VK_MENU, shift & ssAlt);
    SetKeyboardState(state);
  }
  ~THeldModifiers() { SetKeyboardState(saved_); }
  THeldModifiers(const THeldModifiers&) = delete;
  THeldModifiers& operator=(const THeldModifiers&) = delete;

 private:
  static void Hold(BYTE* state, int key, bool held) { state[key] = held ? 0x80 : 0; }
  BYTE saved_[256];
};

struct TButtonMessages {
  UINT Down, DoubleClick, Up;
  WPARAM Flag;
};

TButtonMessages Messages(TMouseButton button) {
  switch (button) {
    case TMouseButton::mbLeft: return {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONUP, MK_LBUTTON};
    case TMouseButton::mbRight: return {WM_RBUTTONDOWN, WM_RBUTTONDBLCLK, WM_RBUTTONUP, MK_RBUTTON};
    default: return {WM_MBUTTONDOWN, WM_MBUTTONDBLCLK, WM_MBUTTONUP, MK_MBUTTON};
  }
}

LPARAM Point(TPoint client) { return MAKELPARAM(static_cast<WORD>(client.X), static_cast<WORD>(client.Y)); }

}  // namespace

void SendKeyDown(TForm& form, TVirtualKey key, TShiftState shift) {
  THeldModifiers held(shift);
  // With Alt held a key arrives as a system key, its context bit set.
  const bool alt = (shift & ssAlt) != 0;
  const UINT scan = MapVirtualKeyA(KeyCode(key), MAPVK_VK_TO_VSC);
  const LPARAM lparam = 1 | (static_cast<LPARAM>(scan) << 16) | (alt ? (1L << 29) : 0);
  SendMessageA(Window(form), alt ? WM_SYSKEYDOWN : WM_KEYDOWN, KeyCode(key), lparam);
}

void SendMouseDown(TForm& form, TMouseButton button, TPoint client, bool doubleClick) {
  const TButtonMessages m = Messages(button);
  SendMessageA(Window(form), doubleClick ? m.DoubleClick : m.Down, m.Flag, Point(client));
}

void SendMouseUp(TForm& form, TMouseButton button, TPoint client) {
  SendMessageA(Window(form), Messages(button).Up, 0, Point(client));
}

void SendMouseMove(TForm& form, TPoint client) { SendMessageA(Window(form), WM_MOUSEMOVE, 0, Point(client)); }

void SendWindowSystemMove(TForm& form, TPoint screen) {
  // As Wine does when the X server's answer to an earlier move arrives.
  SetWindowPos(Window(form), nullptr, screen.X, screen.Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::string LateMoveAnswersLimit() { return {}; }

void Pump() {
  for (int round = 0; round < 2; ++round) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) continue;  // quit requests are the test widget set's to record
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
}

std::string MessageNestingLimit() {
  // Wine runs at most 64 nested window procedures per thread; Windows has no such bound.
  const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  if (ntdll && GetProcAddress(ntdll, "wine_get_version"))
    return "Wine runs at most 64 nested window procedures, fewer than the program may nest";
  return {};
}
