/*
 * Drives the chrome pane's logic against a real settings model, without drawing anything. The
 * tests change the style, slider positions or colour through the pane, then read the result back
 * both from the settings and from the rows the pane builds. The pane and the fixture share one
 * settings object, so the steps of a test build on each other and their order matters. Whether the
 * desktop can show translucency is passed in by each test, as it decides if the opacity row is
 * usable.
 */
#include "OrvaneApp/settings/panes/ChromeWidthSettingsPane.h"

#include <gtest/gtest.h>

#include "OrvaneApp/settings/model/SettingsPanesModel_test_util.h"

namespace orvane {
namespace {

using Slider = ChromeWidthSettingsPane::Slider;

// Stands for a desktop with a compositing manager; a default DesktopFacilities{} stands for one
// without.
constexpr DesktopFacilities kCompositing{.translucency = true};

struct ChromeWidthPaneTest : panes_test::PanesFixture, ::testing::Test {};

// One long walk through the styles: automatic has no sliders, theme has three, dark has two, and
// each change of style starts from the values the previous steps left.
TEST_F(ChromeWidthPaneTest, ChromeRowsFollowTheStyle) {
  ChromeWidthSettingsPane pane(*settings, kCompositing);
  ASSERT_EQ(pane.style(), ChromeStyle::automatic);
  EXPECT_TRUE(pane.sliders(ChromeStyle::automatic).empty());
  // The automatic style answers for one search target more than dark does, a style that has
  // sliders of its own.
  EXPECT_EQ(ChromeWidthSettingsPane::styleTargets(ChromeStyle::automatic).size(), 2u);
  EXPECT_EQ(ChromeWidthSettingsPane::styleTargets(ChromeStyle::dark).size(), 1u);

  pane.chooseStyle(ChromeStyle::theme);
  ASSERT_EQ(pane.style(), ChromeStyle::theme);
  // Rows come in the order width, opacity, tint, and the index checks below rely on it.
  auto rows = pane.sliders(pane.style());
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].second.valueText(), "10 pt");
  EXPECT_EQ(rows[1].second.valueText(), "100%");
  EXPECT_EQ(rows[2].second.valueText(), "20%");
  EXPECT_EQ(rows[1].second.step, 5);
  EXPECT_EQ(
      *ChromeWidthSettingsPane::tintExplanation(ChromeStyle::theme),
      "How much of the theme's color the chrome takes: a neutral gray at 0%, the color's full colorfulness "
      "at 100%. The color is the theme's background, or its text in a light theme.");
  EXPECT_FALSE(ChromeWidthSettingsPane::showsColor(ChromeStyle::theme));

  pane.chooseStyle(ChromeStyle::custom);
  // Choosing custom alone already stores a colour, so the well has something to show before the
  // user picks one.
  EXPECT_EQ(settings->chromeColor(), "#3d6fb8");
  EXPECT_TRUE(ChromeWidthSettingsPane::showsColor(pane.style()));
  // Components outside 0 to 1 are clamped before they become bytes: 1.2 gives ff, 0.5 * 255 =
  // 127.5 rounds to 128, which is 80 in hex, and -0.1 gives 00.
  pane.pickColor({1.2, 0.5, -0.1});
  EXPECT_EQ(settings->chromeColor(), "#ff8000");
  // The colour is read back from the stored hex text, so green returns as 128/255 and not as the
  // 0.5 that was picked.
  EXPECT_EQ(pane.color(), (ChromeColor::RGB{1, 128 / 255.0, 0}));
  // Passing through another style drops the picked #ff8000, and custom starts again from its own
  // default.
  pane.chooseStyle(ChromeStyle::theme);
  pane.chooseStyle(ChromeStyle::custom);
  EXPECT_EQ(settings->chromeColor(), "#3d6fb8") << "Theme set the colour back";

  pane.chooseStyle(ChromeStyle::dark);
  rows = pane.sliders(pane.style());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(ChromeWidthSettingsPane::opacityExplanation(ChromeStyle::dark)
                  .ends_with(" The desktop decides how much shows through."));
  EXPECT_FALSE(ChromeWidthSettingsPane::opacityExplanation(ChromeStyle::custom).ends_with("through."));

  // Width is held to its upper limit, so 60 is stored as 48. Opacity goes to the nearest whole
  // percent, 42.5 to 43, and is not snapped to the slider's step of 5.
  pane.slide(Slider::width, 60);
  pane.slide(Slider::opacity, 42.5);
  EXPECT_EQ(settings->chromeWidth(), 48);
  EXPECT_EQ(settings->chromeOpacity(), 43);
  // Going back to automatic also resets the numbers: 48 returns to 10 and 43 to 100.
  pane.chooseStyle(ChromeStyle::automatic);
  EXPECT_EQ(settings->chromeWidth(), 10);
  EXPECT_EQ(settings->chromeOpacity(), 100);
  EXPECT_EQ(pane.style(), ChromeStyle::automatic);
}

// Without a compositing manager nothing shows through the chrome: its
// opacity slider says so and keeps the stored value; the others work.
TEST_F(ChromeWidthPaneTest, OpacityIsUnavailableWithoutACompositingManager) {
  ChromeWidthSettingsPane pane(*settings, DesktopFacilities{});
  pane.chooseStyle(ChromeStyle::theme);
  // The pane still stores a new opacity when the row is unavailable; being unavailable marks the
  // row and does not block the write.
  pane.slide(Slider::opacity, 60);
  const auto rows = pane.sliders(pane.style());
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].first, Slider::opacity);
  EXPECT_EQ(rows[1].second.valueText(), "60%");
  EXPECT_EQ(rows[1].second.unavailable,
            "Without a compositing manager, this desktop shows nothing through windows.");
  EXPECT_FALSE(rows[0].second.unavailable);
  EXPECT_FALSE(rows[2].second.unavailable);
  // A second pane over the same settings, differing just in the desktop it is given, has all its
  // rows available, so the reason comes from the desktop and not from the stored values.
  for (const auto& [which, row] : ChromeWidthSettingsPane(*settings, kCompositing).sliders(pane.style()))
    EXPECT_FALSE(row.unavailable) << int(which);
}

TEST(ChromeWidthSettingsPane, PickerAndDescriptions) {
  const auto items = ChromeWidthSettingsPane::pickerItems();
  // Automatic, the separator and five more styles make seven; the empty item at index 1 is the
  // separator.
  ASSERT_EQ(items.size(), 7u);
  EXPECT_EQ(items[0], ChromeStyle::automatic);
  EXPECT_FALSE(items[1]);
  EXPECT_EQ(items[2], ChromeStyle::theme);
  EXPECT_EQ(items[6], ChromeStyle::light);
  for (auto style : kChromeStyles) EXPECT_FALSE(ChromeWidthSettingsPane::description(style).empty());
  EXPECT_FALSE(ChromeWidthSettingsPane::tintExplanation(ChromeStyle::system));
  EXPECT_TRUE(ChromeWidthSettingsPane::tintExplanation(ChromeStyle::custom)->find("color below") !=
              std::string::npos);
}

// With no colour stored yet, the pane falls back to grey instead of failing.
TEST_F(ChromeWidthPaneTest, ChromeColorWellShowsGreyForNoColour) {
  ChromeWidthSettingsPane pane(*settings, kCompositing);
  EXPECT_EQ(pane.color(), (ChromeColor::RGB{0.5, 0.5, 0.5}));
}

}  // namespace
}  // namespace orvane
