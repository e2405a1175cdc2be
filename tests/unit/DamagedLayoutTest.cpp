// Layouts whose values would overflow the window's arithmetic or ask for
// gigabytes: each ends start-up with the damaged layout's error box and exit
// code 1, on a widget set whose images are real pixel buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "LayoutStartup.h"

namespace {

// Looks among the direct children. The reference points into form.Children, so it holds until that
// vector changes. A missing name throws, so a renamed component fails the test instead of leaving
// the layout undamaged.
TFormObject& Child(TFormObject& form, const std::string& name) {
  const auto it =
      std::find_if(form.Children.begin(), form.Children.end(), [&](const TFormObject& c) { return c.Name == name; });
  if (it == form.Children.end()) throw std::logic_error("the real layout has no " + name);
  return *it;
}

// Sets a property, replacing the layout's own value when it has one.
void Set(TFormObject& object, const std::string& name, TValue value) {
  for (TPropertyValue& p : object.Properties)
    if (p.Name == name) {
      // Replaced where it stands, because the order of properties decides which error comes first:
      // with ClientWidth and ClientHeight both at 40000, the error names ClientHeight, which the
      // layout lists earlier.
      p.Value = std::move(value);
      return;
    }
  object.Properties.push_back({name, std::move(value)});
}

// Sets the pixel offset of the BMP in an image's picture block: after the
// class name's length byte and "TBitmap", the block's 32-bit length, then the
// file, whose offset field is at byte 10.
void SetPixelOffset(TFormObject& image, std::uint32_t offset) {
  for (TPropertyValue& p : image.Properties)
    if (p.Name == "Picture.Data") {
      auto& block = std::get<TBytes>(p.Value);
      // The file begins at 1 + 7 + 4 = 12, so its little-endian offset field fills bytes 22 to 25
      // of the block.
      for (int i = 0; i < 4; ++i) block[1 + 7 + 4 + 10 + i] = static_cast<std::uint8_t>(offset >> (8 * i));
      return;
    }
  throw std::logic_error(image.Name + " has no picture");
}

// The cases write the smallest value as -2147483647 - 1, since the literal 2147483648 does not fit
// an int.
constexpr std::int32_t kIntMax = 2147483647;

struct TDamageCase {
  const char* name;
  std::function<void(TFormObject&)> damage;
  // Searched for within the error text, so a case may give just the beginning of a long message.
  const char* message;  // what the error box says
};

// Three kinds of damage: a single value outside its own range, values that are fine alone but too
// large or too small once multiplied or scaled, and picture data whose pixel offset is wrong.
// Scaling goes by 13 / TextHeight: a TextHeight of 32767 shrinks the window to 0 x 0, one of 1
// turns 401 x 328 into 5213 x 4264.
const TDamageCase kDamageCases[] = {
    {"img_width_int_max", [](TFormObject& f) { Set(Child(f, "Img"), "Width", kIntMax); },
     "Invalid property value for Img.Width: 2147483647 is outside -32767..32767"},
    {"img_left_int_min", [](TFormObject& f) { Set(Child(f, "Img"), "Left", std::int32_t{-2147483647 - 1}); },
     "Invalid property value for Img.Left: -2147483648 is outside"},
    {"form_left_int_max", [](TFormObject& f) { Set(f, "Left", kIntMax); },
     "Invalid property value for Left: 2147483647 is outside"},
    {"form_client_width_int_max", [](TFormObject& f) { Set(f, "ClientWidth", kIntMax); },
     "Invalid property value for ClientWidth: 2147483647 is outside"},
    // The window's own size: a window is at least one pixel each way.
    {"form_client_width_negative", [](TFormObject& f) { Set(f, "ClientWidth", -5); },
     "Invalid property value for ClientWidth: -5 is outside 1..32767"},
    {"form_client_height_0", [](TFormObject& f) { Set(f, "ClientHeight", 0); },
     "Invalid property value for ClientHeight: 0 is outside 1..32767"},
    {"form_width_negative", [](TFormObject& f) { Set(f, "Width", -401); },
     "Invalid property value for Width: -401 is outside 1..32767"},
    {"scaling_to_an_empty_window", [](TFormObject& f) { Set(f, "TextHeight", 32767); },  // 13/32767 of its size
     "Invalid property value for ZorvantaWindow.ClientWidth and ClientHeight: 0 x 0 pixels after layout scaling"},
    {"popup_menu_top_int_max", [](TFormObject& f) { Set(Child(f, "PopupMenu1"), "Top", kIntMax); },
     "Invalid property value for PopupMenu1.Top: 2147483647 is outside"},
    {"font_size_overflowing_its_height", [](TFormObject& f) { Set(f, "Font.Size", 1610612736); },
     "Invalid property value for Font.Size: 1610612736 is outside -1000..1000"},
    {"font_size_int_min", [](TFormObject& f) { Set(f, "Font.Size", std::int32_t{-2147483647 - 1}); },
     "Invalid property value for Font.Size"},
    {"font_height_int_min", [](TFormObject& f) { Set(f, "Font.Height", std::int32_t{-2147483647 - 1}); },
     "Invalid property value for Font.Height"},
    {"design_pixels_per_inch_0", [](TFormObject& f) { Set(f, "PixelsPerInch", 0); },
     "Invalid property value for PixelsPerInch: 0 is outside 1..32767"},
    {"font_scaled_past_the_limit",
     [](TFormObject& f) {
       Set(f, "PixelsPerInch", 1);  // the screen's 96 make the font 96 times as high
       // -900 times 96 / 1 is the -86400 of the message, so the check has to look at the scaled
       // height.
       Set(f, "Font.Height", -900);
     },
     "Invalid property value for Font.Height scaled to the screen: a font -86400 pixels high"},
    {"img_20000_square",
     [](TFormObject& f) {
       // Each side is within 32767, but the product is 400 million pixels, so the area needs a
       // check of its own.
       Set(Child(f, "Img"), "Width", 20000);
       Set(Child(f, "Img"), "Height", 20000);
     },
     "Invalid property value for Img: 20000 x 20000 pixels is larger than a picture may be"},
    {"img_over_16m_pixels",
     [](TFormObject& f) {
       Set(Child(f, "Img"), "Width", 16384);
       // One row too many: 16384 x 1024 is the limit of 16777216 pixels, which
       // ValuesAtTheLimitsBuildTheWindow accepts.
       Set(Child(f, "Img"), "Height", 1025);
     },
     "Invalid property value for Img: 16384 x 1025 pixels is larger than a picture may be"},
    {"client_area_40000_square",
     [](TFormObject& f) {
       Set(f, "ClientWidth", 40000);
       Set(f, "ClientHeight", 40000);
     },
     "Invalid property value for ClientHeight: 40000 is outside"},  // the layout's first of the two
    {"client_area_20000_square",
     [](TFormObject& f) {
       // Unlike 40000, 20000 passes the range check of each property, and the area check has to
       // stop it.
       Set(f, "ClientWidth", 20000);
       Set(f, "ClientHeight", 20000);
     },
     "Invalid property value for ZorvantaWindow.ClientWidth and ClientHeight: 20000 x 20000 pixels"},
    {"scaling_past_the_picture_limit", [](TFormObject& f) { Set(f, "TextHeight", 1); },  // 13 times as large
     "Invalid property value for ZorvantaWindow.ClientWidth and ClientHeight: 5213 x 4264 pixels"},
    {"scaling_past_the_coordinates",
     [](TFormObject& f) {
       Set(f, "TextHeight", 1);
       // 3000 x 13 = 39000, beyond 32767. TextHeight 1 alone would already make the window too
       // large, as in the case before, so the expected message also fixes that a component's
       // position is reported ahead of the window's area.
       Set(Child(f, "ImgDemo1"), "Left", 3000);
     },
     "Invalid property value for ImgDemo1: a position or size of 39000 after layout scaling"},
    {"bmp_pixel_offset_0", [](TFormObject& f) { SetPixelOffset(Child(f, "ImgTop"), 0); },
     "Bitmap image is not valid: pixel data begins inside the headers or the palette"},
    {"bmp_pixel_offset_inside_the_palette",
     [](TFormObject& f) { SetPixelOffset(Child(f, "ImgDemo1"), 14 + 40 + 8); },
     "Bitmap image is not valid: pixel data begins inside the headers or the palette"},
};

void PrintTo(const TDamageCase& c, std::ostream* out) { *out << c.name; }

class DamagedLayoutTest : public ::testing::TestWithParam<TDamageCase> {};

}  // namespace

