/*
 * Checks the caret's state and mouse handling first, then what carets and pane buttons paint, by
 * reading alpha values from small bitmaps. The ring and chevron tests need no window; the tests of
 * appearance and clicks add the caret to one. The drawing tests also render a whole rail, because
 * the selection bar is painted by the rail and not by the button it belongs to.
 */
#include "OrvaneApp/activity/RailCaretButton.h"

#include <gtest/gtest.h>

#include "OrvaneApp/ui/SidebarBitmap_test_util.h"
#include "platform/appkit/Window.h"

namespace orvane {
namespace {

using platform::Rect;

SidebarRailView::Workspace failing(std::string title) {
  SidebarRailView::Workspace w{std::move(title), {}, {}, true};
  // The flag is set on an otherwise empty status, so the error alone decides the ring, which comes
  // out red.
  w.status.hasError = true;
  return w;
}

TEST(RailCaretButtonTest, UnfoldedCaretsShowNoRing) {
  RailCaretButton caret;
  EXPECT_FALSE(caret.ring());
  caret.setWorkspace(failing("Main"));
  EXPECT_EQ(caret.ring()->color, StatusColor::red);
  EXPECT_FALSE(caret.ringEntrance());  // a new title
  caret.setUnfolded(true);
  EXPECT_EQ(caret.mark(), ActivityUrgency::other);
  EXPECT_FALSE(caret.ring());
  // Folding brings the error's ring back, but a fold change asks for no entrance.
  caret.setUnfolded(false);
  EXPECT_TRUE(caret.ring());
  EXPECT_FALSE(caret.ringEntrance());

  // The title stays the same and the mark changes, so this update may play the entrance. The
  // status now has both an error and a request for input, and the input wins: orange instead of
  // red.
  auto waiting = failing("Main");
  waiting.status.needsInput = true;
  caret.setWorkspace(waiting);
  EXPECT_TRUE(caret.ringEntrance());
  EXPECT_EQ(caret.ring()->color, StatusColor::orange);
}

TEST(RailCaretButtonTest, ActiveUnfoldedLooksInactive) {
  RailCaretButton caret;
  caret.setActive(true);
  EXPECT_TRUE(caret.showsSelection());
  EXPECT_STREQ(caret.chevron(), "chevron.right");
  caret.setUnfolded(true);
  EXPECT_FALSE(caret.showsSelection());
  EXPECT_STREQ(caret.chevron(), "chevron.down");
}

// With no cell of its own above it, the caret draws in the window's
// appearance: a dark window's chevron is light, as its chrome is dark.
TEST(RailCaretButtonTest, TheChevronFollowsTheWindowsAppearance) {
  auto caret = std::make_shared<RailCaretButton>();
  caret->setFrame(Rect{{0, 0}, {26, 26}});
  platform::Window window(Rect{{0, 0}, {100, 100}});
  window.contentView()->addSubview(caret);
  window.setDarkAppearance(true);
  EXPECT_TRUE(sidebarDrawsDark(*caret));
  // Clears the flag first, so that finding it set below shows the change of appearance at work.
  caret->setNeedsDisplay(false);
  window.setDarkAppearance(false);
  EXPECT_FALSE(sidebarDrawsDark(*caret));
  EXPECT_TRUE(caret->needsDisplay()) << "a change of appearance redraws the window's views";
}

TEST(RailCaretButtonTest, PressesOptionClicksAndMenus) {
  auto caret = std::make_shared<RailCaretButton>();
  caret->setFrame(Rect{{0, 0}, {26, 26}});
  platform::Window window(Rect{{0, 0}, {100, 100}});
  window.contentView()->addSubview(caret);
  int presses = 0, options = 0, actions = 0;
  caret->onPress = [&] { ++presses; };
  caret->onOptionClick = [&] { ++options; };
  caret->action = [&] { ++actions; };
  platform::MouseEvent click;
  click.locationInWindow = caret->convertPointTo({13, 13}, nullptr);
  caret->mouseDown(click);
  caret->mouseUp(click);
  EXPECT_EQ(actions, 1);
  // The Option-click still counts as a press but does not start tracking, so its mouseUp leaves
  // the action count at 1.
  click.modifierFlags = platform::kModifierOption;
  caret->mouseDown(click);
  caret->mouseUp(click);
  EXPECT_EQ(options, 1);
  EXPECT_EQ(actions, 1);
  EXPECT_EQ(presses, 2);
}

}  // namespace
}  // namespace orvane

