/*
 * Checks collected node lists against small trees built from one configurable view class. The
 * first test covers nesting, hidden views and flipped frames; the second runs the press callbacks
 * and counts where each one arrives. A list is a snapshot, so a test that changes a view's public
 * fields collects again.
 */
#include "platform/appkit/Accessibility.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/appkit/View.h"

namespace orvane::platform {
namespace {

// A view that is an element when it has a role, with one extra element
// when asked to.
class ElementView : public View {
 public:
  ElementView(Rect frame, AccessibilityRole role, std::string label) : View(frame) {
    properties.role = role;
    properties.label = std::move(label);
  }
  AccessibilityProperties accessibilityProperties() const override { return properties; }
  bool performAccessibilityPress() override {
    ++presses;
    return true;
  }
  std::vector<AccessibilityElement> accessibilityElements() const override {
    if (!extra) return {};
    // The press captures this view, so it may only run while the view lives.
    return {{"column",
             {.role = AccessibilityRole::slider, .label = "Column", .pressable = true},
             makeRect(0, 0, 10, 5),
             [this] { return ++extraPresses > 0; }}};
  }

  AccessibilityProperties properties;
  bool extra = false;
  int presses = 0;
  // Mutable because accessibilityElements is const, and so the lambda made there sees a const
  // view.
  mutable int extraPresses = 0;
};

std::string describe(const std::vector<AccessibilityNode>& nodes) {
  std::string out;
  for (const AccessibilityNode& node : nodes) {
    // Gives "button<sidebar " for a button whose parent index leads to the sidebar. The trailing
    // space is part of every entry, so expected strings end in one too.
    out += node.properties.label + "<" + (node.parent ? nodes[*node.parent].properties.label : "window") + " ";
  }
  return out;
}

TEST(AccessibilityCollect, ElementsNestUnderTheNearestElementAndSkipHiddenOnes) {
  auto content = std::make_shared<ElementView>(makeRect(0, 0, 200, 100), AccessibilityRole::none, "content");
  auto sidebar = std::make_shared<ElementView>(makeRect(0, 0, 50, 100), AccessibilityRole::group, "sidebar");
  auto plain = std::make_shared<ElementView>(makeRect(0, 0, 50, 50), AccessibilityRole::none, "plain");
  auto button = std::make_shared<ElementView>(makeRect(5, 10, 40, 20), AccessibilityRole::button, "button");
  auto hidden = std::make_shared<ElementView>(makeRect(0, 0, 50, 50), AccessibilityRole::group, "hidden");
  auto under = std::make_shared<ElementView>(makeRect(0, 0, 10, 10), AccessibilityRole::button, "under");
  auto pane = std::make_shared<ElementView>(makeRect(50, 0, 150, 100), AccessibilityRole::textArea, "pane");
  content->addSubview(sidebar);
  sidebar->addSubview(plain);
  plain->addSubview(button);
  sidebar->addSubview(hidden);
  hidden->addSubview(under);
  hidden->setHidden(true);
  content->addSubview(pane);
  pane->extra = true;

  const std::vector<AccessibilityNode> nodes = accessibilityCollect(*content, 100);
  // The roleless content and plain are missing, and the button climbs past plain to the sidebar.
  // Hiding one view also drops the button under it. Column follows pane because a view's extra
  // elements come after its own node.
  EXPECT_EQ(describe(nodes), "sidebar<window button<sidebar pane<window Column<pane ");
  // y down from the content's top: the button's bottom edge is 10 up.
  EXPECT_EQ(nodes[1].frame, makeRect(5, 70, 40, 20));
  // The element spans y 0 to 5 at the pane's bottom, so its top is 100 - 5 = 95 from above; x is
  // the pane's 50 plus 0.
  EXPECT_EQ(nodes[3].frame, makeRect(50, 95, 10, 5));
  EXPECT_EQ(nodes[3].key, "column");
  EXPECT_EQ(nodes[3].view, pane.get());
}

TEST(AccessibilityCollect, APressReachesTheViewOrTheElement) {
  ElementView view(makeRect(0, 0, 20, 20), AccessibilityRole::button, "press me");
  view.properties.pressable = true;
  view.extra = true;
  std::vector<AccessibilityNode> nodes = accessibilityCollect(view, 20);
  // Stops the test here on a wrong count, since the lines below index both nodes: 0 is the view, 1
  // its extra element.
  ASSERT_EQ(nodes.size(), 2u);
  ASSERT_TRUE(nodes[0].press && nodes[1].press);
  EXPECT_TRUE(nodes[0].press());
  EXPECT_TRUE(nodes[1].press());
  EXPECT_EQ(view.presses, 1);
  EXPECT_EQ(view.extraPresses, 1);

  // Not pressable: nothing to run.
  view.properties.pressable = false;
  view.extra = false;
  // With the extra element off, index 0 is the only node, and its empty press converts to false.
  EXPECT_FALSE(accessibilityCollect(view, 20)[0].press);
}

}  // namespace
}  // namespace orvane::platform
