// Mouse routing over the window: the hit rule, the capture, dragging by the
// frame, and the command menu from the Menu button.
#include "WindowFixture.h"
#include "components/Messages.h"

using MouseTest = WindowTest;

namespace {

// What a click leads to: the system command that drags the window, the popup menu, or neither.
enum class TOutcome { Drag, Menu, Nothing };

// One click position, in window coordinates, with the outcome expected for it.
struct THitCase {
  const char* where;
  TPoint point;
  TOutcome outcome;
};

// The points sit on both sides of the edges. The button spans columns 170 to 230 and rows 279 to
// 301, inclusive, so 169, 231, 278 and 302 already drag. The screen spans (53, 53) to (347, 259),
// which is 295 by 207 pixels. The last two points lie where hidden controls are, which must not
// take the click.
const THitCase kHits[] = {
    {"margin, top-left", {0, 0}, TOutcome::Drag},
    {"margin, right", {399, 200}, TOutcome::Drag},
    {"margin, bottom", {200, 326}, TOutcome::Drag},
    {"top strip", {200, 10}, TOutcome::Drag},
    {"top strip, lettering", {198, 35}, TOutcome::Drag},
    {"left strip", {20, 150}, TOutcome::Drag},
    {"right strip", {380, 150}, TOutcome::Drag},
    {"bottom strip, knob", {37, 289}, TOutcome::Drag},
    {"bottom strip, beside the button", {169, 290}, TOutcome::Drag},
    {"bottom strip, right of the button", {231, 290}, TOutcome::Drag},
    {"bottom strip, above the button", {200, 278}, TOutcome::Drag},
    {"bottom strip, below the button", {200, 302}, TOutcome::Drag},
    {"menu button, top-left corner", {170, 279}, TOutcome::Menu},
    {"menu button, bottom-right corner", {230, 301}, TOutcome::Menu},
    {"menu button, middle", {200, 290}, TOutcome::Menu},
    {"screen, top-left corner", {53, 53}, TOutcome::Nothing},
    {"screen, bottom-right corner", {347, 259}, TOutcome::Nothing},
    {"screen, middle", {200, 150}, TOutcome::Nothing},
    {"hidden holders over the right strip", {390, 100}, TOutcome::Drag},
    {"hidden holder over the screen", {360, 200}, TOutcome::Drag},
};

const TMouseButton kButtons[] = {TMouseButton::mbLeft, TMouseButton::mbRight, TMouseButton::mbMiddle};

}  // namespace

// Runs 20 points with 3 buttons, 60 clicks in one window. The records are emptied before each
// click, so that one click's result cannot count for the next, and the trace names the point and
// button that failed.
TEST_F(MouseTest, EachButtonFollowsTheHitRule) {
  for (const THitCase& hit : kHits) {
    for (TMouseButton button : kButtons) {
      SCOPED_TRACE(std::string(hit.where) + ", button " + std::to_string(static_cast<int>(button)));
      Ws().SystemCommands.clear();
      Ws().Popups.clear();
      Click(hit.point, button);
      // True for exactly one DragMove and no other command. An empty list gives false, as the menu
      // and screen points need.
      const bool drag = Ws().SystemCommands == std::vector<std::uintptr_t>{SystemCommand::DragMove};
      EXPECT_EQ(drag, hit.outcome == TOutcome::Drag);
      EXPECT_EQ(Ws().Popups.size(), hit.outcome == TOutcome::Menu ? 1u : 0u);
    }
  }
}

TEST_F(MouseTest, TheMenuOpensAtTheReleasePointInScreenCoordinates) {
  // Press and release differ by (7, 5), so the expected position can only come from the release.
  SendMouseDown(W(), TMouseButton::mbLeft, {175, 285});
  SendMouseUp(W(), TMouseButton::mbLeft, {182, 290});
  ASSERT_EQ(Ws().Popups.size(), 1u);
  EXPECT_EQ(Ws().Popups[0], (TPoint{W().Left() + 182, W().Top() + 290}));
}

// The press gives the button the mouse capture, so it still receives a release beyond the window's
// edge. The negative row must also survive the conversion to screen coordinates.
TEST_F(MouseTest, ALeftPressOnTheButtonOpensTheMenuWhereverItIsReleased) {
  SendMouseDown(W(), TMouseButton::mbLeft, MenuButton());
  SendMouseUp(W(), TMouseButton::mbLeft, {520, -40});  // outside the window
  ASSERT_EQ(Ws().Popups.size(), 1u);
  EXPECT_EQ(Ws().Popups[0], (TPoint{W().Left() + 520, W().Top() - 40}));
  EXPECT_TRUE(Ws().SystemCommands.empty());
}

