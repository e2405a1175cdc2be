// The shake of Clear, with a tick counter the test controls: where the window
// stands after every jolt, nested shakes, a drag in the middle, the counter's
// wrap, the nesting bound and Exit during a shake.
#include <climits>

#include "WindowFixture.h"
#include "components/Keys.h"
#include "components/SystemCalls.h"

namespace {

// Displacement from the start after each jolt of a period of seven.
constexpr int kPeriod[7] = {-3, -5, -6, -6, -5, -3, 0};

class ShakeTest : public WindowTest {
 protected:
  // The moves of one shake from (300, 200): the jolts, then the top, then the left.
  void ExpectOneShakeFromTheStart() {
    const auto& m = Ws().Moves;
    ASSERT_EQ(m.size(), 53u);
    for (int j = 0; j < 51; ++j) {
      const int d = kPeriod[j % 7];
      EXPECT_EQ(m[j], (TPoint{300 + d, 200 + d})) << "jolt " << j + 1;
      EXPECT_LE(m[j].X, 300);
      EXPECT_GE(m[j].X, 294);
    }
    EXPECT_EQ(m[50], (TPoint{295, 195})) << "before the restore";
    EXPECT_EQ(m[51], (TPoint{295, 200})) << "the top first";
    EXPECT_EQ(m[52], (TPoint{300, 200})) << "then the left";
    EXPECT_EQ((TPoint{W().Left(), W().Top()}), (TPoint{300, 200}));
  }

  void SetUp() override {
    WindowTest::SetUp();
    W().SetLeft(300);
    W().SetTop(200);
    Ws().Moves.clear();
    Ws().FakeClock = true;
    Ws().Now = 1000;
  }
};

}  // namespace

TEST_F(ShakeTest, FiftyOneDiagonalJoltsThenTopThenLeftBackToTheStart) {
  const std::uint32_t start = Ws().Now;
  W().Clear1Click(W().Clear1);
  ExpectOneShakeFromTheStart();
  // Every wait ends once the counter has advanced by 10: 11 readings a jolt.
  EXPECT_EQ(Ws().Now - start, 51u * 11u);
}

TEST_F(ShakeTest, TheClearComesAfterTheShake) {
  Press(TVirtualKey::Right, 20);
  AtTick(100, [] { EXPECT_EQ(Surface(160, 103), clGray) << "the drawing stays during the shake"; });
  W().Clear1Click(W().Clear1);
  EXPECT_TRUE(SurfaceIsBlank());
  EXPECT_EQ(Pen(), Centre());
}

struct TCounterStart {
  const char* name;
  std::uint32_t start;
};

void PrintTo(const TCounterStart& c, std::ostream* out) { *out << c.name; }

class CounterWrapTest : public ShakeTest, public ::testing::WithParamInterface<TCounterStart> {};

TEST_P(CounterWrapTest, EveryWaitEndsOnTime) {
  Ws().Now = GetParam().start;
  W().Clear1Click(W().Clear1);
  EXPECT_EQ(Ws().Now - GetParam().start, 51u * 11u);
  EXPECT_EQ(Ws().Moves.size(), 53u);
}

