// Repainting: every change of the sketch surface marks for repainting exactly
// the part of the window that shows what it changed, and every pixel that
// changed lies inside what was marked.
#include <functional>
#include <ostream>

#include "WindowFixture.h"
#include "components/Keys.h"

namespace {

// A surface rectangle where the window shows it.
TRect OnWindow(const TRect& surfaceArea) {
  // Moves the rectangle by the image's place in the window, then clips it to the image. With the
  // screen at (53, 53), surface point (0, 103) is window point (53, 156), and whatever lies left
  // of surface x 0 is cut off.
  const TImage& img = *WindowTest::W().Img;
  return Intersection({surfaceArea.Left + img.Left(), surfaceArea.Top + img.Top(), surfaceArea.Right + img.Left(),
                       surfaceArea.Bottom + img.Top()},
                      img.BoundsRect());
}

TRect WholeScreenArea() { return WindowTest::W().Img->BoundsRect(); }

// The extent is measured when this is called, with the font the canvas has by then. The cases call
// it from expected, so that is the font left after the change.
TRect TextCell(int x, int y, const std::string& text) {
  const TSize extent = WindowTest::W().Img->Canvas()->TextExtent(text);
  return OnWindow(Bounds(x, y, extent.Width, extent.Height));
}

// The steps are functions because the table is built during static initialisation; nothing in them
// touches the window until the test body calls them.
struct TRepaintCase {
  const char* name;
  std::function<void()> prepare;  // brings the surface to where the change starts
  std::function<void()> change;
  // Called after change has run, so it may read the state the change left behind.
  std::function<std::vector<TRect>()> expected;  // the areas marked, in order
};

void PrintTo(const TRepaintCase& c, std::ostream* out) { *out << c.name; }

void Press(TVirtualKey key, int times = 1) { WindowTest::Press(key, times); }

// The line cases count from a pen at (147, 103) that moves one pixel a press: 20 presses Left
// reach x 127, 147 reach 0 and 160 reach -13. From there a segment of width 2 lies wholly off the
// surface, and the case expects no entry at all rather than an empty rectangle.
const TRepaintCase kRepaintCases[] = {
    {"a_segment_to_the_right", [] {}, [] { Press(TVirtualKey::Right); },
     [] { return std::vector{OnWindow(LineBounds({147, 103}, {148, 103}, 2))}; }},
    {"a_segment_up", [] { Press(TVirtualKey::Left, 20); }, [] { Press(TVirtualKey::Up); },
     [] { return std::vector{OnWindow(LineBounds({127, 103}, {127, 102}, 2))}; }},
    {"a_segment_over_the_left_edge_is_clipped", [] { Press(TVirtualKey::Left, 147); },
     [] { Press(TVirtualKey::Left); },
     [] { return std::vector{OnWindow(LineBounds({0, 103}, {-1, 103}, 2))}; }},
    {"a_segment_far_outside_marks_nothing", [] { Press(TVirtualKey::Left, 160); }, [] { Press(TVirtualKey::Left); },
     [] { return std::vector<TRect>{}; }},
    {"a_clear", [] { Press(TVirtualKey::Down, 30); }, [] { WindowTest::W().ClearDrawing(); },
     [] { return std::vector{WholeScreenArea()}; }},
    {"the_clues", [] { Press(TVirtualKey::Down, 30); },
     [] { WindowTest::W().Help1Click(WindowTest::W().Help1); },
     [] {
       // The clear's mark comes first, then one for each text in the order written.
       return std::vector{WholeScreenArea(), TextCell(5, 5, "Clues..."), TextCell(5, 35, "Arrow Keys...")};
     }},
    {"a_tutorial", [] {}, [] { WindowTest::W().Demo11Click(WindowTest::W().Demo11); },
     [] { return std::vector{WholeScreenArea()}; }},
    {"the_same_tutorial_again", [] { WindowTest::W().Demo21Click(WindowTest::W().Demo21); },
     [] { WindowTest::W().Demo21Click(WindowTest::W().Demo21); },
     [] { return std::vector{WholeScreenArea()}; }},
    {"a_segment_on_a_tutorial", [] { WindowTest::W().Demo21Click(WindowTest::W().Demo21); },
     [] { Press(TVirtualKey::Down); }, [] { return std::vector{OnWindow(LineBounds({147, 103}, {147, 104}, 2))}; }},
    {"a_copy_marks_nothing", [] { Press(TVirtualKey::Right, 5); },
     [] { WindowTest::W().Copy1Click(WindowTest::W().Copy1); }, [] { return std::vector<TRect>{}; }},
};

class RepaintTest : public WindowTest, public ::testing::WithParamInterface<TRepaintCase> {};

}  // namespace

