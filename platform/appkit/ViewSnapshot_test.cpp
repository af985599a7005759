/*
 * Builds small view trees in a 200 by 100 window and compares the steps viewSnapshotSteps gives
 * with ones worked out by hand: their order and nesting, the flipped rectangles, the views left
 * out, and what scrolling, moving or masking a view changes.
 */
#include "platform/appkit/ViewSnapshot.h"

#include <gtest/gtest.h>

#include "platform/appkit/Window.h"
#include "platform/iosurface/frame.h"

namespace orvane::platform {
namespace {

using Kind = SnapshotStep::Kind;

// Its y grows down, so a subview's frame y is the distance from its top edge.
class FlippedView : public View {
 public:
  using View::View;
  bool isFlipped() const override { return true; }
};

class FrameView : public View {
 public:
  FrameView(Rect frame, iosurface::Frame* shown) : View(frame), shown_(shown) {}
  iosurface::Frame* displayedFrame() const override { return shown_; }

 private:
  // Held without a reference: the test releases the frame only after its last snapshot.
  iosurface::Frame* shown_;
};

TEST(ViewSnapshot, StepsNestClipsAndOpacityInTopLeftCoordinates) {
  Window window(makeRect(0, 0, 200, 100));
  View* content = window.contentView();
  auto sidebar = std::make_shared<FlippedView>(makeRect(0, 0, 50, 100));
  auto row = std::make_shared<View>(makeRect(0, 10, 50, 20));  // 10 from the sidebar's top
  row->setClipCornerRadius(8);
  iosurface::Frame* shown = iosurface::frame_create(4, 4);
  auto terminal = std::make_shared<FrameView>(makeRect(50, 0, 150, 80), shown);  // bottom-anchored
  auto hidden = std::make_shared<View>(makeRect(0, 0, 10, 10));
  // With no width and its clip on, this view gives no step at all, like the hidden one.
  auto empty = std::make_shared<View>(makeRect(60, 60, 0, 10));
  hidden->setHidden(true);
  sidebar->setAlphaValue(0.5);
  // Without a clip, and opaque, the terminal gives a lone frame step with no push or pop around
  // it.
  terminal->setClipsToBounds(false);
  content->addSubview(sidebar);
  sidebar->addSubview(row);
  content->addSubview(terminal);
  content->addSubview(hidden);
  content->addSubview(empty);

  // The sidebar pushes opacity and then its clip, hence its two pops after the row's. The terminal
  // is 80 high at the bottom, so its y is 100 - 80 = 20.
  const std::vector<SnapshotStep> expected = {
      {Kind::pushClip, makeRect(0, 0, 200, 100), 1, content},
      {Kind::drawing, makeRect(0, 0, 200, 100), 1, content},
      {Kind::pushOpacity, {}, 0.5, sidebar.get()},
      {Kind::pushClip, makeRect(0, 0, 50, 100), 1, sidebar.get()},
      {Kind::drawing, makeRect(0, 0, 50, 100), 1, sidebar.get()},
      {Kind::pushClip, makeRect(0, 10, 50, 20), 1, row.get(), 8},
      {Kind::drawing, makeRect(0, 10, 50, 20), 1, row.get()},
      {Kind::pop, {}, 1, row.get()},
      {Kind::pop, {}, 1, sidebar.get()},
      {Kind::pop, {}, 1, sidebar.get()},
      {Kind::frame, makeRect(50, 20, 150, 80), 1, terminal.get()},
      {Kind::pop, {}, 1, content},
  };
  EXPECT_EQ(viewSnapshotSteps(*content, 100), expected);
  // Scrolling the sidebar's bounds moves what it contains, not its clip.
  sidebar->setBoundsOrigin({0, 5});
  const auto scrolled = viewSnapshotSteps(*content, 100);
  // Step 3 is the sidebar's clip and step 5 the row's, whose y goes from 10 to 10 - 5 = 5.
  EXPECT_EQ(scrolled[3].rect, makeRect(0, 0, 50, 100));
  EXPECT_EQ(scrolled[5].rect, makeRect(0, 5, 50, 20));
  iosurface::frame_release(shown);
}

// A mask clips the view and its subviews inside its own clip, and goes
// with them when they move.
TEST(ViewSnapshot, AMaskClipsInsideTheViewsOwnClip) {
  Window window(makeRect(0, 0, 200, 100));
  View* content = window.contentView();
  auto sidebar = std::make_shared<FlippedView>(makeRect(0, 0, 50, 100));
  auto row = std::make_shared<View>(makeRect(0, 10, 50, 20));
  auto label = std::make_shared<View>(makeRect(0, 0, 50, 20));
  content->addSubview(sidebar);
  sidebar->addSubview(row);
  row->addSubview(label);
  row->setMaskRect(makeRect(0, 0, 50, 5));  // the row's bottom 5 points

  std::vector<SnapshotStep> steps = viewSnapshotSteps(*content, 100);
  // Four views with a clip, a drawing and a pop each make 12 steps; the mask adds a push and a
  // pop.
  ASSERT_EQ(steps.size(), 14u);
  EXPECT_EQ(steps[4], (SnapshotStep{Kind::pushClip, makeRect(0, 10, 50, 20), 1, row.get()}));
  // The row spans 10 to 30 from the top and is not flipped, so its lowest 5 points start at 25.
  EXPECT_EQ(steps[5], (SnapshotStep{Kind::pushClip, makeRect(0, 25, 50, 5), 1, row.get()}));
  EXPECT_EQ(steps[6].kind, Kind::drawing);
  EXPECT_EQ(steps[7].view, label.get());
  // Steps 7 to 9 are the label's, so the row's mask and clip are popped only after its subview.
  EXPECT_EQ(steps[10], (SnapshotStep{Kind::pop, {}, 1, row.get()}));
  EXPECT_EQ(steps[11], (SnapshotStep{Kind::pop, {}, 1, row.get()}));

  row->setFrameOrigin({0, 40});
  steps = viewSnapshotSteps(*content, 100);
  // The mask is in the row's own bounds: the row now spans 40 to 60, and the mask starts at 60 - 5
  // = 55.
  EXPECT_EQ(steps[5].rect, makeRect(0, 55, 50, 5));
  row->setMaskRect(std::nullopt);
  EXPECT_EQ(viewSnapshotSteps(*content, 100).size(), 12u);
}

}  // namespace
}  // namespace orvane::platform
