#include "Win32WidgetSet.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "Win32FormWindow.h"
#include "Win32Graphics.h"
#include "components/Messages.h"
#include "components/SysUtils.h"

// The components' messages, system commands and popup flags are the
// platform's own numbers: they pass straight on.
static_assert(WindowMessage::SysCommand == WM_SYSCOMMAND);
static_assert(SystemCommand::Size == SC_SIZE && SystemCommand::Move == SC_MOVE &&
              SystemCommand::Minimize == SC_MINIMIZE && SystemCommand::Maximize == SC_MAXIMIZE &&
              SystemCommand::Close == SC_CLOSE && SystemCommand::Restore == SC_RESTORE);

namespace {

constexpr char kApplicationClass[] = "ZorvantaApplication";
constexpr char kMenuOwnerClass[] = "ZorvantaMenuOwner";
// The application window's icons are set once the first frame has had time to
// reach the screen: the first paint runs at once after the showing, and the
// frame is flushed to the display while the thread waits for this timer.
constexpr UINT_PTR kFinishStartUpTimer = 1;
constexpr UINT kFinishStartUpDelayMs = 30;

HMENU Menu(TMenuHandle handle) { return reinterpret_cast<HMENU>(handle); }

HCURSOR SystemCursor(TCursor cursor) {
  switch (cursor) {
    case crCross: return LoadCursorA(nullptr, IDC_CROSS);
    case crHandPoint: return LoadCursorA(nullptr, IDC_HAND);
    default: return LoadCursorA(nullptr, IDC_ARROW);
  }
}

}  // namespace

// ---------------------------------------------------------------- hidden windows

struct TWin32WidgetSet::TWindowProcs {
  static TWin32WidgetSet* Owner(HWND window, UINT message, LPARAM lparam) {
    if (message == WM_NCCREATE)
      SetWindowLongPtrA(window, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lparam)->lpCreateParams));
    return reinterpret_cast<TWin32WidgetSet*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  }

  static LRESULT CALLBACK Application(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    TWin32WidgetSet* self = Owner(window, message, lparam);
    if (!self || !self->appWindow_) return DefWindowProcA(window, message, wparam, lparam);
    switch (message) {
      case WM_CLOSE: return OnApplicationClose(*self);
      case WM_SYSCOMMAND: return OnApplicationSysCommand(*self, wparam, lparam);
      case WM_SETFOCUS: return OnApplicationFocus(*self);
      case WM_TIMER: return OnApplicationTimer(*self, wparam);
      default: return DefWindowProcA(window, message, wparam, lparam);
    }
  }

  // Close from the task bar button's menu: the main form decides, as for its own close.
  static LRESULT OnApplicationClose(TWin32WidgetSet& self) {
    if (self.mainWindow_) SendMessageA(self.mainWindow_, WM_CLOSE, 0, 0);
    return 0;
  }

  static LRESULT OnApplicationSysCommand(TWin32WidgetSet& self, WPARAM wparam, LPARAM lparam) {
    const LRESULT result = DefWindowProcA(self.appWindow_, WM_SYSCOMMAND, wparam, lparam);
    if ((wparam & 0xFFF0) == SC_RESTORE) self.OnApplicationRestored();
    return result;
  }

  // The application window has no input of its own: the keyboard belongs to the main form.
  static LRESULT OnApplicationFocus(TWin32WidgetSet& self) {
    if (self.mainWindow_ && IsWindowVisible(self.mainWindow_) && IsWindowEnabled(self.mainWindow_))
      SetFocus(self.mainWindow_);
    return 0;
  }

  static LRESULT OnApplicationTimer(TWin32WidgetSet& self, WPARAM timer) {
    if (timer == kFinishStartUpTimer) {
      KillTimer(self.appWindow_, timer);
      self.SetApplicationIcons();
    }
    return 0;
  }

  static LRESULT CALLBACK MenuOwner(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    TWin32WidgetSet* self = Owner(window, message, lparam);
    if (message == WM_COMMAND && self) return OnMenuCommand(*self, wparam, lparam);
    return DefWindowProcA(window, message, wparam, lparam);
  }

  // Arrives after the menu has closed, posted by TrackPopupMenu (or PostMenuCommand).
  static LRESULT OnMenuCommand(TWin32WidgetSet& self, WPARAM wparam, LPARAM lparam) {
    if (HIWORD(wparam) == 0 && lparam == 0 && self.sink_) self.sink_->MenuCommand(LOWORD(wparam));
    return 0;
  }
};

