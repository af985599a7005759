/*
 * Checks the per-column slider elements and the list the bar hands to screen readers, using a
 * navigator over a real canvas. Elements are fetched after a reload, then asked or operated, and
 * the effect is read from the canvas or the recording host. Several tests remove a column without
 * reloading, because answers must follow the canvas and not the last reload.
 */
#include "OrvaneApp/canvas/NavigatorColumnAccessibility.h"

#include <gtest/gtest.h>

#include "OrvaneApp/canvas/TerminalCanvasView_test.h"

namespace orvane {
namespace {

using platform::makeRect;
using canvas_test::CanvasFixture;

struct AccessibilityFixture : CanvasFixture {
  std::shared_ptr<CanvasNavigationView> nav;
  // Built with make_shared because the column elements take a weak reference from the navigator's
  // owner.
  AccessibilityFixture() { nav = std::make_shared<CanvasNavigationView>(*canvas, makeRect(0, 0, 424, 49)); }
  // Reloads first so that columns added since the last call have elements. The navigator owns the
  // result, and `at` throws if the index has no column.
  NavigatorColumnAccessibility& element(size_t i) {
    nav->reload();
    return *nav->accessibilityChildren().at(i);
  }
};

TEST(NavigatorColumnAccessibility, ValueIsTheRoundedWidthAndAdjustingClamps) {
  AccessibilityFixture f;
  f.addTerminal("a", 640.5);
  f.addTerminal("b", 640.4);
  EXPECT_EQ(f.element(0).value(), 641);
  EXPECT_EQ(f.element(1).value(), 640);
  EXPECT_EQ(f.element(0).label(), "a");

  // 19995 + 10 = 20005 is cut to the maximum of 20000, and below 85 - 10 = 75 is raised to the
  // minimum of 80. Both steps still report success.
  f.element(0).setValue(19995);
  EXPECT_TRUE(f.element(0).performIncrement());
  EXPECT_EQ(f.canvas->columns()[0].width, 20000);
  f.element(1).setValue(85);
  EXPECT_TRUE(f.element(1).performDecrement());
  EXPECT_EQ(f.canvas->columns()[1].width, 80);
}

TEST(NavigatorColumnAccessibility, HelpNamesTheActiveColumnAndEveryAttention) {
  AccessibilityFixture f;
  auto a = f.addTerminal("a");
  // The two terminals share one column, so element 1 speaks for both and lists both notices.
  const auto stack = f.addStack({"b", "c"});
  stack[0]->attention = "Needs input";
  stack[1]->attention = "Finished";
  a->focused = true;
  f.host->pane = a.get();
  f.host->terminal = a.get();
  EXPECT_EQ(f.element(0).help(), "Active column. Press to select; adjust to resize");
  EXPECT_TRUE(f.element(0).isSelected);
  EXPECT_FALSE(f.element(1).isSelected);
  EXPECT_EQ(f.element(1).help(), "Column. Press to select; adjust to resize. Needs input. Finished");
}

TEST(NavigatorColumnAccessibility, PressSelectsThePaneAndAClosedColumnAnswersNothing) {
  AccessibilityFixture f;
  f.addTerminal("a");
  auto p = f.addPreview("p");
  NavigatorColumnAccessibility& preview = f.element(1);
  // A shared pointer of its own keeps this element usable after the column has closed and the
  // navigator has dropped it.
  const auto kept = f.nav->accessibilityChildren()[1];
  EXPECT_TRUE(preview.performPress());
  EXPECT_EQ(f.host->focused.back(), p.get());
  EXPECT_EQ(f.nav->accessibilityChildren()[1], kept);  // reused across reloads
  EXPECT_EQ(preview.frame(), platform::Rect{});        // no window

  f.canvas->removePreview(p.get(), true);
  // No reload has run since the removal, so these empty answers come from the lookup by id. Only
  // the reload further down shortens the list.
  EXPECT_FALSE(kept->performPress());
  EXPECT_FALSE(kept->performIncrement());
  EXPECT_FALSE(kept->label());
  EXPECT_FALSE(kept->help());
  f.nav->reload();
  EXPECT_EQ(f.nav->accessibilityChildren().size(), 1u);
}

TEST(NavigatorColumnAccessibility, TheBarOffersScreenReadersOneSliderPerColumnThatPressesAndKeepsItsKey) {
  AccessibilityFixture f;
  auto a = f.addTerminal("a", 300);
  auto p = f.addPreview("p");
  a->focused = true;
  f.host->pane = a.get();
  f.host->terminal = a.get();
  // Creates the elements and records which one is selected; accessibilityElements() only reads
  // what is kept here.
  f.nav->reload();
  const auto elements = f.nav->accessibilityElements();
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_EQ(elements[0].properties.label, "a");
  EXPECT_EQ(elements[0].properties.range, (platform::AccessibilityRange{300, 80, 20000}));
  EXPECT_TRUE(elements[0].properties.selected);
  EXPECT_FALSE(elements[1].properties.selected);
  // The key is the column's own id, so a reader can recognise the same slider in a later list.
  EXPECT_EQ(elements[1].key, f.canvas->columns()[1].id.text());
  EXPECT_EQ(elements[1].frame, *f.nav->accessibilityChildren()[1]->cell());
  ASSERT_TRUE(elements[1].press());
  EXPECT_EQ(f.host->focused.back(), p.get());

  // A closed column's slider is gone at once, before the next reload.
  f.canvas->removePreview(p.get(), true);
  EXPECT_EQ(f.nav->accessibilityElements().size(), 1u);
}

}  // namespace
}  // namespace orvane
