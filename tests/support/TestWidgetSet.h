// The platform's own widget set with a few calls a test can watch or steer:
// a tick counter the test controls, and records of error boxes, quit requests,
// system commands, menu popups, window moves and clipboard images.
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

class TTestWidgetSet : public TPlatformWidgetSet {
 public:
  using TPlatformWidgetSet::TPlatformWidgetSet;

  // Returns the widget set the tests run on.
  static TTestWidgetSet& Get();
  // Puts every switch and record back to the real platform's behaviour.
  void Reset();

  // Tick counter: when FakeClock is set every reading advances Now by Step
  // first and then calls OnTick, which may inject events.
  bool FakeClock = false;
  std::uint32_t Now = 0;
  std::uint32_t Step = 1;
  std::function<void(std::uint32_t)> OnTick;
  std::uint32_t TickCount() override;

  std::vector<std::string> ErrorBoxes;  // caption + ": " + text
  void ShowErrorBox(const std::string& caption, const std::string& text) override;

  int QuitRequests = 0;
  bool PassQuitRequests = false;
  void PostQuitRequest() override;

  std::vector<std::uintptr_t> SystemCommands;
  std::intptr_t DefaultWindowProc(TWindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                                  std::intptr_t lparam) override;

  // A popup is recorded instead of shown; ChooseCommand, when set, is then
  // delivered as the chosen line.
  std::vector<TPoint> Popups;
  std::function<int()> ChooseCommand;
  bool FailCreatePopup = false;
  TMenuHandle CreatePopup(const std::vector<TMenuLine>& lines) override;
  void TrackPopup(TMenuHandle menu, TPoint screenPoint, std::uint32_t flags) override;
  std::vector<TMenuLine> LastMenuLines;

  // Every area a form asked to be repainted, in client coordinates, in order.
  std::vector<TRect> Invalidated;
  void InvalidateArea(TWindowHandle window, const TRect& area) override;

  std::vector<TPoint> Moves;  // every MoveFormWindow and SetFormWindowPos, in order
  std::function<void()> OnMove;
  void MoveFormWindow(TWindowHandle window, const TRect& bounds, bool repaint) override;
  void SetFormWindowPos(TWindowHandle window, const TRect& bounds) override;

  std::optional<TRecordedImage> ClipboardImage;
  bool ClipboardBusy = false;
  int ClipboardPuts = 0;
  bool ClipboardOpen() override;
  void ClipboardPutImage(TImageHandle image) override;

  // Images alive, and a switch that makes new ones fail.
  int LiveImages = 0;
  bool FailCreateImage = false;
  TImageHandle CreateImage(int width, int height, TColor fillRgb) override;
  TImageHandle CreateImageFromDib(const TDib& dib) override;
  TImageHandle CopyImage(TImageHandle source) override;
  void DestroyImage(TImageHandle image) override;

  std::optional<int> MeasuredTextHeight;
  TSize MeasureText(const TFontData& font, const std::string& text) override;
  std::optional<TSize> FakeScreenSize;
  TSize ScreenSize() override;
  std::optional<std::string> MissingResource;
  std::optional<std::vector<std::uint8_t>> LayoutOverride;  // served in place of TZORVANTAWINDOW
  std::span<const std::uint8_t> FindResourceData(const std::string& name) override;

  std::vector<TCursor> CursorsSet;
  void SetWindowCursor(TWindowHandle window, TCursor cursor) override;
  std::optional<TColor> WindowTextColor;
  TColor SystemColor(int index) override;

  TRecordedImage Record(TImageHandle image);
};