TWin32WidgetSet::TWin32WidgetSet() : instance_(GetModuleHandleA(nullptr)) {
  // The system's DPI: the program's manifest makes it DPI-aware, so Windows
  // never stretches its windows and tells the screen's true density.
  if (HDC screen = GetDC(nullptr)) {
    screenDpi_ = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
  }
  rasterFaces_ = std::make_unique<TProgramRasterFaces>(Scale(), screenDpi_);
  // No class icons: the window gets its icons after the first frame.
  WNDCLASSEXA app{};
  app.cbSize = sizeof app;
  app.lpfnWndProc = TWindowProcs::Application;
  app.hInstance = instance_;
  app.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  app.lpszClassName = kApplicationClass;
  RegisterClassExA(&app);

  TWin32FormWindow::RegisterWindowClass(instance_);
}

TWin32WidgetSet::TWin32WidgetSet(int&, char**) : TWin32WidgetSet() {}

TWin32WidgetSet::~TWin32WidgetSet() {
  if (menuWindow_) {
    DestroyWindow(menuWindow_);
    UnregisterClassA(kMenuOwnerClass, instance_);
  }
  if (HWND app = std::exchange(appWindow_, nullptr)) DestroyWindow(app);
  if (smallIcon_) DestroyIcon(smallIcon_);
  TWin32FormWindow::UnregisterWindowClass(instance_);
  UnregisterClassA(kApplicationClass, instance_);
}

void TWin32WidgetSet::CreateHiddenWindows() {
  // The application window: zero size at the screen's centre, so that it is
  // never seen, yet a visible unowned window, so that it has the task bar button.
  const int x = GetSystemMetrics(SM_CXSCREEN) / 2, y = GetSystemMetrics(SM_CYSCREEN) / 2;
  appWindow_ = CreateWindowExA(0, kApplicationClass, "", WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU |
                               WS_MINIMIZEBOX, x, y, 0, 0, nullptr, nullptr, instance_, this);
  if (!appWindow_) throw EOutOfResources("Error creating window");
  // Its system menu, opened from the task bar button, offers restore, minimise and close.
  if (HMENU system = GetSystemMenu(appWindow_, FALSE)) {
    for (UINT command : {SC_MAXIMIZE, SC_SIZE, SC_MOVE}) DeleteMenu(system, command, MF_BYCOMMAND);
  }
}

void TWin32WidgetSet::ScheduleFinishStartUp() {
  if (!std::exchange(startUpScheduled_, true)) SetTimer(appWindow_, kFinishStartUpTimer, kFinishStartUpDelayMs, nullptr);
}

void TWin32WidgetSet::SetApplicationIcons() {
  // The large icon at the system's size is shared, kept by the system; a shared
  // icon is found by name alone, so the small one is the window's own copy.
  SendMessageA(appWindow_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(LoadIconA(instance_, "MAINICON")));
  smallIcon_ = static_cast<HICON>(LoadImageA(instance_, "MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                             GetSystemMetrics(SM_CYSMICON), 0));
  SendMessageA(appWindow_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
}

HWND__* TWin32WidgetSet::MenuWindow() {
  if (menuWindow_) return menuWindow_;
  // The owner of every popup menu; never shown, so made when a menu first needs it.
  WNDCLASSEXA menu{};
  menu.cbSize = sizeof menu;
  menu.lpfnWndProc = TWindowProcs::MenuOwner;
  menu.hInstance = instance_;
  menu.lpszClassName = kMenuOwnerClass;
  RegisterClassExA(&menu);
  menuWindow_ = CreateWindowExA(0, kMenuOwnerClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance_, this);
  if (!menuWindow_) OutOfResources();
  return menuWindow_;
}

// ---------------------------------------------------------------- application

void TWin32WidgetSet::AppInit(TApplicationSink& sink) {
  sink_ = &sink;
  if (!appWindow_) CreateHiddenWindows();
}

std::string TWin32WidgetSet::ExecutablePath() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);  // truncated: try a larger buffer
  }
}

