// The delegate's Find, read and close commands on a real terminal view:
// they reach its find bar and the engine's search, read the whole screen,
// and close the pane as its menu does; an upload of dropped files holds
// the terminal for itself.
#include "OrvaneApp/terminal/TerminalUploadOverlay.h"
#include "OrvaneApp/terminal/TerminalViewTestSupport.h"
#include "platform/dispatch/DispatchClock.h"

namespace orvane {
namespace {

using platform::MainLoop;
using testing::CallRecorder;
using testing::ViewFixture;

// Calls go through the DelegatePane interface, while the recorder collects the binding strings
// that reach the engine. The test clock keeps the delay before a short search under the test's
// control.
TEST(TerminalViewPane, TheFindCommandsSteerTheTerminalsFindBarAndSearch) {
  platform::TestClock clock;
  ViewFixture f;
  auto panel = std::make_shared<testing::SearchPanel>();
  f.window->contentView()->addSubview(panel);
  panel->addSubview(f.view);
  TerminalView& terminal = *f.view;
  CallRecorder r;

  DelegatePane& pane = terminal;
  pane.showSearch(std::string("ab"), 3);
  ASSERT_NE(panel->bar, nullptr);
  EXPECT_EQ(panel->bar->needle(), "ab");
  EXPECT_EQ(f.window->firstResponder(), &panel->bar->field());
  EXPECT_EQ(terminal.searchBarText(), "ab");
  MainLoop::runUntilIdle();
  EXPECT_TRUE(r.texts("binding").empty()) << "a short needle waits for a pause";
  terminal.performPendingSearch();
  EXPECT_EQ(r.texts("binding"), std::vector<std::string>{"search:ab"});
  // The first call used up the pending search. Neither this second call nor a full second on the
  // clock may send it again, so the count stays at one.
  terminal.performPendingSearch();
  clock.advance(std::chrono::seconds(1));
  MainLoop::runUntilIdle();
  EXPECT_EQ(r.texts("binding").size(), 1u) << "the search ran once";

  r.clear();
  pane.findNext(true);
  pane.findNext(false);
  pane.useSelectionForFind();
  EXPECT_EQ(r.texts("binding"),
            (std::vector<std::string>{"navigate_search:next", "navigate_search:previous", "search_selection"}));
}

TEST(TerminalViewPane, ReadTextIsTheWholeScreenAndCloseAsksTheHost) {
  // Counts the close requests that reach the host. It claims no command for itself, so closing has
  // to arrive through closeTerminal.
  struct Host : TerminalViewHost {
    int closed = 0;
    void closeTerminal(TerminalView&) override { ++closed; }
    std::optional<bool> validateCommand(const TerminalView&, std::string_view) override { return std::nullopt; }
    bool performCommand(TerminalView&, std::string_view) override { return false; }
  };
  auto host = std::make_shared<Host>();
  // Sixty numbered lines make the start and the end of the output easy to recognise, and the sleep
  // keeps the process alive while they are read.
  ViewFixture f("sh -c 'seq 1 60; exec sleep 600'", [&](TerminalView::Options& o) { o.host = host; });
  DelegatePane& pane = *f.view;
  // Starts with a value so that the check for nullopt also proves the completion has already run
  // when readText returns.
  std::optional<std::string> text = std::string("unread");
  pane.readText([&](std::optional<std::string> read) { text = std::move(read); });
  EXPECT_EQ(text, std::nullopt) << "no surface yet";

  f.enter();
  ASSERT_TRUE(testing::tickUntil([&] {
    pane.readText([&](std::optional<std::string> read) { text = std::move(read); });
    // The last number shows that all the output has arrived; before that, a read could stop
    // partway.
    return text && text->find("\n60") != std::string::npos;
  }));
  EXPECT_EQ(text->find("1\n2\n3\n"), 0u) << "scrollback included";

  pane.close();
  EXPECT_EQ(host->closed, 1);
}

TEST(TerminalViewPane, DroppedFilesBeingUploadedHoldTheTerminal) {
  // The panel starts with no overlay and gains one later. The terminal's answer changes with no
  // call made on the terminal itself, which shows that it asks the panel each time.
  struct Panel : testing::PlainPanel {
    std::shared_ptr<TerminalUploadOverlay> overlay;
    TerminalUploadOverlay* uploadOverlay() const override { return overlay.get(); }
  };
  ViewFixture f;
  auto panel = std::make_shared<Panel>();
  f.window->contentView()->addSubview(panel);
  panel->addSubview(f.view);
  TerminalView& terminal = *f.view;
  EXPECT_FALSE(terminal.isUploadingDroppedFiles());
  panel->overlay = std::make_shared<TerminalUploadOverlay>();
  EXPECT_TRUE(terminal.isUploadingDroppedFiles());
}

}  // namespace
}  // namespace orvane
