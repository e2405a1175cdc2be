// The web widget set: the component library's seam carried out in a web page,
// compiled to WebAssembly. The page is the screen and each form is a canvas
// on it. Browser callbacks (site/page.js) only queue events; the program takes
// them from that queue on its own stack, yielding to the browser in between
// (Asyncify), so nested message loops work as on the desktop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "components/WidgetSet.h"

class TWebFormWindow;

// Text as a JSON string, for what the program hands the page in one piece.
std::string JsonString(const std::string& text);

// The data resources embedded at build time (resources/web/Embed.cmake).
struct TEmbeddedResource {
  const char* Name;
  const std::uint8_t* Data;
  std::size_t Size;
};
extern const TEmbeddedResource kEmbeddedResources[];
extern const std::size_t kEmbeddedResourceCount;

class TWebWidgetSet : public TWidgetSet {
 public:
  // The same signature as the other widget sets; a page passes no arguments.
  TWebWidgetSet(int& argc, char** argv);
  ~TWebWidgetSet() override;
  TWebWidgetSet(const TWebWidgetSet&) = delete;
  TWebWidgetSet& operator=(const TWebWidgetSet&) = delete;

  void AppInit(TApplicationSink& sink) override;
  std::string ExecutablePath() override;
  void SetAppTitle(const std::string& title) override;
  bool WaitAndDispatch() override;
  bool ProcessPendingMessages() override;
  int MaxMessageNesting() override;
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

  // Delivers a menu command to the application as a message of its own.
  void PostMenuCommand(int command);

 private:
  struct TPageEvent;

  // Returns when something waits to be dispatched, yielding to the browser meanwhile.
  void WaitForWork();
  // Everything queued, then the paint requests.
  void DispatchPending();
  bool TakePageEvent(TPageEvent& event);
  void Dispatch(const TPageEvent& event);
  void OnKeyDown(const TPageEvent& event);
  void OnMouse(const TPageEvent& event);
  void OnScreenChanged();
  void OnMoveLoopMouse(TWebFormWindow& window, const TPageEvent& event);
  void RunMoveLoop(TWebFormWindow& window);
  TWebFormWindow* WindowAt(TPoint pagePoint) const;
  TWebFormWindow* MouseTarget(TPoint pagePoint) const;
  TWebFormWindow* MovingWindow() const;
  TWebFormWindow* WindowNeedingPaint() const;

  TApplicationSink* sink_ = nullptr;
  std::string title_;
  bool quitRequested_ = false;
  std::deque<int> menuCommands_;
  std::vector<TWebFormWindow*> windows_;  // bottom first
  TWebFormWindow* captureWindow_ = nullptr;
  TWebFormWindow* pressWindow_ = nullptr;  // has the mouse while a button is down
  TPoint cursor_;        // screen coordinates, as of the last mouse event
  int heldButtons_ = 0;  // PageButtons mask, as of the last mouse event
};
