/*
 * Checks the rail's count pill and the view that reports hovers: the size the pill asks for, how
 * tint and open state change its look, and which clicks the hover view lets by. Text widths come
 * from measures set up by the tests, so the expected numbers are exact, and opacity is read back
 * from a drawn bitmap.
 */
#include "OrvaneApp/activity/RailCountButton.h"

#include <gtest/gtest.h>

#include "OrvaneApp/sidebar/TerminalSidebarView.h"
#include "OrvaneApp/ui/SidebarBitmap_test_util.h"
#include "OrvaneApp/ui/SidebarLabel_test_util.h"
#include "platform/appkit/Window.h"

namespace orvane {
namespace {

using platform::Rect;

TEST(RailCountButtonTest, APillNoNarrowerThanTheCaret) {
  // Each character counts 7 points: "3" measures 7 and gets the least width of 26, while "1234"
  // measures 28 and comes out 8 wider, at 36.
  RailCountButton button([](const std::string& text) { return 7.0 * text.size(); });
  button.title = "3";
  EXPECT_EQ(button.idealSize(), (platform::Size{26, 26}));
  button.title = "1234";
  EXPECT_EQ(button.idealSize(), (platform::Size{36, 26}));
  EXPECT_EQ(button.fillAlpha(), 0.2);
  button.setOpen(true);
  EXPECT_EQ(button.fillAlpha(), 0.32);
}

TEST(RailHoverViewTest, ItsOwnAreaLetsClicksThrough) {
  platform::Window window(Rect{{0, 0}, {200, 200}});
  auto hover = std::make_shared<RailHoverView>(Rect{{0, 0}, {100, 100}});
  auto child = std::make_shared<platform::View>(Rect{{10, 10}, {20, 20}});
  hover->addSubview(child);
  window.contentView()->addSubview(hover);
  // (50, 50) lies on the hover view but on no child, so the content view gets the hit; (15, 15)
  // lies on the child.
  EXPECT_EQ(window.hitTest({50, 50}), window.contentView());
  EXPECT_EQ(window.hitTest({15, 15}), child.get());
  std::vector<bool> seen;
  hover->onHover = [&](bool inside) { seen.push_back(inside); };
  hover->mouseEntered(platform::MouseEvent{});
  hover->mouseExited(platform::MouseEvent{});
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace orvane

namespace orvane::rail_count_button_test {
namespace {

TEST(RailCountButtonDrawing, PillTakesTheTintAndCentresTheCount) {
  sidebar_label_test::FixedTextMeasure measure;
  RailCountButton button;
  button.setFrame(platform::Rect{{0, 0}, {30, 26}});
  button.title = "12";
  button.setTint(StatusColor::red);
  button.layout();
  EXPECT_EQ(button.titleLabel()->text(), "12");
  // The 12 by 14 label is centred in 30 by 26: (30 - 12) / 2 = 9 and (26 - 14) / 2 = 6.
  EXPECT_EQ(button.titleLabel()->frame(), (platform::Rect{{9, 6}, {12, 14}}));
  EXPECT_EQ(button.titleLabel()->textColor, SidebarColor::systemRed());
  sidebar_bitmap_test::SidebarBitmap bitmap(30, 26);
  bitmap.draw(button);
  // Bitmap alpha runs to 255: 0.2 gives 51, and 0.32 gives 81.6, hence 82 within 1.
  EXPECT_NEAR(bitmap.alpha(15, 13), 51, 1);  // 0.2
  button.setOpen(true);
  sidebar_bitmap_test::SidebarBitmap open(30, 26);
  open.draw(button);
  EXPECT_NEAR(open.alpha(15, 13), 82, 1);  // 0.32
  EXPECT_EQ(open.alpha(0, 0), 0);          // rounded
  button.setTint(std::nullopt);
  button.layout();
  EXPECT_EQ(button.titleLabel()->textColor, TerminalSidebarView::secondaryColor(false));
}

}  // namespace
}  // namespace orvane::rail_count_button_test
