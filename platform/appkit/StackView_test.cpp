// Stacks lay out what they are given and keep the views an element
// matches; the scroll view scrolls its document.
#include "platform/appkit/StackView.h"

#include <gtest/gtest.h>

#include "platform/appkit/ScrollView.h"
#include "platform/appkit/Window.h"

namespace orvane::platform {
namespace {

// A view of a fixed natural size.
class Box final : public View {
 public:
  Size sizeThatFits(Size proposal) const override {
    return {std::min(natural.width, proposal.width), natural.height};
  }
  Size natural{10, 10};
};

Element box(std::string key, Size natural, StackItem item = {}) {
  Element e = Element::of<Box>(std::move(key), [natural](Box& b) { b.natural = natural; });
  e.item = item;
  return e;
}

std::vector<Rect> framesOf(const StackView& stack) {
  std::vector<Rect> frames;
  for (View* view : stack.arrangedSubviews()) frames.push_back(view->frame());
  return frames;
}

TEST(StackView, AColumnStacksItsItemsTopDownWithTheirAlignment) {
  StackView::Style style{.spacing = 4, .insets = EdgeInsets::all(10)};
  StackView stack(style);
  stack.setFrame(makeRect(0, 0, 120, 200));
  StackItem center{.align = StackItem::Align::center};
  StackItem fill{.align = StackItem::Align::fill};
  StackItem trailing{.align = StackItem::Align::trailing, .margin = {2, 0, 2, 6}};
  stack.setElements({box("a", {40, 20}), box("b", {40, 20}, center), box("c", {40, 20}, fill),
                     box("d", {40, 20}, trailing), SpacerView::element(), box("e", {200, 10})});
  stack.layout();
  const std::vector<Rect> frames = framesOf(stack);
  EXPECT_EQ(frames[0], makeRect(10, 10, 40, 20));
  EXPECT_EQ(frames[1], makeRect(40, 34, 40, 20));
  EXPECT_EQ(frames[2], makeRect(10, 58, 100, 20));
  EXPECT_EQ(frames[3], makeRect(64, 84, 40, 20));
  // The spacer takes what is left, so the last item sits on the bottom inset.
  EXPECT_EQ(frames[5], makeRect(10, 180, 100, 10)) << "an item wider than the stack is cut to it";
  EXPECT_EQ(stack.sizeThatFits({120, 1e9}).height, 10 + 20 + 4 + 20 + 4 + 20 + 4 + 24 + 4 + 0 + 4 + 10 + 10);

  // A hidden item takes no room.
  stack.arrangedSubviews()[1]->setHidden(true);
  stack.layout();
  EXPECT_EQ(framesOf(stack)[2].origin.y, 34);
}

TEST(StackView, ARowSharesItsFreeWidthAmongItsFlexibleItemsAndCentresThem) {
  StackView::Style style{.axis = StackView::Axis::horizontal, .spacing = 20, .alignment = StackView::Alignment::center,
                         .minLength = 28};
  StackView row(style);
  row.setFrame(makeRect(0, 0, 400, 40));
  row.setElements({box("title", {300, 16}, {.flexible = true}), box("editor", {500, 22}, {.width = 220})});
  row.layout();
  const std::vector<Rect> frames = framesOf(row);
  EXPECT_EQ(frames[0], makeRect(0, 12, 160, 16));
  EXPECT_EQ(frames[1], makeRect(180, 9, 220, 22));
  EXPECT_EQ(row.sizeThatFits({400, 1e9}), (Size{400, 28})) << "at least its least height";
}

TEST(StackView, AGrowingItemTakesTheFreeHeightAndAFillingOneMeasuresItsOwnWidth) {
  StackView column(StackView::Style{.spacing = 10});
  column.setFrame(makeRect(0, 0, 100, 200));
  column.setElements({box("top", {40, 20}), box("list", {40, 30}, {.grows = true}), box("bottom", {40, 20})});
  column.layout();
  EXPECT_EQ(framesOf(column)[1], makeRect(0, 30, 40, 140));
  EXPECT_EQ(framesOf(column)[2].origin.y, 180);

  // Measured in a row that gives no width, a filling column is as wide
  // as its widest item, not endless, and leaves the row's flexible items
  // their share.
  StackView::Style filling{.alignment = StackView::Alignment::fill};
  StackView::Style across{.axis = StackView::Axis::horizontal};
  StackView row(across);
  row.setFrame(makeRect(0, 0, 300, 40));
  row.setElements({StackView::element("column", filling, {box("segments", {120, 22})}),
                   box("note", {500, 16}, {.flexible = true})});
  row.layout();
  EXPECT_EQ(framesOf(row)[0].size.width, 120);
  EXPECT_EQ(framesOf(row)[1].size.width, 180);
}

TEST(StackView, ElementsKeepTheViewTheyMatchAndReplaceTheRest) {
  StackView stack;
  stack.setElements({box("keep", {1, 1}), box({}, {1, 1}), box({}, {1, 1}), box("drop", {1, 1})});
  const std::vector<View*> before = stack.arrangedSubviews();
  stack.setElements({box({}, {1, 1}), box("keep", {2, 2}), Element::of<SpacerView>("new")});
  const std::vector<View*> after = stack.arrangedSubviews();
  EXPECT_EQ(after[0], before[1]) << "an element without a key is the first view of its class";
  EXPECT_EQ(after[1], before[0]) << "a keyed one follows its key wherever it moves";
  EXPECT_EQ(static_cast<Box*>(after[1])->natural, (Size{2, 2})) << "and is brought up to date";
  EXPECT_EQ(stack.subviews().size(), 3u) << "what no element names goes";
  // The same key with another class is a new view.
  stack.setElements({Element::of<SpacerView>("keep")});
  EXPECT_NE(stack.arrangedSubviews()[0], before[0]);
}

TEST(ScrollView, TheWheelScrollsTheDocumentWithinItsLength) {
  Window window(makeRect(0, 0, 200, 100));
  auto scroll = std::make_shared<ScrollView>(makeRect(0, 0, 200, 100));
  window.contentView()->addSubview(scroll);
  auto document = std::make_shared<StackView>();
  std::vector<Element> rows;
  for (int i = 0; i < 10; ++i) rows.push_back(box("row" + std::to_string(i), {50, 30}));
  document->setElements(rows);
  scroll->setDocumentView(document);
  window.displayIfNeeded();
  EXPECT_EQ(document->frame().size, (Size{200, 300}));
  EXPECT_EQ(scroll->maxOffset(), 200);

  ScrollEvent wheel;
  wheel.locationInWindow = {50, 50};
  wheel.deltaY = -1;  // one notch towards the user
  window.sendScrollWheel(wheel);
  EXPECT_EQ(scroll->offset(), ScrollView::kLineScroll);
  wheel.deltaY = -100;
  wheel.hasPreciseScrollingDeltas = true;
  window.sendScrollWheel(wheel);
  EXPECT_EQ(scroll->offset(), 140);
  window.sendScrollWheel(wheel);
  EXPECT_EQ(scroll->offset(), 200) << "never past the end";

  // Row 5 spans 150 to 180: centred, its middle stands at the view's.
  scroll->scrollToView(*document->arrangedSubviews()[5], true);
  EXPECT_EQ(scroll->offset(), 115);
  scroll->scrollToView(*document->arrangedSubviews()[0], false);
  EXPECT_EQ(scroll->offset(), 0);
  // A hit in the scrolled document lands on the row under the point.
  scroll->scrollTo(60);
  EXPECT_EQ(window.hitTest({10, 95}), document->arrangedSubviews()[2]);
}

}  // namespace
}  // namespace orvane::platform
