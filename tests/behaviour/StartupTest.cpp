// The window as start-up leaves it.
#include <ostream>
#include <tuple>

#include "WindowFixture.h"
#include "components/Bmp.h"
#include "components/FormStream.h"
#include "support/RealLayout.h"

namespace {

// One row per control. The test pairs rows with the window's controls by index, so the order of
// the rows is itself an expectation.
struct TExpectedControl {
  const char* name;
  TRect bounds;
  bool enabled;
  bool visible;
  TCursor cursor;
};

// Bounds takes left, top, width and height, so ImgRight's (348, 53, 50, 207) ends at x 398 and y
// 260. The four frame pictures touch the edges of Img, which spans x 53 to 348 and y 53 to 260.
const TExpectedControl kControls[] = {
    {"ImgTop", Bounds(3, 3, 395, 50), false, true, crDefault},
    {"ImgLeft", Bounds(3, 53, 50, 207), false, true, crDefault},
    {"Img", Bounds(53, 53, 295, 207), true, true, crCross},
    {"ImgBottom", Bounds(3, 260, 395, 65), false, true, crDefault},
    {"ImgRight", Bounds(348, 53, 50, 207), false, true, crDefault},
    {"ImgMenu", Bounds(170, 279, 61, 23), true, true, crDefault},
    {"ImgDemo1", Bounds(369, 36, 295, 207), true, false, crDefault},
    {"ImgDemo2", Bounds(356, 122, 295, 207), true, false, crDefault},
};

}  // namespace

using StartupTest = WindowTest;

TEST_F(StartupTest, EveryImageSitsAtItsStoredPlaceInCreationOrder) {
  const auto& controls = W().Controls();
  // A fatal check, because the loop indexes both lists with the same i and would read past the
  // table if the window had more controls.
  ASSERT_EQ(controls.size(), std::size(kControls));
  for (std::size_t i = 0; i < controls.size(); ++i) {
    SCOPED_TRACE(kControls[i].name);
    EXPECT_EQ(controls[i]->Name(), kControls[i].name);
    EXPECT_EQ(controls[i]->BoundsRect(), kControls[i].bounds);
    EXPECT_EQ(controls[i]->Enabled, kControls[i].enabled);
    EXPECT_EQ(controls[i]->Visible, kControls[i].visible);
    EXPECT_EQ(controls[i]->Cursor, kControls[i].cursor);
  }
  // The frame ends at x 398 and y 325, and the client area leaves the same 3 pixels there as at
  // the left and top: 398 + 3 = 401, 325 + 3 = 328.
  EXPECT_EQ(W().ClientWidth(), 401);
  EXPECT_EQ(W().ClientHeight(), 328);
}

// The program reads the layout resource the build embeds; the tests change
// copies of the layout file the build wrote: they are the same bytes.
TEST(EmbeddedLayoutTest, IsTheLayoutFileTheBuildWrote) {
  // There is no fixture here, so the test resets the widget set itself. A layout override left
  // switched on would be returned in place of the embedded resource.
  TTestWidgetSet::Get().Reset();
  const auto embedded = WidgetSet().FindResourceData("TZORVANTAWINDOW");
  const TBytes file = RealLayoutBytes();
  // Compared inside EXPECT_TRUE so that a mismatch prints the two sizes and not the whole contents
  // of both byte lists.
  EXPECT_TRUE(TBytes(embedded.begin(), embedded.end()) == file)
      << "embedded " << embedded.size() << " bytes, the file " << file.size();
}

TEST_F(StartupTest, TheWindowNamesItselfAndTheControlsAUserWorksForAssistiveTechnology) {
  // The record is filled when the form's native window is created. It must be checked before the
  // next line dereferences it.
  ASSERT_TRUE(Ws().LastFormWindow);
  const TFormWindowParams& window = *Ws().LastFormWindow;
  EXPECT_EQ(window.Caption, "Zorvanta");
  // The frame pictures are decoration and the tutorial holders are hidden.
  const std::vector<std::tuple<TAccessibleRole, std::string, TRect>> expected = {
      {TAccessibleRole::Image, "Drawing screen", Bounds(53, 53, 295, 207)},
      {TAccessibleRole::Button, "Menu", Bounds(170, 279, 61, 23)}};
  // Gathered into tuples so that one comparison covers role, name, bounds, order and the number of
  // controls told.
  std::vector<std::tuple<TAccessibleRole, std::string, TRect>> told;
  for (const TAccessibleControl& c : window.Controls) told.emplace_back(c.Role, c.Name, c.Bounds);
  EXPECT_EQ(told, expected);
}