void TWin32WidgetSet::SetAppTitle(const std::string& title) { SetWindowTextA(appWindow_, title.c_str()); }

bool TWin32WidgetSet::WaitAndDispatch() {
  MSG msg;
  const BOOL result = GetMessageA(&msg, nullptr, 0, 0);
  if (result == 0) return true;  // WM_QUIT
  if (result > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return false;
}

bool TWin32WidgetSet::ProcessPendingMessages() {
  bool quit = false;
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      quit = true;  // not dispatched: it marks the application as terminating
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return quit;
}

void TWin32WidgetSet::PostQuitRequest() { PostQuitMessage(0); }

std::uint32_t TWin32WidgetSet::TickCount() { return GetTickCount(); }

TShowState TWin32WidgetSet::LaunchShowState() {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  GetStartupInfoA(&startup);
  if (!(startup.dwFlags & STARTF_USESHOWWINDOW)) return TShowState::Normal;
  switch (startup.wShowWindow) {
    case SW_SHOWMINNOACTIVE: return TShowState::Minimized;
    case SW_SHOWMAXIMIZED: return TShowState::Maximized;
    default: return TShowState::Normal;
  }
}

void TWin32WidgetSet::ShowErrorBox(const std::string& caption, const std::string& text) {
  HWND active = GetActiveWindow();
  if (MessageBoxA(active ? active : appWindow_, text.c_str(), caption.c_str(), MB_ICONERROR | MB_OK) > 0) return;
  // No box could be shown (no display at all): the message goes to the error stream.
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  std::fflush(stderr);
}

std::span<const std::uint8_t> TWin32WidgetSet::FindResourceData(const std::string& name) {
  HRSRC info = FindResourceA(instance_, name.c_str(), RT_RCDATA);
  if (!info) return {};
  HGLOBAL loaded = LoadResource(instance_, info);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) return {};
  // Resources stay mapped with the module: the span lives as long as the program.
  return {static_cast<const std::uint8_t*>(bytes), static_cast<std::size_t>(SizeofResource(instance_, info))};
}

// ---------------------------------------------------------------- screen

TDeviceScale TWin32WidgetSet::Scale() const { return TDeviceScale(screenDpi_); }

// In the program's pixels: 1024 x 768 on a 2048 x 1536 screen at 192 dpi.
TSize TWin32WidgetSet::ScreenSize() {
  const TDeviceScale scale = Scale();
  return {scale.ToProgram(GetSystemMetrics(SM_CXSCREEN)), scale.ToProgram(GetSystemMetrics(SM_CYSCREEN))};
}

// What is left after the whole-pixel magnification: 96 at 192 dpi, 144 at 144.
int TWin32WidgetSet::ScreenPixelsPerInch() { return Scale().ProgramPixelsPerInch(); }

TColor TWin32WidgetSet::SystemColor(int index) { return static_cast<TColor>(GetSysColor(index)); }

// ---------------------------------------------------------------- windows

TWindowHandle TWin32WidgetSet::CreateFormWindow(TWindowSink& sink, const TFormWindowParams& params) {
  HWND window = TWin32FormWindow::Create(sink, params, Scale(), appWindow_, instance_);
  if (window && !mainWindow_) mainWindow_ = window;
  return reinterpret_cast<TWindowHandle>(window);
}

void TWin32WidgetSet::DestroyFormWindow(TWindowHandle handle) {
  HWND window = Hwnd(handle);
  if (TWin32FormWindow* form = TWin32FormWindow::FromHandle(window)) form->Detach();
  if (mainWindow_ == window) mainWindow_ = nullptr;
  DestroyWindow(window);
}

