/*
 * Drives the controller with a fake loader that records requests, so a test decides when a load
 * answers and with what. The tests present the window, complete a pending load by hand and then
 * read the root view's state. They cover a missing feed, failure and retry, late answers, and
 * closing. Loads must outlive the calls to its loader, so it is declared before the controller.
 */
#include "OrvaneApp/welcome/ChangelogController.h"

#include <gtest/gtest.h>

#include "platform/appkit/Button.h"

namespace orvane::changelog_test {
namespace {

using Result = FeedChangelogView::Result;
using State = FeedChangelogView::State;

// Loads that the test completes by hand, newest last.
struct Loads {
  struct Pending {
    std::string url;
    std::function<void(Result)> done;
    // Shared with the token, so a test can still read it once the view has destroyed the token.
    std::shared_ptr<bool> cancelled = std::make_shared<bool>(false);
  };
  std::vector<Pending> pending;
  struct Token : FeedChangelogView::LoadToken {
    std::shared_ptr<bool> cancelled;
    // Mirrors the contract of the real loader: destroying the token is what cancels.
    ~Token() override { *cancelled = true; }
  };
  FeedChangelogView::Loader loader() {
    // Captures this, so moving or destroying the Loads object would leave the loader dangling.
    return [this](const std::string& url, std::function<void(Result)> done) {
      pending.push_back({url, std::move(done)});
      auto token = std::make_unique<Token>();
      // Both sides must point at the same flag; a token without one would dereference null in its
      // destructor.
      token->cancelled = pending.back().cancelled;
      return token;
    };
  }
};

// Makes two rows: the release heading and one bullet.
const std::string kNotes = "## 2.0\n- faster";

TEST(ChangelogControllerTest, WithoutAFeed) {
  Loads loads;
  auto controller = ChangelogController::make(std::nullopt, {}, loads.loader());
  EXPECT_EQ(controller->window().title(), "Changelog");
  EXPECT_EQ(controller->window().contentRect().size, (platform::Size{580, 540}));
  controller->present();
  EXPECT_EQ(controller->root().state(), State::failed);
  EXPECT_EQ(*controller->root().error(), FeedChangelogView::noFeedMessage);
  EXPECT_FALSE(controller->root().showsRetry());
  // Without a URL the view fails by itself, and the loader is never asked.
  EXPECT_TRUE(loads.pending.empty());
}

TEST(ChangelogControllerTest, LoadFailRetryAndLoad) {
  Loads loads;
  auto controller = ChangelogController::make("https://updates.orvane.dev/appcast.xml", {}, loads.loader());
  controller->present();
  EXPECT_EQ(controller->root().state(), State::loading);
  ASSERT_EQ(loads.pending.size(), 1u);
  loads.pending[0].done(
      std::unexpected(FeedChangelog::LoadError{FeedChangelog::LoadError::Kind::unavailable}));
  EXPECT_EQ(controller->root().state(), State::failed);
  EXPECT_EQ(*controller->root().error(), "The update feed is unavailable. Please try again.");
  EXPECT_TRUE(controller->root().showsRetry());

  // Searches the status page afresh at every call, since its content changes with the state. Only
  // an exact title or text matches.
  const auto shows = [&](const std::string& title) {
    bool found = false;
    // A std::function held by name, because the lambda has to call itself to descend into
    // subviews.
    std::function<void(const platform::View&)> walk = [&](const platform::View& view) {
      for (const auto& child : view.subviews()) {
        const auto* button = dynamic_cast<const platform::Button*>(child.get());
        const auto* label = dynamic_cast<const platform::Label*>(child.get());
        found = found || (button && button->title() == title) || (label && label->text() == title);
        walk(*child);
      }
    };
    walk(*controller->root().statusPage());
    return found;
  };
  EXPECT_TRUE(shows("The update feed is unavailable. Please try again."));
  EXPECT_TRUE(shows("Retry"));
  EXPECT_FALSE(shows("Loading release notes\u2026"));

  controller->root().retry();
  EXPECT_EQ(controller->root().state(), State::loading);
  // One retry has happened, so the count stands at 1 while pending holds two loads.
  EXPECT_EQ(controller->root().attempt(), 1);
  EXPECT_TRUE(shows("Loading release notes\u2026"));
  EXPECT_FALSE(shows("Retry"));
  // ASSERT rather than EXPECT: indexing pending[1] below would be out of range if the retry had
  // not asked the loader.
  ASSERT_EQ(loads.pending.size(), 2u);
  loads.pending[1].done(kNotes);
  EXPECT_EQ(controller->root().state(), State::loaded);
  ASSERT_TRUE(controller->root().changelog());
  EXPECT_EQ(controller->root().changelog()->rows().size(), 2u);

  // Presenting again keeps the state and loads nothing.
  controller->present();
  EXPECT_EQ(loads.pending.size(), 2u);
  EXPECT_EQ(controller->root().state(), State::loaded);
}

TEST(ChangelogControllerTest, OnlyTheNewestLoadApplies) {
  Loads loads;
  auto controller = ChangelogController::make("https://updates.orvane.dev/appcast.xml", {}, loads.loader());
  controller->present();
  // Completes the first load normally, so that the retry starts from a failed state.
  loads.pending[0].done(
      std::unexpected(FeedChangelog::LoadError{FeedChangelog::LoadError::Kind::missingNotes}));
  controller->root().retry();
  EXPECT_EQ(controller->root().state(), State::loading);
  // A failure arrives for the first attempt after the second began: dropped.
  loads.pending[0].done(
      std::unexpected(FeedChangelog::LoadError{FeedChangelog::LoadError::Kind::unavailable}));
  EXPECT_EQ(controller->root().state(), State::loading);
  // The dropped answer must not have used up the second load, which still applies.
  loads.pending[1].done(kNotes);
  EXPECT_EQ(controller->root().state(), State::loaded);
}

TEST(ChangelogControllerTest, ClosingCancelsAndTellsTheOwnerOnce) {
  Loads loads;
  int closed = 0;
  auto controller = ChangelogController::make(
      "https://updates.orvane.dev/appcast.xml", [&] { ++closed; }, loads.loader());
  controller->present();
  EXPECT_TRUE(controller->window().isVisible());
  // Goes through the whole chain: onReturn, performClose, willClose, then the owner's callback.
  controller->window().performKeyEquivalent(platform::KeyEvent{36});  // Return: Done
  EXPECT_FALSE(controller->window().isVisible());
  EXPECT_EQ(closed, 1);
  // Keeps the flag by shared pointer, to be read after the controller, its view and the token are
  // gone.
  auto cancelled = loads.pending[0].cancelled;
  controller.reset();
  EXPECT_TRUE(*cancelled) << "the view going cancels its load";
}

}  // namespace
}  // namespace orvane::changelog_test
