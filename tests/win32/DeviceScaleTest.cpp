// The whole part of the screen's scale magnifies, the rest is the program's
// pixels per inch; screen pixels map to the program's pixels they are part of.
#include <gtest/gtest.h>

#include "Win32Graphics.h"

namespace {

struct ScaleCase {
  const char* name;
  int screenDpi, factor, programPpi;
};

const ScaleCase kScales[] = {
    {"Dpi96", 96, 1, 96},    {"Dpi120", 120, 1, 120}, {"Dpi144", 144, 1, 144}, {"Dpi191", 191, 1, 191},
    {"Dpi192", 192, 2, 96},  {"Dpi240", 240, 2, 120}, {"Dpi288", 288, 3, 96},  {"Dpi72", 72, 1, 72},
};

class DeviceScaleRule : public testing::TestWithParam<ScaleCase> {};

TEST_P(DeviceScaleRule, MagnifiesByTheWholePartAndLeavesTheRestAsPixelsPerInch) {
  const TDeviceScale scale(GetParam().screenDpi);
  EXPECT_EQ(scale.Factor(), GetParam().factor);
  EXPECT_EQ(scale.ProgramPixelsPerInch(), GetParam().programPpi);
}

INSTANTIATE_TEST_SUITE_P(ScreenDpi, DeviceScaleRule, testing::ValuesIn(kScales),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DeviceScale, AScreenPixelBelongsToTheProgramPixelItIsPartOfOnBothSidesOfZero) {
  const TDeviceScale scale(192);
  EXPECT_EQ(scale.ToProgram(POINT{0, 1}), (TPoint{0, 0}));
  EXPECT_EQ(scale.ToProgram(POINT{2, 5}), (TPoint{1, 2}));
  EXPECT_EQ(scale.ToProgram(POINT{-1, -2}), (TPoint{-1, -1}));  // left of and above the window
  EXPECT_EQ(scale.ToProgram(POINT{-3, -4}), (TPoint{-2, -2}));
}

TEST(DeviceScale, AScreenRectangleBecomesTheProgramPixelsThatCoverIt) {
  const TDeviceScale scale(288);
  EXPECT_EQ(scale.ToProgram(RECT{4, 3, 7, 9}), (TRect{1, 1, 3, 3}));
  EXPECT_EQ(scale.ToDevice(TRect{1, 1, 3, 3}), (TRect{3, 3, 9, 9}));
}

TEST(DeviceScale, AMoveGoesByWholeProgramPixelsTowardsZero) {
  const TDeviceScale scale(192);
  EXPECT_EQ(scale.WholePixels(5), 4);
  EXPECT_EQ(scale.WholePixels(-5), -4);
  EXPECT_EQ(scale.WholePixels(1), 0);
}

}  // namespace
