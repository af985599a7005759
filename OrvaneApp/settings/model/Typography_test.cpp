/*
 * Checks both directions of the typography translation: engine texts read into control states, and
 * control choices turned into change maps. Expected results are literals, so a change in wording,
 * rounding or entry order shows up as a failure. Larger groups of inputs sit in local tables
 * walked by one loop, and EXPECT macros let the remaining rows run after a mismatch. The tests
 * share no fixture or state and can run in any order.
 */
#include "OrvaneApp/settings/model/Typography.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using T = Typography;

TEST(TypographyTest, LineSpacing) {
  EXPECT_EQ(T::lineHeight("10%"), T::LineHeight(T::Percent{110}));
  // 100 - 12.5 is exactly representable as a double, so the exact comparison in Percent holds.
  EXPECT_EQ(T::lineHeight("-12.5%"), T::LineHeight(T::Percent{87.5}));
  // A number without a percent sign is a pixel amount, which the percentage control can't show, so
  // it becomes Custom with a unit added.
  EXPECT_EQ(T::lineHeight("2"), T::LineHeight(T::Custom{"2 px"}));
  EXPECT_EQ(T::lineHeight("big%"), T::LineHeight(T::Custom{"big%"}));
  EXPECT_EQ(T::lineHeight(""), T::LineHeight(T::Automatic{}));
  EXPECT_EQ(T::lineHeight(std::nullopt), T::LineHeight(T::Automatic{}));

  EXPECT_EQ(T::automaticCellHeight(1.32), "-12.1212%");
  EXPECT_EQ(T::automaticLineSummary(1.32), "Automatic: 88%, keeping lines to 1.16 times the font size.");
  // The automatic 87.88 percent lands on 90, the nearest multiple of lineHeightStep, so stepping
  // starts on the grid.
  EXPECT_EQ(T::lineHeightStart(1.32), 90);
  // The quotient has no exact double value, hence the tolerance.
  EXPECT_NEAR(T::automaticLinePercent(1.32), 87.8788, 1e-4);
  // 1.17 is just above the cap and 1.0 below it; neither needs an automatic adjustment, so the
  // start is the fixed 110.
  for (double h : {1.17, 1.0}) {
    EXPECT_EQ(T::automaticCellHeight(h), std::nullopt);
    EXPECT_EQ(T::automaticLineSummary(h), std::nullopt);
    EXPECT_EQ(T::lineHeightStart(h), 110);
  }
  EXPECT_EQ(T::cellHeight(110), "10%");
  // Out-of-range percentages are clamped before 100 is subtracted: 50 becomes 80 and then "-20%",
  // 250 becomes 200 and then "100%".
  EXPECT_EQ(T::cellHeight(50), "-20%");
  EXPECT_EQ(T::cellHeight(250), "100%");
  EXPECT_EQ(T::normalizedCellHeight("-12.121199999%"), "-12.1212%");
  EXPECT_EQ(T::normalizedCellHeight("2"), "2");
}

TEST(TypographyTest, Problems) {
  struct Case {
    std::string_view key;
    std::string_view value;
    std::optional<std::string> problem;
  };
  // The limits are differences from the natural height, so -20 and 100 correspond to totals of 80
  // and 200.
  const std::string range = "Line spacing must be between -20% and 100%.";
  const std::string variation = "The font variation wght must be a number between -32768 and 32767.";
  // The upper limit itself passes. "500" passes because the range applies to percentages only, and
  // "tall" is not reported here either. The slnt row shows that every line of a variation value is
  // looked at, not just the first.
  const Case cases[] = {
      {"adjust-cell-height", "150%", range},
      {"adjust-cell-height", "-25%", range},
      {"adjust-cell-height", "100%", std::nullopt},
      {"adjust-cell-height", "inf", "Line spacing must be a finite number."},
      {"adjust-cell-height", "nan%", "Line spacing must be a finite number."},
      {"adjust-cell-height", "tall", std::nullopt},
      {"adjust-cell-height", "500", std::nullopt},
      {"font-variation", "wght=40000", variation},
      {"font-variation-bold", "slnt=-1\nwght=-32768", variation},
      {"font-variation", "wght=32767.5", std::nullopt},
      {"font-variation", "wght", std::nullopt},
      {"font-size", "1e9", std::nullopt},
  };
  // All rows fail on the same source line, so the key and value are printed to tell them apart.
  for (const auto& c : cases) EXPECT_EQ(T::problem(c.key, c.value), c.problem) << c.key << " " << c.value;
}