void TWin32WidgetSet::ShowApplicationWindow(int showCommand) {
  if (showCommand == SW_SHOWMINNOACTIVE || !IsWindowVisible(appWindow_) || IsIconic(appWindow_))
    ShowWindow(appWindow_, showCommand);
}

void TWin32WidgetSet::ShowFormWindow(TWindowHandle handle, TShowState state) {
  HWND window = Hwnd(handle);
  switch (state) {
    case TShowState::Hidden: ShowWindow(window, SW_HIDE); break;
    case TShowState::Minimized:
      // Only the task bar button: minimising the owner hides the windows it owns.
      if (TWin32FormWindow* form = TWin32FormWindow::FromHandle(window); form && !IsWindowVisible(window))
        form->AwaitsFirstShowing = true;
      ShowApplicationWindow(SW_SHOWMINNOACTIVE);
      ScheduleFinishStartUp();
      break;
    case TShowState::Maximized:
    case TShowState::Normal:
      ShowApplicationWindow(SW_SHOWNOACTIVATE);
      ShowWindow(window, state == TShowState::Maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
      SetForegroundWindow(window);
      ScheduleFinishStartUp();
      break;
  }
}

void TWin32WidgetSet::OnApplicationRestored() {
  // After a minimised start, restoring is the window's first showing.
  TWin32FormWindow* form = TWin32FormWindow::FromHandle(mainWindow_);
  if (form && std::exchange(form->AwaitsFirstShowing, false)) form->ShowFirstTime();
}

void TWin32WidgetSet::MoveFormWindow(TWindowHandle handle, const TRect& bounds, bool repaint) {
  const TRect b = Scale().ToDevice(bounds);
  RequestSize(handle, b);
  HWND window = Hwnd(handle);
  TWin32FormWindow::FromHandle(window)->RequestMove(
      b, [&] { MoveWindow(window, b.Left, b.Top, b.Width(), b.Height(), repaint); });
}

void TWin32WidgetSet::SetFormWindowPos(TWindowHandle handle, const TRect& bounds) {
  const TRect b = Scale().ToDevice(bounds);
  RequestSize(handle, b);
  HWND window = Hwnd(handle);
  TWin32FormWindow::FromHandle(window)->RequestMove(
      b, [&] { SetWindowPos(window, nullptr, b.Left, b.Top, b.Width(), b.Height(), SWP_NOZORDER | SWP_NOACTIVATE); });
}

void TWin32WidgetSet::RequestSize(TWindowHandle handle, const TRect& bounds) {
  if (TWin32FormWindow* form = TWin32FormWindow::FromHandle(Hwnd(handle))) form->SizeRequested(bounds.Width(), bounds.Height());
}

void TWin32WidgetSet::InvalidateArea(TWindowHandle handle, const TRect& area) {
  const TRect a = Scale().ToDevice(area);
  const RECT r{a.Left, a.Top, a.Right, a.Bottom};
  InvalidateRect(Hwnd(handle), &r, FALSE);
}

void TWin32WidgetSet::SetWindowCursor(TWindowHandle handle, TCursor cursor) {
  if (TWin32FormWindow* form = TWin32FormWindow::FromHandle(Hwnd(handle))) form->SetCursor(SystemCursor(cursor));
}

void TWin32WidgetSet::CaptureMouse(TWindowHandle handle) {
  if (GetCapture() != Hwnd(handle)) SetCapture(Hwnd(handle));
}

void TWin32WidgetSet::ReleaseMouseCapture() { ReleaseCapture(); }

std::intptr_t TWin32WidgetSet::DefaultWindowProc(TWindowHandle handle, std::uint32_t message, std::uintptr_t wparam,
                                                 std::intptr_t lparam) {
  // The components number their messages and system commands as Windows does;
  // a drag of a form runs the form window's own move loop.
  if (message == WM_SYSCOMMAND && wparam == SystemCommand::DragMove)
    if (TWin32FormWindow* form = TWin32FormWindow::FromHandle(Hwnd(handle))) {
      form->RunMoveLoop();
      return 0;
    }
  return DefWindowProcA(Hwnd(handle), message, wparam, lparam);
}

TPoint TWin32WidgetSet::ClientToScreen(TWindowHandle handle, TPoint point) {
  const TDeviceScale scale = Scale();
  POINT p{scale.ToDevice(point.X), scale.ToDevice(point.Y)};
  ::ClientToScreen(Hwnd(handle), &p);
  return scale.ToProgram(p);
}

// ---------------------------------------------------------------- images

TImageHandle TWin32WidgetSet::CreateImage(int width, int height, TColor fillRgb) {
  TImagePtr image = NewImage(width, height, 32, {});
  if (!image) return nullptr;
  {
    TMemoryDC dc(image->Bitmap);
    FillSolidRect(dc.Handle(), {0, 0, width, height}, fillRgb);
  }
  return ImageHandle(image.release());
}

TImageHandle TWin32WidgetSet::CreateImageFromDib(const TDib& dib) {
  // Palette pictures keep their own depth and colour table, as loaded.
  const int bitsPerPixel = dib.BitsPerPixel <= 8 ? dib.BitsPerPixel : 32;
  TImagePtr image = NewImage(dib.Width, dib.Height, bitsPerPixel, dib.Palette);
  if (!image) return nullptr;
  StoreDibPixels(dib, *image);
  return ImageHandle(image.release());
}

TImageHandle TWin32WidgetSet::CopyImage(TImageHandle source) {
  const TWin32Image& from = Win32Image(source);
  TImagePtr image = NewImage(from.Width, from.Height, 32, {});
  if (!image) return nullptr;
  {
    TMemoryDC target(image->Bitmap), origin(from.Bitmap);
    BitBlt(target.Handle(), 0, 0, from.Width, from.Height, origin.Handle(), 0, 0, SRCCOPY);
  }
  return ImageHandle(image.release());
}

void TWin32WidgetSet::DestroyImage(TImageHandle handle) { TImageDeleter()(&Win32Image(handle)); }

void TWin32WidgetSet::ImageFillRect(TImageHandle image, const TRect& area, TColor rgb) {
  TMemoryDC dc(Win32Image(image).Bitmap);
  FillSolidRect(dc.Handle(), area, rgb);
}

void TWin32WidgetSet::ImageLine(TImageHandle image, TPoint from, TPoint to, const TPenData& pen) {
  TMemoryDC dc(Win32Image(image).Bitmap);
  TSelectedObject selected(dc.Handle(), CreatePen(PS_SOLID, pen.Width, static_cast<COLORREF>(pen.Color)));
  MoveToEx(dc.Handle(), from.X, from.Y, nullptr);
  LineTo(dc.Handle(), to.X, to.Y);
}

TSize TWin32WidgetSet::ImageText(TImageHandle image, int x, int y, const std::string& text, const TFontData& font,
                                 TColor textRgb, TColor backgroundRgb) {
  TMemoryDC dc(Win32Image(image).Bitmap);
  TSelectedObject selected(dc.Handle(), CreateNativeFont(font));
  SetTextColor(dc.Handle(), static_cast<COLORREF>(textRgb));
  SetBkColor(dc.Handle(), static_cast<COLORREF>(backgroundRgb));
  SetBkMode(dc.Handle(), OPAQUE);
  SetTextAlign(dc.Handle(), TA_LEFT | TA_TOP | TA_NOUPDATECP);
  TextOutA(dc.Handle(), x, y, text.data(), static_cast<int>(text.size()));
  return TextExtent(dc.Handle(), text);
}

void TWin32WidgetSet::ImageDraw(TImageHandle target, int x, int y, TImageHandle source) {
  const TWin32Image& from = Win32Image(source);
  TMemoryDC to(Win32Image(target).Bitmap), origin(from.Bitmap);
  BitBlt(to.Handle(), x, y, from.Width, from.Height, origin.Handle(), 0, 0, SRCCOPY);
}

TColor TWin32WidgetSet::ImagePixel(TImageHandle handle, int x, int y) { return PixelAt(Win32Image(handle), x, y); }

TSize TWin32WidgetSet::ImageSize(TImageHandle image) { return {Win32Image(image).Width, Win32Image(image).Height}; }

TSize TWin32WidgetSet::MeasureText(const TFontData& font, const std::string& text) {
  TScreenCompatibleDC dc;
  TSelectedObject selected(dc.Handle(), CreateNativeFont(font));
  return TextExtent(dc.Handle(), text);
}

int TWin32WidgetSet::TextHeight(const TFontData& font) {
  TScreenCompatibleDC dc;
  TSelectedObject selected(dc.Handle(), CreateNativeFont(font));
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc.Handle(), &metrics);
  return static_cast<int>(metrics.tmHeight);
}

