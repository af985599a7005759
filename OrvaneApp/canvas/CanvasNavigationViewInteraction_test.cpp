#include <gtest/gtest.h>

#include "OrvaneApp/canvas/CanvasNavigationView.h"
#include "OrvaneApp/canvas/TerminalCanvasView_test.h"
#include "platform/appkit/Window.h"

namespace orvane {
namespace canvas_navigation_interaction_test {

using canvas_test::CanvasFixture;
using platform::makeRect;
using platform::Point;
using Style = CanvasNavigationSettings::Style;
using MenuItem = CanvasNavigationView::MenuItem;

// Keys the navigator does not take end here.
struct Bar : platform::View {
  using platform::View::View;
  std::vector<uint16_t> keys;
  void keyDown(const platform::KeyEvent& event) override { keys.push_back(event.keyCode); }
};

// The navigator, 424 by 49, in a window of its own; its track runs from
// x 12 to 412, 28 high (labels) or 7 high at y 21 (line).
struct NavigatorInput : ::testing::Test {
  CanvasFixture f;
  platform::Window window{makeRect(0, 0, 424, 49)};
  std::shared_ptr<Bar> bar = std::make_shared<Bar>(makeRect(0, 0, 424, 49));
  std::shared_ptr<CanvasNavigationView> nav =
      std::make_shared<CanvasNavigationView>(*f.canvas, makeRect(0, 0, 424, 49));
  std::vector<std::function<void()>> delayed;

  NavigatorInput() {
    bar->addSubview(nav);
    window.setContentView(bar);
    f.canvas->scheduleAfter = [this](double, std::function<void()> work) {
      delayed.push_back(std::move(work));
    };
  }