TEST(TypographyTest, WeightReadsBack) {
  struct Case {
    TypographyValues values;
    T::WeightState state;
  };
  // Medium and heavy differ only in the strength key. "default" counts as unset while "false" does
  // not. Regular and italic wght values must agree to give an AxisValue; 450 against 500 becomes
  // Custom. A slnt entry beside wght doesn't affect the state.
  const Case cases[] = {
      {{}, T::Automatic{}},
      {{{"font-thicken", "false"}}, T::Preset{T::Weight::regular}},
      {{{"font-thicken", "true"}}, T::Preset{T::Weight::heavy}},
      {{{"font-thicken", "true"}, {"font-thicken-strength", "0"}}, T::Preset{T::Weight::medium}},
      {{{"font-thicken", "true"}, {"font-thicken-strength", "100"}}, T::Custom{"Thickened, strength 100"}},
      {{{"font-style", "default"}}, T::Automatic{}},
      {{{"font-style", "false"}}, T::Custom{"false"}},
      {{{"font-style", "Light"}}, T::Named{"Light"}},
      {{{"font-style", "Light"}, {"font-thicken", "true"}}, T::Custom{"Light, thickened"}},
      {{{"font-variation", "wght=450"}}, T::AxisValue{450}},
      {{{"font-variation", "wght=450"}, {"font-variation-italic", "wght=450"}}, T::AxisValue{450}},
      {{{"font-variation", "wght=450"}, {"font-variation-italic", "wght=500"}},
       T::Custom{"wght=450, italic wght=500"}},
      {{{"font-variation", "wght=450\nslnt=-5"}}, T::AxisValue{450}},
  };
  for (const auto& c : cases) EXPECT_EQ(T::weight(c.values), c.state) << ::testing::PrintToString(c.values);
  // A comma separates entries just as a newline does, and the label says which face the remaining
  // entry belongs to.
  EXPECT_EQ(T::otherAxes({{"font-variation-bold", "wght=700, slnt=-5"}}), std::vector<std::string>{"bold slnt=-5"});
  EXPECT_EQ(T::features(std::optional<std::string>(" a, b \n\n")), (std::vector<std::string>{"a", "b"}));
}

TEST(TypographyTest, NamedWeights) {
  using F = LoadedFontFace::FamilyFace;
  EXPECT_FALSE(T::NamedWeights::make({{"A", 0, false}, {"B", 0.3, false}}));
  // Three faces are present, but steps of 0.005 are too small to count as distinct weights.
  EXPECT_FALSE(T::NamedWeights::make({{"A", 0, false}, {"B", 0.005, false}, {"C", 0.01, false}}));
  std::vector<F> faces = {{"Light", -0.4, false}, {"Regular", 0, false},     {"Medium", 0.23, false},
                          {"Semibold", 0.3, false}, {"Bold", 0.4, false},    {"Italic", 0, true},
                          {"Bold Italic", 0.4, true}};
  auto weights = T::NamedWeights::make(faces);
  // Stops the test here on failure, because the optional is dereferenced below.
  ASSERT_TRUE(weights);
  EXPECT_EQ(weights->regular, 1u);
  EXPECT_EQ(weights->bold, 4u);

  auto medium = T::settings("Medium", *weights, {{"font-variation", "wght=500\nslnt=-1"}});
  EXPECT_EQ(medium.at("font-style"), "Medium");
  // at() throws when the key is absent, so this proves the map holds the key with no value,
  // meaning a removal, and not that the key was left alone.
  EXPECT_EQ(medium.at("font-style-italic"), std::nullopt);
  EXPECT_EQ(medium.at("font-style-bold"), "Bold");
  EXPECT_EQ(medium.at("font-style-bold-italic"), "Bold Italic");
  EXPECT_EQ(medium.at("font-variation"), "slnt=-1");
  EXPECT_EQ(medium.at("font-thicken"), std::nullopt);
  // At regular weight or lighter, the bold key is removed rather than pinned to a named style.
  for (auto style : {"Light", "Regular"}) {
    auto changes = T::settings(style, *weights, {});
    EXPECT_EQ(changes.at("font-style-bold"), std::nullopt) << style;
  }
  // Compares whole maps, so an unexpected extra change for an unknown style fails too.
  EXPECT_EQ(T::settings("Nope", *weights, {}), [] {
    auto expected = T::clearingStyles();
    expected["font-thicken"] = std::nullopt;
    expected["font-thicken-strength"] = std::nullopt;
    return expected;
  }());
}