// ---------------------------------------------------------------- menus

TMenuHandle TWin32WidgetSet::CreatePopup(const std::vector<TMenuLine>& lines) {
  HMENU menu = CreatePopupMenu();
  if (!menu) return nullptr;
  for (const TMenuLine& line : lines) {
    // The tab in a line's text puts the shortcut's name in the shortcut column.
    if (!AppendMenuA(menu, MF_STRING, static_cast<UINT_PTR>(line.Command), line.Text.c_str())) {
      DestroyMenu(menu);
      return nullptr;
    }
  }
  return reinterpret_cast<TMenuHandle>(menu);
}

void TWin32WidgetSet::DestroyPopup(TMenuHandle menu) { DestroyMenu(Menu(menu)); }

// A press outside the open menu closes it, and Wine then hands the press on to
// the window under the pointer. The menu held the pointer when it came, so the
// window holds no grab for its button, and a release over another window never
// reaches it: a drag that the press began would follow the pointer for good.
// Such a press only closes the menu, as it does on the other widget sets.
static void DropPressThatClosedMenu(DWORD closedAt) {
  MSG msg;
  if (!PeekMessageA(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE)) return;
  const bool press = msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN ||
                     msg.message == WM_MBUTTONDOWN || msg.message == WM_LBUTTONDBLCLK ||
                     msg.message == WM_RBUTTONDBLCLK || msg.message == WM_MBUTTONDBLCLK;
  // Made before the menu closed (the tick counter's difference, which wraps).
  if (press && static_cast<LONG>(closedAt - msg.time) >= 0)
    PeekMessageA(&msg, nullptr, msg.message, msg.message, PM_REMOVE);
}

