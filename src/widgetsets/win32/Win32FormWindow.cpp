#include "Win32FormWindow.h"

#include <windowsx.h>

#include <cstring>

#include "Win32Keys.h"

namespace {

constexpr char kFormClass[] = "ZorvantaForm";

bool IsButtonRelease(UINT message) {
  return message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP;
}

bool IsInput(UINT message) {
  return (message >= WM_KEYFIRST && message <= WM_KEYLAST) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
}

}  // namespace

// ---------------------------------------------------------------- creation

void TWin32FormWindow::RegisterWindowClass(HINSTANCE instance) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS;  // double-clicks arrive as messages of their own
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);  // until the form chooses
  wc.hbrBackground = nullptr;  // the form paints every pixel itself
  wc.lpszClassName = kFormClass;
  RegisterClassExA(&wc);
}

void TWin32FormWindow::UnregisterWindowClass(HINSTANCE instance) { UnregisterClassA(kFormClass, instance); }

HWND TWin32FormWindow::Create(TWindowSink& sink, const TFormWindowParams& params, const TDeviceScale& scale,
                              HWND owner, HINSTANCE instance) {
  const DWORD style = params.Borderless ? WS_POPUP : WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
  const TRect b = scale.ToDevice(params.Bounds);
  TCreation made{sink, scale};
  return CreateWindowExA(0, kFormClass, params.Caption.c_str(), style | WS_CLIPSIBLINGS, b.Left, b.Top, b.Width(),
                         b.Height(), owner, nullptr, instance, &made);
}

TWin32FormWindow* TWin32FormWindow::FromHandle(HWND window) {
  char name[sizeof kFormClass + 1];
  if (!window || !GetClassNameA(window, name, sizeof name) || std::strcmp(name, kFormClass) != 0) return nullptr;
  return reinterpret_cast<TWin32FormWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

LRESULT CALLBACK TWin32FormWindow::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    // The form's sink and scale arrive with the creation parameters; the
    // object that reports to it lives as long as the window.
    const auto& creation = *reinterpret_cast<CREATESTRUCTA*>(lparam);
    const auto& made = *static_cast<const TCreation*>(creation.lpCreateParams);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new TWin32FormWindow(window, made, creation)));
  }
  auto* self = reinterpret_cast<TWin32FormWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    delete self;
    self = nullptr;
  }
  if (!self || !self->sink_) return DefWindowProcA(window, message, wparam, lparam);
  return self->Dispatch(message, wparam, lparam);
}

LRESULT TWin32FormWindow::Dispatch(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: return OnPaint();
    case WM_ERASEBKGND: return 1;  // the paint covers everything
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: return OnKeyDown(message, wparam, lparam);
    case WM_LBUTTONDOWN: return OnMouseButton(TMouseAction::Down, TMouseButton::mbLeft, false, wparam, lparam);
    case WM_LBUTTONDBLCLK: return OnMouseButton(TMouseAction::Down, TMouseButton::mbLeft, true, wparam, lparam);
    case WM_LBUTTONUP: return OnMouseButton(TMouseAction::Up, TMouseButton::mbLeft, false, wparam, lparam);
    case WM_RBUTTONDOWN: return OnMouseButton(TMouseAction::Down, TMouseButton::mbRight, false, wparam, lparam);
    case WM_RBUTTONDBLCLK: return OnMouseButton(TMouseAction::Down, TMouseButton::mbRight, true, wparam, lparam);
    case WM_RBUTTONUP: return OnMouseButton(TMouseAction::Up, TMouseButton::mbRight, false, wparam, lparam);
    case WM_MBUTTONDOWN: return OnMouseButton(TMouseAction::Down, TMouseButton::mbMiddle, false, wparam, lparam);
    case WM_MBUTTONDBLCLK: return OnMouseButton(TMouseAction::Down, TMouseButton::mbMiddle, true, wparam, lparam);
    case WM_MBUTTONUP: return OnMouseButton(TMouseAction::Up, TMouseButton::mbMiddle, false, wparam, lparam);
    case WM_MOUSEMOVE: return OnMouseMove(wparam, lparam);
    case WM_WINDOWPOSCHANGING: return OnWindowPosChanging(*reinterpret_cast<WINDOWPOS*>(lparam));
    case WM_WINDOWPOSCHANGED: return OnWindowPosChanged();
    case WM_CLOSE: return OnClose();
    case WM_CAPTURECHANGED: return OnCaptureChanged();
    case WM_SETCURSOR: return OnSetCursor(wparam, lparam);
    case WM_KILLFOCUS: return OnKillFocus(wparam);
    default: return DefWindowProcA(window_, message, wparam, lparam);
  }
}

// ---------------------------------------------------------------- messages

LRESULT TWin32FormWindow::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window_, &ps);
  if (dc) {
    TWin32PaintDevice device(dc, scale_);
    sink_->Paint(device, scale_.ToProgram(ps.rcPaint));
  }
  EndPaint(window_, &ps);
  return 0;
}

LRESULT TWin32FormWindow::OnKeyDown(UINT message, WPARAM wparam, LPARAM lparam) {
  const bool systemKey = message == WM_SYSKEYDOWN;
  TShiftState shift = KeyboardShiftState();
  if (systemKey && (HIWORD(lparam) & KF_ALTDOWN)) shift |= ssAlt;
  const bool consumed = sink_->KeyDown(static_cast<TVirtualKey>(wparam), shift);
  // An unconsumed key gets the system's handling: Alt+F4 becomes SC_CLOSE.
  return consumed ? 0 : DefWindowProcA(window_, message, wparam, lparam);
}

