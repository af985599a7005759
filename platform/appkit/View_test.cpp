#include "platform/appkit/View.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/appkit/Window.h"
#include "platform/iosurface/frame.h"
#include "platform/quartzcore/Layer.h"

namespace orvane::platform {
namespace {

class FlippedView : public View {
 public:
  using View::View;
  bool isFlipped() const override { return true; }
};

// Records the display cycle's calls in one shared log.
class RecordingView : public View {
 public:
  RecordingView(std::string name, Rect frame, std::vector<std::string>& log) : View(frame), name_(std::move(name)), log_(log) {}
  void layout() override { log_.push_back("layout " + name_); }
  void draw(const Rect& dirty) override {
    log_.push_back("draw " + name_ + " " + std::to_string(int(dirty.size.width)) + "x" +
                   std::to_string(int(dirty.size.height)));
  }
  void keyDown(const KeyEvent& event) override {
    if (handlesKeys) {
      log_.push_back("key " + name_);
      return;
    }
    View::keyDown(event);
  }
  bool becomeFirstResponder() override { return acceptsFirst; }
  bool handlesKeys = false;
  bool acceptsFirst = true;

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

class KeyWindow : public Window {
 public:
  using Window::Window;
  void keyDown(const KeyEvent&) override { ++keys; }
  int keys = 0;
};

TEST(View, PointsConvertThroughFlippedAndUnflippedAncestors) {
  Window window(makeRect(0, 0, 400, 300));
  auto flipped = std::make_shared<FlippedView>(makeRect(10, 20, 100, 50));
  auto inner = std::make_shared<View>(makeRect(5, 5, 20, 10));
  window.contentView()->addSubview(flipped);
  flipped->addSubview(inner);
  struct Case {
    const View* view;
    Point local;
    Point inWindow;
  } cases[] = {
      {flipped.get(), {0, 0}, {10, 70}},  // a flipped view's origin is its top-left
      {flipped.get(), {0, 50}, {10, 20}},
      {inner.get(), {0, 0}, {15, 55}},  // bottom-left of a view placed from the top
      {inner.get(), {20, 10}, {35, 65}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.view->convertPointTo(c.local, nullptr), c.inWindow) << c.local.x << "," << c.local.y;
    EXPECT_EQ(c.view->convertPointFrom(c.inWindow, nullptr), c.local);
  }
  EXPECT_EQ(inner->convertPointTo({0, 0}, flipped.get()), (Point{5, 15}));
  EXPECT_EQ(flipped->convertRectFrom(makeRect(0, 0, 20, 10), inner.get()), makeRect(5, 5, 20, 10));
  // A scrolled bounds origin shows that point at the frame's corner.
  flipped->setBoundsOrigin({0, 100});
  EXPECT_EQ(flipped->convertPointTo({0, 100}, nullptr), (Point{10, 70}));
}

TEST(View, HitTestingFindsTheFrontMostVisibleView) {
  Window window(makeRect(0, 0, 200, 200));
  std::vector<std::string> log;
  auto back = std::make_shared<RecordingView>("back", makeRect(0, 0, 100, 100), log);
  auto front = std::make_shared<RecordingView>("front", makeRect(50, 50, 100, 100), log);
  window.contentView()->addSubview(back);
  window.contentView()->addSubview(front);
  EXPECT_EQ(window.hitTest({60, 60}), front.get());
  EXPECT_EQ(window.hitTest({10, 10}), back.get());
  EXPECT_EQ(window.hitTest({100, 10}), window.contentView());  // the far edge is outside
  EXPECT_EQ(window.hitTest({250, 10}), nullptr);
  front->setHidden(true);
  EXPECT_EQ(window.hitTest({60, 60}), back.get());
  // Moving a view below another changes who is hit.
  front->setHidden(false);
  window.contentView()->addSubview(front, View::Ordering::below, back.get());
  EXPECT_EQ(window.hitTest({60, 60}), back.get());
}

TEST(Window, TheDisplayCycleLaysOutTopDownThenDrawsWhatIsDirty) {
  std::vector<std::string> log;
  Window window(makeRect(0, 0, 200, 100));
  auto parent = std::make_shared<RecordingView>("parent", makeRect(0, 0, 200, 100), log);
  auto child = std::make_shared<RecordingView>("child", makeRect(10, 10, 50, 20), log);
  auto hidden = std::make_shared<RecordingView>("hidden", makeRect(0, 0, 10, 10), log);
  hidden->setHidden(true);
  window.contentView()->addSubview(parent);
  parent->addSubview(child);
  parent->addSubview(hidden);
  parent->setNeedsLayout();
  child->setNeedsLayout();
  ASSERT_TRUE(window.displayIfNeeded());
  EXPECT_EQ(log, (std::vector<std::string>{"layout parent", "layout child", "draw parent 200x100", "draw child 50x20"}));
  EXPECT_FALSE(window.displayIfNeeded());

  // The parent redrawn over part of the child redraws that part of it.
  log.clear();
  parent->setNeedsDisplayInRect(makeRect(0, 0, 30, 30));
  ASSERT_TRUE(window.displayIfNeeded());
  EXPECT_EQ(log, (std::vector<std::string>{"draw parent 30x30", "draw child 20x20"}));

  // A pass of layouts alone draws nothing, and says so: the toolkit is not
  // asked to paint the window again.
  log.clear();
  child->setNeedsLayout();
  EXPECT_FALSE(window.displayIfNeeded());
  EXPECT_EQ(log, (std::vector<std::string>{"layout child"}));
  EXPECT_FALSE(window.displayIfNeeded());
}

// A view's new frame that comes while a pass of layouts is due, before or
// after the layout asks, is shown by that pass: the toolkit is asked to
// paint though the layouts draw nothing.
TEST(Window, ANewFrameJoiningAPassOfLayoutsIsShown) {
  for (const bool frameFirst : {false, true}) {
    SCOPED_TRACE(frameFirst ? "the frame first" : "the layout first");
    std::vector<std::string> log;
    Window window(makeRect(0, 0, 200, 100));
    auto shown = std::make_shared<RecordingView>("shown", makeRect(0, 0, 100, 100), log);
    auto other = std::make_shared<RecordingView>("other", makeRect(100, 0, 100, 100), log);
    window.contentView()->addSubview(shown);
    window.contentView()->addSubview(other);
    auto layer = std::make_shared<Layer>();
    shown->setLayer(layer);
    iosurface::Frame* first = iosurface::frame_create(4, 4);
    iosurface::Frame* second = iosurface::frame_create(4, 4);
    layer->setContents(first);
    ASSERT_TRUE(window.displayIfNeeded());
    ASSERT_FALSE(window.displayIfNeeded());
    log.clear();
    if (frameFirst) layer->setContents(second);
    other->setNeedsLayout();
    if (!frameFirst) layer->setContents(second);
    EXPECT_TRUE(window.displayIfNeeded());
    EXPECT_EQ(log, (std::vector<std::string>{"layout other"}));
    EXPECT_FALSE(window.displayIfNeeded());
    layer->setContents(nullptr);
    iosurface::frame_release(first);
    iosurface::frame_release(second);
  }
}

// Layouts run ahead of the cycle lay out top-down and draw nothing; the
// cycle then draws without laying out again.
TEST(Window, LayoutsRunAheadOfTheCycleAreNotRunAgain) {
  std::vector<std::string> log;
  Window window(makeRect(0, 0, 200, 100));
  auto parent = std::make_shared<RecordingView>("parent", makeRect(0, 0, 200, 100), log);
  auto child = std::make_shared<RecordingView>("child", makeRect(10, 10, 50, 20), log);
  window.contentView()->addSubview(parent);
  parent->addSubview(child);
  child->setNeedsLayout();
  parent->setNeedsLayout();
  window.layoutIfNeeded();
  EXPECT_EQ(log, (std::vector<std::string>{"layout parent", "layout child"}));
  log.clear();
  ASSERT_TRUE(window.displayIfNeeded());
  EXPECT_EQ(log, (std::vector<std::string>{"draw parent 200x100", "draw child 50x20"}));
}

TEST(Window, KeysTravelTheResponderChainToTheWindow) {
  std::vector<std::string> log;
  KeyWindow window(makeRect(0, 0, 100, 100));
  auto outer = std::make_shared<RecordingView>("outer", makeRect(0, 0, 100, 100), log);
  auto inner = std::make_shared<RecordingView>("inner", makeRect(0, 0, 10, 10), log);
  window.contentView()->addSubview(outer);
  outer->addSubview(inner);
  ASSERT_TRUE(window.makeFirstResponder(inner.get()));
  window.firstResponder()->keyDown({});
  EXPECT_EQ(window.keys, 1);
  outer->handlesKeys = true;
  window.firstResponder()->keyDown({});
  EXPECT_EQ(log.back(), "key outer");
  EXPECT_EQ(window.keys, 1);

  // Taking the first responder's ancestor out makes the window first.
  outer->removeFromSuperview();
  EXPECT_EQ(window.firstResponder(), &window);
  EXPECT_EQ(inner->window(), nullptr);
  inner->acceptsFirst = false;
  window.contentView()->addSubview(inner);
  EXPECT_FALSE(window.makeFirstResponder(inner.get()));
  EXPECT_EQ(window.firstResponder(), &window);
}

TEST(View, ATreeCannotContainItselfAndSurvivesItsRemovals) {
  std::vector<std::string> log;
  auto root = std::make_shared<View>(makeRect(0, 0, 10, 10));
  auto child = std::make_shared<View>(makeRect(0, 0, 5, 5));
  root->addSubview(child);
  child->addSubview(root);  // would be a cycle: refused
  EXPECT_EQ(root->superview(), nullptr);
  EXPECT_EQ(child->subviews().size(), 0u);
  // Removing a view whose only owner is its superview keeps it alive
  // through the call.
  std::weak_ptr<View> weak = child;
  child.reset();
  root->subviews().front()->removeFromSuperview();
  EXPECT_TRUE(weak.expired());
  EXPECT_TRUE(root->subviews().empty());
}

TEST(View, AHostedLayersContentsAreTheDisplayedFrameHeldWhileShown) {
  View view(makeRect(0, 0, 40, 20));
  auto layer = std::make_shared<Layer>();
  view.setLayer(layer);
  EXPECT_EQ(layer->frame.size, (Size{40, 20}));
  view.setNeedsDisplay(false);
  iosurface::Frame* frame = iosurface::frame_create(80, 40);
  layer->setContents(frame);
  EXPECT_EQ(view.displayedFrame(), frame);
  EXPECT_TRUE(view.needsDisplay());
  EXPECT_EQ(iosurface::frame_retain_count(frame), 2u);
  view.setFrameSize({50, 25});
  EXPECT_EQ(layer->frame.size, (Size{50, 25}));
  layer->setContents(nullptr);
  EXPECT_EQ(iosurface::frame_retain_count(frame), 1u);
  EXPECT_EQ(view.displayedFrame(), nullptr);
  iosurface::frame_release(frame);
}

}  // namespace
}  // namespace orvane::platform