void TWin32WidgetSet::TrackPopup(TMenuHandle menu, TPoint screenPoint) {
  // Modal until the menu closes; the chosen item's WM_COMMAND is posted to the owner.
  const TDeviceScale scale = Scale();
  TrackPopupMenu(Menu(menu), TPM_LEFTALIGN | TPM_RIGHTBUTTON, scale.ToDevice(screenPoint.X),
                 scale.ToDevice(screenPoint.Y), 0, MenuWindow(), nullptr);
  DropPressThatClosedMenu(GetTickCount());
}

void TWin32WidgetSet::PostMenuCommand(int command) {
  PostMessageA(MenuWindow(), WM_COMMAND, MAKEWPARAM(command, 0), 0);
}

// ---------------------------------------------------------------- clipboard

bool TWin32WidgetSet::ClipboardOpen() { return OpenClipboard(appWindow_) != FALSE; }

void TWin32WidgetSet::ClipboardEmpty() { EmptyClipboard(); }

void TWin32WidgetSet::ClipboardPutImage(TImageHandle handle) {
  // CF_BITMAP holds a device-dependent bitmap: a copy at the screen's depth.
  const TWin32Image& image = Win32Image(handle);
  HDC screen = GetDC(nullptr);
  HBITMAP copy = screen ? CreateCompatibleBitmap(screen, image.Width, image.Height) : nullptr;
  if (screen) ReleaseDC(nullptr, screen);
  if (!copy) OutOfResources();
  {
    TMemoryDC target(copy), origin(image.Bitmap);
    BitBlt(target.Handle(), 0, 0, image.Width, image.Height, origin.Handle(), 0, 0, SRCCOPY);
  }
  // The clipboard owns the copy once it takes it.
  if (!SetClipboardData(CF_BITMAP, copy)) DeleteObject(copy);
}

void TWin32WidgetSet::ClipboardClose() { CloseClipboard(); }
