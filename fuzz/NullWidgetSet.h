// A widget set without a display, for fuzzing the building of a window from a
// layout and working it: images are plain pixel buffers of their real size (so
// a huge surface costs what it would cost, and a leaked one shows up as a
// leak), bounded by the pictures the library may make; window moves are
// reported back as a window system does; the layout resource is whatever the
// fuzzer hands over, and nothing is shown.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "Invariants.h"
#include "components/Bmp.h"
#include "components/WidgetSet.h"

// Keeps windows, images and menus as heap objects whose addresses serve as the handles, so what a
// Create call returns must go back to the matching Destroy call. Images all come from Make, which
// checks the size and counts them in LiveImages, and drawing finds the pixels again through Image.
// The fuzz target sets Layout and MeasuredTextHeight before it builds a window, then reads
// ErrorBoxes and LiveImages to judge the outcome. Looking up a null image or window, or breaking a
// size rule, aborts through FuzzCheck.
class TNullWidgetSet : public TWidgetSet {
 public:
  struct TNullImage {
    int Width;
    int Height;
    std::vector<TColor> Pixels;
  };
  struct TNullWindow {
    // Held by reference, so the sink must outlive the window made for it.
    TWindowSink& Sink;
  };

  // Where a window's events go: the form behind it.
  static TWindowSink& SinkOf(TWindowHandle window) { return Window(window).Sink; }

  // Borrowed bytes: they must stay alive for as long as a form is being built from them.
  std::span<const std::uint8_t> Layout;
  // Shared by TextHeight, MeasureText and ImageText. The form target builds once with 13 and once
  // with 16, the second time to make the layout scaling run.
  int MeasuredTextHeight = 13;
  // Runs on from input to input, so a caller compares it with an earlier reading, not with zero.
  int ErrorBoxes = 0;
  std::string LastErrorText;
  // Images made and not yet destroyed; windows and menus are not counted.
  int LiveImages = 0;

  void AppInit(TApplicationSink&) override {}
  std::string ExecutablePath() override { return "/fuzz/Zorvanta"; }
  void SetAppTitle(const std::string&) override {}
  bool WaitAndDispatch() override { return true; }
  bool ProcessPendingMessages() override { return false; }
  void PostQuitRequest() override {}
  // Each reading 10 ms on: each of a shake's waits ends at its first reading.
  std::uint32_t TickCount() override { return tick_ += 10; }
  TShowState LaunchShowState() override { return TShowState::Normal; }
  void ShowErrorBox(const std::string&, const std::string& text) override {
    ++ErrorBoxes;
    LastErrorText = text;
  }
  std::span<const std::uint8_t> FindResourceData(const std::string& name) override {
    return name == "TZORVANTAWINDOW" ? Layout : std::span<const std::uint8_t>();
  }

  TSize ScreenSize() override { return {1024, 768}; }
  int ScreenPixelsPerInch() override { return 96; }
  TColor SystemColor(int) override { return 0; }

  TWindowHandle CreateFormWindow(TWindowSink& sink, const TFormWindowParams& params) override {
    // Only the upper limits apply here: unlike an image, a window may have an empty size.
    CheckPicture(params.Bounds.Width(), params.Bounds.Height());
    return reinterpret_cast<TWindowHandle>(new TNullWindow{sink});
  }
  void DestroyFormWindow(TWindowHandle window) override { delete &Window(window); }
  void ShowFormWindow(TWindowHandle, TShowState) override {}
  void MoveFormWindow(TWindowHandle window, const TRect& bounds, bool) override {
    // The sink is called before this method returns, so BoundsChanged runs nested inside the
    // caller's move.
    Window(window).Sink.BoundsChanged(bounds);
  }
  void SetFormWindowPos(TWindowHandle window, const TRect& bounds) override {
    Window(window).Sink.BoundsChanged(bounds);
  }
  void InvalidateArea(TWindowHandle, const TRect&) override {}
  void SetWindowCursor(TWindowHandle, TCursor) override {}
  void CaptureMouse(TWindowHandle) override {}
  void ReleaseMouseCapture() override {}
  std::intptr_t DefaultWindowProc(TWindowHandle, std::uint32_t, std::uintptr_t, std::intptr_t) override { return 0; }
  TPoint ClientToScreen(TWindowHandle, TPoint point) override { return point; }

