/*
 * Checks the pane itself over a fake web view: its creation, loading and closing, what it shows,
 * and how it combines zoom, dimming and background. Loads take two steps in these tests: starting
 * one asks for a cache removal, and `web->flushCaches()` completes the removals so that the newest
 * start reaches `web->loads`. A load ends when a test calls `finish`, and waiters are answered by
 * that, by a time-out or by closing. Counters on the fake, such as `zoomWrites`, show that
 * unchanged values are not written again.
 */
#include "OrvaneApp/preview/PreviewView.h"

#include <gtest/gtest.h>

#include "OrvaneApp/canvas/TerminalCanvasView_test.h"
#include "OrvaneApp/preview/PreviewFailureView.h"
#include "OrvaneApp/preview/PreviewOverlayView.h"
#include "OrvaneApp/preview/PreviewView_test.h"
#include "OrvaneApp/terminal/TerminalSearchBar.h"
#include "OrvaneApp/ui/SidebarBitmap_test_util.h"
#include "platform/appkit/Button.h"
#include "platform/appkit/Label.h"
#include "platform/appkit/Window.h"

namespace orvane::preview_view_test {
namespace {

using Kind = PreviewView::LoadState::Kind;

struct PreviewViewTest : PreviewFixture {};

TEST_F(PreviewViewTest, ConfiguresAnEphemeralWebViewWithTheConsoleScript) {
  auto pane = make();
  const auto& c = web->configuration;
  EXPECT_TRUE(c.ephemeral);
  EXPECT_TRUE(c.javaScriptCanOpenWindowsAutomatically);
  EXPECT_TRUE(c.mediaPlaybackRequiresUserAction);
  EXPECT_EQ(c.applicationNameForUserAgent, "Version/18.0 Safari/605.1.15");
  ASSERT_EQ(c.userScripts.size(), 1u);
  EXPECT_EQ(c.userScripts[0].source, PreviewConsoleRelay::script());
  // Child frames run the console script too, so their messages are relayed along with the main
  // frame's.
  EXPECT_TRUE(c.userScripts[0].allFrames);
  EXPECT_EQ(c.messageHandlers, std::vector<std::string>{"orvaneConsole"});
  EXPECT_EQ(web->delegate, pane.get());
  EXPECT_EQ(pane->previewIDString(), "0123456789abcdeffedcba9876543210");
}

// A factory that returns no web view makes make() return null, so callers must check its result.
TEST_F(PreviewViewTest, NoPaneWithoutAWebView) {
  EXPECT_EQ(PreviewView::make("https://example.org/", {}, host, false, services(),
                              [](const platform::WebViewConfiguration&) { return nullptr; }),
            nullptr);
}

TEST_F(PreviewViewTest, OnlyTheNewestStartLoadsAndBothWaitersHearItsEnd) {
  auto pane = make("https://example.org/a", true);
  std::vector<PreviewPageResult> answers;
  pane->start([&](const PreviewPageResult& r) { answers.push_back(r); });
  pane->record("log", "from the first load");
  // The second start arrives before the first one's cache removal is done. It empties the console
  // and replaces the first load, but keeps the first waiter.
  pane->start([&](const PreviewPageResult& r) { answers.push_back(r); });
  EXPECT_TRUE(pane->console().entries().empty());
  web->flushCaches();
  // Both removals complete here, yet one request goes out: the older start finds that it is no
  // longer the newest.
  ASSERT_EQ(web->loads.size(), 1u);
  EXPECT_EQ(web->loads[0], (FakeWebView::Load{"request", "https://example.org/a", ""}));
  pane->finish(PreviewView::LoadState::loaded());
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0], answers[1]);
  EXPECT_EQ(answers[0].state, "loaded");
  // The page has given no title, so the host of the address stands in.
  EXPECT_EQ(answers[0].title, "example.org");
  // The time-out was cancelled with the answer.
  advance(30);
  EXPECT_EQ(answers.size(), 2u);
}

TEST_F(PreviewViewTest, TheTimeOutAnswersLoadingOnceAndTheLoadGoesOn) {
  auto pane = make();
  int answers = 0;
  pane->whenLoaded([&](const PreviewPageResult& r) {
    ++answers;
    EXPECT_EQ(r.state, "loading");
  });
  // The time-out lies between 19.9 and 20.1 seconds. It ends the wait and not the load, and a
  // waiter that heard "loading" is not called again when the load finishes.
  advance(19.9);
  EXPECT_EQ(answers, 0);
  advance(0.2);
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(pane->loadState().kind, Kind::loading);
  pane->finish(PreviewView::LoadState::loaded());
  EXPECT_EQ(answers, 1);
}

