// The Qt 6 widget set: the component library's seam carried out with Qt Widgets.
#pragma once

#include <QObject>
#include <map>
#include <memory>

#include "components/WidgetSet.h"

// QApplication and TQtFormWindow are only named here, so code that includes this header does not
// pull in their definitions. A unique_ptr to an incomplete type cannot be destroyed, so the
// destructor must be defined where QApplication is complete.
class QApplication;
class TQtFormWindow;

// Callers hold opaque handles, and Window turns a form's handle back into the Qt window behind it.
// The object also keeps what outlasts a single call: the application object, the sink for
// application events, the window with the mouse capture and the unpacked resources.
class TQtWidgetSet : public TWidgetSet {
 public:
  // argc comes by reference because QApplication takes an int& and goes on using it: argc and argv
  // must both stay valid for as long as this object lives.
  TQtWidgetSet(int& argc, char** argv);
  ~TQtWidgetSet() override;

  void AppInit(TApplicationSink& sink) override;
  std::string ExecutablePath() override;
  void SetAppTitle(const std::string& title) override;
  bool WaitAndDispatch() override;
  bool ProcessPendingMessages() override;
  void PostQuitRequest() override;
  std::uint32_t TickCount() override;
  TShowState LaunchShowState() override { return TShowState::Normal; }
  void ShowErrorBox(const std::string& caption, const std::string& text) override;
  // Returns a view, not a copy, so the bytes must be kept somewhere that outlives the call.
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
  // chosen menu line does.
  void PostMenuCommand(int command);

  // The Qt window behind a form's handle.
  static TQtFormWindow* Window(TWindowHandle handle);

 private:
  // Moves and sizes a window; the form learns its new bounds before this returns.
  void PlaceWindow(TQtFormWindow* window, const TRect& bounds);

  // Declared first so that it is destroyed last: members go in reverse order, and menuOwner_ with
  // the Qt objects it owns must be gone before the application object.
  std::unique_ptr<QApplication> app_;
  std::unique_ptr<QObject> menuOwner_;
  // A pointer rather than a reference because the sink arrives with AppInit, after construction;
  // until then it is null.
  TApplicationSink* sink_ = nullptr;
  // Not owned, and null while no window is recorded. One pointer means one capturing window at a
  // time, and it must not be used after that window is destroyed.
  TQtFormWindow* captureWindow_ = nullptr;
  bool quitRequested_ = false;
  std::string title_;
  // A map's entries stay where they are when others are added, so a view into one unpacked
  // resource survives the unpacking of the next.
  std::map<std::string, QByteArray> resources_;  // unpacked compressed resources
};