TEST_P(RepaintTest, AChangeMarksWhatItChangedAndNoMore) {
  Ws().FakeClock = true;  // the clues' shake
  GetParam().prepare();
  Pump();
  // Drops what the preparation marked, so that the comparison below sees the change's own marks
  // alone.
  Ws().Invalidated.clear();
  const std::vector<TColor> before = SurfacePixels();
  GetParam().change();
  // Compares whole vectors, so an extra, repeated or reordered mark fails as well as a missing
  // one.
  EXPECT_EQ(Ws().Invalidated, GetParam().expected());
  const std::vector<TColor> after = SurfacePixels();
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (after[i] == before[i]) continue;
    // Pixels are stored row by row. On a surface 295 wide, index 300 is surface point (5, 1),
    // which a screen at (53, 53) shows at (58, 54).
    const TPoint shown{W().Img->Left() + static_cast<int>(i) % W().Img->Width(),
                       W().Img->Top() + static_cast<int>(i) / W().Img->Width()};
    const bool marked =
        std::any_of(Ws().Invalidated.begin(), Ws().Invalidated.end(), [&](const TRect& r) { return r.Contains(shown); });
    // An assertion that ends the test at the first unmarked pixel, which avoids a message for each
    // of thousands.
    ASSERT_TRUE(marked) << "the pixel shown at " << shown.X << "," << shown.Y << " changed unmarked";
  }
}

INSTANTIATE_TEST_SUITE_P(Changes, RepaintTest, ::testing::ValuesIn(kRepaintCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The rectangle a line reports holds every pixel the platform draws for it,
// whatever the pen's width and the line's direction.
struct TLineCase {
  TPoint from, to;
  int width;
};

void PrintTo(const TLineCase& c, std::ostream* out) {
  *out << "(" << c.from.X << "," << c.from.Y << ")-(" << c.to.X << "," << c.to.Y << ") width " << c.width;
}

class LineBoundsTest : public ::testing::TestWithParam<TLineCase> {};

TEST_P(LineBoundsTest, HoldEveryPixelTheLineDraws) {
  const TLineCase& c = GetParam();
  TBitmap bitmap;
  TCanvas& canvas = *bitmap.Canvas();
  // The bitmap has to start out silver, because the loop below takes any pixel of another colour
  // as drawn by the line.
  canvas.Brush.Color = clSilver;
  bitmap.SetSize(48, 48);
  std::vector<TRect> reported;
  // Attached only after the bitmap has its size, so that sizing it adds nothing to the reports.
  bitmap.OnChange = [&](const TRect& area) { reported.push_back(area); };
  canvas.Pen.Color = clBlack;
  canvas.Pen.SetWidth(c.width);
  canvas.MoveTo(c.from.X, c.from.Y);
  canvas.LineTo(c.to.X, c.to.Y);
  // Clipped to the bitmap like the reported area; the lines to (-5, 24) and (52, 50) run past its
  // edges.
  const TRect bounds = Intersection(LineBounds(c.from, c.to, c.width), {0, 0, 48, 48});
  EXPECT_EQ(reported, std::vector{bounds});
  int drawn = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x)
      if (canvas.Pixel(x, y) != clSilver) {
        ++drawn;
        EXPECT_TRUE(bounds.Contains({x, y})) << "drawn outside at " << x << "," << y << ", bounds " << bounds;
      }
  // Without this, a line that drew nothing would pass the loop above unnoticed.
  EXPECT_GT(drawn, 0) << "the line shows";
}

INSTANTIATE_TEST_SUITE_P(
    WidthsAndDirections, LineBoundsTest,
    ::testing::Values(TLineCase{{20, 20}, {21, 20}, 2}, TLineCase{{20, 20}, {19, 20}, 2},
                      TLineCase{{20, 20}, {20, 21}, 2}, TLineCase{{20, 20}, {20, 19}, 2},
                      TLineCase{{20, 20}, {21, 20}, 1},
                      TLineCase{{20, 20}, {21, 20}, 0}, TLineCase{{20, 20}, {21, 20}, 3},
                      TLineCase{{20, 20}, {20, 21}, 4}, TLineCase{{20, 20}, {21, 21}, 5},
                      TLineCase{{5, 7}, {40, 30}, 2}, TLineCase{{40, 5}, {6, 41}, 3},
                      TLineCase{{24, 10}, {24, 38}, 7}, TLineCase{{0, 24}, {-5, 24}, 6},
                      TLineCase{{46, 46}, {52, 50}, 2}),
    [](const auto& info) {
      const TLineCase& c = info.param;
      // Test names may hold only letters, digits and underscores, so a minus sign becomes "m": the
      // line to (-5, 24) is named 0_24_to_m5_24_width_6.
      auto coordinate = [](int v) { return v < 0 ? "m" + std::to_string(-v) : std::to_string(v); };
      return coordinate(c.from.X) + "_" + coordinate(c.from.Y) + "_to_" + coordinate(c.to.X) + "_" +
             coordinate(c.to.Y) + "_width_" + std::to_string(c.width);
    });
