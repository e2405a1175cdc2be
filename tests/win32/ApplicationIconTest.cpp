// The application window (the task bar button) takes the program's icon, at
// the system's two sizes, once the main window has been shown.
#include "behaviour/WindowFixture.h"

#include <windows.h>

#include "Win32WidgetSet.h"

namespace {

HICON IconOf(HWND window, WPARAM which) { return reinterpret_cast<HICON>(SendMessageA(window, WM_GETICON, which, 0)); }

TSize IconSize(HICON icon) {
  ICONINFO info{};
  if (!icon || !GetIconInfo(icon, &info)) return {};
  BITMAP bitmap{};
  GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  return {static_cast<int>(bitmap.bmWidth), static_cast<int>(info.hbmColor ? bitmap.bmHeight : bitmap.bmHeight / 2)};
}

}  // namespace

using ApplicationIconTest = WindowTest;

TEST_F(ApplicationIconTest, TheTaskBarButtonTakesTheProgramsIconAtBothSizesOnceTheWindowIsShown) {
  HWND app = Ws().ApplicationWindow();
  // The icons follow the first frame: give the message loop real time.
  const DWORD start = GetTickCount();
  while (!(IconOf(app, ICON_BIG) && IconOf(app, ICON_SMALL)) && GetTickCount() - start < 2000) {
    Sleep(5);
    Pump();
  }
  EXPECT_EQ(IconSize(IconOf(app, ICON_BIG)), (TSize{GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)}));
  EXPECT_EQ(IconSize(IconOf(app, ICON_SMALL)), (TSize{GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON)}));
}