TEST_F(PreviewViewTest, ClosingAnswersWaitersOnceAndReleasesThePage) {
  auto pane = make();
  std::vector<PreviewPageResult> answers;
  pane->whenLoaded([&](const PreviewPageResult& r) { answers.push_back(r); });
  pane->showSearch(std::nullopt);
  pane->close();
  // The second close must do nothing: the waiter, the closed event and the script removal are each
  // counted once.
  pane->close();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].state, "failed");
  EXPECT_EQ(answers[0].error, "The preview was closed.");
  EXPECT_EQ(host->count(OrvaneEvent::Kind::paneClosed), 1);
  EXPECT_EQ(pane->searchBar(), nullptr);
  EXPECT_EQ(web->delegate, nullptr);
  EXPECT_EQ(web->scriptRemovals, 1);
  // Closing loads an empty document in place of the page.
  EXPECT_EQ(web->loads.back(), (FakeWebView::Load{"html", "", ""}));
  // Starting a closed pane answers at once with the same failure and loads nothing.
  pane->start([&](const PreviewPageResult& r) { answers.push_back(r); });
  EXPECT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[1].error, "The preview was closed.");
  // The cache removal of the first load comes back to a closed pane.
  web->flushCaches();
  // The one load is the empty document from closing; the pending cache removal did not bring the
  // address back.
  EXPECT_EQ(web->loads.size(), 1u);
  // A late end of the load cannot turn a closed pane into a loaded one.
  pane->finish(PreviewView::LoadState::loaded());
  EXPECT_EQ(pane->loadState(), PreviewView::LoadState::failed("The preview was closed."));
}

TEST_F(PreviewViewTest, ADeferredPaneAnswersAtOnceUntilStarted) {
  auto pane = make("https://example.org/a", true);
  std::optional<std::string> state;
  // Nothing is loading that could end the wait, so a deferred pane answers "loading" at once and
  // stays deferred.
  pane->whenLoaded([&](const PreviewPageResult& r) { state = r.state; });
  EXPECT_EQ(state, "loading");
  EXPECT_TRUE(web->cacheRemovals.empty());
  bool started = false;
  // Unlike whenLoaded(), this starts a deferred pane. Its callback runs when the load has ended,
  // or at once if it already has.
  pane->whenStarted([&] { started = true; });
  EXPECT_FALSE(pane->isDeferred());
  EXPECT_FALSE(started);
  pane->finish(PreviewView::LoadState::loaded());
  EXPECT_TRUE(started);
  bool again = false;
  pane->whenStarted([&] { again = true; });
  EXPECT_TRUE(again);
}

TEST_F(PreviewViewTest, ShowingQueuesOneStartThatNeedsTheCanvasToSeeThePane) {
  auto pane = make("https://example.org/a", true);
  pane->setShown(true);
  pane->setShown(true);
  // The start is queued on the main loop, so whether the pane can be seen is decided there and not
  // inside setShown().
  platform::MainLoop::runUntilIdle();
  // No canvas sees it: it stays deferred.
  EXPECT_TRUE(pane->isDeferred());
  EXPECT_TRUE(web->cacheRemovals.empty());

  canvas_test::CanvasFixture f;
  platform::Window window(platform::makeRect(0, 0, 1000, 600));
  window.setContentView(f.canvas);
  window.orderFront();
  f.canvas->appendPreview(pane, 400, std::nullopt, true);
  pane->setShown(true);
  pane->setShown(true);
  platform::MainLoop::runUntilIdle();
  EXPECT_FALSE(pane->isDeferred());
  // One removal for two calls: a start that is already queued is not queued again.
  EXPECT_EQ(web->cacheRemovals.size(), 1u);
}

TEST_F(PreviewViewTest, ThePageHidesWhenNotShownUnlessFocusedOrCaptured) {
  auto pane = make();
  pane->setShown(false);
  EXPECT_TRUE(pane->page().isHidden());
  EXPECT_TRUE(web->hidden);
  // A capture brings back the page of a pane that is not shown; when the count returns to zero the
  // page hides again.
  pane->setCaptures(1);
  EXPECT_FALSE(pane->page().isHidden());
  pane->setCaptures(0);
  EXPECT_TRUE(pane->page().isHidden());
  pane->setShown(true);
  EXPECT_FALSE(web->hidden);
}