// The popup list is never emptied here, so its size is a running total: 0 after the left press on
// the screen, 1 after the right release over the button, and still 1 after the right press on the
// button that is released elsewhere.
TEST_F(MouseTest, OnlyALeftPressCapturesTheMouse) {
  // Left press on the screen, release over the button: the screen had the capture.
  SendMouseDown(W(), TMouseButton::mbLeft, {200, 150});
  SendMouseUp(W(), TMouseButton::mbLeft, MenuButton());
  EXPECT_TRUE(Ws().Popups.empty());
  // A right press takes no capture: the release over the button opens the menu.
  SendMouseDown(W(), TMouseButton::mbRight, {200, 150});
  SendMouseUp(W(), TMouseButton::mbRight, MenuButton());
  EXPECT_EQ(Ws().Popups.size(), 1u);
  // And a right press on the button released elsewhere opens nothing.
  SendMouseDown(W(), TMouseButton::mbRight, MenuButton());
  SendMouseUp(W(), TMouseButton::mbRight, {200, 150});
  EXPECT_EQ(Ws().Popups.size(), 1u);
  EXPECT_TRUE(Ws().SystemCommands.empty());
}

// The list holds both drags, one from the plain click and one from the press flagged as a
// double-click. Without handling of the double-click press, only one would be there.
TEST_F(MouseTest, TheSecondPressOfADoubleClickDragsAgain) {
  Click({20, 150});
  SendMouseDown(W(), TMouseButton::mbLeft, {20, 150}, /*doubleClick=*/true);
  SendMouseUp(W(), TMouseButton::mbLeft, {20, 150});
  EXPECT_EQ(Ws().SystemCommands, (std::vector<std::uintptr_t>{SystemCommand::DragMove, SystemCommand::DragMove}));
  // A double-click on the button opens the menu on each release.
  Click(MenuButton());
  SendMouseDown(W(), TMouseButton::mbLeft, MenuButton(), /*doubleClick=*/true);
  SendMouseUp(W(), TMouseButton::mbLeft, MenuButton());
  // One from the click and one from the double-click's release.
  EXPECT_EQ(Ws().Popups.size(), 2u);
}

TEST_F(MouseTest, TheCursorIsTheCrossOverTheScreenAndTheHandElsewhere) {
  // The pairs (52, 53) and (53, 53), and (347, 259) and (348, 259), pin the screen's left and
  // right edges to the pixel.
  const std::pair<TPoint, TCursor> cases[] = {
      {{200, 150}, crCross},     {{20, 150}, crHandPoint},  {{1, 1}, crHandPoint},
      {{200, 290}, crHandPoint}, {{53, 53}, crCross},       {{52, 53}, crHandPoint},
      {{390, 100}, crHandPoint}, {{347, 259}, crCross},     {{348, 259}, crHandPoint},
  };
  for (const auto& [point, cursor] : cases) {
    SendMouseMove(W(), point);
    // Stops the test before back() is called on an empty list, which would be undefined.
    ASSERT_FALSE(Ws().CursorsSet.empty());
    EXPECT_EQ(W().CursorAtPos(point), cursor) << point.X << "," << point.Y;
    // CursorAtPos gives the answer when asked directly; this checks that the mouse move really set
    // the same cursor.
    EXPECT_EQ(Ws().CursorsSet.back(), cursor) << point.X << "," << point.Y;
  }
}

TEST_F(MouseTest, TheMenuHasSixLinesAndHelpShowsF1InTheShortcutColumn) {
  Click(MenuButton());
  std::vector<std::string> texts;
  for (const auto& line : Ws().LastMenuLines) texts.push_back(line.Text);
  // The tab divides a menu line into its text and its shortcut column. The comparison also fixes
  // the order of the lines.
  EXPECT_EQ(texts, (std::vector<std::string>{"Help\tF1", "Copy", "Clear", "Tutorial #1", "Tutorial #2", "Exit"}));
}

TEST_F(MouseTest, TheChosenCommandRunsAfterTheMenuHasClosedAsAnEventOfItsOwn) {
  // Answers the popup with Exit's command, as if the user had picked that line.
  Ws().ChooseCommand = [] { return W().Exit1->Command(); };
  Click(MenuButton());
  EXPECT_EQ(Ws().QuitRequests, 0) << "not yet: the menu has only just closed";
  // The command waits in the message queue until this runs it. Running it inside the click would
  // already have raised the count checked above.
  Pump();
  EXPECT_EQ(Ws().QuitRequests, 1) << "Exit closes the main window, which ends the program";
}

// The failure must end in a single error box, with no popup recorded.
TEST_F(MouseTest, AMenuThatCannotBeMadeShowsOutOfSystemResources) {
  Ws().FailCreatePopup = true;
  Click(MenuButton());
  EXPECT_TRUE(Ws().Popups.empty());
  EXPECT_EQ(Ws().ErrorBoxes, (std::vector<std::string>{Application->Title + ": Out of system resources."}));
}

// The point is (147, 97) on the surface, well inside it, so a mark or a moved pen from any of the
// three buttons would show.
TEST_F(MouseTest, PressesOnTheScreenDrawNothing) {
  for (TMouseButton button : kButtons) {
    Click({200, 150}, button);
  }
  EXPECT_TRUE(SurfaceIsBlank());
  EXPECT_EQ(Pen(), Centre());
}
