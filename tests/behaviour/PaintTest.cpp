// Painting: what a paint of any part of the window fills and blits, as the
// widget set's paint device receives it, shows exactly the window's pictures
// over a black background, in the order they were made, and nothing else.
#include <ostream>
#include <vector>

#include "WindowFixture.h"

namespace {

// What a paint asked the device for, in order.
struct TDeviceCall {
  enum { Fill, Blit } Kind;
  TRect Area;  // the fill's rectangle, or where the picture lands
};

// A paint device that records its calls and composes what they show inside
// the dirty area, as a window system clips a paint to it. A pixel nothing
// painted keeps kUnpainted.
class TRecordingDevice : public TPaintDevice {
 public:
  static constexpr TColor kUnpainted = 0x00123456;

  TRecordingDevice(TSize client, TRect dirty)
      : Shown{client.Width, client.Height,
              std::vector<TColor>(static_cast<std::size_t>(client.Width) * client.Height, kUnpainted)},
        dirty_(dirty) {}

  void FillRect(const TRect& area, TColor rgb) override {
    Calls.push_back({TDeviceCall::Fill, area});
    Compose(area, [&](int, int) { return rgb; });
  }

  void DrawImage(int x, int y, TImageHandle image) override {
    const TRecordedImage picture = TTestWidgetSet::Get().Record(image);
    const TRect area = Bounds(x, y, picture.Width, picture.Height);
    Calls.push_back({TDeviceCall::Blit, area});
    Compose(area, [&](int px, int py) { return picture.At(px - x, py - y); });
  }

  TRecordedImage Shown;
  std::vector<TDeviceCall> Calls;

 private:
  template <class TPixelAt>
  void Compose(const TRect& area, TPixelAt pixelAt) {
    const TRect clipped = Intersection(Intersection(area, dirty_), {0, 0, Shown.Width, Shown.Height});
    for (int y = clipped.Top; y < clipped.Bottom; ++y)
      for (int x = clipped.Left; x < clipped.Right; ++x)
        Shown.Pixels[static_cast<std::size_t>(y) * Shown.Width + x] = pixelAt(x, y);
  }
  TRect dirty_;
};

struct TPaintCase {
  const char* name;
  TRect dirty;
  bool background;  // whether the paint fills the background before its pictures
};

void PrintTo(const TPaintCase& c, std::ostream* out) { *out << c.name; }

// The real layout at 96 dpi: the frame's pictures tile the client area
// inside a 3-pixel black edge; the screen (Img) is 295 x 207 at (53, 53).
const TPaintCase kPaintCases[] = {
    {"the_whole_window", {0, 0, 401, 328}, true},
    {"the_edge_above_the_frame", {0, 0, 401, 3}, true},
    {"the_left_edge_and_the_frame_beside_it", {0, 100, 10, 120}, true},
    {"inside_the_screen", {60, 60, 200, 200}, false},
    {"the_whole_screen", {53, 53, 348, 260}, false},
    {"across_the_screen_and_the_right_frame", {300, 100, 360, 110}, true},
    {"the_menu_button_over_the_bottom_frame", {170, 279, 231, 302}, false},
};

class PaintTest : public WindowTest, public ::testing::WithParamInterface<TPaintCase> {
 protected:
  // Every pixel of the dirty area as the window should show it: the last-made
  // visible picture there, else black (the layout stores silver, which the
  // window never shows); outside it, untouched.
  static TRecordedImage Expected(const TRect& dirty) {
    const TSize client{W().ClientWidth(), W().ClientHeight()};
    TRecordedImage expected{client.Width, client.Height,
                            std::vector<TColor>(static_cast<std::size_t>(client.Width) * client.Height,
                                                TRecordingDevice::kUnpainted)};
    struct TShownPicture {
      TRect bounds;
      TRecordedImage pixels;
    };
    std::vector<TShownPicture> pictures;  // in the order they were made
    for (TControl* c : W().Controls())
      if (auto* image = dynamic_cast<TImage*>(c); image && image->Visible && image->Picture.HasBitmap())
        pictures.push_back({image->BoundsRect(), Ws().Record(image->Picture.Bitmap().Handle())});
    for (int y = dirty.Top; y < dirty.Bottom; ++y)
      for (int x = dirty.Left; x < dirty.Right; ++x) {
        TColor shown = ColorToRGB(clBlack);
        for (const TShownPicture& p : pictures)
          if (p.bounds.Contains({x, y})) shown = p.pixels.At(x - p.bounds.Left, y - p.bounds.Top);
        expected.Pixels[static_cast<std::size_t>(y) * client.Width + x] = shown;
      }
    return expected;
  }
};

TEST_P(PaintTest, ShowsThePicturesOverTheBackgroundAndOnlyInsideTheDirtyArea) {
  const TPaintCase& c = GetParam();
  ASSERT_NE(Ws().LastFormSink, nullptr);
  TRecordingDevice device({W().ClientWidth(), W().ClientHeight()}, c.dirty);
  Ws().LastFormSink->Paint(device, c.dirty);

  const TRecordedImage expected = Expected(c.dirty);
  int wrong = 0;
  for (int y = 0; y < expected.Height; ++y)
    for (int x = 0; x < expected.Width; ++x)
      if (device.Shown.At(x, y) != expected.At(x, y) && ++wrong <= 5)
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") shows " << std::hex << device.Shown.At(x, y)
                      << ", expected " << expected.At(x, y)
                      << (device.Shown.At(x, y) == TRecordingDevice::kUnpainted ? " (nothing painted it)" : "");
  EXPECT_EQ(wrong, 0) << "pixels shown wrongly";

  ASSERT_FALSE(device.Calls.empty());
  EXPECT_EQ(device.Calls.front().Kind == TDeviceCall::Fill, c.background)
      << (c.background ? "the background is filled first" : "a picture that covers the area needs no background");
  for (std::size_t i = 1; i < device.Calls.size(); ++i) {
    EXPECT_EQ(device.Calls[i].Kind, TDeviceCall::Blit) << "call " << i << ": only pictures after the background";
    EXPECT_FALSE(Intersection(device.Calls[i].Area, c.dirty).IsEmpty()) << "call " << i << ": a picture outside";
  }
}

INSTANTIATE_TEST_SUITE_P(DirtyAreas, PaintTest, ::testing::ValuesIn(kPaintCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
