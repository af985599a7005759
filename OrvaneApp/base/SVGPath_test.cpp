/*
 * Feeds path strings through the parser and compares the elements that come out. Lines and plain
 * curves are compared exactly, while arcs, which go through trigonometry, are checked by geometry
 * within a small tolerance. The attribute search is tested apart from parsing, on small SVG texts.
 */
#include "OrvaneApp/base/SVGPath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvane {
namespace {

using platform::Point;
using SVGPath::PathElement;
using Kind = SVGPath::PathElement::Kind;

// This and the helpers below leave unused points at zero, as the parser does, so whole elements
// can be compared.
PathElement move(double x, double y) { return {Kind::moveTo, {Point{x, y}}}; }
PathElement line(double x, double y) { return {Kind::lineTo, {Point{x, y}}}; }
PathElement quad(Point c, Point to) { return {Kind::quadCurveTo, {c, to}}; }
PathElement cubic(Point c1, Point c2, Point to) { return {Kind::curveTo, {c1, c2, to}}; }
PathElement close() { return {Kind::closeSubpath, {}}; }

// The smooth cases come in pairs, with and without a matching curve before them. After "Q5 10 10
// 0" the control of T is (5, 10) mirrored through (10, 0), so (15, -10); with a line to (10, 5) in
// between it is just (10, 5).
TEST(SVGPathParse, BuildsTheElementsOfWellFormedData) {
  struct Case {
    const char* data;
    std::vector<PathElement> expected;
  } cases[] = {
      {"M10 10L20 20", {move(10, 10), line(20, 20)}},
      {"M 10,10 L 20,20", {move(10, 10), line(20, 20)}},
      {"M10 10 20 20 30 10", {move(10, 10), line(20, 20), line(30, 10)}},
      {"m10 10 5 0", {move(10, 10), line(15, 10)}},
      {"M10 10 5 0", {move(10, 10), line(5, 0)}},
      {"M0 0 C0 10 10 10 10 0 S20 -10 20 0",
       {move(0, 0), cubic({0, 10}, {10, 10}, {10, 0}), cubic({10, -10}, {20, -10}, {20, 0})}},
      {"M0 0 L10 0 S20 10 20 0", {move(0, 0), line(10, 0), cubic({10, 0}, {20, 10}, {20, 0})}},
      {"M0 0 Q5 10 10 0 T20 0", {move(0, 0), quad({5, 10}, {10, 0}), quad({15, -10}, {20, 0})}},
      {"M0 0 Q5 10 10 0 L10 5 T20 0", {move(0, 0), quad({5, 10}, {10, 0}), line(10, 5), quad({10, 5}, {20, 0})}},
      {"M0 0 A10 10 0 0 1 0 0", {move(0, 0)}},
      {"M0 0 A0 5 0 0 1 10 0", {move(0, 0), line(10, 0)}},
      {"M0 0 h10 v10 h-10 z", {move(0, 0), line(10, 0), line(10, 10), line(0, 10), close()}},
      {"M0 0 h10 z l5 5", {move(0, 0), line(10, 0), close(), line(5, 5)}},
      {"M5 5 c1 1 2 2 3 3 s1 1 2 2", {move(5, 5), cubic({6, 6}, {7, 7}, {8, 8}), cubic({9, 9}, {9, 9}, {10, 10})}},
      {"M1e3-.5+2 1E-2", {move(1000, -0.5), line(2, 0.01)}},
      {"M0.5.5 1-2", {move(0.5, 0.5), line(1, -2)}},
      {"L3 4", {line(3, 4)}},  // handed to the path as it comes
  };
  for (const Case& c : cases) {
    const auto path = SVGPath::parse(c.data);
    // Stops the test here on failure, because the next line reads through the optional.
    ASSERT_TRUE(path) << c.data;
    EXPECT_EQ(path->elements, c.expected) << c.data;
  }
}

// The data fails for different reasons: a missing coordinate, numbers with no command to repeat,
// an exponent without digits, a flag of 2, or a byte that is neither separator, number nor
// command. One bad argument late in the data discards the valid start as well.
TEST(SVGPathParse, MalformedOrEmptyDataGivesNoPath) {
  for (const char* data : {"M0 0 L10", "10 10", "M0 0 Z 5 5", "M1e 2", "", " ,\t\r\n", "M0 0 A5 5 0 2 1 10 0",
                           "M0 0 A5 5 0", "M0\f0", "M0 0 L1 \xc3\xa9", "X1 2"}) {
    EXPECT_FALSE(SVGPath::parse(data)) << data;
  }
}

// Every point of the arc's curves lies on the circle of radius 5 around
// (5, 0), and the last one is the arc's end.
void expectHalfCircle(const char* data) {
  const auto path = SVGPath::parse(data);
  ASSERT_TRUE(path) << data;
  // One move and at least two curves, as a half turn needs two quarter pieces.
  ASSERT_GE(path->elements.size(), 3u) << data;
  EXPECT_EQ(path->elements[0], move(0, 0));
  for (size_t i = 1; i < path->elements.size(); ++i) {
    const PathElement& e = path->elements[i];
    ASSERT_EQ(e.kind, Kind::curveTo);
    const Point end = e.points[2];
    EXPECT_NEAR(std::hypot(end.x - 5, end.y), 5, 1e-9) << data;
  }
  const Point last = path->elements.back().points[2];
  EXPECT_NEAR(last.x, 10, 1e-9);
  EXPECT_NEAR(last.y, 0, 1e-9);
}

TEST(SVGPathParse, ArcsBecomeCurvesAroundTheirCentre) {
  expectHalfCircle("M0 0 A5 5 0 0 1 10 0");
  // Half the chord is 5, so radii of 1 grow to 5 and give the same circle as the line above.
  expectHalfCircle("M0 0 A1 1 0 0 1 10 0");  // radii scaled up to reach
  // Flags are one byte each: "1120" reads the flags 1 and 1, then x = 20.
  const auto packed = SVGPath::parse("M0 0 A10 10 0 1120 20");
  ASSERT_TRUE(packed);
  // The chord to (20, 20) is about 28.3 long, so the radius of 10 is also scaled up, to about
  // 14.1, without moving the end point.
  const Point end = packed->elements.back().points[2];
  EXPECT_NEAR(end.x, 20, 1e-9);
  EXPECT_NEAR(end.y, 20, 1e-9);
  // The sweep flag picks the side: the mid-point is below y = 0 for one
  // flag and above it for the other.
  const auto one = SVGPath::parse("M0 0 A5 5 0 0 1 10 0");
  const auto zero = SVGPath::parse("M0 0 A5 5 0 0 0 10 0");
  ASSERT_TRUE(one && zero);
  // The first of the two pieces ends halfway round, at (5, -5) or (5, 5). The product is negative
  // only when the two arcs lie on opposite sides.
  EXPECT_LT(one->elements[1].points[2].y * zero->elements[1].points[2].y, 0);
}

// The search wants a space right before the d and a double quote after the equals sign, so the
// single-quoted value and the one after a line break give none. A value without its closing quote
// gives none too, not the rest of the text.
TEST(SVGPathData, TakesTheFirstDoubleQuotedDAttributeOfThePathElement) {
  struct Case {
    const char* svg;
    std::optional<std::string> expected;
  } cases[] = {
      {R"(<svg><path fill="#fff" d="M0 0h1"/></svg>)", "M0 0h1"},
      {R"(<svg><path d="M1 1"/><path d="M2 2"/></svg>)", "M1 1"},
      {R"(<svg><path d='M0 0h1'/></svg>)", std::nullopt},
      {"<svg><path\nd=\"M0 0h1\"/></svg>", std::nullopt},
      {R"(<svg><rect d="M0 0"/></svg>)", std::nullopt},
      {R"(<svg><path d="M0 0)", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(SVGPath::pathData(c.svg), c.expected) << c.svg;
}

}  // namespace
}  // namespace orvane