TEST_F(StartupTest, FieldsAreBoundToTheirComponentsAndEventsToTheirHandlers) {
  EXPECT_EQ(W().Img, W().FindComponent("Img"));
  EXPECT_EQ(W().ImgMenu, W().FindComponent("ImgMenu"));
  EXPECT_EQ(W().PopupMenu1, W().FindComponent("PopupMenu1"));
  EXPECT_TRUE(W().ImgMenu->OnMouseUp);
  EXPECT_TRUE(W().OnKeyDown && W().OnMouseDown && W().OnCreate);
  const std::vector<std::tuple<TMenuItem*, const char*, TShortCut>> items = {
      {W().Help1, "Help", 112},        {W().Copy1, "Copy", 0},          {W().Clear1, "Clear", 0},
      {W().Demo11, "Tutorial #1", 0}, {W().Demo21, "Tutorial #2", 0}, {W().Exit1, "Exit", 0}};
  // Also fails when the menu gains an item that the table lacks, and keeps the index below in
  // range for both lists.
  ASSERT_EQ(W().PopupMenu1->Items().size(), items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto& [field, caption, shortCut] = items[i];
    // Compares pointers, so the field must be the very item at that place in the menu, not merely
    // one with the same caption.
    EXPECT_EQ(W().PopupMenu1->Items()[i], field) << caption;
    EXPECT_EQ(field->Caption, caption);
    EXPECT_EQ(field->ShortCut, shortCut);
    EXPECT_TRUE(field->OnClick) << caption;
  }
}

TEST_F(StartupTest, TheSurfaceIsPlainSilverWithThePenAtTheCentre) {
  EXPECT_EQ(W().Img->Picture.Bitmap().Width(), 295);
  EXPECT_EQ(W().Img->Picture.Bitmap().Height(), 207);
  // Blank means that the count of silver pixels equals the whole area, 295 * 207 = 61065.
  EXPECT_TRUE(SurfaceIsBlank());
  // Integer halves of the surface: 295 / 2 = 147 and 207 / 2 = 103. The window's pen point and the
  // canvas's own PenPos must start out equal.
  EXPECT_EQ(Pen(), (TPoint{147, 103}));
  EXPECT_EQ(W().Img->Picture.Bitmap().Canvas()->PenPos, (TPoint{147, 103}));
}

TEST_F(StartupTest, TheWindowIsCentredOnTheScreenNotAtItsStoredPlace) {
  const TSize screen = WidgetSet().ScreenSize();
  // Holds only on a screen at least as large as the window. On a smaller one the corner is clamped
  // at 0 while this formula goes negative; CentringTest covers that case.
  EXPECT_EQ(W().Left(), (screen.Width - 401) / 2);
  EXPECT_EQ(W().Top(), (screen.Height - 328) / 2);
}

TEST_F(StartupTest, ThePicturesKeepTheirLoadedFormats) {
  EXPECT_EQ(W().ImgTop->Picture.Bitmap().PixelFormat(), TPixelFormat::pf8bit);
  EXPECT_EQ(W().ImgMenu->Picture.Bitmap().PixelFormat(), TPixelFormat::pf8bit);
  EXPECT_EQ(W().ImgDemo1->Picture.Bitmap().PixelFormat(), TPixelFormat::pf4bit);
  // The surface is in the device format, unlike the loaded pictures, which keep the palette depth
  // of their files.
  EXPECT_EQ(W().Img->Picture.Bitmap().PixelFormat(), TPixelFormat::pfDevice);
}

