// The small text rules: application title, error box text, shortcut names,
// and the rounding of layout arithmetic.
#include <gtest/gtest.h>

#include "components/Forms.h"
#include "components/Menus.h"
#include "components/SysUtils.h"

struct TitleCase {
  const char* path;
  char separator;
  const char* title;
};

class TitleRuleTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(TitleRuleTest, FollowsTheExecutablesName) {
  EXPECT_EQ(ApplicationTitleFromPath(GetParam().path, GetParam().separator), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(
    Names, TitleRuleTest,
    ::testing::Values(TitleCase{"C:\\Games\\ZORVANTA.EXE", '\\', "Zorvanta"},
                      TitleCase{"C:\\toys\\my.toy.exe", '\\', "my"},
                      TitleCase{"/usr/bin/Zorvanta", '/', "Zorvanta"},
                      TitleCase{"/opt/ZORVANTA", '/', "Zorvanta"},
                      TitleCase{"/home/u/zorVANTA.bin", '/', "zorvanta"},
                      TitleCase{"/home/u.v/Toy", '/', "Toy"},           // a full stop in a folder plays no part
                      TitleCase{"C:\\a/b\\C.d", '\\', "C"},             // only the platform's separator counts
                      TitleCase{"/x/.hidden", '/', ""},
                      TitleCase{"Zorvanta", '/', "Zorvanta"}));

TEST(ErrorBoxTextTest, AppendsAFullStopOnlyAfterCharactersThatSortAfterIt) {
  EXPECT_EQ(ErrorBoxText("Out of system resources"), "Out of system resources.");
  EXPECT_EQ(ErrorBoxText("Done."), "Done.");
  EXPECT_EQ(ErrorBoxText("What?"), "What?.") << "'?' sorts after '.'";
  EXPECT_EQ(ErrorBoxText("Stop!"), "Stop!") << "'!' sorts before '.'";
  EXPECT_EQ(ErrorBoxText("Error 7"), "Error 7.");
  EXPECT_EQ(ErrorBoxText("Wait-"), "Wait-");
  EXPECT_EQ(ErrorBoxText(""), "");
}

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

TEST(MulDivTest, RoundsToTheNearestWithHalvesAwayFromZero) {
  EXPECT_EQ(MulDiv(-11, 120, 96), -14);
  EXPECT_EQ(MulDiv(401, 16, 13), 494);
  EXPECT_EQ(MulDiv(328, 16, 13), 404);
  EXPECT_EQ(MulDiv(53, 16, 13), 65);
  EXPECT_EQ(MulDiv(3, 1, 2), 2);
  EXPECT_EQ(MulDiv(-3, 1, 2), -2);
  EXPECT_EQ(MulDiv(401, 13, 13), 401);
}

TEST(LayoutResourceNameTest, IsTheClassNameInCapitals) {
  EXPECT_EQ(LayoutResourceName("TZorvantaWindow"), "TZORVANTAWINDOW");
}
