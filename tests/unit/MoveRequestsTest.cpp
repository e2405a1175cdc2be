// Which of a window system's position reports are the window's current
// position, when the answers to moves come late and some never come.
#include <gtest/gtest.h>

#include <vector>

#include "components/WidgetSet.h"

namespace {

struct TStep {
  bool Request;  // a move asked for, else a report from the window system
  TPoint Position;
  bool Current = false;  // for a report: whether it is the window's position now
};

TStep Ask(int x, int y) { return {true, {x, y}}; }
TStep Current(int x, int y) { return {false, {x, y}, true}; }
TStep Stale(int x, int y) { return {false, {x, y}, false}; }

struct TCase {
  const char* Name;
  std::vector<TStep> Steps;
};

class MoveRequestsTest : public testing::TestWithParam<TCase> {};

TEST_P(MoveRequestsTest, OnlyTheAnswerToTheLatestRequestOrAMoveOfItsOwnIsCurrent) {
  TMoveRequests requests;
  int step = 0;
  for (const TStep& s : GetParam().Steps) {
    ++step;
    if (s.Request) requests.Requested(s.Position);
    else EXPECT_EQ(requests.IsCurrent(s.Position), s.Current) << "step " << step;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Reports, MoveRequestsTest,
    testing::Values(
        TCase{"AnswerInTime", {Ask(10, 10), Current(10, 10)}},
        TCase{"LateAnswersOfEarlierJolts", {Ask(7, 7), Ask(5, 5), Ask(4, 4), Stale(7, 7), Stale(5, 5), Current(4, 4)}},
        TCase{"AnOlderAnswerOvertakenByTheLatestOne", {Ask(7, 7), Ask(5, 5), Current(5, 5), Stale(7, 7)}},
        TCase{"TheLatestPlaceAskedForEarlierToo", {Ask(10, 10), Ask(7, 7), Ask(10, 10), Current(10, 10), Stale(7, 7)}},
        TCase{"AMoveOfTheWindowSystemsOwnAndLateAnswersAfterIt",
              {Ask(10, 10), Ask(7, 7), Current(30, 40), Stale(10, 10), Current(31, 40)}},
        TCase{"NoRequests", {Current(3, 3), Current(3, 3)}}),
    [](const testing::TestParamInfo<TCase>& info) { return info.param.Name; });

TEST(MoveRequests, RemembersOnlyTheRecentRequests) {
  TMoveRequests requests;
  for (int i = 0; i < 100000; ++i) requests.Requested({i, i});
  EXPECT_TRUE(requests.IsLatest({99999, 99999}));
  EXPECT_FALSE(requests.IsCurrent({99998, 99998}));
  EXPECT_TRUE(requests.IsCurrent({0, 0})) << "long forgotten: the window system's own move";
  requests.Clear();
  EXPECT_FALSE(requests.Any());
}

}  // namespace
