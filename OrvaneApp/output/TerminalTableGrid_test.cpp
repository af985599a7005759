/*
 * Exercises the grid, its cells and the header by sending events through a real window object or
 * by painting a view into an image. GridWindow puts the grid inside a view that records unhandled
 * keys, so a test can tell a consumed key from one passed on. Pointer positions are given in the
 * view's own coordinates and converted to window coordinates before sending. Painted reads single
 * pixels, which lets the drawing tests compare colours without stored images.
 */
#include "OrvaneApp/output/TerminalTableGrid.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include "OrvaneApp/output/TerminalTableHeader.h"
#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/Window.h"

namespace orvane {
namespace table_grid_test {
namespace {

// The arrow codes must match the grid's own table of arrows; kA is a key that the table lacks.
constexpr uint16_t kLeft = 113, kRight = 114, kUp = 111, kDown = 116, kA = 38;

// Records the keys the grid passes on.
struct Content : platform::View {
  using View::View;
  std::vector<uint16_t> passed;
  void keyDown(const platform::KeyEvent& event) override { passed.push_back(event.keyCode); }
};

// The two columns fill 280 of the 300 points, so the whole width fits without sideways scrolling.
// The callbacks capture this, so the object must stay where it was built.
struct GridWindow {
  platform::Window window{{{0, 0}, {300, 200}}};
  std::shared_ptr<Content> content = std::make_shared<Content>(platform::Rect{{0, 0}, {300, 200}});
  std::shared_ptr<TerminalTableGrid> grid =
      std::make_shared<TerminalTableGrid>(platform::Rect{{0, 0}, {300, 200}});
  int changes = 0;