TEST_F(PreviewViewTest, FilePreviewsReadTheirFolderOrTheirRoot) {
  struct Case {
    std::string file;
    std::optional<std::string> root;
    std::string granted;
  } cases[] = {
      {"file:///a/b/c.html", "file:///a", "file:///a"},
      {"file:///a/b/c.html", "file:///a/", "file:///a/"},
      {"file:///a/b/c.html", "file:///ab", "file:///a/b/"},
      {"file:///a/b/c.html", std::nullopt, "file:///a/b/"},
      {"file:///a/b/c.html", "https://example.org/a", "file:///a/b/"},
      {"file:///a/b/../b/c.html", "file:///a/b/", "file:///a/b/"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PreviewView::readAccess(c.file, c.root), c.granted) << c.file << " " << c.root.value_or("none");
  }

  auto pane = make("file:///a/b/c.html");
  web->flushCaches();
  EXPECT_EQ(web->loads[0], (FakeWebView::Load{"file", "file:///a/b/c.html", "file:///a/b/"}));
  // A root that is just the file's own folder is not saved, since it can be derived from the
  // address.
  EXPECT_EQ(pane->savedReadRoot(), std::nullopt);
  // A root that is no file address is ignored, and the folder stays in force.
  pane->restoreReadRoot("https://example.org/");
  EXPECT_EQ(pane->readRoot(), "file:///a/b/");
  pane->restoreReadRoot("file:///a");
  EXPECT_EQ(pane->savedReadRoot(), "file:///a");
  // The restored root takes effect with the next load, so the page is loaded again to see it
  // passed on.
  pane->reload();
  web->flushCaches();
  EXPECT_EQ(web->loads[1].readAccess, "file:///a");
  // A new address resets the root.
  pane->load("file:///x/y.html");
  EXPECT_EQ(pane->readRoot(), "file:///x/");
}

TEST_F(PreviewViewTest, TitleFallsBackToTheLoadedTitleThenTheAddress) {
  auto pane = make("https://example.org/a");
  EXPECT_EQ(pane->title(), "example.org");
  // A title of blanks counts as none, so the host is used.
  web->titleText = "   ";
  EXPECT_EQ(pane->title(), "example.org");
  // Control characters are dropped and the ends trimmed. The title below is cut from 300 letters
  // to 256.
  web->titleText = "  Page\x07 One \n";
  EXPECT_EQ(pane->title(), "Page One");
  web->titleText = std::string(300, 'x') + "\x01";
  EXPECT_EQ(pane->title(), std::string(256, 'x'));
  auto file = make("file:///a/b/c%20d.html");
  // A file goes by the last part of its path, with %20 decoded to a space. An address with neither
  // host nor file name is shown whole.
  EXPECT_EQ(file->title(), "c d.html");
  auto bare = make("about:blank");
  EXPECT_EQ(bare->title(), "about:blank");
}

TEST_F(PreviewViewTest, TheAddressFollowsThePageOnlyWhereThePolicyAllows) {
  auto pane = make("https://example.org/a");
  allowedURLs = {"https://example.org/b"};
  web->address = "https://example.org/b";
  web->delegate->webViewURLDidChange();
  EXPECT_EQ(pane->url(), "https://example.org/b");
  // An address the policy does not allow, or none at all, leaves the last accepted one in place.
  web->address = "data:text/html,hi";
  web->delegate->webViewURLDidChange();
  web->address.reset();
  web->delegate->webViewURLDidChange();
  EXPECT_EQ(pane->result().url, "https://example.org/b");
}

// The panel is drawn in its window's appearance: light as before, or dark.
// Its text is the desktop's labels, which screen readers read: the reason
// can be selected, and runs to six lines at most.
TEST(PreviewFailureViewDrawing, ThePanelTakesItsWindowsAppearance) {
  auto failure = PreviewFailureView::make("https://example.org/a", "No route.", [] {});
  failure->setFrame(platform::makeRect(0, 0, 300, 200));
  failure->layout();
  platform::Window window(platform::makeRect(0, 0, 300, 200));
  // The panel is inside the window before it is drawn, because its colours follow the window's
  // appearance.
  window.contentView()->addSubview(failure);
  for (const bool dark : {false, true}) {
    window.setDarkAppearance(dark);
    sidebar_bitmap_test::SidebarBitmap bitmap(300, 200);
    bitmap.draw(*failure);
    const double background = bitmap.grey(2, 2);
    if (dark) {
      EXPECT_LT(background, 40);
    } else {
      // The light background is a grey of 0.925, about 236 of 255.
      EXPECT_NEAR(background, 0.925 * 255, 1);
    }
  }
  EXPECT_TRUE(failure->detailLabel().isSelectable());
  EXPECT_TRUE(failure->detailLabel().wraps());
  const platform::Rect title = failure->titleFrame(), detail = failure->detailFrame(), button = failure->buttonFrame();
  EXPECT_GT(title.size.height, 0);
  // Title, reason and button are stacked downwards with gaps of 10 points. The reason's width
  // stops at 268, which leaves 16 points on either side of the 300.
  EXPECT_NEAR(detail.origin.y, title.origin.y + title.size.height + 10, 0.5);
  EXPECT_NEAR(button.origin.y, detail.origin.y + detail.size.height + 10, 0.5);
  EXPECT_NEAR(button.midX(), 150, 0.5);
  EXPECT_LE(detail.size.width, 268);
}