// The pictures that show with the window are decoded at start-up; the hidden
// tutorials wait until a tutorial first shows one, and it shows its pixels.
TEST_F(StartupTest, OnlyThePicturesThatShowAreDecodedAtStartUp) {
  for (TImage* shown : {W().ImgTop, W().ImgLeft, W().ImgBottom, W().ImgRight, W().ImgMenu})
    EXPECT_TRUE(shown->Picture.Bitmap().Decoded()) << shown->Name();
  EXPECT_FALSE(W().ImgDemo1->Picture.Bitmap().Decoded());
  EXPECT_FALSE(W().ImgDemo2->Picture.Bitmap().Decoded());
  // The decoding state must be read before this call, since showing the tutorial is what decodes
  // its picture. The second tutorial has to stay undecoded afterwards.
  W().Demo11Click(nullptr);
  EXPECT_TRUE(W().ImgDemo1->Picture.Bitmap().Decoded());
  EXPECT_FALSE(W().ImgDemo2->Picture.Bitmap().Decoded());
  EXPECT_TRUE(W().Img->Picture.Bitmap().SharesImageWith(W().ImgDemo1->Picture.Bitmap()));
  const TDib file = ReadBmp(RealPictureFile("ImgDemo1"));
  // The first pixel, the centre, the last pixel (294 = 295 - 1, 206 = 207 - 1) and one more point
  // inside. A flipped or shifted picture would be likely to show up at one of them.
  for (const TPoint p : {TPoint{0, 0}, TPoint{147, 103}, TPoint{294, 206}, TPoint{40, 150}}) {
    // Pixels holds one palette index per pixel, row after row from the top. Point (40, 150) is
    // entry 150 * 295 + 40 = 44290.
    const std::uint32_t rgb = file.Palette[file.Pixels[p.Y * file.Width + p.X]];
    // A palette entry keeps red in bits 16 to 23, green in 8 to 15 and blue in the lowest 8, so
    // 0xC08040 gives 192, 128, 64.
    EXPECT_EQ(W().Img->Canvas()->Pixel(p.X, p.Y), RGBColor(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF)) << p.X << ", " << p.Y;
  }
}

// Centring by the screen size, clamped at 0, at the first showing only.
struct TCentringCase {
  // Becomes the suffix of the test's name, so it must be unique and made of letters, digits and
  // underscores.
  const char* name;
  TSize screen;
  TPoint corner;
};

// GoogleTest finds this overload by the argument's type and prints a case as, for example, 1024 x
// 768 -> (311, 220).
void PrintTo(const TCentringCase& c, std::ostream* out) {
  *out << c.screen.Width << " x " << c.screen.Height << " -> (" << c.corner.X << ", " << c.corner.Y << ")";
}

// Not built on WindowTest, whose SetUp already shows the window, before a test body could set the
// screen size.
class CentringTest : public ::testing::TestWithParam<TCentringCase> {};

TEST_P(CentringTest, TheFirstShowingCentresAndClamps) {
  auto& ws = TTestWidgetSet::Get();
  ws.Reset();
  // Must follow Reset, which clears the fake size, and come before the first Show, which reads it
  // to place the window.
  ws.FakeScreenSize = GetParam().screen;
  Application->CreateForm(ZorvantaWindow);
  ZorvantaWindow->Show();
  EXPECT_EQ((TPoint{ZorvantaWindow->Left(), ZorvantaWindow->Top()}), GetParam().corner);
  // 40 is not the centred left edge in any of the cases, so a second centring would be noticed.
  ZorvantaWindow->SetLeft(40);
  ZorvantaWindow->Show(TShowState::Hidden);
  ZorvantaWindow->Show();
  EXPECT_EQ(ZorvantaWindow->Left(), 40) << "a later showing keeps the position";
  // The expectations above do not end the test when they fail, so this clean-up still runs.
  // Clearing the global keeps later tests from finding a deleted window.
  delete ZorvantaWindow;
  ZorvantaWindow = nullptr;
  ws.Reset();
}

