// Help: the shake and clear, then two lines of clues on silver.
#include "WindowFixture.h"
#include "components/Keys.h"

namespace {

// Adds to the window fixture a fake clock for the shake that Help runs, and checks that read the
// clues back from the surface's pixels.
class HelpTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Ws().FakeClock = true;
  }

  // The colours found in a surface rectangle.
  static std::set<TColor> ColoursIn(TRect area) {
    // Right and bottom are exclusive, as in TRect, and an empty area gives an empty set.
    std::set<TColor> colours;
    for (int y = area.Top; y < area.Bottom; ++y)
      for (int x = area.Left; x < area.Right; ++x) colours.insert(Surface(x, y));
    return colours;
  }

  // Both text cells must hold silver and the text colour and nothing else: a blank cell fails for
  // want of the text colour, and a third colour, such as a leftover line, fails too. The cells are
  // measured with the canvas's current font, so call this once Help has set it.
  static bool HasClues(TColor text = clBlack) {
    const TSize first = W().Img->Canvas()->TextExtent("Clues...");
    const TSize second = W().Img->Canvas()->TextExtent("Arrow Keys...");
    return ColoursIn(Bounds(5, 5, first.Width, first.Height)) == std::set<TColor>{clSilver, text} &&
           ColoursIn(Bounds(5, 35, second.Width, second.Height)) == std::set<TColor>{clSilver, text};
  }
};

}  // namespace

TEST_F(HelpTest, WritesTheTwoCluesAtTheirPlacesInTheCanvasFontAtTwelvePoints) {
  Press(TVirtualKey::Right, 10);
  W().Help1Click(W().Help1);
  // 12 points * 96 / 72 = 16 pixels. The minus sign asks for character height rather than cell
  // height.
  EXPECT_EQ(W().Img->Canvas()->Font.Height, -16) << "12 points at 96 pixels per inch";
  EXPECT_TRUE(HasClues());
  const TSize first = W().Img->Canvas()->TextExtent("Clues...");
  EXPECT_GE(first.Height, 16);
  // Nothing but silver outside the two text cells.
  const TSize second = W().Img->Canvas()->TextExtent("Arrow Keys...");
  // Whatever is not silver counts as text, so a remnant of the line drawn above would raise the
  // number.
  const int textPixels = SurfaceArea() - CountSurface(clSilver);
  EXPECT_GT(textPixels, 40);
  EXPECT_LT(textPixels, first.Width * first.Height + second.Width * second.Height);
  EXPECT_EQ(ColoursIn({0, 0, SurfaceSize().Width, 5}), std::set<TColor>{clSilver});
  // Bounds takes a width and a height, so this covers the 100 rows directly below the second
  // clue's cell.
  EXPECT_EQ(ColoursIn(Bounds(0, 35 + second.Height, SurfaceSize().Width, 100)), std::set<TColor>{clSilver});
}

TEST_F(HelpTest, LeavesThePenAtTheCentreAndTheNextLineDrawsFromThere) {
  // Moves the pen off the centre to column 117, so finding it at the centre later proves that Help
  // put it back.
  Press(TVirtualKey::Left, 30);
  W().Help1Click(W().Help1);
  EXPECT_EQ(Pen(), Centre());
  EXPECT_EQ(W().Img->Canvas()->PenPos, Centre());
  EXPECT_EQ(W().Img->Canvas()->Pen.Color, clGray);
  EXPECT_EQ(W().Img->Canvas()->Pen.Width(), 2);
  EXPECT_EQ(W().Img->Canvas()->Brush.Color, clGray);
  Press(TVirtualKey::Right);
  // The centre is (147, 103), so one step right must colour column 148.
  EXPECT_EQ(Surface(148, 103), clGray);
  EXPECT_TRUE(HasClues()) << "the clues stay";
}

class F1Test : public HelpTest, public ::testing::WithParamInterface<TNamedShift> {};

// The modifier comes from the parameter. The recorded window moves show that the whole shake ran,
// and the clues that Help got past it.
TEST_P(F1Test, RunsHelpWhateverModifierIsHeld) {
  Press(TVirtualKey::F1, 1, GetParam().shift);
  EXPECT_EQ(Ws().Moves.size(), 53u) << "the shake ran";
  EXPECT_TRUE(HasClues());
}

INSTANTIATE_TEST_SUITE_P(Modifiers, F1Test,
                         ::testing::Values(TNamedShift{"none", 0}, TNamedShift{"shift", ssShift},
                                           TNamedShift{"ctrl", ssCtrl}, TNamedShift{"alt", ssAlt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HelpTest, HelpAgainGivesTheSameSurface) {
  W().Help1Click(W().Help1);
  // A copy of the pixels, which the second Help cannot alter.
  const auto once = SurfacePixels();
  W().Help1Click(W().Help1);
  EXPECT_EQ(SurfacePixels(), once);
}

TEST_F(HelpTest, TheCluesTakeTheWindowTextColour) {
  // Set before Help runs, and different from the black that HasClues expects by default, so a
  // fixed text colour would fail.
  Ws().WindowTextColor = RGBColor(0, 0, 0xC8);
  W().Help1Click(W().Help1);
  EXPECT_TRUE(HasClues(RGBColor(0, 0, 0xC8)));
}

TEST_F(HelpTest, AClearDuringAHelpEndsFirstAndTheCluesStay) {
  // The Clear is posted while Help is still shaking. Were it to run after the clues are written,
  // it would wipe them and HasClues would fail.
  AtTick(40, [] { Ws().PostMenuCommand(W().Clear1->Command()); });
  W().Help1Click(W().Help1);
  EXPECT_TRUE(HasClues());
}

TEST_F(HelpTest, F1DuringAHelpWritesTheCluesTwiceAndTheyStay) {
  const std::uint32_t when = Ws().Now + 40;
  int cluesDuring = 0;
  Ws().OnTick = [&, when](std::uint32_t now) {
    // Equality with one clock value keeps the inner Help's own ticks from sending F1 again.
    if (now == when) SendKeyDown(W(), TVirtualKey::F1);
    // Depth 1 after that moment means the inner shake is over and the outer one still runs. Clues
    // seen then can only come from the inner Help.
    if (W().ShakeDepthForTest() == 1 && now > when && HasClues()) ++cluesDuring;
  };
  Press(TVirtualKey::Down, 5);
  W().Help1Click(W().Help1);
  EXPECT_GT(cluesDuring, 0) << "the inner Help wrote them during the outer shake";
  EXPECT_TRUE(HasClues());
  EXPECT_EQ(Pen(), Centre());
}
