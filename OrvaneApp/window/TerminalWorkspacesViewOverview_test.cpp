#include <gtest/gtest.h>

#include "OrvaneApp/canvas/TerminalCanvasView_test.h"
#include "OrvaneApp/preview/PreviewView_test.h"
#include "OrvaneApp/window/TerminalWindow_test_util.h"
#include "OrvaneApp/window/TerminalWorkspacesView.h"
#include "platform/iosurface/frame.h"

namespace orvane {
namespace {

// A loaded preview in a window whose overview asks for its picture.
struct OverviewPreviewTest : preview_view_test::PreviewFixture {
  std::shared_ptr<PreviewView> pane = make();
  std::shared_ptr<TerminalWorkspacesView> view = window_test::makeWorkspacesView(platform::makeRect(0, 0, 800, 600));
  platform::Window window{platform::makeRect(0, 0, 800, 600)};
  OverviewPane tile{pane, OverviewPaneKind::preview, "p"};

  OverviewPreviewTest() {
    window.setContentView(view);
    view->addSubview(pane);
    web->viewSize = {1000, 600};
  }
};

TEST_F(OverviewPreviewTest, APreviewShowsItsThumbnailUntilItTakesAnother) {
  EXPECT_FALSE(view->picture(tile)) << "no thumbnail yet";
  pane->finish(PreviewView::LoadState::loaded());
  advance(0.5);
  ASSERT_TRUE(pane->thumbnail());
  const std::optional<OverviewPicture> first = view->picture(tile);
  ASSERT_TRUE(first);
  ASSERT_NE(first->frame, nullptr);
  EXPECT_EQ(iosurface::frame_width(first->frame), uint32_t(pane->thumbnail()->pixelWidth()));
  EXPECT_EQ(iosurface::frame_height(first->frame), uint32_t(pane->thumbnail()->pixelHeight()));
  EXPECT_EQ(view->picture(tile)->object, first->object) << "the same thumbnail is the same picture";

  // The overview's refresh asks the preview for a new one.
  const size_t taken = web->visibleSnapshots.size();
  view->refreshPreviewThumbnail(*pane);
  EXPECT_EQ(web->visibleSnapshots.size(), taken + 1);
  const std::optional<OverviewPicture> second = view->picture(tile);
  ASSERT_TRUE(second);
  EXPECT_NE(second->object, first->object);
  EXPECT_NE(second->seed, first->seed);
}

// A tile is titled as its pane titles itself: a terminal by the title it
// was given, a view that is no pane not at all.
TEST(TerminalWorkspacesViewOverview, TilesTakeTheTitlesTheirPanesGive) {
  const auto view = window_test::makeWorkspacesView(platform::makeRect(0, 0, 800, 600));
  canvas_test::FakeTerminal terminal("shell");
  EXPECT_EQ(view->paneTitle(terminal), "shell");
  terminal.setCustomTitle("vim notes");
  EXPECT_EQ(view->paneTitle(terminal), "vim notes");
  EXPECT_EQ(view->paneTitle(platform::View()), "");
}

}  // namespace
}  // namespace orvane