namespace orvane::rail_caret_button_test {
namespace {

using platform::Rect;
using sidebar_bitmap_test::SidebarBitmap;

// The alpha left of the button (where the bar stands) and at its centre.
std::pair<int, int> paint(platform::View& button) {
  SidebarBitmap bitmap(40, 30);
  // The shift of 6 leaves room to the left of the button: bitmap x 4 is the button's x -2, and
  // bitmap x 19 is its x 13, the middle of a 26-point button.
  cairo_translate(bitmap.cr(), 6, 0);
  bitmap.draw(button);
  return {bitmap.alpha(4, 13), bitmap.alpha(19, 13)};
}

// A selected button's bar stands outside its bounds, where the view that
// holds it draws it; the button itself draws only its hover look.
TEST(RailButtonDrawing, SelectionBarsStandLeftOfTheButtonDrawnByTheRail) {
  RailCaretButton caret;
  caret.setFrame(Rect{{0, 0}, {26, 26}});
  caret.setActive(true);
  EXPECT_EQ(paint(caret), (std::pair{0, 0}));
  EXPECT_TRUE(caret.showsSelection());
  caret.setUnfolded(true);  // an unfolded caret shows its panes' selection instead
  EXPECT_FALSE(caret.showsSelection());

  RailPaneButton button;
  button.setFrame(Rect{{0, 0}, {26, 26}});
  SidebarRailView::Pane pane;
  button.set(pane, false);
  button.setHovered(true);
  const auto hovered = paint(button);
  EXPECT_EQ(hovered.first, 0);
  EXPECT_GT(hovered.second, 0);
  // No call ends the hover, yet a focused pane's button paints no hover fill.
  pane.focused = true;
  button.set(pane, false);
  EXPECT_EQ(paint(button), (std::pair{0, 0}));

  auto rail = std::make_shared<SidebarRailView>(Rect{{0, 0}, {46, 200}});
  pane.view = std::make_shared<platform::View>();
  rail->setWorkspaces({{"Main", {}, {}, false}, {"Side", {}, {pane}, true}}, 0);
  rail->layout();
  SidebarBitmap bitmap(46, 200);
  bitmap.draw(*rail);
  // Samples one pixel left of the frame, where a bar shows as 255, and three pixels inside it,
  // where nothing may be painted.
  const auto barLeftOf = [&](const platform::Rect& frame) {
    return std::pair{bitmap.alpha(int(frame.minX()) - 1, int(frame.midY())),
                     bitmap.alpha(int(frame.minX()) + 3, int(frame.midY()))};
  };
  EXPECT_EQ(barLeftOf(*rail->caretFrame(0)), (std::pair{255, 0}));
  ASSERT_EQ(rail->railButtons(1).size(), 1u);
  EXPECT_EQ(barLeftOf(rail->railButtons(1)[0]->frame()), (std::pair{255, 0}));
  // The second workspace's bar stands beside its focused pane, so its caret has none.
  EXPECT_EQ(barLeftOf(*rail->caretFrame(1)), (std::pair{0, 0}));
}

// The alpha inside the top-right corner of a button, where a ring stands.
// (Symbols come from the desktop's icon theme, which needs a display.)
int disc(platform::View& button) {
  SidebarBitmap bitmap(26, 26);
  bitmap.draw(button);
  // The ring's box spans x 14 to 26 and y 0 to 12 on a 26-point button, so this point lies halfway
  // down it, 2 points from its left edge.
  return bitmap.alpha(16, 6);
}

TEST(RailButtonDrawing, AShownRingStandsInTheTopRightCornerOnADisc) {
  RailCaretButton caret;
  caret.setFrame(Rect{{0, 0}, {26, 26}});
  EXPECT_EQ(disc(caret), 0);
  caret.setWorkspace(failing("Main"));
  EXPECT_FALSE(caret.ringView().isHidden());
  EXPECT_EQ(caret.ringView().frame(), (Rect{{14, 0}, {12, 12}}));
  EXPECT_EQ(disc(caret), 255);
  caret.setUnfolded(true);
  EXPECT_TRUE(caret.ringView().isHidden());
  EXPECT_EQ(disc(caret), 0);

  RailPaneButton button;
  button.setFrame(Rect{{0, 0}, {26, 26}});
  SidebarRailView::Pane pane;
  button.set(pane, false);
  EXPECT_TRUE(button.ringView().isHidden());
  EXPECT_EQ(disc(button), 0);
  pane.mark = ActivityUrgency::running;
  pane.progress = TerminalSessionMetadata::Progress{TerminalSessionMetadata::Progress::State::normal, 40};
  button.set(pane, false);
  ASSERT_TRUE(button.ringView().mark());
  // A progress of 40 becomes the fraction 0.4 in the ring's mark.
  EXPECT_EQ(button.ringView().mark()->kind, StatusMark::Kind::progress(0.4, false));
  EXPECT_EQ(disc(button), 255);
}

}  // namespace
}  // namespace orvane::rail_caret_button_test
