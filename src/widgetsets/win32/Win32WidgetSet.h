// The Win32 widget set: the component library's seam carried out with user32,
// gdi32 and kernel32.
//
// Tests and the program include this header next to the components, so it must
// not include windows.h: the native handle types are declared here the way the
// Windows headers declare them (STRICT handles).
#pragma once

#include <cstdint>
#include <memory>

#include "components/WidgetSet.h"

// The whole part of the screen's scale, and the raster faces for it (Win32Graphics.h).
class TDeviceScale;
class TProgramRasterFaces;

struct HWND__;
struct HINSTANCE__;
struct HICON__;

class TWin32WidgetSet : public TWidgetSet {
 public:
  TWin32WidgetSet();
  // The same signature as the other widget sets; Windows has no arguments to take.
  TWin32WidgetSet(int& argc, char** argv);
  ~TWin32WidgetSet() override;
  TWin32WidgetSet(const TWin32WidgetSet&) = delete;
  TWin32WidgetSet& operator=(const TWin32WidgetSet&) = delete;

  void AppInit(TApplicationSink& sink) override;
  std::string ExecutablePath() override;
  char PathDelimiter() override { return '\\'; }
  void SetAppTitle(const std::string& title) override;
  bool WaitAndDispatch() override;
  bool ProcessPendingMessages() override;
  void PostQuitRequest() override;
  std::uint32_t TickCount() override;
  TShowState LaunchShowState() override;
  void ShowErrorBox(const std::string& caption, const std::string& text) override;
  std::span<const std::uint8_t> FindResourceData(const std::string& name) override;

  TSize ScreenSize() override;
  int ScreenPixelsPerInch() override;
  TColor SystemColor(int index) override;

  TWindowHandle CreateFormWindow(TWindowSink& sink, const TFormWindowParams& params) override;
  void DestroyFormWindow(TWindowHandle window) override;
  void ShowFormWindow(TWindowHandle window, TShowState state) override;
  void MoveFormWindow(TWindowHandle window, const TRect& bounds, bool repaint) override;
  void SetFormWindowPos(TWindowHandle window, const TRect& bounds) override;
  void InvalidateArea(TWindowHandle window, const TRect& area) override;
  void SetWindowCursor(TWindowHandle window, TCursor cursor) override;
  void CaptureMouse(TWindowHandle window) override;
  void ReleaseMouseCapture() override;
  std::intptr_t DefaultWindowProc(TWindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                                  std::intptr_t lparam) override;
  TPoint ClientToScreen(TWindowHandle window, TPoint point) override;

  TImageHandle CreateImage(int width, int height, TColor fillRgb) override;
  TImageHandle CreateImageFromDib(const TDib& dib) override;
  TImageHandle CopyImage(TImageHandle source) override;
  void DestroyImage(TImageHandle image) override;
  void ImageFillRect(TImageHandle image, const TRect& area, TColor rgb) override;
  void ImageLine(TImageHandle image, TPoint from, TPoint to, const TPenData& pen) override;
  TSize ImageText(TImageHandle image, int x, int y, const std::string& text, const TFontData& font,
                  TColor textRgb, TColor backgroundRgb) override;
  void ImageDraw(TImageHandle target, int x, int y, TImageHandle source) override;
  TColor ImagePixel(TImageHandle image, int x, int y) override;
  TSize ImageSize(TImageHandle image) override;
  TSize MeasureText(const TFontData& font, const std::string& text) override;
  int TextHeight(const TFontData& font) override;

  TMenuHandle CreatePopup(const std::vector<TMenuLine>& lines) override;
  void DestroyPopup(TMenuHandle menu) override;
  void TrackPopup(TMenuHandle menu, TPoint screenPoint) override;

  bool ClipboardOpen() override;
  void ClipboardEmpty() override;
  void ClipboardPutImage(TImageHandle image) override;
  void ClipboardClose() override;

  // Delivers a menu command to the application as a message of its own, as a
  // chosen menu line does: a WM_COMMAND posted to the menus' owner window.
  void PostMenuCommand(int command);

  // A form's handle is its window's HWND.
  static HWND__* Hwnd(TWindowHandle handle) { return reinterpret_cast<HWND__*>(handle); }
  // The hidden window that bears the title and icon and owns the forms.
  HWND__* ApplicationWindow() const { return appWindow_; }

 private:
  // The window procedures of the two hidden windows (defined with the Win32 types).
  struct TWindowProcs;
  friend struct TWindowProcs;

  void CreateHiddenWindows();
  HWND__* MenuWindow();
  void ScheduleFinishStartUp();
  void SetApplicationIcons();
  void ShowApplicationWindow(int showCommand);
  // Tells a form's window the size the program gives it, before the move.
  static void RequestSize(TWindowHandle window, const TRect& bounds);
  void OnApplicationRestored();
  // The whole part of the screen's scale, which magnifies every pixel.
  TDeviceScale Scale() const;

  HINSTANCE__* instance_ = nullptr;
  HWND__* appWindow_ = nullptr;   // title, icon, task bar button; owner of the forms
  HWND__* menuWindow_ = nullptr;  // owner of every popup menu; receives WM_COMMAND; made on first use
  HWND__* mainWindow_ = nullptr;  // the first form window: the application window's close goes to it
  TApplicationSink* sink_ = nullptr;
  HICON__* smallIcon_ = nullptr;  // the application window's, at the system's small size
  int screenDpi_ = 96;            // the screen's, as the program starts
  std::unique_ptr<TProgramRasterFaces> rasterFaces_;  // the text's faces at the program's pixels per inch
  bool startUpScheduled_ = false;  // the work left until after the first frame
};
