// Path data of the small SVG logos the program icons draw: finds the first
// path element's `d` attribute and turns SVG 1.1 path data (all twenty
// command letters, implicit repetition, relative forms, smooth curves and
// elliptical arcs) into a path of moves, lines, curves and closes. Nothing
// else of SVG is read. Pure functions of their text, safe on any thread.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/appkit/Geometry.h"

namespace orvane::SVGPath {

// One element of a path, as a drawing layer takes it. Arcs arrive as
// cubic curves of at most a quarter turn each.
struct PathElement {
  enum class Kind { moveTo, lineTo, quadCurveTo, curveTo, closeSubpath };
  Kind kind = Kind::moveTo;
  // The end point last: moveTo and lineTo use [0]; quadCurveTo [0] control,
  // [1] end; curveTo [0] and [1] controls, [2] end.
  std::array<platform::Point, 3> points{};
  friend bool operator==(const PathElement&, const PathElement&) = default;
};

struct Path {
  std::vector<PathElement> elements;
};

// The scanner of one parse: the path data's bytes and the next unread one.
struct Tokens {
  std::string_view bytes;
  size_t position = 0;

  bool atEnd() const { return position >= bytes.size(); }
  void skipSeparators();
  // Separators before a missing number stay consumed.
  std::optional<double> number();
  // One byte, 0 or 1, after separators: the arc's flags.
  std::optional<bool> flag();
};

// The value of the first ` d="` attribute after the first "<path", up to
// its closing double quote; none without either.
std::optional<std::string> pathData(std::string_view svg);

// None when the data is malformed or draws nothing: never a partial path.
std::optional<Path> parse(std::string_view data);

}  // namespace orvane::SVGPath