INSTANTIATE_TEST_SUITE_P(Starts, CounterWrapTest,
                         ::testing::Values(TCounterStart{"before_the_wrap", 0xFFFFFF00u},
                                           TCounterStart{"before_two_to_the_31", 0x7FFFFF00u},
                                           TCounterStart{"a_wait_across_the_wrap", 0xFFFFFFF5u},
                                           TCounterStart{"a_wait_across_two_to_the_31", 0x7FFFFFF5u}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShakeTest, ACoarseCounterEndsEachWaitAtItsNextStep) {
  Ws().Step = 16;
  const std::uint32_t start = Ws().Now;
  W().Clear1Click(W().Clear1);
  EXPECT_EQ(Ws().Now - start, 51u * 2u * 16u);
}

TEST_F(ShakeTest, KeysDrawDuringTheShakeAndTheClearWipesThem) {
  AtTick(50, [] {
    for (int i = 0; i < 5; ++i) SendKeyDown(W(), TVirtualKey::Down);
    EXPECT_EQ(Pen(), (TPoint{147, 108}));
  });
  W().Clear1Click(W().Clear1);
  EXPECT_EQ(Pen(), Centre());
  EXPECT_TRUE(SurfaceIsBlank());
}

TEST_F(ShakeTest, ANestedShakeStartsFromTheDisplacedPlaceAndTheOuterRestoresItsOwn) {
  // During the third jolt's wait the window stands 6 up-left; a Clear chosen
  // from the menu then runs its own shake around that place.
  AtTick(11 * 2 + 5, [] { Ws().PostMenuCommand(W().Clear1->Command()); });
  W().Clear1Click(W().Clear1);
  const auto& m = Ws().Moves;
  ASSERT_EQ(m.size(), 53u * 2);
  EXPECT_EQ(m[2], (TPoint{294, 194}));
  for (int j = 0; j < 51; ++j) EXPECT_EQ(m[3 + j], (TPoint{294 + kPeriod[j % 7], 194 + kPeriod[j % 7]}));
  EXPECT_EQ(m[3 + 52], (TPoint{294, 194})) << "the inner shake restores where it began";
  EXPECT_EQ(m[56], (TPoint{294, 194})) << "the outer jolt 4 (offset 0) stays";
  EXPECT_EQ(m.back(), (TPoint{300, 200}));
  EXPECT_EQ((TPoint{W().Left(), W().Top()}), (TPoint{300, 200}));
}

TEST_F(ShakeTest, TheOutermostClearComesLast) {
  // Help inside a Clear: its clues appear, then the outer clear wipes them.
  AtTick(30, [] { Ws().PostMenuCommand(W().Help1->Command()); });
  bool cluesSeen = false;
  const auto previous = Ws().OnTick;
  Ws().OnTick = [&, previous](std::uint32_t now) {
    previous(now);
    if (W().ShakeDepthForTest() == 1 && !SurfaceIsBlank()) cluesSeen = true;
  };
  W().Clear1Click(W().Clear1);
  EXPECT_TRUE(cluesSeen) << "the inner Help wrote its clues during the outer shake";
  EXPECT_TRUE(SurfaceIsBlank());
}

TEST_F(ShakeTest, ADragDuringTheShakeHoldsItAndTheRestoreUndoesIt) {
  AtTick(80, [] { MoveWindow(W().Handle(), 500, 400, 401, 328, true); });  // dropped elsewhere
  W().Clear1Click(W().Clear1);
  const auto& m = Ws().Moves;
  ASSERT_EQ(m.size(), 54u);
  EXPECT_EQ(m.back(), (TPoint{300, 200}));
  EXPECT_EQ((TPoint{W().Left(), W().Top()}), (TPoint{300, 200}));
}

TEST_F(ShakeTest, ExitDuringAShakeEndsTheProgramOnlyAfterTheShake) {
  Ws().PassQuitRequests = true;
  AtTick(40, [] { Ws().PostMenuCommand(W().Exit1->Command()); });
  W().Clear1Click(W().Clear1);
  EXPECT_EQ(Ws().QuitRequests, 1);
  EXPECT_TRUE(Application->Terminated()) << "the shake's wait took the quit request";
  EXPECT_EQ(Ws().Moves.size(), 53u) << "and the shake ran to its end";
  EXPECT_EQ((TPoint{W().Left(), W().Top()}), (TPoint{300, 200}));
  EXPECT_TRUE(SurfaceIsBlank());
}

TEST_F(ShakeTest, HoldingF1NestsOnlyUpToTheBoundAndEveryShakeRestores) {
  if (const std::string limit = MessageNestingLimit(); !limit.empty()) GTEST_SKIP() << limit;
  Ws().Step = 10;  // a coarse counter: one reading ends each wait, which keeps a thousand shakes quick
  int deepest = 0, keys = 0;
  Ws().OnTick = [&](std::uint32_t) {
    deepest = std::max(deepest, W().ShakeDepthForTest());
    // An auto-repeated F1 arriving in every wait, for a while.
    if (keys < TZorvantaWindow::MaxShakeDepth + 20) {
      ++keys;
      SendKeyDown(W(), TVirtualKey::F1);
    }
  };
  W().Clear1Click(W().Clear1);
  EXPECT_EQ(deepest, TZorvantaWindow::MaxShakeDepth);
  EXPECT_EQ(W().ShakeDepthForTest(), 0);
  EXPECT_EQ((TPoint{W().Left(), W().Top()}), (TPoint{300, 200}));
  EXPECT_TRUE(SurfaceIsBlank()) << "the outermost clear came last";
}

TEST_F(ShakeTest, AtTheTopLeftOfTheScreenTheWindowMovesPastTheEdges) {
  W().SetLeft(0);
  W().SetTop(0);
  Ws().Moves.clear();
  W().Clear1Click(W().Clear1);
  EXPECT_EQ(Ws().Moves[2], (TPoint{-6, -6}));
  EXPECT_EQ((TPoint{W().Left(), W().Top()}), (TPoint{0, 0}));
}

// A window system that answers moves late, as a busy X server does. A move
// onto the place the window already has is no request, so it gets no answer.
class LateAnswersShakeTest : public ShakeTest {
 protected:
  void SetUp() override {
    ShakeTest::SetUp();
    if (const std::string limit = LateMoveAnswersLimit(); !limit.empty()) GTEST_SKIP() << limit;
  }
  void TearDown() override {
    Ws().OnMove = nullptr;
    ShakeTest::TearDown();
  }
  // The requests among the moves so far: each move that changed the place.
  static std::vector<TPoint> Requests() {
    std::vector<TPoint> requests;
    TPoint place{300, 200};
    for (TPoint move : Ws().Moves)
      if (move != place) requests.push_back(place = move);
    return requests;
  }
  TPoint Bounds() { return {W().Left(), W().Top()}; }
};

TEST_F(LateAnswersShakeTest, EachAnswerComingAfterTheNextMoveNeverMisleadsTheNextJolt) {
  Ws().OnMove = [this] {
    const auto& m = Ws().Moves;
    if (m.size() >= 2 && m.back() != m[m.size() - 2]) SendWindowSystemMove(W(), m[m.size() - 2]);
  };
  W().Clear1Click(W().Clear1);
  ExpectOneShakeFromTheStart();
}

TEST_F(LateAnswersShakeTest, AnswersArrivingOnlyAfterTheWholeShakeNeverUndoTheRestore) {
  W().Clear1Click(W().Clear1);
  const std::vector<TPoint> requests = Requests();
  ASSERT_EQ(requests.back(), (TPoint{300, 200}));
  for (std::size_t i = 0; i < requests.size(); ++i) {
    SendWindowSystemMove(W(), requests[i]);
    EXPECT_EQ(Bounds(), (TPoint{300, 200})) << "after the answer to request " << i + 1;
  }
}

TEST_F(LateAnswersShakeTest, AMoveOfTheWindowSystemsOwnIsTakenAndTheNextMoveIsNotSkipped) {
  W().Clear1Click(W().Clear1);
  SendWindowSystemMove(W(), {500, 400});
  EXPECT_EQ(Bounds(), (TPoint{500, 400}));
  W().SetLeft(300);
  EXPECT_EQ(Ws().Moves.back(), (TPoint{300, 400}));
  EXPECT_EQ(Bounds(), (TPoint{300, 400}));
}
