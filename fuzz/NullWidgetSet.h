// A widget set without a display, for fuzzing the building of a window from a
// layout: images are plain records (so a leaked one shows up as a leak), the
// layout resource is whatever the fuzzer hands over, and nothing is shown.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "Invariants.h"
#include "components/WidgetSet.h"

class TNullWidgetSet : public TWidgetSet {
 public:
  struct TNullImage {
    int Width;
    int Height;
  };

  std::span<const std::uint8_t> Layout;
  int MeasuredTextHeight = 13;
  int ErrorBoxes = 0;
  int LiveImages = 0;

  void AppInit(TApplicationSink&) override {}
  std::string ExecutablePath() override { return "/fuzz/Zorvanta"; }
  void SetAppTitle(const std::string&) override {}
  bool WaitAndDispatch() override { return true; }
  bool ProcessPendingMessages() override { return false; }
  void PostQuitRequest() override {}
  std::uint32_t TickCount() override { return tick_ += 10; }
  TShowState LaunchShowState() override { return TShowState::Normal; }
  void ShowErrorBox(const std::string&, const std::string&) override { ++ErrorBoxes; }
  std::span<const std::uint8_t> FindResourceData(const std::string& name) override {
    return name == "TZORVANTAWINDOW" ? Layout : std::span<const std::uint8_t>();
  }

  TSize ScreenSize() override { return {1024, 768}; }
  int ScreenPixelsPerInch() override { return 96; }
  TColor SystemColor(int) override { return 0; }

  TWindowHandle CreateFormWindow(TWindowSink&, const TFormWindowParams&) override {
    return reinterpret_cast<TWindowHandle>(new int(0));
  }
  void DestroyFormWindow(TWindowHandle window) override { delete reinterpret_cast<int*>(window); }
  void ShowFormWindow(TWindowHandle, TShowState) override {}
  void MoveFormWindow(TWindowHandle, const TRect&, bool) override {}
  void SetFormWindowPos(TWindowHandle, const TRect&) override {}
  void InvalidateArea(TWindowHandle, const TRect&) override {}
  void SetWindowCursor(TWindowHandle, TCursor) override {}
  void CaptureMouse(TWindowHandle) override {}
  void ReleaseMouseCapture() override {}
  std::intptr_t DefaultWindowProc(TWindowHandle, std::uint32_t, std::uintptr_t, std::intptr_t) override { return 0; }
  TPoint ClientToScreen(TWindowHandle, TPoint point) override { return point; }

  TImageHandle CreateImage(int width, int height, TColor) override {
    FuzzCheck(width > 0 && height > 0, "images are made with a positive size");
    return Make(width, height);
  }
  TImageHandle CreateImageFromDib(const TDib& dib) override {
    CheckDib(dib);
    return Make(dib.Width, dib.Height);
  }
  TImageHandle CopyImage(TImageHandle source) override { return Make(Image(source).Width, Image(source).Height); }
  void DestroyImage(TImageHandle image) override {
    --LiveImages;
    delete &Image(image);
  }
  void ImageFillRect(TImageHandle image, const TRect&, TColor) override { Image(image); }
  void ImageLine(TImageHandle image, TPoint, TPoint, const TPenData&) override { Image(image); }
  TSize ImageText(TImageHandle image, int, int, const std::string& text, const TFontData& font, TColor,
                  TColor) override {
    Image(image);
    return MeasureText(font, text);
  }
  void ImageDraw(TImageHandle target, int, int, TImageHandle source) override {
    Image(target);
    Image(source);
  }
  TColor ImagePixel(TImageHandle image, int, int) override {
    Image(image);
    return 0;
  }
  TSize ImageSize(TImageHandle image) override { return {Image(image).Width, Image(image).Height}; }
  TSize MeasureText(const TFontData&, const std::string& text) override {
    return {static_cast<int>(text.size()) * 7, MeasuredTextHeight};
  }

  TMenuHandle CreatePopup(const std::vector<TMenuLine>& lines) override {
    return reinterpret_cast<TMenuHandle>(new std::vector<TMenuLine>(lines));
  }
  void DestroyPopup(TMenuHandle menu) override { delete reinterpret_cast<std::vector<TMenuLine>*>(menu); }
  void TrackPopup(TMenuHandle, TPoint, std::uint32_t) override {}

  bool ClipboardOpen() override { return true; }
  void ClipboardEmpty() override {}
  void ClipboardPutImage(TImageHandle image) override { Image(image); }
  void ClipboardClose() override {}

 private:
  TImageHandle Make(int width, int height) {
    ++LiveImages;
    return reinterpret_cast<TImageHandle>(new TNullImage{width, height});
  }
  static TNullImage& Image(TImageHandle handle) {
    FuzzCheck(handle != nullptr, "drawing goes to a real image");
    return *reinterpret_cast<TNullImage*>(handle);
  }
  std::uint32_t tick_ = 0;
};
