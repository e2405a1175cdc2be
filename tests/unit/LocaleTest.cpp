// Names are ASCII and change case by ASCII rules in every locale. In Turkish
// and Azerbaijani the C library upper-cases "i" to "İ" and lower-cases "I" to
// "ı" (or leaves them, where one byte cannot hold those letters); Qt's
// start-up sets the desktop's locale, so the window's layout resource was
// looked up as "TZORVANTAWiNDOW" and not found.
#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <string>

#include "LayoutStartup.h"
#include "components/SysUtils.h"

namespace {

#ifdef _WIN32
// Windows' C library changes the case of "i" by the invariant rules even in
// Turkish: there the test shows that the names are found in that locale.
const char* const kTurkicLocales[] = {"Turkish_Turkey.1254"};
constexpr bool kLocaleUpperCasesIByItsOwnRule = false;
#else
const char* const kTurkicLocales[] = {"tr_TR.UTF-8", "az_AZ.UTF-8"};
constexpr bool kLocaleUpperCasesIByItsOwnRule = true;
#endif

// Each test runs in the locale, as the program does on such a desktop.
class TurkicLocaleTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    previous_ = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, GetParam()))
      GTEST_SKIP() << "the locale " << GetParam() << " is not installed (scripts/lib.sh ensure_locales makes it)";
    if (kLocaleUpperCasesIByItsOwnRule) {
      ASSERT_NE(std::toupper('i'), 'I') << "the locale's own rule, which names must not follow";
    }
  }
  void TearDown() override { std::setlocale(LC_ALL, previous_.c_str()); }

 private:
  std::string previous_;
};

std::string LocaleName(const ::testing::TestParamInfo<const char*>& info) {
  std::string name = info.param;
  for (char& c : name)
    if (!IsAsciiLetter(c) && !IsAsciiDigit(c)) c = '_';
  return name;
}

}  // namespace

TEST_P(TurkicLocaleTest, TheWindowFindsItsLayoutResourceAndIsBuilt) {
  const TStartedWith started(RealLayout());
  EXPECT_EQ(started.ws->ErrorBoxes, 0) << started.ws->LastErrorText;
  EXPECT_EQ(Application->MainForm(), started.window);
}

TEST_P(TurkicLocaleTest, NamesChangeCaseByAsciiRules) {
  EXPECT_EQ(LayoutResourceName("TZorvantaWindow"), "TZORVANTAWINDOW");
  EXPECT_EQ(ApplicationTitleFromPath("/usr/games/MINI.TOY", '/'), "Mini");
  EXPECT_EQ(AsciiUpperCase("index \xC4\xB1\xC4\xB0\xE7"), "INDEX \xC4\xB1\xC4\xB0\xE7") << "other bytes stay";
}

INSTANTIATE_TEST_SUITE_P(Locales, TurkicLocaleTest, ::testing::ValuesIn(kTurkicLocales), LocaleName);
