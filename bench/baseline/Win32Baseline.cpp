// The Windows baseline of the start-up and memory figures: a WS_POPUP window
// of the drawing toy's size, centred, that paints one DIB (black with a silver
// rectangle where the toy's screen is) and nothing else. It is not a test.
#include <windows.h>

#include <cstdint>

namespace {

constexpr int kWidth = 401, kHeight = 328;
constexpr RECT kScreenArea{53, 53, 53 + 295, 53 + 207};
constexpr std::uint32_t kBlack = 0x000000, kSilver = 0xC0C0C0;  // 0xRRGGBB, as a 32-bit DIB stores it

HBITMAP frame = nullptr;

// The window's one picture, drawn once into a top-down 32-bit DIB section.
HBITMAP MakeFrame() {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kWidth;
  info.bmiHeader.biHeight = -kHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) return nullptr;
  auto* pixels = static_cast<std::uint32_t*>(bits);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const bool screen = x >= kScreenArea.left && x < kScreenArea.right && y >= kScreenArea.top &&
                          y < kScreenArea.bottom;
      pixels[y * kWidth + x] = screen ? kSilver : kBlack;
    }
  return bitmap;
}

LRESULT OnPaint(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, frame);
  BitBlt(dc, 0, 0, kWidth, kHeight, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
  EndPaint(window, &ps);
  return 0;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: return OnPaint(window);
    case WM_ERASEBKGND: return 1;  // the paint covers everything
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcA(window, message, wparam, lparam);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  frame = MakeFrame();
  if (!frame) return 1;
  WNDCLASSA wc{};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = "ZorvantaBaseline";
  if (!RegisterClassA(&wc)) return 1;
  const int x = (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
  HWND window = CreateWindowExA(0, wc.lpszClassName, "Baseline", WS_POPUP, x, y, kWidth, kHeight, nullptr, nullptr,
                                instance, nullptr);
  if (!window) return 1;
  ShowWindow(window, SW_SHOWNORMAL);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}