void TWin32FormWindow::SendMouse(TMouseAction action, TMouseButton button, TShiftState extra, WPARAM wparam,
                                 LPARAM lparam) {
  TMouseMessage m;
  m.Action = action;
  m.Button = button;
  m.Shift = static_cast<TShiftState>(MouseShiftState(wparam) | extra);
  // Signed: with the capture held the pointer may be left of or above the window.
  m.Pos = scale_.ToProgram(POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
  sink_->Mouse(m);
}

LRESULT TWin32FormWindow::OnMouseButton(TMouseAction action, TMouseButton button, bool doubleClick, WPARAM wparam,
                                        LPARAM lparam) {
  SendMouse(action, button, doubleClick ? ssDouble : 0, wparam, lparam);
  return 0;
}

LRESULT TWin32FormWindow::OnMouseMove(WPARAM wparam, LPARAM lparam) {
  SendMouse(TMouseAction::Move, TMouseButton::mbLeft, 0, wparam, lparam);
  return 0;
}

LRESULT TWin32FormWindow::OnWindowPosChanging(WINDOWPOS& position) {
  if (!resizable_ && !(position.flags & SWP_NOSIZE)) {
    position.cx = requestedSize_.cx;
    position.cy = requestedSize_.cy;
  }
  // Other than the program's own move, a move onto a place older than the
  // latest one asked for is Wine applying the X server's late answer to an
  // earlier move. The window stays where the program put it: else the form
  // would take the older place for the current one, and Wine would send it
  // back to the X server and skip a later move onto it.
  const TPoint place{position.x, position.y};
  const bool asked = requestedMove_ && *requestedMove_ == place;
  if (!asked && !(position.flags & SWP_NOMOVE) && !moveRequests_.IsCurrent(place)) position.flags |= SWP_NOMOVE;
  return DefWindowProcA(window_, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&position));
}

LRESULT TWin32FormWindow::OnWindowPosChanged() {
  // Sent during MoveWindow and SetWindowPos themselves, so the form's bounds
  // are current when those calls return.
  RECT r;
  if (GetWindowRect(window_, &r)) sink_->BoundsChanged(scale_.ToProgram(r));
  return 0;
}

LRESULT TWin32FormWindow::OnClose() {
  // The form decides; the main form's close ends the application.
  sink_->CloseRequested();
  return 0;
}

LRESULT TWin32FormWindow::OnCaptureChanged() {
  sink_->CaptureLost();
  return 0;
}

LRESULT TWin32FormWindow::OnSetCursor(WPARAM wparam, LPARAM lparam) {
  if (reinterpret_cast<HWND>(wparam) != window_ || LOWORD(lparam) != HTCLIENT || !cursor_)
    return DefWindowProcA(window_, WM_SETCURSOR, wparam, lparam);
  ::SetCursor(cursor_);
  return TRUE;
}

LRESULT TWin32FormWindow::OnKillFocus(WPARAM wparam) {
  if (moveHasFocus_) {
    moveHasFocus_ = false;
    PostMessageA(window_, WM_NULL, 0, 0);  // wakes the move loop to end
  }
  return DefWindowProcA(window_, WM_KILLFOCUS, wparam, 0);
}

void TWin32FormWindow::ShowFirstTime() {
  if (sink_) sink_->AboutToShow();
  ShowWindow(window_, SW_SHOWNORMAL);
}

void TWin32FormWindow::SetCursor(HCURSOR cursor) {
  cursor_ = cursor;
  // The form chooses while handling a mouse move: show the choice now, not at
  // the next move.
  POINT p;
  if (GetCapture() == window_ || (GetCursorPos(&p) && WindowFromPoint(p) == window_)) ::SetCursor(cursor);
}

// ---------------------------------------------------------------- move loop

// The window follows the pointer from the press until a button comes up, the
// capture or the focus goes elsewhere (a window manager that restarts takes
// the focus, and the release may then never reach the window), or Escape puts
// it back. Other messages, painting among them, are dispatched meanwhile; the
// loop takes the keyboard and the mouse. The loop is the widget set's own, not
// the window manager's (which DefWindowProc starts under Wine): every position
// is one the program asked for, so the window's rectangle stays true whatever
// the window manager does, and a release already queued when the loop begins
// ends it before the window moves.
void TWin32FormWindow::RunMoveLoop() {
  RECT start;
  if (!GetWindowRect(window_, &start)) return;
  const DWORD pressed = GetMessagePos();  // where the press that began the drag was
  const POINT anchor{GET_X_LPARAM(pressed), GET_Y_LPARAM(pressed)};
  moveHasFocus_ = GetFocus() == window_;
  const bool focusMatters = moveHasFocus_;  // a window without the focus cannot lose it
  SetCapture(window_);
  MSG msg;
  while (GetCapture() == window_ && (moveHasFocus_ || !focusMatters)) {
    if (GetMessageA(&msg, nullptr, 0, 0) <= 0) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // for the message loop that called
      break;
    }
    if (IsButtonRelease(msg.message)) break;
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
      MoveTo({start.left, start.top});
      break;
    }
    if (msg.message == WM_MOUSEMOVE) {
      // The pointer's own position: the window may not yet be where it was last
      // put. The window moves by whole pixels of its own.
      POINT pointer;
      if (GetCursorPos(&pointer))
        MoveTo({start.left + scale_.WholePixels(pointer.x - anchor.x), start.top + scale_.WholePixels(pointer.y - anchor.y)});
    }
    if (IsInput(msg.message)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  moveHasFocus_ = false;
  if (GetCapture() == window_) ReleaseCapture();
  // The final place once more: a window manager that went away during the
  // drag may have taken a move request with it.
  SetWindowPos(window_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TWin32FormWindow::MoveTo(POINT topLeft) {
  RequestMove(Bounds(topLeft.x, topLeft.y, 0, 0), [&] {
    SetWindowPos(window_, nullptr, topLeft.x, topLeft.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  });
}
