// The platform's own widget set with a few calls a test can watch or steer.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "PlatformWidgetSet.h"

struct TRecordedImage {
  int Width = 0;
  int Height = 0;
  std::vector<TColor> Pixels;
  TColor At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
};

// What a test steers, and what the widget set records for it to read. A
// fresh one is the real platform's behaviour with empty records.
struct TTestSwitches {
  // Tick counter: when FakeClock is set every reading advances Now by Step
  // first and then calls OnTick, which may inject events.
  bool FakeClock = false;
  std::uint32_t Now = 0;
  std::uint32_t Step = 1;
  std::function<void(std::uint32_t)> OnTick;

  bool FailAppInit = false;  // the application's own windows cannot be made
  std::vector<std::string> ErrorBoxes;  // caption + ": " + text
  int QuitRequests = 0;
  bool PassQuitRequests = false;
  std::vector<std::uintptr_t> SystemCommands;

  // A popup is recorded instead of shown; ChooseCommand, when set, is then
  // delivered as the chosen line.
  std::vector<TPoint> Popups;
  std::function<int()> ChooseCommand;
  bool FailCreatePopup = false;
  std::vector<TMenuLine> LastMenuLines;

  // Every area a form asked to be repainted, in client coordinates, in order.
  std::vector<TRect> Invalidated;
  std::optional<TFormWindowParams> LastFormWindow;  // what the last form window was made with
  TWindowSink* LastFormSink = nullptr;  // where the last form window reports, paints included
  std::vector<TPoint> Moves;  // every MoveFormWindow and SetFormWindowPos, in order
  std::function<void()> OnMove;

  std::optional<TRecordedImage> ClipboardImage;
  bool ClipboardBusy = false;
  int ClipboardPuts = 0;

  bool FailCreateImage = false;  // new images fail
  std::optional<int> MeasuredTextHeight;
  std::optional<TSize> FakeScreenSize;
  std::optional<std::string> MissingResource;
  std::optional<std::vector<std::uint8_t>> LayoutOverride;  // served in place of TZORVANTAWINDOW
  std::vector<TCursor> CursorsSet;
  std::optional<TColor> WindowTextColor;
};

// The platform's own widget set with the switches and records of
// TTestSwitches: a tick counter the test controls, and records of error
// boxes, quit requests, system commands, menu popups, repaint requests,
// window moves and clipboard images.
class TTestWidgetSet : public TPlatformWidgetSet, public TTestSwitches {
 public:
  using TPlatformWidgetSet::TPlatformWidgetSet;

  // Returns the widget set the tests run on.
  static TTestWidgetSet& Get();
  // Puts every switch and record back to a fresh TTestSwitches.
  void Reset() { static_cast<TTestSwitches&>(*this) = TTestSwitches{}; }

  // Images alive now: a count of the widget set's, not a switch.
  int LiveImages = 0;

  void AppInit(TApplicationSink& sink) override;
  std::uint32_t TickCount() override;
  void ShowErrorBox(const std::string& caption, const std::string& text) override;
  void PostQuitRequest() override;
  std::intptr_t DefaultWindowProc(TWindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                                  std::intptr_t lparam) override;
  TMenuHandle CreatePopup(const std::vector<TMenuLine>& lines) override;
  void TrackPopup(TMenuHandle menu, TPoint screenPoint) override;
  TWindowHandle CreateFormWindow(TWindowSink& sink, const TFormWindowParams& params) override;
  void InvalidateArea(TWindowHandle window, const TRect& area) override;
  void MoveFormWindow(TWindowHandle window, const TRect& bounds, bool repaint) override;
  void SetFormWindowPos(TWindowHandle window, const TRect& bounds) override;
  bool ClipboardOpen() override;
  void ClipboardPutImage(TImageHandle image) override;
  TImageHandle CreateImage(int width, int height, TColor fillRgb) override;
  TImageHandle CreateImageFromDib(const TDib& dib) override;
  TImageHandle CopyImage(TImageHandle source) override;
  void DestroyImage(TImageHandle image) override;
  TSize MeasureText(const TFontData& font, const std::string& text) override;
  int TextHeight(const TFontData& font) override;
  TSize ScreenSize() override;
  std::span<const std::uint8_t> FindResourceData(const std::string& name) override;
  void SetWindowCursor(TWindowHandle window, TCursor cursor) override;
  TColor SystemColor(int index) override;

  TRecordedImage Record(TImageHandle image);
};