// Each axis is (screen - window) / 2, cut down and clamped on its own: (1025 - 401) / 2 = 312. The
// 300 x 200 screen needs the clamp, as it would give (-50, -64). One pixel short gives -1 / 2,
// which C++ already truncates to 0.
INSTANTIATE_TEST_SUITE_P(Screens, CentringTest,
                         ::testing::Values(TCentringCase{"xga", {1024, 768}, {311, 220}},
                                           TCentringCase{"full_hd", {1920, 1080}, {759, 376}},
                                           TCentringCase{"odd_sizes_round_down", {1025, 769}, {312, 220}},
                                           TCentringCase{"smaller_than_the_window", {300, 200}, {0, 0}},
                                           TCentringCase{"narrower", {400, 1000}, {0, 336}},
                                           TCentringCase{"lower", {1000, 327}, {299, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Layout scaling: a screen whose window font measures other than 13 pixels
// spreads the components by N / 13; the pictures keep their own size.
TEST(LayoutScalingTest, AStandardScreenMeasuresThirteenAndNothingMoves) {
  TZorvantaWindow form(nullptr);
  form.ReadLayout(RealLayout());
  // The premise of the test: with a measured height of 13 the factor is 13 / 13, so the
  // expectations below are the stored values.
  EXPECT_EQ(WidgetSet().MeasureText(form.Font.Data(), "0").Height, 13);
  form.ApplyLayoutScaling(96);
  EXPECT_EQ(form.Font.Height, -11);
  // The -1 turns a missing component into a failed comparison instead of a null dereference.
  EXPECT_EQ(form.FindComponent("ImgRight") ? static_cast<TControl*>(form.FindComponent("ImgRight"))->Left() : -1, 348);
  EXPECT_EQ(form.ClientWidth(), 401);
}

// The check reads the line height without laying out any text; it must be the
// height every text's extent has, at every size the rule can give the font.
struct TLineHeightCase {
  const char* name;
  // Follows the Windows font convention: a negative value is the character height, a positive one
  // the height of the whole cell.
  int height;
  TFontStyles style;
};

void PrintTo(const TLineHeightCase& c, std::ostream* out) { *out << c.name; }

class LineHeightTest : public ::testing::TestWithParam<TLineHeightCase> {};

TEST_P(LineHeightTest, IsTheHeightOfEveryTextsExtent) {
  // A faked text height would be returned by both calls below and make them agree whatever the
  // platform measures.
  TTestWidgetSet::Get().Reset();
  const TFontData font{"MS Sans Serif", GetParam().height, GetParam().style};
  for (const char* text : {"0", "Wg|", "Help: the arrow keys draw"})
    EXPECT_EQ(WidgetSet().TextHeight(font), WidgetSet().MeasureText(font, text).Height) << "\"" << text << "\"";
}

constexpr auto kBold = static_cast<TFontStyles>(TFontStyle::Bold);

// The negative heights are 11 * dpi / 96, rounded: 13.75 gives 14 at 120 dpi and 16.5 gives 17 at
// 144 dpi.
INSTANTIATE_TEST_SUITE_P(
    FontSizes, LineHeightTest,
    ::testing::Values(TLineHeightCase{"stored_11_px", -11, 0}, TLineHeightCase{"stored_11_px_bold", -11, kBold},
                      TLineHeightCase{"at_120_dpi", -14, 0}, TLineHeightCase{"at_120_dpi_bold", -14, kBold},
                      TLineHeightCase{"at_144_dpi", -17, 0}, TLineHeightCase{"at_144_dpi_bold", -17, kBold},
                      TLineHeightCase{"at_192_dpi", -22, 0}, TLineHeightCase{"at_192_dpi_bold", -22, kBold},
                      TLineHeightCase{"at_288_dpi", -33, 0}, TLineHeightCase{"at_288_dpi_bold", -33, kBold},
                      TLineHeightCase{"a_cell_height_of_13", 13, 0},
                      TLineHeightCase{"a_cell_height_of_13_bold", 13, kBold}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LayoutScalingTest, A120DpiScreenScalesTheFontAndThenTheEdges) {
  auto& ws = TTestWidgetSet::Get();
  ws.Reset();
  // Two separate inputs: this height sets the factor for the edges, 16 / 13, while the 120 passed
  // below scales the font, 11 * 120 / 96 = 13.75, so -14.
  ws.MeasuredTextHeight = 16;
  TZorvantaWindow form(nullptr);
  form.ReadLayout(RealLayout());
  form.ApplyLayoutScaling(120);
  // The scaled values are already stored in the form, so the fake height can go before they are
  // checked.
  ws.Reset();
  EXPECT_EQ(form.Font.Height, -14);
  auto* right = static_cast<TControl*>(form.FindComponent("ImgRight"));
  auto* img = static_cast<TControl*>(form.FindComponent("Img"));
  // Each edge is scaled on its own: 348 -> 428, 398 -> 490, 53 -> 65, 260 -> 320.
  EXPECT_EQ(right->BoundsRect(), (TRect{428, 65, 490, 320}));
  // Its right edge and the left edge of ImgRight were both 348 and both become 428, so the
  // pictures still meet without a gap or an overlap.
  EXPECT_EQ(img->BoundsRect(), (TRect{65, 65, 428, 320}));
  // 401 * 16 / 13 = 493.5 rounds to 494, and 328 * 16 / 13 = 403.7 to 404.
  EXPECT_EQ(form.ClientWidth(), 494);
  EXPECT_EQ(form.ClientHeight(), 404);
}
