// The delegate's Find, read and close commands on a real terminal view:
// they reach its find bar and the engine's search, read the whole screen,
// and close the pane as its menu does; an upload of dropped files holds
// the terminal for itself.
#include "OrvaneApp/app/DelegateTerminalView.h"

#include "OrvaneApp/terminal/TerminalUploadOverlay.h"
#include "OrvaneApp/terminal/TerminalViewTestSupport.h"
#include "platform/dispatch/DispatchClock.h"

namespace orvane {
namespace {

using platform::MainLoop;
using testing::CallRecorder;
using testing::ViewFixture;

// Reduces the recorder's log to the text of its binding calls, in the order they were made, so a
// test can compare both content and order.
std::vector<std::string> bindings(const CallRecorder& r) {
  std::vector<std::string> sent;
  for (const auto& call : r.named("binding")) sent.push_back(call.text);
  return sent;
}

// Follows one needle from the bar to the engine: typing alone sends nothing, the explicit request
// sends it once, and neither a second request nor the passing of time sends it again.
TEST(DelegateTerminalView, TheFindCommandsSteerTheTerminalsFindBarAndSearch) {
  platform::TestClock clock;
  ViewFixture f;
  auto panel = std::make_shared<testing::SearchPanel>();
  f.window->contentView()->addSubview(panel);
  panel->addSubview(f.view);
  DelegateTerminal& face = f.view->delegateTerminal();
  CallRecorder r;

  // Calls through DelegatePane so that 3 is taken as the skip count; on the terminal's own face it
  // could convert to the focus flag of the other showSearch().
  DelegatePane& pane = face;
  pane.showSearch(std::string("ab"), 3);
  ASSERT_NE(panel->bar, nullptr);
  EXPECT_EQ(panel->bar->needle(), "ab");
  EXPECT_EQ(f.window->firstResponder(), &panel->bar->field());
  EXPECT_EQ(face.searchBarText(), "ab");
  MainLoop::runUntilIdle();
  EXPECT_TRUE(bindings(r).empty()) << "a short needle waits for a pause";
  face.performPendingSearch();
  EXPECT_EQ(bindings(r), std::vector<std::string>{"search:ab"});
  face.performPendingSearch();
  // Moves the test clock past the pause, so a search timer left running would fire and show up as
  // a second binding.
  clock.advance(std::chrono::seconds(1));
  MainLoop::runUntilIdle();
  EXPECT_EQ(bindings(r).size(), 1u) << "the search ran once";

  r.clear();
  pane.findNext(true);
  pane.findNext(false);
  pane.useSelectionForFind();
  EXPECT_EQ(bindings(r),
            (std::vector<std::string>{"navigate_search:next", "navigate_search:previous", "search_selection"}));
}

TEST(DelegateTerminalView, ReadTextIsTheWholeScreenAndCloseAsksTheHost) {
  // Counts close requests and declines everything else, so the count can only come from the pane's
  // close().
  struct Host : TerminalViewHost {
    int closed = 0;
    bool performShortcut(const platform::KeyEvent&) override { return false; }
    void closeTerminal(TerminalView&) override { ++closed; }
    std::optional<bool> validateCommand(const TerminalView&, std::string_view) override { return std::nullopt; }
    bool performCommand(TerminalView&, std::string_view) override { return false; }
  };
  auto host = std::make_shared<Host>();
  // Sixty lines are printed to push the first ones into scrollback, and the sleep keeps the
  // process alive so the terminal is still there to be read and closed.
  ViewFixture f("sh -c 'seq 1 60; exec sleep 600'", [&](TerminalView::Options& o) { o.host = host; });
  DelegatePane& pane = f.view->delegateTerminal();
  // Starts with a value, so finding none afterwards proves that the completion really ran.
  std::optional<std::string> text = std::string("unread");
  pane.readText([&](std::optional<std::string> read) { text = std::move(read); });
  EXPECT_EQ(text, std::nullopt) << "no surface yet";

  f.enter();
  // Output arrives over time, so the screen is read again on each tick until the last number
  // appears at the start of a line.
  ASSERT_TRUE(testing::tickUntil([&] {
    pane.readText([&](std::optional<std::string> read) { text = std::move(read); });
    return text && text->find("\n60") != std::string::npos;
  }));
  // Position 0 means the text begins with the very first lines printed.
  EXPECT_EQ(text->find("1\n2\n3\n"), 0u) << "scrollback included";

  pane.close();
  EXPECT_EQ(host->closed, 1);
}

TEST(DelegateTerminalView, DroppedFilesBeingUploadedHoldTheTerminal) {
  // Lets the test decide what the panel reports: `overlay` is null at first, so there is no upload
  // until one is set.
  struct Panel : testing::PlainPanel {
    std::shared_ptr<TerminalUploadOverlay> overlay;
    TerminalUploadOverlay* uploadOverlay() const override { return overlay.get(); }
  };
  ViewFixture f;
  auto panel = std::make_shared<Panel>();
  f.window->contentView()->addSubview(panel);
  panel->addSubview(f.view);
  DelegateTerminal& face = f.view->delegateTerminal();
  EXPECT_FALSE(face.uploadingDroppedFiles());
  // Setting the overlay is the only change between the two checks, so the face must be reading the
  // panel's current state.
  panel->overlay = std::make_shared<TerminalUploadOverlay>();
  EXPECT_TRUE(face.uploadingDroppedFiles());
}

}  // namespace
}  // namespace orvane
