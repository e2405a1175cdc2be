// A failure in an event handler or in painting, an allocation failure too,
// goes to the error box and the program goes on; when not even the box can be
// made, its text goes to stderr as one line. Nothing leaves the handler.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <string>

#include "LayoutStartup.h"

namespace {

// A widget set that cannot make an error box: no memory left for it.
class TBoxlessWidgetSet : public TNullWidgetSet {
 public:
  void ShowErrorBox(const std::string&, const std::string&) override { throw std::bad_alloc(); }
};

struct TFailure {
  const char* name;
  std::function<void()> handler;
  const char* text;  // what the error box says
};

const TFailure kFailures[] = {
    {"allocation_failure", [] { throw std::bad_alloc(); }, "Out of memory."},
    {"library_error", [] { throw EOutOfResources(); }, "Out of system resources."},
};

class ExceptionReportTest : public ::testing::TestWithParam<TFailure> {};

}  // namespace

TEST_P(ExceptionReportTest, AFailingHandlerGivesTheErrorBox) {
  auto owned = std::make_unique<TNullWidgetSet>();
  const TNullWidgetSet& ws = *owned;
  const auto application = StartApplication(std::move(owned));
  Application->Guarded(GetParam().handler);
  EXPECT_EQ(ws.ErrorBoxes, 1);
  EXPECT_EQ(ws.LastErrorText, GetParam().text);
  EXPECT_FALSE(Application->Terminated()) << "the program goes on";
}

TEST_P(ExceptionReportTest, WithoutAnErrorBoxItsTextGoesToStderr) {
  const auto application = StartApplication(std::make_unique<TBoxlessWidgetSet>());
  ::testing::internal::CaptureStderr();
  Application->Guarded(GetParam().handler);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), Application->Title + ": " + GetParam().text + "\n");
}

INSTANTIATE_TEST_SUITE_P(Failures, ExceptionReportTest, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {
// A platform that has no memory left to draw with.
class TFailingPaintDevice : public TPaintDevice {
 public:
  void FillRect(const TRect&, TColor) override { throw std::bad_alloc(); }
  void DrawImage(int, int, TImageHandle) override { throw std::bad_alloc(); }
};
}  // namespace

TEST(PaintFailureTest, APaintThatFailsGivesTheErrorBox) {
  const TStartedWith started(RealLayout());
  ASSERT_EQ(Application->MainForm(), started.window);
  TFailingPaintDevice device;
  TNullWidgetSet::SinkOf(started.window->Handle()).Paint(device, Bounds(0, 0, 401, 328));  // as the platform does
  EXPECT_EQ(started.ws->ErrorBoxes, 1);
  EXPECT_EQ(started.ws->LastErrorText, "Out of memory.");
}
