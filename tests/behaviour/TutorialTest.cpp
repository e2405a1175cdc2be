// The tutorial pictures: shared onto the surface, copied on the first drawing,
// the holders never changed, and the pen going on from where it was.
#include "WindowFixture.h"
#include "components/Keys.h"

namespace {

class TutorialTest : public WindowTest {
 protected:
  // Reads row by row from the top left, the same order as SurfacePixels, so the two lists can be
  // compared directly.
  static std::vector<TColor> HolderPixels(TImage* holder) {
    std::vector<TColor> pixels;
    TCanvas* canvas = holder->Picture.Bitmap().Canvas();
    for (int y = 0; y < holder->Height(); ++y)
      for (int x = 0; x < holder->Width(); ++x) pixels.push_back(canvas->Pixel(x, y));
    return pixels;
  }
};

}  // namespace

TEST_F(TutorialTest, ATutorialSharesTheHoldersPictureUntilTheFirstDrawing) {
  // Taken before the picture is shared, so that a later change to the holder has something to be
  // compared with.
  const auto holder = HolderPixels(W().ImgDemo1);
  W().Demo11Click(W().Demo11);
  EXPECT_TRUE(W().Img->Picture.Bitmap().SharesImageWith(W().ImgDemo1->Picture.Bitmap()));
  EXPECT_EQ(W().Img->Picture.Bitmap().PixelFormat(), TPixelFormat::pf4bit) << "the shared picture's own format";
  EXPECT_EQ(SurfacePixels(), holder);
  // The first drawing must give the surface its own image. If it drew on the shared one, the
  // tutorial would be spoiled for its next showing.
  Press(TVirtualKey::Right, 5);
  EXPECT_FALSE(W().Img->Picture.Bitmap().SharesImageWith(W().ImgDemo1->Picture.Bitmap()));
  EXPECT_EQ(HolderPixels(W().ImgDemo1), holder) << "the holder never changes";
  EXPECT_EQ(W().ImgDemo1->Picture.Bitmap().PixelFormat(), TPixelFormat::pf4bit);
  EXPECT_EQ(W().Img->Picture.Bitmap().PixelFormat(), TPixelFormat::pfDevice) << "its own copy, made for drawing";
}

// Each tutorial: its menu command and the hidden picture that holds it.
struct TTutorial {
  const char* name;
  // Pointers to members, because the cases are set up before any window exists and each test
  // creates a new one. Command and Holder apply them to the current window.
  TMenuItem* TZorvantaWindow::*command;
  TImage* TZorvantaWindow::*holder;
};

void PrintTo(const TTutorial& t, std::ostream* out) { *out << t.name; }

// Takes its parameter through WithParamInterface because WindowTest already derives from Test.
// TestWithParam would bring in a second Test base.
class EachTutorialTest : public TutorialTest, public ::testing::WithParamInterface<TTutorial> {
 protected:
  static TMenuItem* Command() { return W().*GetParam().command; }
  static TImage* Holder() { return W().*GetParam().holder; }
};

TEST_P(EachTutorialTest, TheSameTutorialAgainBringsBackTheUntouchedPicture) {
  Choose(Command());
  Press(TVirtualKey::Up, 20);
  // Proves that the keys did draw. Without it, the comparison after the second choice could pass
  // on a picture that was never touched.
  EXPECT_NE(SurfacePixels(), HolderPixels(Holder()));
  Choose(Command());
  EXPECT_EQ(SurfacePixels(), HolderPixels(Holder()));
  // Each key press moves the pen one pixel, so 20 presses take it from y 103 to 83.
  EXPECT_EQ(Pen(), (TPoint{147, 83})) << "the pen point stays where the keys left it";
}

TEST_P(EachTutorialTest, ClearAfterItGivesSilverAndThenAGreyLine) {
  // Each tick reading now advances the time by a fixed step, so code that waits on the tick count
  // does not wait in real time.
  Ws().FakeClock = true;
  Choose(Command());
  Press(TVirtualKey::Right);
  W().Clear1Click(W().Clear1);
  EXPECT_TRUE(SurfaceIsBlank());
  Press(TVirtualKey::Right, 10);
  // This point lies on the line whether the ten steps start at x 147 or at 148.
  EXPECT_EQ(Surface(152, 103), clGray);
  // The two colours together must fill the surface, so no pixel of the tutorial is left.
  EXPECT_EQ(CountSurface(clGray) + CountSurface(clSilver), SurfaceArea());
}

INSTANTIATE_TEST_SUITE_P(
    Tutorials, EachTutorialTest,
    ::testing::Values(TTutorial{"tutorial_1", &TZorvantaWindow::Demo11, &TZorvantaWindow::ImgDemo1},
                      TTutorial{"tutorial_2", &TZorvantaWindow::Demo21, &TZorvantaWindow::ImgDemo2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TutorialTest, TheFirstSegmentAfterATutorialStartsAtThePenPoint) {
  Press(TVirtualKey::Left, 40);  // pen at (107, 103)
  W().Demo21Click(W().Demo21);
  const auto before = SurfacePixels();
  Press(TVirtualKey::Down);
  int changed = 0, far = 0;
  const auto after = SurfacePixels();
  for (std::size_t i = 0; i < after.size(); ++i)
    if (after[i] != before[i]) {
      ++changed;
      // Undoes the row-by-row order: with a width of 295, entry 30787 is x 107, y 104.
      const int x = static_cast<int>(i) % SurfaceSize().Width, y = static_cast<int>(i) / SurfaceSize().Width;
      // 103.5 is the middle of the step from y 103 to 104. The tolerance accepts x 105 to 109 and
      // y 102 to 105, enough for the pen's width of 2.
      if (std::abs(x - 107) > 2 || std::abs(y - 103.5) > 2) ++far;
    }
  // Without this, the check for far pixels would also pass when nothing was drawn.
  EXPECT_GT(changed, 0);
  EXPECT_EQ(far, 0) << "nothing is drawn away from the pen point";
  EXPECT_EQ(Surface(107, 104), clGray) << "the pen keeps its grey on the tutorial";
}

TEST_F(TutorialTest, OneTutorialReplacesTheOther) {
  W().Demo21Click(W().Demo21);
  W().Demo11Click(W().Demo11);
  EXPECT_EQ(SurfacePixels(), HolderPixels(W().ImgDemo1));
  W().Demo21Click(W().Demo21);
  EXPECT_EQ(SurfacePixels(), HolderPixels(W().ImgDemo2));
}

TEST_F(TutorialTest, TheTutorialCommandsLeavePenBrushAndFontAlone) {
  TCanvas* canvas = W().Img->Canvas();
  // A size set by the test shows whether the font is kept. 12 points at 96 dpi is 12 * 96 / 72 =
  // 16 pixels, stored as -16.
  canvas->Font.SetSize(12);
  W().Demo11Click(W().Demo11);
  EXPECT_EQ(canvas, W().Img->Canvas()) << "the same canvas";
  EXPECT_EQ(canvas->Pen.Color, clGray);
  EXPECT_EQ(canvas->Pen.Width(), 2);
  EXPECT_EQ(canvas->Brush.Color, clGray);
  EXPECT_EQ(canvas->Font.Height, -16);
  EXPECT_EQ(canvas->PenPos, Centre());
}
