// The test widget set's own promise, which every test's SetUp relies on: a
// Reset puts back every switch and every record.
#include <gtest/gtest.h>

#include "support/TestWidgetSet.h"

TEST(TestWidgetSetTest, ResetPutsBackEverySwitchAndRecord) {
  auto& ws = TTestWidgetSet::Get();
  ws.FakeClock = true;
  ws.Now = 1234;
  ws.Step = 9;
  ws.LastMenuLines = {{"Help", 1}};
  ws.Invalidated = {{1, 1, 2, 2}};
  ws.Moves = {{3, 4}};
  ws.FakeScreenSize = TSize{800, 600};
  ws.Reset();
  EXPECT_FALSE(ws.FakeClock);
  EXPECT_EQ(ws.Now, 0u);
  EXPECT_EQ(ws.Step, 1u);
  EXPECT_TRUE(ws.LastMenuLines.empty());
  EXPECT_TRUE(ws.Invalidated.empty());
  EXPECT_TRUE(ws.Moves.empty());
  EXPECT_FALSE(ws.FakeScreenSize);
}