  platform::MouseEvent at(double x, double y, int clicks = 1, uint32_t flags = 0) const {
    platform::MouseEvent event;
    event.locationInWindow = nav->convertPointTo({x, y}, nullptr);
    event.clickCount = clicks;
    event.modifierFlags = flags;
    return event;
  }
  void key(uint16_t code, uint32_t flags = 0) {
    platform::KeyEvent event;
    event.keyCode = code;
    event.modifierFlags = flags;
    nav->keyDown(event);
  }
  double width(size_t column) const { return f.canvas->navigationColumns()[column].frame.size.width; }
  static const MenuItem* find(const std::vector<MenuItem>& items, const std::string& title) {
    for (const MenuItem& item : items) {
      if (item.title == title) return &item;
    }
    return nullptr;
  }
  static std::vector<std::string> titles(const std::vector<MenuItem>& items) {
    std::vector<std::string> out;
    for (const MenuItem& item : items) out.push_back(item.isSeparator() ? "-" : item.title);
    return out;
  }
};

TEST_F(NavigatorInput, ABoundaryWinsOverItsCellAndOnlyTheLabelsStyleOutlinesIt) {
  f.addTerminal("a", 200);
  f.addTerminal("b", 200);
  const auto columns = f.canvas->navigationColumns();
  const double edge = nav->mapped(columns[0].frame).maxX();
  nav->mouseMoved(at(edge - 6, 24));
  EXPECT_EQ(nav->hoveredBoundary(), columns[0].id);
  EXPECT_FALSE(nav->hoveredColumn());
  EXPECT_EQ(delayed.size(), 1u);  // the canvas outlines the column after its delay
  EXPECT_EQ(nav->toolTip({edge - 6, 24}), "");
  EXPECT_EQ(nav->toolTip({edge - 30, 24}), nav->tooltip(columns[0]));
  nav->mouseMoved(at(edge - 30, 24));
  EXPECT_EQ(nav->hoveredColumn(), columns[0].id);
  EXPECT_FALSE(nav->hoveredBoundary());
  nav->mouseExited(at(0, 0));
  EXPECT_FALSE(nav->hoveredColumn());

  f.canvas->changeNavigationSettings([](auto& s) { s.style = Style::line; });
  delayed.clear();
  const double gap = nav->lineGeometry().boundaryOf(0);
  nav->mouseMoved(at(gap, 24));
  EXPECT_EQ(nav->hoveredBoundary(), columns[0].id);
  EXPECT_TRUE(delayed.empty());
  // Empty parts of the bar let clicks through.
  EXPECT_EQ(window.hitTest(at(gap, 24).locationInWindow), nav.get());
  EXPECT_NE(window.hitTest(at(gap, 4).locationInWindow), nav.get());
}

TEST_F(NavigatorInput, DraggingABoundaryScalesTheTravelAndEscapeRestoresTheWidth) {
  f.addTerminal("a", 2000);
  f.addTerminal("b", 2000);
  nav->reload();
  ASSERT_EQ(nav->tooltips().size(), 2u);
  ASSERT_NEAR(nav->scale(), 0.1, 1e-9);
  const double edge = nav->mapped(f.canvas->navigationColumns()[0].frame).maxX();
  nav->mouseDown(at(edge, 24));
  ASSERT_TRUE(nav->isResizing());
  EXPECT_TRUE(nav->tooltips().empty());
  EXPECT_EQ(nav->toolTip({100, 24}), "");
  EXPECT_EQ(window.firstResponder(), nav.get());
  nav->mouseDragged(at(edge + 30, 24));
  EXPECT_DOUBLE_EQ(width(0), 2300);
  key(9);  // Escape
  EXPECT_FALSE(nav->isResizing());
  EXPECT_DOUBLE_EQ(width(0), 2000);
  EXPECT_EQ(nav->tooltips().size(), 2u);

  // A release keeps the new width.
  nav->mouseDown(at(nav->mapped(f.canvas->navigationColumns()[0].frame).maxX(), 24));
  nav->mouseDragged(at(edge + 10, 24));
  nav->mouseUp(at(edge + 10, 24));
  EXPECT_DOUBLE_EQ(width(0), 2100);
}

TEST_F(NavigatorInput, ADragWhoseColumnGoesEndsWithoutRestoringAWidth) {
  const auto a = f.addTerminal("a", 2000);
  f.addTerminal("b", 2000);
  nav->reload();
  const double edge = nav->mapped(f.canvas->navigationColumns()[0].frame).maxX();
  nav->mouseDown(at(edge, 24));
  nav->mouseDragged(at(edge + 20, 24));
  f.canvas->remove(a.get());
  nav->reload();
  EXPECT_FALSE(nav->isResizing());
  EXPECT_DOUBLE_EQ(width(0), 2000);
  EXPECT_FALSE(f.canvas->isResizing());
}

TEST_F(NavigatorInput, ADoubleClickWithAltFitsTheDefaultWidth) {
  platform::Window canvasWindow(makeRect(0, 0, 1000, 600));
  canvasWindow.setContentView(f.canvas);
  f.addTerminal("a", 300)->grid = CanvasTerminalPane::GridSize{80, 8};
  f.addTerminal("b", 300);
  const auto target = f.canvas->targetWidth(0, {CanvasColumnFitMode::Kind::defaultWidth, 0}, nullptr);
  ASSERT_TRUE(target);
  ASSERT_NE(*target, 300);
  nav->mouseDown(
      at(nav->mapped(f.canvas->navigationColumns()[0].frame).maxX(), 24, 2, platform::kModifierOption));
  EXPECT_FALSE(nav->isResizing());
  EXPECT_DOUBLE_EQ(width(0), *target);
}

TEST_F(NavigatorInput, AClickActivatesUnlessThePressMovedFivePoints) {
  f.addTerminal("a", 400);
  const auto b = f.addTerminal("b", 400);
  const auto cell = nav->mapped(f.canvas->navigationColumns()[1].frame);
  nav->mouseDown(at(cell.midX(), 24));
  nav->mouseDragged(at(cell.midX() + 4, 24));
  nav->mouseUp(at(cell.midX() + 4, 24));
  ASSERT_FALSE(f.host->focused.empty());
  EXPECT_EQ(f.host->focused.back(), b.get());

  f.host->focused.clear();
  nav->mouseDown(at(cell.midX(), 24));
  nav->mouseDragged(at(cell.midX() + 5, 24));
  nav->mouseUp(at(cell.midX() + 5, 24));
  EXPECT_TRUE(f.host->focused.empty());
}

TEST_F(NavigatorInput, ArrowsHomeAndEndMoveThroughTheColumns) {
  key(114);  // nothing on an empty canvas, not even passing the key on
  EXPECT_TRUE(bar->keys.empty());
  const auto a = f.addTerminal("a", 400);
  f.addTerminal("b", 400);
  const auto c = f.addTerminal("c", 400);
  key(114, platform::kModifierShift);  // no focus: the first column widens
  EXPECT_DOUBLE_EQ(width(0), 410);
  key(115);  // End
  EXPECT_EQ(f.host->terminal, c.get());
  EXPECT_EQ(window.firstResponder(), nav.get());
  key(114);  // Right on the last keeps it
  EXPECT_EQ(f.host->terminal, c.get());
  key(113);
  key(113);
  key(113);
  EXPECT_EQ(f.host->terminal, a.get());
  key(110);  // Home
  EXPECT_EQ(f.host->terminal, a.get());
  key(38);
  EXPECT_EQ(bar->keys, std::vector<uint16_t>{38});
}

TEST_F(NavigatorInput, CursorRectanglesSitOnEveryBoundary) {
  f.addTerminal("a", 200);
  f.addTerminal("b", 200);
  const auto rects = nav->cursorRects();
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_DOUBLE_EQ(rects[0].x + 7, nav->mapped(f.canvas->navigationColumns()[0].frame).maxX());
  EXPECT_EQ(rects[0].width, 14);
  EXPECT_EQ(rects[0].cursor, platform::Cursor::resizeLeftRight);
  EXPECT_EQ(rects[1].width, 14);  // the last one is clipped to the bar, which is wider
}

TEST_F(NavigatorInput, TheWorkspaceMenuOutsideAColumn) {
  // The fixture's bar is hidden.
  EXPECT_EQ(titles(nav->workspaceMenu()),
            (std::vector<std::string>{"Show Navigation", "-", "Navigation Settings"}));
  f.addTerminal("a", 200);
  f.addTerminal("b", 200);
  nav->setNeedsLayout();
  const double end = nav->mapped(f.canvas->navigationColumns()[1].frame).maxX();
  // Just right of the last piece: a boundary, outside the track.
  const auto menu = nav->menu(at(end + 3, 24));
  ASSERT_TRUE(menu);
  EXPECT_EQ(titles(*menu), (std::vector<std::string>{"All Columns", "Fit All in Viewport",
                                                     "Fit All to Default Width", "Fit All to Text", "-",
                                                     "Show Navigation", "-", "Navigation Settings"}));
  EXPECT_TRUE(menu->front().isHeader);
  const MenuItem* settings = find(*menu, "Navigation Settings");
  const MenuItem* position = find(settings->submenu, "Position");
  EXPECT_FALSE(find(position->submenu, "Top")->checked);
  EXPECT_TRUE(find(position->submenu, "Hide")->checked);

  // Choosing Bottom while hidden shows the bar at the bottom.
  find(position->submenu, "Bottom")->action();
  EXPECT_TRUE(f.canvas->navigationSettings().isVisible);
  EXPECT_EQ(f.canvas->navigationSettings().position, CanvasNavigationSettings::Position::bottom);
  nav->setNavigationStyle("sideways");
  EXPECT_EQ(f.canvas->navigationSettings().style, Style::labels);

  find(find(settings->submenu, "Style")->submenu, "Line")->action();
  const auto line = nav->workspaceMenu();
  const MenuItem* icons = find(find(line, "Navigation Settings")->submenu, "Program Icons");
  for (const MenuItem& item : icons->submenu) EXPECT_FALSE(item.enabled);
  EXPECT_TRUE(find(icons->submenu, "Remote Only")->checked);
  EXPECT_EQ(find(icons->submenu, "Remote Only")->representedObject, "remote");
}

TEST_F(NavigatorInput, AColumnMenuFitsAndPinsTheColumnItWasOpenedFor) {
  f.settings->shortcut = [](std::string_view action) -> std::optional<std::string> {
    return action == "togglePinColumn" ? std::optional<std::string>("cmd+p") : std::nullopt;
  };
  const auto a = f.addTerminal("a", 300);
  f.addPreview("page", 300);
  f.canvas->changeNavigationSettings([](auto& s) { s.style = Style::line; });
  const auto columns = f.canvas->navigationColumns();
  // Between two segments in the line style: the column left of the gap.
  const auto menu = nav->menu(at(nav->lineGeometry().boundaryOf(0), 24));
  ASSERT_TRUE(menu);
  EXPECT_EQ(nav->contextColumnID(), columns[0].id);
  const MenuItem* column = find(*menu, "Column");
  ASSERT_NE(column, nullptr);
  EXPECT_EQ(titles(column->submenu),
            (std::vector<std::string>{"Fit to Viewport", "Fit to Default Width", "Fit to Text", "-", "Pin"}));
  EXPECT_EQ(find(column->submenu, "Pin")->keyEquivalent, "p");
  EXPECT_EQ(find(column->submenu, "Pin")->keyModifiers, platform::kModifierCommand);
  ASSERT_NE(find(*menu, "All Columns"), nullptr);

  f.host->focused.clear();
  find(column->submenu, "Fit to Text")->action();
  ASSERT_FALSE(f.host->focused.empty());
  EXPECT_EQ(f.host->focused.front(), a.get());
  find(column->submenu, "Pin")->action();
  EXPECT_TRUE(f.canvas->isPinned(0));

  // A preview column offers only fitting to the viewport and the pin.
  const auto preview = nav->menu(at(nav->lineGeometry().segments[1].minX + 30, 24));
  EXPECT_EQ(titles(find(*preview, "Column")->submenu),
            (std::vector<std::string>{"Fit to Viewport", "-", "Pin"}));
}

}  // namespace canvas_navigation_interaction_test
}  // namespace orvane
