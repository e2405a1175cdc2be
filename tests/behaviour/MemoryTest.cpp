// Memory running short: an image the system cannot make ends the command in
// the standard error box, the surface stays as it was, and the same command
// works once memory is there again.
#include "WindowFixture.h"
#include "components/Keys.h"

namespace {

struct TShortMemoryCase {
  const char* name;
  std::function<void()> prepare;
  std::function<void()> command;  // needs a new image
};

void Tutorial1() { WindowTest::W().Demo11Click(WindowTest::W().Demo11); }

const TShortMemoryCase kShortMemoryCases[] = {
    {"a_line_on_a_tutorial_copies_it_first", Tutorial1, [] { WindowTest::Press(TVirtualKey::Right); }},
    {"the_clues_on_a_tutorial_copy_it_first", Tutorial1, [] { WindowTest::Press(TVirtualKey::F1); }},
    {"a_clear_of_a_tutorial_copies_it_first", Tutorial1, [] { WindowTest::Choose(WindowTest::W().Clear1); }},
    {"copy_makes_a_composite", [] { WindowTest::Press(TVirtualKey::Up, 9); },
     [] { WindowTest::Choose(WindowTest::W().Copy1); }},
};

class ShortMemoryTest : public WindowTest, public ::testing::WithParamInterface<TShortMemoryCase> {};

std::string OutOfResourcesBox() { return Application->Title + ": Out of system resources."; }

}  // namespace

TEST_P(ShortMemoryTest, TheErrorBoxAndTheSurfaceAsItWasThenTheCommandWorksAgain) {
  Ws().FakeClock = true;  // the shakes
  Ws().Step = 10;
  GetParam().prepare();
  const std::vector<TColor> before = SurfacePixels();
  const int images = Ws().LiveImages;

  Ws().FailCreateImage = true;
  GetParam().command();
  EXPECT_EQ(Ws().ErrorBoxes, std::vector<std::string>{OutOfResourcesBox()});
  EXPECT_EQ(SurfaceSize(), (TSize{295, 207}));
  EXPECT_EQ(W().Img->Picture.Bitmap().Width(), 295) << "the surface keeps its image and size";
  EXPECT_TRUE(SurfacePixels() == before) << "the surface is as it was, not emptied";
  EXPECT_EQ(Ws().LiveImages, images) << "nothing half-made is left";
  EXPECT_EQ(Ws().ClipboardPuts, 0);

  Ws().FailCreateImage = false;
  Ws().ErrorBoxes.clear();
  GetParam().command();
  EXPECT_TRUE(Ws().ErrorBoxes.empty()) << Ws().ErrorBoxes.front();
  const bool changed = SurfacePixels() != before || Ws().ClipboardPuts == 1;
  EXPECT_TRUE(changed) << "the command did its work";
}

INSTANTIATE_TEST_SUITE_P(Commands, ShortMemoryTest, ::testing::ValuesIn(kShortMemoryCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Start-up when the surface cannot be made: the creation handler's error is
// shown, the window comes up, and the next drawing makes the surface.
class SurfaceNotMadeAtStartUpTest : public WindowTest {
 public:
  void SetUp() override {
    Ws().Reset();
    Ws().FailCreateImage = true;
    Application->CreateForm(ZorvantaWindow);
    Ws().FailCreateImage = false;
    ASSERT_NE(ZorvantaWindow, nullptr);
    W().Show();
    Pump();
  }
};

TEST_F(SurfaceNotMadeAtStartUpTest, TheNextDrawingMakesItAndAClearGivesTheCleanScreen) {
  EXPECT_EQ(Ws().ErrorBoxes, std::vector<std::string>{OutOfResourcesBox()});
  EXPECT_EQ(Application->MainForm(), ZorvantaWindow) << "creation goes on after the handler's error";
  ASSERT_TRUE(W().Img->Picture.Bitmap().Empty());
  EXPECT_EQ(W().Img->Picture.Bitmap().Width(), 0) << "no size is kept for an image that was never made";

  Ws().ErrorBoxes.clear();
  Press(TVirtualKey::Right);
  ASSERT_TRUE(Ws().ErrorBoxes.empty()) << Ws().ErrorBoxes.front();
  ASSERT_FALSE(W().Img->Picture.Bitmap().Empty());
  EXPECT_EQ(W().Img->Picture.Bitmap().Width(), 295);
  EXPECT_EQ(W().Img->Picture.Bitmap().Height(), 207);
  // No clear has set the drawing state yet: the canvas's own one-pixel black
  // pen on white, from the canvas's origin to the pen point (148, 103), one
  // pixel per column at least.
  EXPECT_EQ(CountSurface(clBlack) + CountSurface(clWhite), SurfaceArea());
  EXPECT_GE(CountSurface(clBlack), 147) << "the line is drawn";

  Ws().FakeClock = true;
  Ws().Step = 10;
  Choose(W().Clear1);
  EXPECT_TRUE(Ws().ErrorBoxes.empty());
  EXPECT_TRUE(SurfaceIsBlank());
  EXPECT_EQ(Pen(), Centre());
}

// Once the surface exists: a resize that fails keeps the old image and size,
// and asking again makes the new one.
TEST_F(SurfaceNotMadeAtStartUpTest, AFailedResizeKeepsTheOldImageAndSize) {
  TBitmap& surface = W().Img->Picture.Bitmap();
  W().Img->Canvas();
  ASSERT_EQ(surface.Width(), 295);
  Ws().FailCreateImage = true;
  EXPECT_THROW(surface.SetSize(100, 50), EOutOfResources);
  EXPECT_EQ(surface.Width(), 295);
  EXPECT_EQ(surface.Height(), 207);
  EXPECT_FALSE(surface.Empty());
  Ws().FailCreateImage = false;
  surface.SetSize(100, 50);
  EXPECT_EQ(surface.Width(), 100);
  EXPECT_EQ(surface.Height(), 50);
}
