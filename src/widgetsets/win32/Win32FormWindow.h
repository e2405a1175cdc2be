// The native window of one form: a top-level window (WS_POPUP when borderless)
// whose messages are reported to the form, and which paints by letting the
// form blit its pictures. The form speaks in its own pixels, the window in
// the screen's: the device scale converts between them.
#pragma once

#include <optional>

#include "Win32Graphics.h"

class TWin32FormWindow {
 public:
  // Creates the window, owned by `owner`; null when the system refuses.
  static HWND Create(TWindowSink& sink, const TFormWindowParams& params, const TDeviceScale& scale, HWND owner,
                     HINSTANCE instance);
  // The object kept with a form's window, or null for any other window.
  static TWin32FormWindow* FromHandle(HWND window);
  static void RegisterWindowClass(HINSTANCE instance);
  static void UnregisterWindowClass(HINSTANCE instance);

  // Stops reporting to the form: it is going away with its window.
  void Detach() { sink_ = nullptr; }
  // The size the program gives the window, in screen pixels. One without a
  // sizing frame keeps it: a size the window manager chooses by itself is refused.
  void SizeRequested(int width, int height) { requestedSize_ = {width, height}; }
  // The cursor over the client area; shown at once when the pointer is there.
  void SetCursor(HCURSOR cursor);
  // A window first shown minimised gets its first showing when the application is restored.
  bool AwaitsFirstShowing = false;
  // That showing: placed by the form as at any first showing, then shown.
  void ShowFirstTime();
  // The modal move loop of a drag begun by a button press on the window:
  // returns when the button comes up (at once when it already has).
  void RunMoveLoop();
  // Moves the window by `move`, a call that sends WM_WINDOWPOSCHANGED itself,
  // to the place that the program asks for (`bounds` in screen pixels).
  template <class Move>
  void RequestMove(const TRect& bounds, Move move) {
    const TPoint place{bounds.Left, bounds.Top};
    if (IsWindowVisible(window_)) moveRequests_.Requested(place);
    requestedMove_ = place;
    move();
    requestedMove_.reset();
  }

 private:
  // What CreateWindowExA passes on to the window's first message.
  struct TCreation {
    TWindowSink& Sink;
    TDeviceScale Scale;
  };
  TWin32FormWindow(HWND window, const TCreation& made, const CREATESTRUCTA& creation)
      : window_(window), sink_(&made.Sink), scale_(made.Scale), resizable_(creation.style & WS_THICKFRAME),
        requestedSize_{creation.cx, creation.cy} {}
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Dispatch(UINT message, WPARAM wparam, LPARAM lparam);

  LRESULT OnPaint();
  LRESULT OnKeyDown(UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT OnMouseButton(TMouseAction action, TMouseButton button, bool doubleClick, WPARAM wparam, LPARAM lparam);
  LRESULT OnMouseMove(WPARAM wparam, LPARAM lparam);
  LRESULT OnWindowPosChanging(WINDOWPOS& position);
  LRESULT OnWindowPosChanged();
  LRESULT OnClose();
  LRESULT OnCaptureChanged();
  LRESULT OnSetCursor(WPARAM wparam, LPARAM lparam);
  LRESULT OnKillFocus(WPARAM wparam);
  void SendMouse(TMouseAction action, TMouseButton button, TShiftState extra, WPARAM wparam, LPARAM lparam);
  void MoveTo(POINT topLeft);

  HWND window_;
  TWindowSink* sink_;
  TDeviceScale scale_;
  HCURSOR cursor_ = nullptr;
  bool resizable_;
  bool moveHasFocus_ = false;  // the move loop began with the focus and has kept it
  SIZE requestedSize_;
  // Wine moves the window again when the X server's late answers to earlier
  // moves arrive; those are not where the program has put the window since.
  TMoveRequests moveRequests_;
  std::optional<TPoint> requestedMove_;  // while the program's own move call runs
};