TEST_F(PreviewViewTest, AFailedLoadShowsThePanelWhoseButtonLoadsAgain) {
  auto pane = make();
  const int64_t icons = pane->iconRead();
  // What the bitmap shows does not matter; the test needs an icon that the failure then takes
  // away.
  pane->setIconImage(TerminalBitmap::render({4, 4}, 1, [](cairo_t*, TerminalImageSize) {}));
  ASSERT_NE(pane->iconImage(), nullptr);
  pane->finish(PreviewView::LoadState::failed("No route."));
  EXPECT_EQ(pane->iconImage(), nullptr);
  ASSERT_NE(pane->failureView(), nullptr);
  EXPECT_EQ(pane->failureView()->detail(), "No route.\nhttps://example.org/a");
  EXPECT_EQ(pane->failureView()->title(), "This page did not load");
  EXPECT_TRUE(pane->page().isHidden());
  EXPECT_EQ(pane->iconRead(), icons + 1);
  const auto r = pane->result();
  EXPECT_EQ(r.state, "failed");
  EXPECT_EQ(r.error, "No route.");
  // Just below the dimming overlay.
  const auto& subviews = pane->subviews();
  // Later subviews are drawn over earlier ones, so the panel must come directly before the overlay
  // to be dimmed with the pane.
  const auto overlay = std::find_if(subviews.begin(), subviews.end(),
                                    [&](const auto& v) { return v.get() == &pane->dimmingOverlay(); });
  // Guards the step back below, which would leave the list if the overlay were first.
  ASSERT_NE(overlay, subviews.begin());
  EXPECT_EQ((overlay - 1)->get(), pane->failureView());
  const int64_t generation = pane->generation();
  EXPECT_EQ(pane->failureView()->buttonTitle(), "Reload");
  // The click is handled before the button goes with its panel.
  pane->failureView()->button().performClick();
  // The panel outlives the click because the reload waits for the next turn of the main loop.
  // Removing it at once would destroy the button while it is still handling the click.
  EXPECT_NE(pane->failureView(), nullptr);
  platform::MainLoop::runUntilIdle();
  EXPECT_EQ(pane->generation(), generation + 1);
  EXPECT_EQ(pane->failureView(), nullptr);
  EXPECT_FALSE(pane->page().isHidden());
}

TEST_F(PreviewViewTest, DimmingFollowsFocusPinningAndTheSetting) {
  canvas_test::CanvasFixture f;
  auto pane = make();
  auto other = make();
  f.canvas->appendPreview(pane, 400, std::nullopt, true);
  f.canvas->appendPreview(other, 400, std::nullopt, true);
  // Focus on the other pane makes this one inactive, the state in which dimming applies.
  f.canvas->setFocusedPane(other.get());
  // The setting is a percentage: 140 is cut to full opacity and 30 gives 0.3.
  pane->setInactiveDimming(140);
  EXPECT_TRUE(pane->isDimmed());
  EXPECT_EQ(pane->dimmingOverlay().alphaValue(), 1);
  pane->setInactiveDimming(30);
  EXPECT_DOUBLE_EQ(pane->dimmingOverlay().alphaValue(), 0.3);
  // A pinned pane is not dimmed, even though the focus is still elsewhere.
  pane->setPinned(true);
  EXPECT_FALSE(pane->isDimmed());
  pane->setPinned(false);
  f.canvas->setFocusedPane(pane.get());
  pane->updateAppearance();
  EXPECT_TRUE(pane->isColumnFocused());
  EXPECT_FALSE(pane->isDimmed());
  // Zero turns dimming off, also for the pane that has just lost the focus.
  pane->setInactiveDimming(0);
  other->setInactiveDimming(0);
  EXPECT_FALSE(other->isDimmed());
}

