// Started minimised (the launcher's show request 7), the window exists only
// as the task bar button; restoring it is its first showing, placed by the
// form's one rule: centred on the screen.
#include "behaviour/WindowFixture.h"

#include <windows.h>

#include "Win32WidgetSet.h"

TEST(MinimizedStartTest, RestoringFromTheTaskBarCentresTheWindowAsItsFirstShowing) {
  auto& ws = TTestWidgetSet::Get();
  ws.Reset();
  ws.FakeScreenSize = TSize{800, 600};
  Application->CreateForm(ZorvantaWindow);
  ZorvantaWindow->Show(TShowState::Minimized);
  Pump();
  HWND window = TWin32WidgetSet::Hwnd(ZorvantaWindow->Handle());
  EXPECT_FALSE(IsWindowVisible(window)) << "only the task bar button";
  EXPECT_EQ((TPoint{ZorvantaWindow->Left(), ZorvantaWindow->Top()}), (TPoint{267, 218})) << "the stored place";
  SendMessageA(ws.ApplicationWindow(), WM_SYSCOMMAND, SC_RESTORE, 0);
  Pump();
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ((TPoint{ZorvantaWindow->Left(), ZorvantaWindow->Top()}), (TPoint{(800 - 401) / 2, (600 - 328) / 2}));
  delete ZorvantaWindow;
  ZorvantaWindow = nullptr;
  Pump();
  ws.Reset();
}
