// The small text rules: application title, error box text, shortcut names,
// and the rounding of layout arithmetic.
#include <gtest/gtest.h>

#include <ostream>

#include "components/Forms.h"
#include "components/Menus.h"
#include "components/SysUtils.h"

// The name ends the generated test's name, so it must be unique here and hold only letters, digits
// and underscores.
struct TitleCase {
  const char* name;
  const char* path;
  char separator;
  const char* title;
};

// GoogleTest finds this overload by the argument's type, and a failure then shows the path and
// title, not the struct's raw bytes.
void PrintTo(const TitleCase& c, std::ostream* out) { *out << c.path << " -> \"" << c.title << "\""; }

class TitleRuleTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(TitleRuleTest, FollowsTheExecutablesName) {
  EXPECT_EQ(ApplicationTitleFromPath(GetParam().path, GetParam().separator), GetParam().title);
}

// The title is what follows the last separator, up to the first full stop, with the characters
// after the first in lower case: "zorVANTA.bin" gives "zorvanta", and ".hidden" has nothing before
// its stop.
INSTANTIATE_TEST_SUITE_P(
    Names, TitleRuleTest,
    ::testing::Values(TitleCase{"capitals", "C:\\Games\\ZORVANTA.EXE", '\\', "Zorvanta"},
                      TitleCase{"cut_at_the_first_full_stop", "C:\\toys\\my.toy.exe", '\\', "my"},
                      TitleCase{"no_extension", "/usr/bin/Zorvanta", '/', "Zorvanta"},
                      TitleCase{"capitals_without_extension", "/opt/ZORVANTA", '/', "Zorvanta"},
                      TitleCase{"the_first_character_unchanged", "/home/u/zorVANTA.bin", '/', "zorvanta"},
                      // A full stop in a folder plays no part.
                      TitleCase{"full_stop_in_a_folder", "/home/u.v/Toy", '/', "Toy"},
                      // Only the platform's separator counts.
                      TitleCase{"only_the_platforms_separator", "C:\\a/b\\C.d", '\\', "C"},
                      TitleCase{"hidden_file", "/x/.hidden", '/', ""},
                      TitleCase{"bare_name", "Zorvanta", '/', "Zorvanta"}),
    [](const auto& info) { return std::string(info.param.name); });

// The last character's code decides: '7' is 55 and '.' is 46, so a stop is added, while '-' is 45
// and gets none. Empty text has no last character and stays empty.
TEST(ErrorBoxTextTest, AppendsAFullStopOnlyAfterCharactersThatSortAfterIt) {
  EXPECT_EQ(ErrorBoxText("Out of system resources"), "Out of system resources.");
  EXPECT_EQ(ErrorBoxText("Done."), "Done.");
  EXPECT_EQ(ErrorBoxText("What?"), "What?.") << "'?' sorts after '.'";
  EXPECT_EQ(ErrorBoxText("Stop!"), "Stop!") << "'!' sorts before '.'";
  EXPECT_EQ(ErrorBoxText("Error 7"), "Error 7.");
  EXPECT_EQ(ErrorBoxText("Wait-"), "Wait-");
  EXPECT_EQ(ErrorBoxText(""), "");
}

// A function key's number is its code less 111, so 112 is F1 and 135 is F24; 111 and 136 are the
// codes just outside.
TEST(ShortCutTextTest, NamesFunctionKeysByTheirNumber) {
  EXPECT_EQ(ShortCutToText(112), "F1");
  EXPECT_EQ(ShortCutToText(123), "F12");
  EXPECT_EQ(ShortCutToText(135), "F24");
  EXPECT_EQ(ShortCutToText(111), "");
  EXPECT_EQ(ShortCutToText(136), "");
  EXPECT_EQ(ShortCutToText(0), "");
  EXPECT_EQ(ShortCutToText(scCtrl | 'C'), "Ctrl+C");
  EXPECT_EQ(ShortCutToText(scShift | scAlt | 113), "Shift+Alt+F2");
}

// -11 * 120 / 96 is -13.75, which gives -14; 53 * 16 / 13 is about 65.23, which gives 65.
TEST(ScaleRoundedTest, RoundsToTheNearestWithHalvesAwayFromZero) {
  EXPECT_EQ(ScaleRounded(-11, 120, 96), -14);
  EXPECT_EQ(ScaleRounded(401, 16, 13), 494);
  EXPECT_EQ(ScaleRounded(328, 16, 13), 404);
  EXPECT_EQ(ScaleRounded(53, 16, 13), 65);
  EXPECT_EQ(ScaleRounded(3, 1, 2), 2);
  EXPECT_EQ(ScaleRounded(-3, 1, 2), -2);
  EXPECT_EQ(ScaleRounded(401, 13, 13), 401);
}

// Arithmetic on any int a layout or a caller may give: the results saturate,
// never overflow (the sanitizer suite would report the undefined behaviour).
TEST(ScaleRoundedTest, SaturatesAtTheEndsOfTheIntRange) {
  // 1610612736 * 96 / 72 is 2147483648, one more than an int holds.
  EXPECT_EQ(ScaleRounded(1610612736, 96, 72), 2147483647);
  EXPECT_EQ(ScaleRounded(-2147483647 - 1, 96, 72), -2147483647 - 1);
  EXPECT_EQ(ScaleRounded(-2147483647 - 1, -1, 1), 2147483647);
  // A zero divisor gives the limit too, instead of a division.
  EXPECT_EQ(ScaleRounded(5, 1, 0), 2147483647);
}

TEST(OverflowFreeArithmeticTest, BoundsAndFontSizesStayInRange) {
  EXPECT_EQ(Bounds(2147483647, 0, 2147483647, 10), (TRect{2147483647, 0, 2147483647, 10}));
  EXPECT_EQ(Bounds(-5, -2147483647 - 1, 10, -1), (TRect{-5, -2147483647 - 1, 5, -2147483647 - 1}));
  TFont font;
  font.PixelsPerInch = 96;
  font.SetSize(1610612736);
  EXPECT_EQ(font.Height, -2147483647 - 1) << "the height for the size, saturated";
  font.SetSize(-2147483647 - 1);
  EXPECT_EQ(font.Height, 2147483647);
  // Height is the negated size times pixels per inch over 72: 12 * 96 / 72 is 16, stored as -16,
  // and Size() turns it back into 12.
  font.SetSize(12);
  EXPECT_EQ(font.Height, -16);
  EXPECT_EQ(font.Size(), 12);
}