  TImageHandle CreateImage(int width, int height, TColor fillRgb) override {
    return Make(width, height, fillRgb);
  }
  TImageHandle CreateImageFromDib(const TDib& dib) override {
    // Must come first: the loop below looks colours up in the palette without a test of its own,
    // and relies on the picture having exactly Width * Height pixels.
    CheckDib(dib);
    const TImageHandle handle = Make(dib.Width, dib.Height, 0);
    std::vector<TColor>& pixels = Image(handle).Pixels;
    for (std::size_t i = 0; i < pixels.size(); ++i)
      pixels[i] = static_cast<TColor>(dib.BitsPerPixel <= 8 ? dib.Palette[dib.Pixels[i]] : dib.Pixels[i]);
    return handle;
  }
  TImageHandle CopyImage(TImageHandle source) override {
    const TNullImage& from = Image(source);
    const TImageHandle copy = Make(from.Width, from.Height, 0);
    Image(copy).Pixels = from.Pixels;
    return copy;
  }
  void DestroyImage(TImageHandle image) override {
    --LiveImages;
    delete &Image(image);
  }
  void ImageFillRect(TImageHandle image, const TRect& area, TColor rgb) override { Fill(Image(image), area, rgb); }
  void ImageLine(TImageHandle image, TPoint from, TPoint to, const TPenData& pen) override {
    // The ends are enough to show the drawing reached the buffer.
    for (const TPoint p : {from, to}) Fill(Image(image), Bounds(p.X, p.Y, 1, 1), pen.Color);
  }
  TSize ImageText(TImageHandle image, int x, int y, const std::string& text, const TFontData& font, TColor,
                  TColor backgroundRgb) override {
    // Each byte of text counts as 7 pixels, so five bytes at height 13 cover 35 x 13. Only that
    // background box is painted, clipped to the image, while the returned extent stays unclipped.
    const TSize extent = MeasureText(font, text);
    Fill(Image(image), Bounds(x, y, extent.Width, extent.Height), backgroundRgb);
    return extent;
  }
  void ImageDraw(TImageHandle target, int x, int y, TImageHandle source) override {
    TNullImage& to = Image(target);
    const TNullImage& from = Image(source);
    // Clipping to the target keeps both indexes in range. A source 5 wide drawn at x = -2 covers
    // target columns 0 to 2, and tx - x reads source columns 2 to 4.
    const TRect area = Intersection(Bounds(x, y, from.Width, from.Height), {0, 0, to.Width, to.Height});
    for (int ty = area.Top; ty < area.Bottom; ++ty)
      for (int tx = area.Left; tx < area.Right; ++tx)
        to.Pixels[Index(to, tx, ty)] = from.Pixels[Index(from, tx - x, ty - y)];
  }
  TColor ImagePixel(TImageHandle image, int x, int y) override {
    const TNullImage& i = Image(image);
    // Reading outside the image aborts, whereas drawing outside it is clipped.
    FuzzCheck(x >= 0 && y >= 0 && x < i.Width && y < i.Height, "pixels are read inside the image");
    return i.Pixels[Index(i, x, y)];
  }
  TSize ImageSize(TImageHandle image) override { return {Image(image).Width, Image(image).Height}; }
  TSize MeasureText(const TFontData&, const std::string& text) override {
    return {static_cast<int>(text.size()) * 7, MeasuredTextHeight};
  }
  int TextHeight(const TFontData&) override { return MeasuredTextHeight; }

  TMenuHandle CreatePopup(const std::vector<TMenuLine>& lines) override {
    // The handle owns this copy of the lines until DestroyPopup deletes it as the same vector
    // type.
    return reinterpret_cast<TMenuHandle>(new std::vector<TMenuLine>(lines));
  }
  void DestroyPopup(TMenuHandle menu) override { delete reinterpret_cast<std::vector<TMenuLine>*>(menu); }
  void TrackPopup(TMenuHandle, TPoint) override {}

  bool ClipboardOpen() override { return true; }
  void ClipboardEmpty() override {}
  // The lookup is made only for its null check; the image is neither copied nor freed here.
  void ClipboardPutImage(TImageHandle image) override { Image(image); }
  void ClipboardClose() override {}

 private:
  static void CheckPicture(int width, int height) {
    // The product is taken in 64 bits, because two large int sides could overflow before the
    // comparison.
    FuzzCheck(width <= kMaxPictureSide && height <= kMaxPictureSide &&
                  static_cast<std::int64_t>(width) * height <= kMaxPicturePixels,
              "no image or window is larger than a picture may be");
  }
  TImageHandle Make(int width, int height, TColor fill) {
    // Both checks come before the allocation, so a bad size aborts with its message instead of
    // asking for a huge or negative buffer.
    FuzzCheck(width > 0 && height > 0, "images are made with a positive size");
    CheckPicture(width, height);
    auto* image = new TNullImage{width, height, std::vector<TColor>(static_cast<std::size_t>(width) * height, fill)};
    ++LiveImages;
    return reinterpret_cast<TImageHandle>(image);
  }
  static std::size_t Index(const TNullImage& image, int x, int y) {
    // Rows lie one after another without padding: in an image 10 wide, (3, 2) is element 23.
    return static_cast<std::size_t>(y) * image.Width + x;
  }
  static void Fill(TNullImage& image, const TRect& area, TColor rgb) {
    const TRect clipped = Intersection(area, {0, 0, image.Width, image.Height});
    for (int y = clipped.Top; y < clipped.Bottom; ++y)
      for (int x = clipped.Left; x < clipped.Right; ++x) image.Pixels[Index(image, x, y)] = rgb;
  }
  static TNullImage& Image(TImageHandle handle) {
    // Catches null only; any other handle must come from Make and not have been destroyed yet.
    FuzzCheck(handle != nullptr, "drawing goes to a real image");
    return *reinterpret_cast<TNullImage*>(handle);
  }
  static TNullWindow& Window(TWindowHandle handle) {
    FuzzCheck(handle != nullptr, "a real window");
    return *reinterpret_cast<TNullWindow*>(handle);
  }
  // Never reset between inputs; being unsigned, it wraps to small values without undefined
  // behaviour.
  std::uint32_t tick_ = 0;
};
