// What the window system may do to the borderless window by itself: resize it
// (a window manager fitting it to a small screen) and run a drag whose button
// is already up, or that loses its release.
#include "behaviour/WindowFixture.h"

#include <windows.h>

#include "Win32WidgetSet.h"

namespace {

HWND Window() { return TWin32WidgetSet::Hwnd(ZorvantaWindow->Handle()); }

TRect WindowRect() {
  RECT r;
  GetWindowRect(Window(), &r);
  return {r.left, r.top, r.right, r.bottom};
}

// A window of another part of the desktop that takes the focus when its
// message comes, and the pointer travels on meanwhile.
constexpr UINT kTakeFocus = WM_APP;
constexpr POINT kTravelOn{40, 40};

LRESULT CALLBACK FocusThief(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != kTakeFocus) return DefWindowProcA(window, message, wparam, lparam);
  SetFocus(nullptr);
  POINT p;
  GetCursorPos(&p);
  SetCursorPos(p.x + kTravelOn.x, p.y + kTravelOn.y);
  return 0;
}

HWND MakeFocusThief() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = FocusThief;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "FocusThief";
  RegisterClassA(&wc);
  return CreateWindowExA(0, "FocusThief", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);
}

}  // namespace

using FixedSizeTest = WindowTest;

TEST_F(FixedSizeTest, ASizeTheProgramDidNotAskForIsRefusedAndAMoveStillApplies) {
  const TRect before = WindowRect();
  SetWindowPos(Window(), nullptr, before.Left + 7, before.Top + 5, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(WindowRect(), Bounds(before.Left + 7, before.Top + 5, 401, 328));
  EXPECT_EQ((TSize{W().Width(), W().Height()}), (TSize{401, 328})) << "the form's bounds too";
}

TEST_F(FixedSizeTest, TheProgramsOwnResizeApplies) {
  WidgetSet().MoveFormWindow(ZorvantaWindow->Handle(), Bounds(20, 30, 300, 200), true);  // as MoveWindow does
  EXPECT_EQ(WindowRect(), Bounds(20, 30, 300, 200));
  SetWindowPos(Window(), nullptr, 0, 0, 401, 328, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(WindowRect(), Bounds(20, 30, 300, 200)) << "the new size is now the one kept";
}

// The drag's move loop, fed with input already queued when it begins.
struct TDragCase {
  const char* name;
  TPoint pointerTravel;  // the pointer's move after the press
  std::vector<UINT> then;  // what follows the move, in queue order
  TPoint windowTravel;  // where the window ends, from its start
};

class DragLoopTest : public WindowTest, public ::testing::WithParamInterface<TDragCase> {};

TEST_P(DragLoopTest, TheWindowFollowsThePointerUntilTheLoopEnds) {
  const TDragCase& c = GetParam();
  SetForegroundWindow(Window());
  SetFocus(Window());
  Pump();
  const TRect start = WindowRect();
  POINT anchor{start.Left + 25, start.Top + 150};
  SetCursorPos(anchor.x, anchor.y);
  Pump();  // the press's position is that of the last message taken
  PostMessageA(Window(), WM_NULL, 0, 0);
  MSG taken;
  PeekMessageA(&taken, Window(), WM_NULL, WM_NULL, PM_REMOVE);
  SetCursorPos(anchor.x + c.pointerTravel.X, anchor.y + c.pointerTravel.Y);
  PostMessageA(Window(), WM_MOUSEMOVE, MK_LBUTTON, 0);
  HWND thief = MakeFocusThief();
  for (UINT message : c.then)
    PostMessageA(message == kTakeFocus ? thief : Window(), message, message == WM_KEYDOWN ? VK_ESCAPE : 0, 0);
  // The platform's own handling of the drag command, which the test widget set otherwise records only.
  Ws().TWin32WidgetSet::DefaultWindowProc(ZorvantaWindow->Handle(), WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
  EXPECT_EQ(WindowRect(), Bounds(start.Left + c.windowTravel.X, start.Top + c.windowTravel.Y, 401, 328));
  EXPECT_EQ((TPoint{W().Left(), W().Top()}), (TPoint{start.Left + c.windowTravel.X, start.Top + c.windowTravel.Y}));
  EXPECT_EQ(GetCapture(), nullptr) << "the loop gives the capture back";
  DestroyWindow(thief);
}

INSTANTIATE_TEST_SUITE_P(
    Drags, DragLoopTest,
    ::testing::Values(TDragCase{"ReleaseAlreadyQueued", {0, 0}, {WM_LBUTTONUP}, {0, 0}},
                      TDragCase{"MovedThenReleasedWithTheLeftButton", {30, 20}, {WM_LBUTTONUP}, {30, 20}},
                      TDragCase{"MovedThenReleasedWithTheRightButton", {-12, 9}, {WM_RBUTTONUP}, {-12, 9}},
                      TDragCase{"MovedThenEscape", {30, 20}, {WM_KEYDOWN}, {0, 0}},
                      // The release is queued, but the loop has ended before the pointer's further travel.
                      TDragCase{"MovedThenTheFocusGoesElsewhere", {30, 20},
                                {kTakeFocus, WM_MOUSEMOVE, WM_LBUTTONUP}, {30, 20}}),
    [](const auto& info) { return std::string(info.param.name); });
