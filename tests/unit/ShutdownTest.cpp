// The running application's end, on a widget set without a display: the
// application object goes with every form it owns, then the screen object,
// then the widget set, all when the owner held in main goes; and a chosen
// menu command finds its item through the application, never through a
// registry that could outlive the items or the items it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LayoutStartup.h"

namespace {

// Writes what it sees going to a log that outlives it.
class TWatchedWidgetSet : public TNullWidgetSet {
 public:
  TWatchedWidgetSet(std::vector<std::string>& log, const std::vector<std::uint8_t>& layout) : log_(log) {
    Layout = layout;
  }
  ~TWatchedWidgetSet() override {
    log_.push_back(std::string("widget set destroyed; application ") + (Application ? "alive" : "gone") +
                   ", screen " + (Screen ? "alive" : "gone"));
  }
  void PostQuitRequest() override { log_.push_back("quit requested"); }
  void DestroyFormWindow(TWindowHandle window) override {
    log_.push_back(std::string("window destroyed; application ") + (Application ? "alive" : "gone"));
    TNullWidgetSet::DestroyFormWindow(window);
  }

 private:
  std::vector<std::string>& log_;
};

}  // namespace

TEST(ShutdownTest, TheApplicationWithItsWindowThenTheScreenThenTheWidgetSetGoWithTheirOwner) {
  std::vector<std::string> log;
  const std::vector<std::uint8_t> layout = RealLayoutBytes();
  ASSERT_FALSE(layout.empty());
  {
    const auto application = StartApplication(std::make_unique<TWatchedWidgetSet>(log, layout));
    ASSERT_NE(Application, nullptr);
    ASSERT_NE(Screen, nullptr);
    Application->CreateForm(ZorvantaWindow);
    ASSERT_EQ(Application->MainForm(), ZorvantaWindow);
    log.push_back("main returns");
  }
  ZorvantaWindow = nullptr;
  EXPECT_EQ(log, (std::vector<std::string>{"main returns", "window destroyed; application alive",
                                           "widget set destroyed; application gone, screen gone"}));
  EXPECT_EQ(Application, nullptr);
  EXPECT_EQ(Screen, nullptr);
  EXPECT_THROW(WidgetSet(), std::logic_error) << "no widget set is left installed";
}

TEST(ShutdownTest, AMenuCommandFindsItsItemThroughTheApplicationAndNothingOnceTheWindowIsGone) {
  std::vector<std::string> log;
  const std::vector<std::uint8_t> layout = RealLayoutBytes();
  const auto application = StartApplication(std::make_unique<TWatchedWidgetSet>(log, layout));
  Application->CreateForm(ZorvantaWindow);
  ASSERT_NE(ZorvantaWindow, nullptr);
  const int exitCommand = ZorvantaWindow->Exit1->Command();
  Application->MenuCommand(exitCommand);
  EXPECT_EQ(log, std::vector<std::string>{"quit requested"}) << "Exit ran";
  delete ZorvantaWindow;
  ZorvantaWindow = nullptr;
  log.clear();
  Application->MenuCommand(exitCommand);  // its item went with the window: nothing runs
  EXPECT_TRUE(log.empty());
}