TEST_F(PreviewViewTest, TheBackgroundSwitchesBetweenThePageAndTheChrome) {
  auto pane = make();
  int changes = 0;
  // The same callback reports background changes. Setting the current background again must not
  // call it, hence one change for two calls.
  pane->onZoomChange = [&] { ++changes; };
  pane->setBackground(PreviewBackground::orvane);
  pane->setBackground(PreviewBackground::orvane);
  EXPECT_EQ(changes, 1);
  // The web view stops drawing its own background, so the pane's black layer shows through
  // wherever the page paints nothing.
  EXPECT_FALSE(web->draws);
  EXPECT_EQ(pane->layerBackground(), (CanvasColor{0, 0, 0, 1}));
  EXPECT_EQ(pane->savedBackground(), "orvane");
  // No saved value means the page's own background, and the layer colour is removed with it.
  pane->setSavedBackground(std::nullopt);
  EXPECT_TRUE(web->draws);
  EXPECT_EQ(pane->layerBackground(), std::nullopt);
  const int writes = web->drawWrites;
  pane->updateAppearance();
  // Refreshing the appearance with the same background must not write to the web view again.
  EXPECT_EQ(web->drawWrites, writes);
}

TEST_F(PreviewViewTest, TheFindBarSitsTopRightAndShrinksWithThePane) {
  auto pane = make();
  pane->showSearch(std::nullopt);
  // The bar ends 44 points from the pane's right edge, keeps 8 on the left and is at most 340
  // wide. At 800 it starts at 800 - 44 - 340 = 416; at 300 it has 300 - 52 = 248 left; at 40 the
  // difference is negative and the width stays 0.
  struct Case {
    double width;
    platform::Rect bar;
  } cases[] = {
      {800, platform::makeRect(416, 6, 340, 34)},
      {300, platform::makeRect(8, 6, 248, 34)},
      {40, platform::makeRect(8, 6, 0, 34)},
  };
  for (const auto& c : cases) {
    pane->setFrame(platform::makeRect(0, 0, c.width, 500));
    pane->layout();
    // The bar lies over the page, which keeps the pane's full size.
    EXPECT_EQ(pane->searchBar()->frame(), c.bar) << c.width;
    EXPECT_EQ(pane->page().frame(), platform::makeRect(0, 0, c.width, 500));
  }
}

TEST_F(PreviewViewTest, ZoomCombinesTheFontScaleWithTheUsersZoom) {
  auto pane = make();
  int changes = 0;
  pane->onZoomChange = [&] { ++changes; };
  // One step is 0.1. Coming back down may leave a rounding error, so the next check allows a tiny
  // difference.
  pane->increaseFont();
  EXPECT_DOUBLE_EQ(pane->zoomFactor(), 1.1);
  pane->decreaseFont();
  EXPECT_NEAR(pane->zoomFactor(), 1, 1e-12);
  // The zoom is held to 3. At that limit another increase changes nothing and so does not report a
  // change.
  pane->setZoomFactor(5);
  EXPECT_EQ(pane->zoomFactor(), 3);
  changes = 0;
  pane->increaseFont();
  EXPECT_EQ(pane->zoomFactor(), 3);
  EXPECT_EQ(changes, 0);
  // A factor this close to 1 is rounded to it.
  pane->setZoomFactor(1.0004);
  EXPECT_EQ(pane->zoomFactor(), 1);
  pane->setFontScale(0.8125);
  EXPECT_DOUBLE_EQ(web->zoom, 0.8125);
  // The web view gets the product of the two: 0.8125 * 2 = 1.625.
  pane->zoom(2);
  EXPECT_DOUBLE_EQ(web->zoom, 1.625);
  // A PDF keeps its own zoom once it is committed.
  EXPECT_TRUE(
      web->delegate->webViewDecideResponse({"https://example.org/a.pdf", "application/pdf", true, true}));
  // The response alone changes nothing, as the old page is still showing. From the commit on, the
  // font scale is left out and the web view gets the user's 2.
  EXPECT_TRUE(pane->followsFont());
  web->delegate->webViewDidCommit();
  EXPECT_FALSE(pane->followsFont());
  EXPECT_DOUBLE_EQ(web->zoom, 2);
  const int writes = web->zoomWrites;
  // Applying the same zoom again writes nothing to the web view.
  pane->applyZoom();
  EXPECT_EQ(web->zoomWrites, writes);
  pane->resetFont();
  EXPECT_EQ(web->zoom, 1);
}

}  // namespace
}  // namespace orvane::preview_view_test
