/*
 * Checks the zoom, preview scale and cell width rules at their limits and with unusable numbers.
 * Most expectations are exact doubles, so the order of rounding, clamping and dividing in the code
 * matters to them.
 */
#include "OrvaneApp/settings/model/PaneZoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvane {
namespace {

TEST(PaneZoomTest, FactorsOutsideTheRangeAreOne) {
  const double inf = std::numeric_limits<double>::infinity();
  for (std::optional<double> x :
       {std::optional<double>{}, std::optional(0.04), std::optional(20.5), std::optional(inf),
        std::optional(std::nan("")), std::optional(1.0005), std::optional(0.9995)})
    EXPECT_EQ(PaneZoom::normalized(x), 1) << x.value_or(-1);
  // Just past the tolerance, so the factor comes back unchanged.
  EXPECT_EQ(PaneZoom::normalized(1.00051), 1.00051);
  EXPECT_EQ(PaneZoom::normalized(0.05), 0.05);
  EXPECT_EQ(PaneZoom::normalized(20), 20);
  EXPECT_EQ(PaneZoom::saved(1.0004), std::nullopt);
  EXPECT_EQ(PaneZoom::saved(2), 2);
  EXPECT_EQ(PaneZoom::saved(25), std::nullopt);
  EXPECT_EQ(PaneZoom::factor(26, 13), 2);
  EXPECT_EQ(PaneZoom::factor(13, 0), 1);
  EXPECT_EQ(PaneZoom::factor(400, 13), 1);
  EXPECT_EQ(PaneZoom::fontSize(20, 13), 255);
  // 0.05 * 13 is 0.65, raised to the smallest font size, 1.
  EXPECT_EQ(PaneZoom::fontSize(0.05, 13), 1);
  EXPECT_EQ(PaneZoom::fontSize(3, 13), 39);
  EXPECT_EQ(PaneZoom::fontSize(2, std::nan("")), 1);
}

TEST(PaneZoomTest, PreviewScale) {
  EXPECT_EQ(PreviewScale::fontScale(13), 0.8125);
  EXPECT_EQ(PreviewScale::fontScale(0), 1);
  EXPECT_EQ(PreviewScale::fontScale(-4), 1);
  EXPECT_EQ(PreviewScale::pageZoom(0.8125, 4, true), 3);
  EXPECT_EQ(PreviewScale::pageZoom(0.8125, 0.25, false), 0.5);
  EXPECT_FALSE(PreviewScale::followsFont("Application/PDF"));
  EXPECT_FALSE(PreviewScale::followsFont("image/svg+xml"));
  EXPECT_TRUE(PreviewScale::followsFont("text/html"));
  EXPECT_TRUE(PreviewScale::followsFont(std::nullopt));
  struct Case {
    std::optional<std::string> value;
    double padding;
  };
  // A single number counts for both sides, a third is ignored, and input without any number gives
  // 4.
  const Case cases[] = {{std::nullopt, 4}, {"2", 4}, {"3, 5", 8}, {"x,6", 12}, {"1,2,3", 3}, {",,", 4}};
  for (const auto& c : cases)
    EXPECT_EQ(PreviewScale::horizontalPadding(c.value), c.padding) << c.value.value_or("none");
  EXPECT_EQ(PreviewScale::width(-5, {8, 10}), 10);
  EXPECT_EQ(PreviewScale::width(80, {8, 10}), 650);
  // 13 * 2 * 0.6 = 15.6 pixels, rounded to 16 and halved to 8 points.
  EXPECT_EQ(PreviewScale::estimatedCellWidth({}, 13, 2), 8);
  // Size and scale both become 1, and 0.6 of a pixel rounds up to 1.
  EXPECT_EQ(PreviewScale::estimatedCellWidth({}, 0, 0), 1);
  // 0.6 em of 32 pixels rounds to 19; Inter's wide M measures more.
  EXPECT_EQ(PreviewScale::estimatedCellWidth({"No Such Family Anywhere"}, 16, 2), 9.5);
  // Needs the Inter font to be present. The unknown family is passed over, and the lower-case name
  // must still match.
  double inter = PreviewScale::estimatedCellWidth({"No Such Family Anywhere", "inter"}, 16, 2);
  EXPECT_GT(inter, 9.5);
  EXPECT_EQ(inter * 2, std::round(inter * 2));
}

TEST(PaneZoomTest, CellWidthMemory) {
  CellWidthMemory memory("Mono");
  memory.record({8, 4}, 2);
  // This record and the next two are refused, for zero width, zero scale and negative padding in
  // turn.
  memory.record({0, 4}, 1);
  memory.record({8, 4}, 0);
  memory.record({8, -1}, 1);
  EXPECT_EQ(memory.cells.size(), 1u);
  EXPECT_EQ(memory.cell(2), (CellMetrics{8, 4}));
  EXPECT_EQ(memory.cell(1), std::nullopt);
  // Setting the same name again must keep the measured cell.
  memory.setFont("Mono");
  EXPECT_EQ(memory.cells.size(), 1u);
  memory.setFont("Other");
  EXPECT_TRUE(memory.cells.empty());
}

}  // namespace
}  // namespace orvane
