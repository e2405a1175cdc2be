// Runs the behaviour tests on the platform's widget set, watched by the test
// widget set, with the real layout resource embedded.
#include <gtest/gtest.h>

#include <cstdlib>

#include "TestWidgetSet.h"
#include "components/Forms.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
#ifndef _WIN32
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // One device pixel per pixel, whatever scale the calling desktop has.
  for (const char* scaling : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_USE_PHYSICAL_DPI", "QT_FONT_DPI"})
    unsetenv(scaling);
#endif
  const auto application = StartApplication(std::make_unique<TTestWidgetSet>(argc, argv));
  return RUN_ALL_TESTS();
}
