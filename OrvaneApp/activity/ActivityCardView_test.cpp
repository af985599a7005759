/*
 * Runs the card in a window over a view that counts what the card lets through, covering its
 * folded and expanded geometry and the routing of presses.
 */
#include "OrvaneApp/activity/ActivityCardView.h"

#include <gtest/gtest.h>

#include "platform/appkit/Window.h"

namespace orvane {
namespace {

using platform::Rect;

// Counts the clicks that pass the card on to the window.
class Backdrop : public platform::View {
 public:
  using View::View;
  void mouseDown(const platform::MouseEvent&) override { ++passed; }
  int passed = 0;
};

struct ActivityCardFixture : ::testing::Test {
  platform::Window window{Rect{{0, 0}, {280, 300}}};
  std::shared_ptr<Backdrop> backdrop = std::make_shared<Backdrop>(Rect{{0, 0}, {280, 300}});
  std::shared_ptr<ActivityCardView> card = std::make_shared<ActivityCardView>(Rect{{0, 0}, {280, 44}});
  std::shared_ptr<platform::View> body = std::make_shared<platform::View>();
  ActivityCardFixture() {
    window.setContentView(backdrop);
    backdrop->addSubview(card);
    card->setBody(body);
  }
  // Calls the card's mouseDown directly, without the window choosing a target, so even a press
  // over a button goes through the card's own header test.
  void press(platform::Point inCard) {
    platform::MouseEvent event;
    event.locationInWindow = card->convertPointTo(inCard, nullptr);
    card->mouseDown(event);
  }
};

TEST_F(ActivityCardFixture, CollapsedAndExpandedGeometry) {
  window.displayIfNeeded();
  EXPECT_EQ(card->preferredHeight(), 44);
  // With insets of 10 and a top of 6, the card is 280 - 20 = 260 wide and 44 - 6 = 38 high.
  EXPECT_EQ(card->cardFrame(), (Rect{{10, 6}, {260, 38}}));
  EXPECT_TRUE(body->isHidden());
  EXPECT_TRUE(card->moreButton()->isHidden());

  card->setExpanded(true);
  card->setBodyHeight(120);
  card->moreButton()->setHidden(false);
  card->setFrameSize({280, 200});
  window.displayIfNeeded();
  EXPECT_EQ(card->preferredHeight(), 120 + 46 + 22 + 6 + 2);
  EXPECT_EQ(card->cardFrame(), (Rect{{10, 6}, {260, 192}}));
  EXPECT_FALSE(body->isHidden());
  EXPECT_EQ(body->frame(), (Rect{{0, 46}, {280, 120}}));
  // Right under the body at 46 + 120 = 166, and 280 - 54 - 10 = 216 wide.
  EXPECT_EQ(card->moreButton()->frame(), (Rect{{54, 166}, {216, 22}}));
  card->moreButton()->setHidden(true);
  EXPECT_EQ(card->preferredHeight(), 120 + 46 + 6 + 2);
}

TEST_F(ActivityCardFixture, HeaderClicksToggleButtonsKeepTheirOwn) {
  window.displayIfNeeded();
  int toggles = 0;
  card->onToggle = [&] { ++toggles; };
  auto button = std::make_shared<CardButton>(Rect{{240, 10}, {20, 20}});
  card->header()->addSubview(button);
  press({100, 20});
  EXPECT_EQ(toggles, 1);
  // x 250 lies within the button's 240 to 260, so the count stays at 1.
  press({250, 20});
  EXPECT_EQ(toggles, 1);

  card->setExpanded(true);
  card->setBodyHeight(100);
  card->setFrameSize({280, 200});
  window.displayIfNeeded();
  // Below the header but inside the card's outline, so the press is swallowed.
  press({100, 120});
  EXPECT_EQ(backdrop->passed, 0);
  // Left of the card's inset of 10, so the press moves on to the backdrop.
  press({2, 120});
  EXPECT_EQ(backdrop->passed, 1);
}

}  // namespace
}  // namespace orvane
