// Start-up that cannot build the window, on the platform's widget set: a
// missing or damaged layout resource, a layout whose values would overflow the
// window's arithmetic or ask for gigabytes, application windows that cannot be
// made. Each ends start-up with one error box, no window and exit code 1.
// (The limits' own edges, which build the window, are in LayoutLimitsTest.)
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "program/Unit1.h"
#include "support/RealLayout.h"
#include "support/TestWidgetSet.h"

namespace {

// What a separate application's start-up left.
struct TStartup {
  std::vector<std::string> boxes;
  int exitCode = 0;
  bool mainForm = false;
  bool terminated = false;
  bool surfaceMade = false;
  bool formWindowMade = false;
};

TStartup StartUp() {
  auto& ws = TTestWidgetSet::Get();
  ws.ErrorBoxes.clear();
  TStartup result;
  TApplication app;
  TZorvantaWindow* window = nullptr;
  app.CreateForm(window);
  result.mainForm = app.MainForm() != nullptr;
  result.terminated = app.Terminated();
  result.surfaceMade = window && window->Img && !window->Img->Picture.Bitmap().Empty();
  result.formWindowMade = ws.LastFormWindow.has_value();
  if (!result.mainForm) app.Run();  // returns at once: there is nothing to show
  result.exitCode = app.ExitCode();
  result.boxes = ws.ErrorBoxes;
  return result;
}

using TArrange = std::function<void(TTestWidgetSet&)>;

// The real layout, changed, served as the layout resource.
TArrange Layout(std::function<void(TFormObject&)> change) {
  return [change](TTestWidgetSet& ws) {
    TFormObject layout = RealLayout();
    change(layout);
    ws.LayoutOverride = WriteFormStream(layout);
  };
}

// The real layout's bytes, changed, served as the layout resource.
TArrange Stream(std::function<void(TBytes&)> change) {
  return [change](TTestWidgetSet& ws) {
    TBytes stream = RealLayoutBytes();
    change(stream);
    ws.LayoutOverride = stream;
  };
}

// The BMP's pixel offset field, at byte 10 of the file.
void SetPixelOffset(TFormObject& image, std::uint32_t offset) {
  TBytes& block = PictureBlock(image);
  for (int i = 0; i < 4; ++i) block[kPictureFileStart + 10 + i] = static_cast<std::uint8_t>(offset >> (8 * i));
}

// The last 200 bytes of a picture's pixels missing, its block's length told
// right, so that only the BMP itself is damaged.
void CutPictureShort(TFormObject& image) {
  TBytes& block = PictureBlock(image);
  block.resize(block.size() - 200);
  const auto length = static_cast<std::uint32_t>(block.size() - kPictureFileStart);
  for (int i = 0; i < 4; ++i) block[kPictureFileStart - 4 + i] = static_cast<std::uint8_t>(length >> (8 * i));
}

constexpr std::int32_t kIntMax = 2147483647;
constexpr std::int32_t kIntMin = -2147483647 - 1;

struct TStartupFailureCase {
  const char* name;
  TArrange arrange;
  std::string box;     // what the error box says after its caption, in part
  bool whole = false;  // or the whole of it
};

void PrintTo(const TStartupFailureCase& c, std::ostream* out) { *out << c.name; }

const TStartupFailureCase kCases[] = {
    {"missing_layout", [](TTestWidgetSet& ws) { ws.MissingResource = "TZORVANTAWINDOW"; },
     "Resource TZORVANTAWINDOW not found.", true},
    // No form is attempted after the failure.
    {"application_windows_not_made", [](TTestWidgetSet& ws) { ws.FailAppInit = true; }, "Error creating window.",
     true},
    {"truncated", Stream([](TBytes& s) { s.resize(s.size() / 2); }), "ends too early"},
    {"no_signature", Stream([](TBytes& s) { s.erase(s.begin(), s.begin() + 4); }), "does not begin with TPF0"},
    {"a_picture_that_is_no_bmp", Layout([](TFormObject& f) { PictureBlock(Child(f, "ImgTop"))[kPictureFileStart] = 'X'; }),
     "Bitmap image is not valid"},
    {"a_hidden_picture_whose_pixels_are_cut_short", Layout([](TFormObject& f) { CutPictureShort(Child(f, "ImgDemo2")); }),
     "pixel data runs past the end"},
    {"bmp_pixel_offset_0", Layout([](TFormObject& f) { SetPixelOffset(Child(f, "ImgTop"), 0); }),
     "Bitmap image is not valid: pixel data begins inside the headers or the palette"},
    {"bmp_pixel_offset_inside_the_palette",
     Layout([](TFormObject& f) { SetPixelOffset(Child(f, "ImgDemo1"), 14 + 40 + 8); }),
     "Bitmap image is not valid: pixel data begins inside the headers or the palette"},
    {"a_component_the_window_needs_missing",
     Layout([](TFormObject& f) { std::erase_if(f.Children, [](const TFormObject& c) { return c.Name == "Img"; }); }),
     "the layout has no component Img"},
    // Found by name among the published handlers, unlike an unknown method.
    {"clear_drawing_as_the_creation_handler", Layout([](TFormObject& f) { Set(f, "OnCreate", TIdent{"ClearDrawing"}); }),
     "OnCreate: the handler does not fit the event"},
    {"img_width_int_max", Layout([](TFormObject& f) { Set(Child(f, "Img"), "Width", kIntMax); }),
     "Invalid property value for Img.Width: 2147483647 is outside -32767..32767"},
    {"img_left_int_min", Layout([](TFormObject& f) { Set(Child(f, "Img"), "Left", kIntMin); }),
     "Invalid property value for Img.Left: -2147483648 is outside"},
    {"form_left_int_max", Layout([](TFormObject& f) { Set(f, "Left", kIntMax); }),
     "Invalid property value for Left: 2147483647 is outside"},
    {"form_client_width_int_max", Layout([](TFormObject& f) { Set(f, "ClientWidth", kIntMax); }),
     "Invalid property value for ClientWidth: 2147483647 is outside"},
    // The window's own size: a window is at least one pixel each way.
    {"form_client_width_negative", Layout([](TFormObject& f) { Set(f, "ClientWidth", -5); }),
     "Invalid property value for ClientWidth: -5 is outside 1..32767"},
    {"form_client_height_0", Layout([](TFormObject& f) { Set(f, "ClientHeight", 0); }),
     "Invalid property value for ClientHeight: 0 is outside 1..32767"},
    {"form_width_negative", Layout([](TFormObject& f) { Set(f, "Width", -401); }),
     "Invalid property value for Width: -401 is outside 1..32767"},
    {"scaling_to_an_empty_window", Layout([](TFormObject& f) { Set(f, "TextHeight", 32767); }),  // 13/32767 of its size
     "Invalid property value for ZorvantaWindow.ClientWidth and ClientHeight: 0 x 0 pixels after layout scaling"},
    {"popup_menu_top_int_max", Layout([](TFormObject& f) { Set(Child(f, "PopupMenu1"), "Top", kIntMax); }),
     "Invalid property value for PopupMenu1.Top: 2147483647 is outside"},
    {"font_size_overflowing_its_height", Layout([](TFormObject& f) { Set(f, "Font.Size", 1610612736); }),
     "Invalid property value for Font.Size: 1610612736 is outside -1000..1000"},
    {"font_size_int_min", Layout([](TFormObject& f) { Set(f, "Font.Size", kIntMin); }),
     "Invalid property value for Font.Size"},
    {"font_height_int_min", Layout([](TFormObject& f) { Set(f, "Font.Height", kIntMin); }),
     "Invalid property value for Font.Height"},
    {"design_pixels_per_inch_0", Layout([](TFormObject& f) { Set(f, "PixelsPerInch", 0); }),
     "Invalid property value for PixelsPerInch: 0 is outside 1..32767"},
    {"font_scaled_past_the_limit",
     Layout([](TFormObject& f) {
       Set(f, "PixelsPerInch", 1);  // the screen's 96 make the font 96 times as high
       Set(f, "Font.Height", -900);
     }),
     "Invalid property value for Font.Height scaled to the screen: a font -86400 pixels high"},
    {"img_20000_square",
     Layout([](TFormObject& f) {
       Set(Child(f, "Img"), "Width", 20000);
       Set(Child(f, "Img"), "Height", 20000);
     }),
     "Invalid property value for Img: 20000 x 20000 pixels is larger than a picture may be"},
    {"img_over_16m_pixels",
     Layout([](TFormObject& f) {
       Set(Child(f, "Img"), "Width", 16384);
       Set(Child(f, "Img"), "Height", 1025);
     }),
     "Invalid property value for Img: 16384 x 1025 pixels is larger than a picture may be"},
    {"client_area_40000_square",
     Layout([](TFormObject& f) {
       Set(f, "ClientWidth", 40000);
       Set(f, "ClientHeight", 40000);
     }),
     "Invalid property value for ClientHeight: 40000 is outside"},  // the layout's first of the two
    {"client_area_20000_square",
     Layout([](TFormObject& f) {
       Set(f, "ClientWidth", 20000);
       Set(f, "ClientHeight", 20000);
     }),
     "Invalid property value for ZorvantaWindow.ClientWidth and ClientHeight: 20000 x 20000 pixels"},
    {"scaling_past_the_picture_limit", Layout([](TFormObject& f) { Set(f, "TextHeight", 1); }),  // 13 times as large
     "Invalid property value for ZorvantaWindow.ClientWidth and ClientHeight: 5213 x 4264 pixels"},
    {"scaling_past_the_coordinates",
     Layout([](TFormObject& f) {
       Set(f, "TextHeight", 1);
       Set(Child(f, "ImgDemo1"), "Left", 3000);
     }),
     "Invalid property value for ImgDemo1: a position or size of 39000 after layout scaling"},
};

class StartupFailureTest : public ::testing::TestWithParam<TStartupFailureCase> {
 protected:
  void SetUp() override { TTestWidgetSet::Get().Reset(); }
  void TearDown() override {
    TTestWidgetSet::Get().Reset();
    WidgetSet().AppInit(*Application);  // the menu commands go to the test's application again
  }
};

}  // namespace

TEST_P(StartupFailureTest, EndsWithOneErrorBoxNoWindowAndExitCode1) {
  GetParam().arrange(TTestWidgetSet::Get());
  const TStartup started = StartUp();
  ASSERT_EQ(started.boxes.size(), 1u);
  if (GetParam().whole)
    EXPECT_EQ(started.boxes[0], Application->Title + ": " + GetParam().box);
  else
    EXPECT_NE(started.boxes[0].find(GetParam().box), std::string::npos) << started.boxes[0];
  EXPECT_FALSE(started.mainForm);
  EXPECT_TRUE(started.terminated);
  EXPECT_EQ(started.exitCode, 1);
  EXPECT_FALSE(started.surfaceMade);
  EXPECT_FALSE(started.formWindowMade);
}

INSTANTIATE_TEST_SUITE_P(Causes, StartupFailureTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