TEST(TypographyTest, AxisWeights) {
  LoadedFontFace::Axis regular{"wght", 100, 400, 900, 400};
  // The italic axis ends at 700, below the regular one's 900, and there is no bold italic axis;
  // the checks below rely on both.
  T::WeightAxes axes{regular, LoadedFontFace::Axis{"wght", 100, 400, 700, 400},
                     LoadedFontFace::Axis{"wght", 100, 700, 900, 700}, std::nullopt};
  auto heavier = T::settings(550, axes, {{"font-variation", "slnt=-2\nwght=400"}});
  // The new weight follows the kept slnt entry; the old wght=400 is replaced, not duplicated.
  EXPECT_EQ(heavier.at("font-variation"), "slnt=-2\nwght=550");
  EXPECT_EQ(heavier.at("font-variation-italic"), "wght=550");
  // Bold shifts by the same 150 as regular: 700 + 150.
  EXPECT_EQ(heavier.at("font-variation-bold"), "wght=850");
  EXPECT_EQ(heavier.at("font-variation-bold-italic"), std::nullopt);
  auto lighter = T::settings(300, axes, {});
  EXPECT_EQ(lighter.at("font-variation-bold"), std::nullopt);
  auto outside = T::settings(800, axes, {});
  // 800 is beyond the italic maximum of 700, so the italic entry is removed and not clamped,
  // unlike the regular weight of 5000 below.
  EXPECT_EQ(outside.at("font-variation-italic"), std::nullopt);
  EXPECT_EQ(T::settings(5000, axes, {}).at("font-variation"), "wght=900");

  EXPECT_EQ(T::weightAfter(437, true, regular), 450);
  EXPECT_EQ(T::weightAfter(437, false, regular), 400);
  // A value already on the grid moves a full step.
  EXPECT_EQ(T::weightAfter(450, true, regular), 500);
  EXPECT_EQ(T::weightAfter(900, true, regular), 900);
  EXPECT_FALSE(T::steppable(LoadedFontFace::Axis{"wght", 100, 100, 199, 100}));
  EXPECT_TRUE(T::steppable(LoadedFontFace::Axis{"wght", 100, 100, 200, 100}));
  EXPECT_EQ(T::weightLabel(400), "400 Regular");
  EXPECT_EQ(T::weightLabel(450), "450");

  EXPECT_EQ(T::runtimeWeight({}, true).size(), 2u);
  EXPECT_TRUE(T::runtimeWeight({}, false).empty());
  // Any explicit weight choice, even one that turns thickening off, suppresses the automatic
  // thickening.
  EXPECT_TRUE(T::runtimeWeight({{"font-thicken", "false"}}, true).empty());
  EXPECT_EQ(T::summary(T::weightGroup, true, "Regular"), "Automatic: Regular, slightly thickened, as no display is high-resolution.");
  EXPECT_EQ(T::summary(T::ligaturesGroup, false, std::nullopt), "Automatic: ligatures follow the font.");
}

TEST(TypographyTest, Ligatures) {
  struct Case {
    std::vector<std::string> values;
    T::Ligatures state;
  };
  // Entries may be spread over list items and lines. "calt=0", "liga off" and a quoted tag
  // followed by 0 all count as disabled. One feature left on, or not mentioned, prevents Off,
  // while "ss01" is no ligature feature and leaves the state Automatic.
  const Case cases[] = {
      {{"-calt\n-liga", "-dlig"}, T::Off{}},
      {{"-calt"}, T::Custom{"-calt"}},
      {{"calt=0", "liga off", "\"dlig\" 0"}, T::Off{}},
      {{"calt=on", "-liga", "-dlig"}, T::Custom{"calt=on, -liga, -dlig"}},
      {{"calt=1"}, T::Custom{"calt=1"}},
      {{"+calt=0"}, T::Custom{"+calt=0"}},
      {{"ss01"}, T::Automatic{}},
      {{}, T::Automatic{}},
  };
  for (const auto& c : cases) EXPECT_EQ(T::ligatures(c.values), c.state) << ::testing::PrintToString(c.values);
  // The old "-calt" is taken out before the off entries are appended, so it appears once.
  EXPECT_EQ(T::features({"ss01\n-calt", "liga"}, true),
            (std::vector<std::string>{"ss01", "-calt", "-liga", "-dlig"}));
  EXPECT_EQ(T::features({"ss01\n-calt", "liga"}, false), std::vector<std::string>{"ss01"});
}

}  // namespace
}  // namespace orvane