TEST_P(DamagedLayoutTest, EndsStartUpWithTheDamagedLayoutsError) {
  // Read afresh for each case, so one case's damage does not reach the next.
  TFormObject layout = ReadFormStream(RealLayoutBytes());
  GetParam().damage(layout);
  // Runs the whole start-up on the damaged tree; the checks below look at what it left behind.
  const TStartedWith started(layout);
  const TNullWidgetSet& ws = *started.ws;
  TZorvantaWindow* const window = started.window;
  EXPECT_EQ(ws.ErrorBoxes, 1);
  EXPECT_NE(ws.LastErrorText.find(GetParam().message), std::string::npos) << ws.LastErrorText;
  // A layout that fails must not leave a half-built window as the main form, and the application
  // must be ending with code 1.
  EXPECT_EQ(Application->MainForm(), nullptr);
  EXPECT_TRUE(Application->Terminated());
  EXPECT_EQ(Application->ExitCode(), 1);
  // Loading may stop before Img exists or after it was created; in the second case its bitmap must
  // still be empty, which shows that the sizes were checked before a surface was allocated.
  EXPECT_TRUE(window->Img == nullptr || window->Img->Picture.Bitmap().Empty()) << "no surface was made";
}

INSTANTIATE_TEST_SUITE_P(Values, DamagedLayoutTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The limits' own edges are a layout like any other: the window is built.
TEST(DamagedLayoutEdgeTest, ValuesAtTheLimitsBuildTheWindow) {
  TFormObject layout = ReadFormStream(RealLayoutBytes());
  // The lowest and highest coordinates, -32767 and 32767, go to two different components; one step
  // further either way is an error.
  Set(Child(layout, "ImgDemo2"), "Left", -32767);
  Set(Child(layout, "PopupMenu1"), "Top", 32767);
  Set(Child(layout, "Img"), "Width", 16384);
  Set(Child(layout, "Img"), "Height", 1024);  // 16 M pixels exactly
  // The upper end of -1000..1000, the range that the font size cases above overstep.
  Set(layout, "Font.Size", 1000);
  const TStartedWith started(layout);
  const TNullWidgetSet& ws = *started.ws;
  TZorvantaWindow* const window = started.window;
  EXPECT_EQ(ws.ErrorBoxes, 0) << ws.LastErrorText;
  ASSERT_EQ(Application->MainForm(), window);
  // Without this a surface silently cut down to a smaller size would pass too.
  EXPECT_EQ(window->Img->Picture.Bitmap().Width(), 16384) << "the surface is made at its full size";
}
