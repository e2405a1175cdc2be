// The one seam between the component library and a platform.
//
// The components hold all state and tell the widget set of every change; a widget
// set holds only native handles and reports back in one vocabulary: virtual-key
// codes, mouse messages and paint requests in client coordinates of a form window.
// Each platform implements TWidgetSet once, in a folder of src/widgetsets: Qt 6
// on Linux, Win32 on Windows, a canvas in a web page over WebAssembly.
//
// This header is included next to platform headers: keep it free of identifiers
// that those headers define as macros (MessageBox, TextOut, FindResource, ...).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Keys.h"
#include "Types.h"

// Opaque native handles. A widget set casts its own objects to and from these.
using TWindowHandle = struct TOpaqueWindow*;
using TImageHandle = struct TOpaqueImage*;
using TMenuHandle = struct TOpaqueMenu*;

// Font attributes a widget set needs to make a native font.
struct TFontData {
  std::string Name;
  int Height = 0;  // pixels; negative: character height without internal leading
  TFontStyles Style = 0;
};

struct TPenData {
  TColor Color = clBlack;  // already resolved to RGB
  int Width = 1;
};

// A device-independent picture as a BMP holds it: rows top-down, one index per
// pixel for palette formats, or 0x00RRGGBB words for 24/32-bit ones.
struct TDib {
  int Width = 0;
  int Height = 0;
  int BitsPerPixel = 0;
  std::vector<std::uint32_t> Palette;  // 0x00RRGGBB
  std::vector<std::uint32_t> Pixels;   // Width * Height entries
};

struct TMenuLine {
  std::string Text;  // caption, then a tab and the shortcut's name when it has one
  int Command = 0;
};

// The places a window was recently asked to take. A window system that
// answers moves late can report an older place after a newer one was asked
// for, and not always in order (a place read afresh from the server can
// overtake an older answer still queued): a report of any recent place but
// the latest is such an answer, never the window's current place, even
// after a move that the window system made by itself, to a place not asked for.
class TMoveRequests {
 public:
  void Requested(TPoint position);
  // True when the reported position is the window's current one.
  bool IsCurrent(TPoint reported);
  bool Any() const { return !recent_.empty(); }
  bool IsLatest(TPoint position) const { return Any() && recent_.back() == position; }
  void Clear() { recent_.clear(); }

 private:
  static constexpr std::size_t kRemembered = 64;  // far more than a busy server answers late
  std::deque<TPoint> recent_;
};

enum class TShowState { Hidden, Normal, Minimized, Maximized };

// A control as assistive technology is told of it: a picture, or a button
// that a press works as a left click at its centre does.
enum class TAccessibleRole { Image, Button };
struct TAccessibleControl {
  TAccessibleRole Role = TAccessibleRole::Image;
  std::string Name;
  TRect Bounds;  // client coordinates
};

struct TFormWindowParams {
  TRect Bounds;  // screen coordinates of the outer rectangle
  std::string Caption;
  bool Borderless = true;
  std::vector<TAccessibleControl> Controls;  // the controls a user works, bottom first
};

// What a paint request draws on. Paint code only fills and blits.
class TPaintDevice {
 public:
  virtual ~TPaintDevice() = default;
  virtual void FillRect(const TRect& area, TColor rgb) = 0;
  virtual void DrawImage(int x, int y, TImageHandle image) = 0;
};

// Implemented by a form: the widget set reports its window's events here.
class TWindowSink {
 public:
  virtual ~TWindowSink() = default;
  // Returns true when the key was consumed; otherwise the platform's own handling
  // of the key follows (Alt+F4 becomes a close request).
  virtual bool KeyDown(TVirtualKey key, TShiftState shift) = 0;
  virtual void Mouse(const TMouseMessage& message) = 0;
  virtual void Paint(TPaintDevice& device, const TRect& dirty) = 0;
  // The window's outer rectangle changed (move or resize), in screen coordinates.
  virtual void BoundsChanged(const TRect& bounds) = 0;
  // The window system is about to show the window by itself (restoring it
  // after a minimised start): the form places it as its first showing does.
  virtual void AboutToShow() = 0;
  virtual void CloseRequested() = 0;
  virtual void CaptureLost() = 0;
};

// Implemented by the application object.
class TApplicationSink {
 public:
  virtual ~TApplicationSink() = default;
  // A popup menu line was chosen; delivered after the menu has closed.
  virtual void MenuCommand(int command) = 0;
};

class TWidgetSet {
 public:
  virtual ~TWidgetSet() = default;

