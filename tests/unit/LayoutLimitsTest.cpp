// The limits' own edges are a layout like any other: the window is built, on
// a widget set whose images are real pixel buffers. (The values past them end
// start-up: StartupFailureTest, on the platform's widget set.) It runs without
// a display because a platform measures the 1000-point font as high as it is,
// and the layout scaling then takes the frame past the coordinates' limit.
#include <gtest/gtest.h>

#include "LayoutStartup.h"

TEST(LayoutLimitsTest, ValuesAtTheLimitsBuildTheWindow) {
  TFormObject layout = RealLayout();
  Set(Child(layout, "ImgDemo2"), "Left", -32767);
  Set(Child(layout, "PopupMenu1"), "Top", 32767);
  Set(Child(layout, "Img"), "Width", 16384);
  Set(Child(layout, "Img"), "Height", 1024);  // 16 M pixels exactly
  Set(layout, "Font.Size", 1000);
  const TStartedWith started(layout);
  const TNullWidgetSet& ws = *started.ws;
  TZorvantaWindow* const window = started.window;
  EXPECT_EQ(ws.ErrorBoxes, 0) << ws.LastErrorText;
  ASSERT_EQ(Application->MainForm(), window);
  EXPECT_EQ(window->Img->Picture.Bitmap().Width(), 16384) << "the surface is made at its full size";
}
