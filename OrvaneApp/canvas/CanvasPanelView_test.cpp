/*
 * Drives one panel around a fake terminal and reads back frames, dimming alpha, subview order and
 * drawn pixels. The fake's fields answer what the panel asks of its terminal. A test sets them,
 * calls a panel method that applies them, usually updateAppearance(), and checks the result. The
 * panels here sit in no canvas or window, so these tests cover only what a panel does on its own.
 * The last test instead measures a new terminal's size from an existing one.
 */
#include "OrvaneApp/canvas/CanvasPanelView.h"

#include <gtest/gtest.h>

#include "OrvaneApp/canvas/TerminalCanvasView_test.h"
#include "OrvaneApp/terminal/TerminalViewTestSupport.h"
#include "OrvaneApp/ui/SidebarBitmap_test_util.h"
#include "OrvaneApp/ui/SidebarLabel_test_util.h"
#include "platform/appkit/Window.h"

namespace orvane {
namespace {

using canvas_test::FakeTerminal;
using platform::makeRect;
using testing::ViewFixture;

// Each answer is a plain field, and changing one notifies nobody, so a test must call
// updateAppearance() before it expects the panel to show the new value. The count of toggles
// records how often the badge asked to turn manual secure input off.
struct DimmedTerminal : FakeTerminal {
  int dimming = 25;
  bool agent = false;
  int toggles = 0;
  CanvasColor background{0, 0, 0, 1};
  std::optional<CanvasColor> agentColor;
  int inactiveDimming() const override { return dimming; }
  std::optional<CanvasColor> agentChannelColor() const override { return agentColor; }
  CanvasColor dimmingBackground() const override { return background; }
  bool hasAgentChannel() const override { return agent; }
  void toggleManualSecureInput() override { ++toggles; }
};

// The terminal has to be declared before the panel: members are initialized in declaration order,
// and the panel's initializer passes the terminal on.
struct Panel {
  std::shared_ptr<DimmedTerminal> terminal = std::make_shared<DimmedTerminal>();
  std::shared_ptr<CanvasPanelView> panel =
      std::make_shared<CanvasPanelView>(terminal, makeRect(0, 0, 600, 400));
};

// Starts from an unfocused, unpinned panel at 25 percent, which is dimmed from construction
// without a call to updateAppearance(). Pinning takes effect at once as well.
TEST(CanvasPanelViewLook, DimmingFollowsFocusPinningAndThePercentage) {
  Panel p;
  EXPECT_TRUE(p.panel->isDimmed());
  EXPECT_DOUBLE_EQ(p.panel->dimmingAlpha(), 0.25);
  p.panel->setPinned(true);
  EXPECT_FALSE(p.panel->isDimmed());
  p.panel->setPinned(false);
  EXPECT_TRUE(p.panel->isDimmed());
  // Percentages outside 0 to 100 are clamped, so 150 gives an alpha of 1 and -20 gives 0. An alpha
  // of 0 must also hide the overlay, since isDimmed() reads its visibility.
  const std::pair<int, double> cases[] = {{0, 0}, {150, 1}, {-20, 0}, {60, 0.6}};
  for (const auto& [percent, alpha] : cases) {
    p.terminal->dimming = percent;
    p.panel->updateAppearance();
    EXPECT_DOUBLE_EQ(p.panel->dimmingAlpha(), alpha) << percent;
    EXPECT_EQ(p.panel->isDimmed(), alpha > 0) << percent;
  }
  p.terminal->dimming = 25;
  // Focus wins over the percentage, which is still 25 here.
  p.terminal->focused = true;
  p.panel->updateAppearance();
  EXPECT_FALSE(p.panel->isDimmed());
  EXPECT_EQ(p.panel->dimmingOverlay().frame(), makeRect(0, 0, 600, 400));
  EXPECT_EQ(p.panel->layer().borderWidth, 0);
  p.terminal->agent = true;
  p.panel->updateAppearance();
  EXPECT_EQ(p.panel->layer().borderWidth, 2);
  // The terminal names no agent colour in this test, so the border falls back to the purple.
  EXPECT_EQ(p.panel->layer().borderColor, CanvasPanelView::kSystemPurple);
}

// The veil is the terminal's own background, laid over it at the
// percentage.
TEST(CanvasPanelViewLook, TheVeilIsTheTerminalsBackgroundAtThePercentage) {
  Panel p;
  p.terminal->background = {0.2, 0.4, 0.6, 1};
  p.terminal->dimming = 60;
  p.panel->updateAppearance();
  EXPECT_DOUBLE_EQ(p.panel->dimmingOverlay().alphaValue(), 0.6);
  sidebar_bitmap_test::SidebarBitmap bitmap(600, 400);
  // draw() is not const while the accessor returns a const view, hence the cast.
  bitmap.draw(const_cast<platform::View&>(p.panel->dimmingOverlay()));
  // 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153, which is 33, 66 and 99 in hex. The pixel is
  // opaque because the 0.6 of the dimming is the view's own alpha and no part of what it draws.
  EXPECT_EQ(bitmap.pixel(300, 200), 0xff336699u);
  EXPECT_EQ(bitmap.pixel(599, 399), 0xff336699u);
}

// While the terminal has an agent channel, its pane is edged in the
// window's colour for it, over everything the pane holds.
TEST(CanvasPanelViewLook, AnAgentChannelEdgesThePaneInTheWindowsColour) {
  Panel p;
  EXPECT_TRUE(p.panel->borderOverlay().isHidden());
  p.terminal->agent = true;
  p.terminal->agentColor = CanvasColor{0, 1, 0, 1};
  p.panel->updateAppearance();
  p.panel->showSecureInput(true, false);
  ASSERT_FALSE(p.panel->borderOverlay().isHidden());
  // Terminal, dimming and border make three subviews; a fourth proves that the badge is really
  // there for the order check below.
  EXPECT_GT(p.panel->subviews().size(), 3u);
  // Later subviews are drawn over earlier ones, so the last one is on top.
  EXPECT_EQ(p.panel->subviews().back().get(), &p.panel->borderOverlay()) << "above the badge";
  sidebar_bitmap_test::SidebarBitmap bitmap(600, 400);
  bitmap.draw(const_cast<platform::View&>(p.panel->borderOverlay()));
  // The border is 2 wide, so row 0 and column 599 lie within it, while the centre pixel must stay
  // fully transparent.
  EXPECT_EQ(bitmap.pixel(300, 0), 0xff00ff00u);
  EXPECT_EQ(bitmap.pixel(599, 200), 0xff00ff00u);
  EXPECT_EQ(bitmap.pixel(300, 200), 0u) << "the terminal shows through";
  EXPECT_EQ(bitmap.alpha(0, 0), 0) << "the corners are round";
}

// Checks the positions in a 600 wide panel first, then in one too narrow for the bar.
TEST(CanvasPanelViewLook, FindBarAndBadgeHangAtTheTopRight) {
  Panel p;
  TerminalSearchBar& bar = *p.panel->showSearchBar();
  // The bar ends at 216 + 340 = 556, which leaves 44 free up to the panel's right edge.
  EXPECT_EQ(bar.frame(), makeRect(216, 6, 340, 34));
  // Asking again while a bar is shown returns the same one, so its state is not lost.
  EXPECT_EQ(p.panel->showSearchBar(), &bar);
  EXPECT_EQ(bar.label(), "Find in terminal");
  p.panel->showSecureInput(true, false);
  SecureInputBadge* badge = p.panel->secureInputBadge();
  ASSERT_TRUE(badge);
  // The bar's lower edge is at 6 + 34 = 40, and the inset of 8 puts the badge at 48. Its right
  // edge is 600 - 8 = 592.
  EXPECT_EQ(badge->frame().minY(), 48);
  EXPECT_EQ(badge->frame().maxX(), 592);
  // Both sit above the dimming, so neither is dimmed.
  const auto& subviews = p.panel->subviews();
  EXPECT_EQ(subviews[0].get(), p.terminal.get());
  EXPECT_EQ(subviews[1].get(), &p.panel->dimmingOverlay());
  p.panel->hideSearchBar();
  p.panel->layout();
  // Without the bar the badge moves up to the plain inset.
  EXPECT_EQ(badge->frame().minY(), 8);

  p.panel->setFrame(makeRect(0, 0, 40, 400));
  p.panel->showSearchBar();
  // At 40 wide there is no room for the bar: its width stops at 0 instead of going negative, and
  // its left edge stays at 8.
  EXPECT_EQ(p.panel->searchBar()->frame(), makeRect(8, 6, 0, 34));
  EXPECT_EQ(badge->frame().minX(), 8);
}

// The badge is made on the first request to show it. Later hiding is checked through
// isSecureInputBadgeShown().
TEST(CanvasPanelViewBadge, HidingNeverMakesABadge) {
  Panel p;
  p.panel->showSecureInput(false, false);
  EXPECT_EQ(p.panel->secureInputBadge(), nullptr);
  p.panel->showSecureInput(true, true);
  EXPECT_TRUE(p.panel->isSecureInputBadgeShown());
  // Calls the badge's callback directly in place of a click; it must reach the terminal exactly
  // once.
  p.panel->secureInputBadge()->onTurnOff();
  EXPECT_EQ(p.terminal->toggles, 1);
  p.panel->showSecureInput(false, true);
  EXPECT_FALSE(p.panel->isSecureInputBadgeShown());
}

// The vectors compare pointers in order, so a second insertion or a changed stacking would show.
// Passing null takes the overlay out of the panel.
TEST(CanvasPanelViewOverlay, TheSameOverlayIsNotInsertedAgain) {
  Panel p;
  auto overlay = std::make_shared<TerminalUploadOverlay>();
  p.panel->setUploadOverlay(overlay);
  const auto order = p.panel->subviews();
  p.panel->setUploadOverlay(overlay);
  EXPECT_EQ(p.panel->subviews(), order);
  p.panel->setUploadOverlay(nullptr);
  EXPECT_EQ(overlay->superview(), nullptr);
}

TEST(CanvasPanelViewLinks, TheLinkLabelSitsBottomLeftUnlessThePointerIsThere) {
  // Declared before the panel, so it outlives the panel and the label in it.
  sidebar_label_test::FixedTextMeasure measure;
  Panel p;
  p.panel->showLinkPreview("https://example.org", std::nullopt);
  const SidebarLabel* label = p.panel->linkPreview();
  ASSERT_NE(label, nullptr);
  // The text gets a space on either side as padding.
  EXPECT_EQ(label->text(), " https://example.org ");
  EXPECT_EQ(label->superview(), p.panel.get());
  const platform::Rect left = label->frame();
  EXPECT_EQ(left.minX(), 8);
  EXPECT_EQ(left.maxY(), 394);
  // This point lies over the label's place at the bottom left, so the same label moves to the
  // right edge, inset by 8.
  p.panel->showLinkPreview("https://example.org", platform::Point{20, 390});
  EXPECT_EQ(p.panel->linkPreview(), label);
  EXPECT_EQ(label->frame().maxX(), 592);
  p.panel->showLinkPreview(std::nullopt, std::nullopt);
  EXPECT_EQ(p.panel->linkPreview(), nullptr);
}

TEST(CanvasPanelViewSize, NewTerminalsMeasureWithThisTerminalsCells) {
  FakeTerminal t;
  // This terminal has no grid and no window to measure with, so the size is a fallback.
  EXPECT_EQ(canvasNewTerminalSize(t, 10, 2), (platform::Size{180, 420}));
  auto terminal = std::make_shared<FakeTerminal>();
  // At a backing scale of 2, cells of 16 by 32 pixels are 8 by 16 points. The grid of 100 by 40
  // cells takes 800 by 640 of the 820 by 650 frame, leaving 20 and 10 around it. A new terminal of
  // 80 columns and 24 rows therefore measures 660 by 394.
  terminal->grid = FakeTerminal::GridSize{100, 16, 40, 32};
  platform::Window window(makeRect(0, 0, 900, 700));
  window.setContentView(terminal);
  terminal->setFrame(makeRect(0, 0, 820, 650));
  EXPECT_EQ(canvasNewTerminalSize(*terminal, 80, 2), (platform::Size{8 * 80 + 20, 16 * 24 + 10}));
}

}  // namespace
}  // namespace orvane