  explicit GridWindow(int64_t rows, bool interactive = true) {
    window.setContentView(content);
    content->addSubview(grid);
    grid->setColumnWidths({140, 140});
    grid->setNumberOfRows(rows);
    grid->setInteractive(interactive);
    grid->selectionChanged = [this] { ++changes; };
    // Cells tiled by setNumberOfRows above were made without this hook. They need no mark, as no
    // rectangle exists yet; cells tiled later get theirs here, the way a controller would do it.
    grid->configureCell = [this](TerminalTableCell& cell, int64_t row, int64_t column) {
      cell.setMarked(grid->rectangle() && grid->rectangle()->contains(row, column));
    };
  }
  platform::MouseEvent at(double x, double y, uint32_t flags = 0) const {
    platform::MouseEvent event;
    // The point is in the grid's scrolled coordinates, so the same y names the same row at any
    // scroll position.
    event.locationInWindow = grid->convertPointTo({x, y}, nullptr);
    event.modifierFlags = flags;
    return event;
  }
  void press(uint16_t code, uint32_t flags = 0) {
    platform::KeyEvent event;
    event.keyCode = code;
    event.modifierFlags = flags;
    // Goes through the window, so the key reaches the grid only when it is the first responder.
    window.sendKeyDown(event);
  }
  std::optional<TableSelection> rectangle() const { return grid->rectangle(); }
};

// The first cell is where the selection began and the second is its extent. The order matters in
// comparisons, because the grid does not sort the corners.
TableSelection span(int64_t r0, int64_t c0, int64_t r1, int64_t c1) { return {{r0, c0}, {r1, c1}}; }

TEST(TerminalTableGridTest, PointerSelectsARectangleOfCells) {
  GridWindow w(3);
  // Shift-click with no rectangle selects the clicked cell alone.
  w.window.sendMouseDown(w.at(150, 30, platform::kModifierShift));
  EXPECT_EQ(w.window.firstResponder(), w.grid.get());
  // x = 150 lies past the first 140-point column and y = 30 past the first 27-point row, hence row
  // 1, column 1.
  EXPECT_EQ(w.rectangle(), span(1, 1, 1, 1));
  w.window.sendMouseUp(w.at(150, 30));
  w.window.sendMouseDown(w.at(10, 60));
  w.window.sendMouseUp(w.at(10, 60));
  w.window.sendMouseDown(w.at(200, 5, platform::kModifierShift));
  w.window.sendMouseUp(w.at(200, 5));
  // The plain click at y = 60 starts at row 2, column 0. The Shift-click then moves the extent up
  // to row 0, column 1, and the start stays below it.
  EXPECT_EQ(w.rectangle(), span(2, 0, 0, 1));
  // Below the last row and right of the last column change nothing.
  w.window.sendMouseDown(w.at(10, 150));
  w.window.sendMouseUp(w.at(10, 150));
  // Narrower columns end at 200, so x = 250 is now off the cells but still inside the grid.
  w.grid->setColumnWidths({100, 100});
  w.window.sendMouseDown(w.at(250, 10));
  w.window.sendMouseUp(w.at(250, 10));
  EXPECT_EQ(w.rectangle(), span(2, 0, 0, 1));
  // A drag grows the rectangle from where the button went down.
  w.window.sendMouseDown(w.at(10, 10));
  w.window.sendMouseDragged(w.at(150, 40));
  w.window.sendMouseDragged(w.at(150, 70));
  w.window.sendMouseUp(w.at(150, 70));
  // With 100-point columns x = 150 is column 1, and y = 70 is row 2, while the start stays at row
  // 0, column 0.
  EXPECT_EQ(w.rectangle(), span(0, 0, 2, 1));
  EXPECT_TRUE(w.grid->existingCell(2, 1)->marked());
}

TEST(TerminalTableGridTest, ArrowKeysMoveAndShiftExtendsWithinTheGrid) {
  GridWindow w(3);
  // No click happens in this test, so the focus has to be set by hand.
  w.window.makeFirstResponder(w.grid.get());
  struct Step {
    uint16_t key;
    uint32_t flags;
    TableSelection expected;
  };
  const Step steps[] = {
      {kRight, 0, span(0, 0, 0, 0)},  // the first press selects the top-left cell
      {kRight, 0, span(0, 1, 0, 1)},
      {kLeft, 0, span(0, 0, 0, 0)},
      {kRight, platform::kModifierShift, span(0, 0, 0, 1)},
      {kRight, platform::kModifierShift, span(0, 0, 0, 1)},
      {kRight, platform::kModifierShift, span(0, 0, 0, 1)},
      {kDown, platform::kModifierShift, span(0, 0, 1, 1)},
      {kUp, 0, span(0, 1, 0, 1)},  // collapses to the moved extent
      {kUp, 0, span(0, 1, 0, 1)},  // and stays on row 0
  };
  // The steps share one grid, and each expectation builds on the rectangle left by the step
  // before. The repeated Shift-Right presses check that the extent stops at the last column.
  for (const Step& step : steps) {
    w.press(step.key, step.flags);
    EXPECT_EQ(w.rectangle(), step.expected) << "key " << step.key;
  }
  EXPECT_TRUE(w.content->passed.empty());
  w.press(kA);
  EXPECT_EQ(w.content->passed, std::vector<uint16_t>{kA});
}

TEST(TerminalTableGridTest, KeepsTheExtentInViewAndMarksCellsScrolledIn) {
  GridWindow w(30);
  w.window.makeFirstResponder(w.grid.get());
  w.press(kDown);
  // The press before the loop just selects row 0, so twenty more reach row 20.
  for (int i = 0; i < 20; ++i) w.press(kDown);
  EXPECT_EQ(w.rectangle(), span(20, 0, 20, 0));
  // Row 20 ends at 21 times the row height, 567 points, and that edge must be in view.
  EXPECT_GE(w.grid->bounds().maxY(), 21 * TerminalTableGrid::kRowHeight);
  ASSERT_NE(w.grid->existingCell(20, 0), nullptr);
  EXPECT_TRUE(w.grid->existingCell(20, 0)->marked());
  EXPECT_EQ(w.grid->existingCell(0, 0), nullptr);  // scrolled out, reused

  // Select All does not scroll, so row 29, which starts at 783, has no cell view yet. The wheel
  // then brings it in, and its mark must come from configureCell, not from refreshSelection.
  w.grid->selectAll();
  EXPECT_EQ(w.rectangle(), span(0, 0, 29, 1));
  platform::ScrollEvent scroll;
  scroll.locationInWindow = {10, 100};
  scroll.deltaY = -100;
  w.window.sendScrollWheel(scroll);
  ASSERT_NE(w.grid->existingCell(29, 1), nullptr);
  EXPECT_TRUE(w.grid->existingCell(29, 1)->marked());
}

TEST(TerminalTableGridTest, IgnoresInputWhileNotInteractive) {
  GridWindow w(3, false);
  // The click gives the grid the focus but selects nothing. The arrow therefore reaches the grid
  // first and is passed on to the content view.
  w.window.sendMouseDown(w.at(10, 10));
  w.press(kRight);
  w.grid->selectAll();
  EXPECT_EQ(w.rectangle(), std::nullopt);
  EXPECT_EQ(w.content->passed, std::vector<uint16_t>{kRight});
  EXPECT_FALSE(w.grid->validateUserInterfaceItem(TerminalTableGrid::Action::copy));
  EXPECT_FALSE(w.grid->validateUserInterfaceItem(TerminalTableGrid::Action::selectAll));

  // An empty but interactive grid differs from an inactive one: it swallows the arrow and keeps
  // Select All enabled, though neither creates a rectangle.
  GridWindow empty(0);
  empty.window.makeFirstResponder(empty.grid.get());
  empty.press(kRight);
  empty.grid->selectAll();
  EXPECT_EQ(empty.rectangle(), std::nullopt);
  EXPECT_TRUE(empty.content->passed.empty());  // consumed
  EXPECT_TRUE(empty.grid->validateUserInterfaceItem(TerminalTableGrid::Action::selectAll));
  EXPECT_FALSE(empty.grid->validateUserInterfaceItem(TerminalTableGrid::Action::copy));
}

// Paints a view alone into an image of its size, top-left origin.
struct Painted {
  // Owned by this object and released in its destructor. Pixels are returned by value, so a
  // temporary Painted can be used for one reading.
  cairo_surface_t* surface;
  explicit Painted(platform::View& view) {
    const platform::Size size = view.bounds().size;
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(size.width), int(size.height));
    cairo_t* cr = cairo_create(surface);
    platform::CairoContextSource source(cr);
    // Drawing code asks GraphicsContext for the current context, so the scope must be in place
    // before draw is called.
    platform::GraphicsContext::Scope scope(&source);
    // No window lays the view out here, so subviews must be placed by hand before drawing.
    view.layout();
    view.draw(view.bounds());
    cairo_destroy(cr);
    // Cairo requires a flush before the pixel memory is read directly.
    cairo_surface_flush(surface);
  }
  ~Painted() { cairo_surface_destroy(surface); }
  // Premultiplied blue, green, red, alpha.
  std::array<int, 4> at(int x, int y) const {
    // Rows are stride bytes apart, which can be more than 4 times the width, so the offset must
    // use the stride. A pixel takes 4 bytes: x = 10 starts 40 bytes into its row.
    const unsigned char* p =
        cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface) + x * 4;
    return {p[0], p[1], p[2], p[3]};
  }
};

TEST(TerminalTableGridTest, MarkedCellsAreTintedWithTheSelectionColour) {
  TerminalTableCell cell;
  cell.setFrame({{0, 0}, {20, 20}});
  // An unmarked cell paints no background, which lets the grid's striped rows show through.
  EXPECT_EQ(Painted(cell).at(10, 10)[3], 0);
  cell.setMarked(true);
  EXPECT_TRUE(cell.accessibilitySelected());
  const auto pixel = Painted(cell).at(10, 10);
  // 0.3 of 255 is 76.5, so the tolerance of 1 accepts rounding either way.
  EXPECT_NEAR(pixel[3], 0.3 * 255, 1);
  EXPECT_GT(pixel[0], pixel[2]);  // blue over red
}

TEST(TerminalTableGridTest, HeaderDrawsSeparatorsIndicatorAndPlacesTypeMenus) {
  TerminalTableHeader header;
  header.setFrame({{0, 0}, {200, 60}});
  // Empty names keep text away from the sampled pixels. One column has an indicator and the other
  // has none, for comparison.
  header.setColumns({{"", 100, TerminalTableHeader::Indicator::up, "", {}}, {"", 100, {}, "", {}}});
  std::vector<std::shared_ptr<platform::PopUpButton>> menus{std::make_shared<platform::PopUpButton>(),
                                                             std::make_shared<platform::PopUpButton>()};
  header.setTypeButtons(menus);
  ASSERT_EQ(header.subviews().size(), 2u);
  Painted painted(header);
  const auto background = painted.at(50, 40);
  EXPECT_EQ(background[3], 255);                         // opaque
  // Column 0 covers x from 0 to 99, so its separator is on its last pixel; likewise y = 59 is the
  // last line of a 60-point header.
  EXPECT_LT(painted.at(99, 40)[1], background[1]);       // column separator
  EXPECT_LT(painted.at(50, 59)[1], background[1]);       // bottom line
  // The margin of 60 asks for a clearly dark mark, not a slight difference in shade.
  EXPECT_LT(painted.at(85, 15)[1], background[1] - 60);  // the up indicator
  EXPECT_EQ(painted.at(185, 15), background);            // none on column 1
  // Column 1 starts at 100, so the menu is inset by 6 points on both sides: x is 106 and the width
  // is 100 - 12 = 88.
  EXPECT_EQ(menus[1]->frame(), (platform::Rect{{106, 30}, {88, 22}}));

  // An empty list must detach the old menus, although the test still holds them.
  header.setTypeButtons({});
  EXPECT_TRUE(header.subviews().empty());
  EXPECT_EQ(menus[0]->superview(), nullptr);
}

TEST(TerminalTableGridTest, HeaderEdgesResizeColumnsAndNamesAreClicked) {
  platform::Window window({{0, 0}, {400, 28}});
  auto header = std::make_shared<TerminalTableHeader>();
  header->setFrame({{0, 0}, {400, 28}});
  window.setContentView(header);
  header->setColumns({{"a", 140, {}, "", {}}, {"b", 140, {}, "", {}}});
  std::vector<int64_t> clicked, resized;
  header->didClick = [&](int64_t column) { clicked.push_back(column); };
  header->columnResized = [&](int64_t column) { resized.push_back(column); };
  auto at = [&](double x) {
    platform::MouseEvent event;
    event.locationInWindow = header->convertPointTo({x, 10}, nullptr);
    return event;
  };
  // The border is at 140. x = 141 is already inside column 1, yet it grabs the edge and resizes
  // column 0.
  window.sendMouseDown(at(141));
  window.sendMouseDragged(at(300));
  EXPECT_EQ(header->columns()[0].width, 300);
  window.sendMouseDragged(at(20));
  EXPECT_EQ(header->columns()[0].width, TerminalTableHeader::kMinimumColumnWidth);
  window.sendMouseUp(at(20));
  // One report for each of the two drag events; pressing and releasing add none. The resize must
  // not count as a click on a name either.
  EXPECT_EQ(resized, (std::vector<int64_t>{0, 0}));
  EXPECT_TRUE(clicked.empty());
  // Column 0 is now at its minimum width and column 1 follows with its 140 points, so x = 200
  // falls on the name of column 1.
  window.sendMouseDown(at(200));
  window.sendMouseUp(at(200));
  window.sendMouseDown(at(350));  // right of the last column
  window.sendMouseUp(at(350));
  EXPECT_EQ(clicked, std::vector<int64_t>{1});
}

}  // namespace
}  // namespace table_grid_test
}  // namespace orvane