  // Application and message loop.
  virtual void AppInit(TApplicationSink& sink) = 0;
  virtual std::string ExecutablePath() = 0;
  // What separates the folders of ExecutablePath.
  virtual char PathDelimiter() { return '/'; }
  virtual void SetAppTitle(const std::string& title) = 0;
  // Waits for at least one message and dispatches what is pending; returns true
  // when a quit request was taken.
  virtual bool WaitAndDispatch() = 0;
  // Dispatches every pending message; returns true when a quit request was taken.
  virtual bool ProcessPendingMessages() = 0;
  // How deep ProcessPendingMessages may nest, each call inside a handler that
  // the one before dispatched, before the program's stack runs out. A desktop
  // program sizes its own stack for its bounds; where the platform sizes it
  // (a browser), the widget set says what it holds.
  virtual int MaxMessageNesting() { return std::numeric_limits<int>::max(); }
  virtual void PostQuitRequest() = 0;
  virtual std::uint32_t TickCount() = 0;
  // How the launcher asked the program's first window to show.
  virtual TShowState LaunchShowState() = 0;
  virtual void ShowErrorBox(const std::string& caption, const std::string& text) = 0;
  // Bytes of an embedded data resource, empty when there is none of that name.
  virtual std::span<const std::uint8_t> FindResourceData(const std::string& name) = 0;

  // Screen.
  virtual TSize ScreenSize() = 0;
  virtual int ScreenPixelsPerInch() = 0;
  virtual TColor SystemColor(int index) = 0;  // returns RGB

  // Form windows.
  virtual TWindowHandle CreateFormWindow(TWindowSink& sink, const TFormWindowParams& params) = 0;
  virtual void DestroyFormWindow(TWindowHandle window) = 0;
  virtual void ShowFormWindow(TWindowHandle window, TShowState state) = 0;
  // Both return only after the window has moved and BoundsChanged has been reported.
  virtual void MoveFormWindow(TWindowHandle window, const TRect& bounds, bool repaint) = 0;
  virtual void SetFormWindowPos(TWindowHandle window, const TRect& bounds) = 0;
  virtual void InvalidateArea(TWindowHandle window, const TRect& area) = 0;
  virtual void SetWindowCursor(TWindowHandle window, TCursor cursor) = 0;
  virtual void CaptureMouse(TWindowHandle window) = 0;
  virtual void ReleaseMouseCapture() = 0;
  // The platform's default handling of a window message (system commands).
  virtual std::intptr_t DefaultWindowProc(TWindowHandle window, std::uint32_t message,
                                          std::uintptr_t wparam, std::intptr_t lparam) = 0;
  virtual TPoint ClientToScreen(TWindowHandle window, TPoint point) = 0;

  // Images. Drawing calls go to images of the display's own format.
  virtual TImageHandle CreateImage(int width, int height, TColor fillRgb) = 0;
  virtual TImageHandle CreateImageFromDib(const TDib& dib) = 0;
  // A copy in the display's own format.
  virtual TImageHandle CopyImage(TImageHandle source) = 0;
  virtual void DestroyImage(TImageHandle image) = 0;
  virtual void ImageFillRect(TImageHandle image, const TRect& area, TColor rgb) = 0;
  virtual void ImageLine(TImageHandle image, TPoint from, TPoint to, const TPenData& pen) = 0;
  // Writes text on an opaque background with its cell's top-left at (x, y);
  // returns the text's extent.
  virtual TSize ImageText(TImageHandle image, int x, int y, const std::string& text,
                          const TFontData& font, TColor textRgb, TColor backgroundRgb) = 0;
  virtual void ImageDraw(TImageHandle target, int x, int y, TImageHandle source) = 0;
  virtual TColor ImagePixel(TImageHandle image, int x, int y) = 0;  // RGB
  virtual TSize ImageSize(TImageHandle image) = 0;
  virtual TSize MeasureText(const TFontData& font, const std::string& text) = 0;
  // The height of a line in the font, which every text's extent has; no text is laid out for it.
  virtual int TextHeight(const TFontData& font) = 0;

  // Popup menus. TrackPopup shows the menu with its top-left corner at the
  // point, where either mouse button chooses a line, and returns when the menu
  // has closed; the chosen line's command reaches TApplicationSink::MenuCommand
  // later, as a message of its own.
  virtual TMenuHandle CreatePopup(const std::vector<TMenuLine>& lines) = 0;  // null on failure
  virtual void DestroyPopup(TMenuHandle menu) = 0;
  virtual void TrackPopup(TMenuHandle menu, TPoint screenPoint) = 0;

  // Clipboard.
  virtual bool ClipboardOpen() = 0;
  virtual void ClipboardEmpty() = 0;
  // Places a copy of the image; the clipboard owns the copy.
  virtual void ClipboardPutImage(TImageHandle image) = 0;
  virtual void ClipboardClose() = 0;
};

// The widget set in use, installed by StartApplication (Forms.h) for as long
// as the application runs; its owner is the running application, not this.
TWidgetSet& WidgetSet();
void InstallWidgetSet(TWidgetSet* widgetSet);
