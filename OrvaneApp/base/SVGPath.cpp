// The parser keeps the current point, the subpath start, the current
// command and the last control points of cubic and quadratic curves (for
// the smooth forms), and applies each command to the path as it comes.
#include "OrvaneApp/base/SVGPath.h"

#include <charconv>
#include <cmath>
#include <numbers>

namespace orvane::SVGPath {

using platform::Point;

namespace {

// A comma counts as plain space, so repeated or leading commas are skipped as well. A form feed is
// no separator and makes the data malformed.
bool isSeparator(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == ','; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

constexpr std::string_view kCommands = "MmLlHhVvCcSsQqTtAaZz";

Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
// Mirrors the remembered control point through `about`: (10, 10) through (10, 0) gives (10, -10).
Point reflect(Point remembered, Point about) { return {2 * about.x - remembered.x, 2 * about.y - remembered.y}; }

}  // namespace

void Tokens::skipSeparators() {
  while (!atEnd() && isSeparator(bytes[position])) ++position;
}

// Finds the extent of the number by hand, then lets from_chars convert exactly that range. A
// second dot or a sign ends the number, so "0.5.5" reads as 0.5 and 0.5, and "1-2" as 1 and -2.
std::optional<double> Tokens::number() {
  skipSeparators();
  const size_t start = position;
  size_t at = start;
  if (at < bytes.size() && (bytes[at] == '-' || bytes[at] == '+')) ++at;
  bool digits = false;
  bool dot = false;
  for (; at < bytes.size(); ++at) {
    if (isDigit(bytes[at])) {
      digits = true;
    } else if (bytes[at] == '.' && !dot) {
      dot = true;
    } else {
      break;
    }
  }
  if (!digits) return std::nullopt;
  // An exponent counts only with at least one digit. Otherwise the number ends before the "e",
  // which the next read then refuses.
  if (at < bytes.size() && (bytes[at] == 'e' || bytes[at] == 'E')) {
    size_t exponent = at + 1;
    if (exponent < bytes.size() && (bytes[exponent] == '-' || bytes[exponent] == '+')) ++exponent;
    if (exponent < bytes.size() && isDigit(bytes[exponent])) {
      while (exponent < bytes.size() && isDigit(bytes[exponent])) ++exponent;
      at = exponent;
    }
  }
  // from_chars takes no leading plus.
  size_t from = start;
  if (bytes[from] == '+') ++from;
  double value = 0;
  const auto [end, error] = std::from_chars(bytes.data() + from, bytes.data() + at, value);
  // A value beyond the range of double, such as 1e999, also gives none, and `position` stays at
  // the number's start.
  if (error != std::errc() || end != bytes.data() + at) return std::nullopt;
  position = at;
  return value;
}

// Reads a single byte, not a number, because flags may be packed against what follows.
std::optional<bool> Tokens::flag() {
  skipSeparators();
  if (atEnd() || (bytes[position] != '0' && bytes[position] != '1')) return std::nullopt;
  return bytes[position++] == '1';
}

std::optional<std::string> pathData(std::string_view svg) {
  const size_t element = svg.find("<path");
  if (element == std::string_view::npos) return std::nullopt;
  constexpr std::string_view attribute = " d=\"";
  // The space at the start of the pattern keeps attributes such as id=" from matching by their
  // last letter.
  const size_t found = svg.find(attribute, element + 5);
  if (found == std::string_view::npos) return std::nullopt;
  const size_t begin = found + attribute.size();
  const size_t end = svg.find('"', begin);
  if (end == std::string_view::npos) return std::nullopt;
  return std::string(svg.substr(begin, end - begin));
}

namespace {

// The arguments of one arc command: the angle in degrees as written, the end point already
// absolute.
struct Arc {
  double rx, ry, angle;
  bool largeArc, sweep;
  Point end;
};

// Cubic pieces of at most a quarter turn of the unit circle, mapped
// through scale (rx, ry), rotation phi and the move to the centre.
void addUnitArc(Path& path, double start, double sweep, double rx, double ry, double phi, Point centre) {
  const double c = std::cos(phi);
  const double s = std::sin(phi);
  auto map = [&](double x, double y) {
    return Point{centre.x + c * rx * x - s * ry * y, centre.y + s * rx * x + c * ry * y};
  };
  // The small subtraction keeps rounding from adding a piece: a half turn that comes out slightly
  // above pi still gives 2, not 3. The lower limit of 1 avoids a division by zero for a tiny
  // sweep.
  const int pieces = std::max(1, int(std::ceil(std::abs(sweep) / (std::numbers::pi / 2) - 1e-9)));
  const double step = sweep / pieces;
  // Length of the control handles that makes a cubic follow the circle, about 0.552 for a quarter
  // turn. It turns negative with the step, so the handles also point the right way for a backward
  // sweep.
  const double k = 4.0 / 3.0 * std::tan(step / 4);
  for (int i = 0; i < pieces; ++i) {
    const double a = start + step * i;
    const double b = a + step;
    const Point c1 = map(std::cos(a) - k * std::sin(a), std::sin(a) + k * std::cos(a));
    const Point c2 = map(std::cos(b) + k * std::sin(b), std::sin(b) - k * std::cos(b));
    path.elements.push_back({PathElement::Kind::curveTo, {c1, c2, map(std::cos(b), std::sin(b))}});
  }
}

// The endpoint-to-centre conversion of SVG's implementation notes.
void addArc(Path& path, Point from, const Arc& arc) {
  const Point to = arc.end;
  // An arc back to its own start draws nothing. Going on would divide zero by zero, since the half
  // chord below would be zero.
  if (from == to) return;
  double rx = arc.rx;
  double ry = arc.ry;
  if (rx == 0 || ry == 0 || std::isnan(rx) || std::isnan(ry)) {
    path.elements.push_back({PathElement::Kind::lineTo, {to}});
    return;
  }
  const double phi = arc.angle * 3.141592653589793 / 180;
  const double c = std::cos(phi);
  const double s = std::sin(phi);
  // Half the chord, turned into the ellipse's own axes, where the centre can be found without the
  // rotation.
  const double dx = (from.x - to.x) / 2;
  const double dy = (from.y - to.y) / 2;
  const double x1 = c * dx + s * dy;
  const double y1 = -s * dx + c * dy;
  // Above 1 the ellipse is too small to span the chord, and both radii grow by the root. From (0,
  // 0) to (10, 0) with radii 1, x1 is -5 and lambda 25, so the radii become 5.
  const double lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
  if (lambda > 1) {
    rx *= std::sqrt(lambda);
    ry *= std::sqrt(lambda);
  }
  rx = std::abs(rx);
  ry = std::abs(ry);
  const double rx2 = rx * rx;
  const double ry2 = ry * ry;
  const double denominator = rx2 * y1 * y1 + ry2 * x1 * x1;
  // After scaling, the difference should be exactly zero but may round to just below it; the
  // maximum keeps the root from giving NaN.
  double coefficient = std::sqrt(std::max(0.0, rx2 * ry2 - rx2 * y1 * y1 - ry2 * x1 * x1) / denominator);
  // Two ellipses fit the end points, and the sign picks the centre. From (0, 0) to (5, 5) with
  // radius 5 the coefficient is 1: large 0 and sweep 1 give the centre (0, 5), while 0 and 0
  // negate it and give (5, 0).
  if (arc.largeArc == arc.sweep) coefficient = -coefficient;
  const double cx1 = coefficient * rx * y1 / ry;
  const double cy1 = -coefficient * ry * x1 / rx;
  const Point centre{c * cx1 - s * cy1 + (from.x + to.x) / 2, s * cx1 + c * cy1 + (from.y + to.y) / 2};
  // `u` and `v` are the start and end of the arc as points on the unit circle.
  const Point u{(x1 - cx1) / rx, (y1 - cy1) / ry};
  const Point v{(-x1 - cx1) / rx, (-y1 - cy1) / ry};
  const double start = std::atan2(u.y, u.x);
  // The cross and dot products give the signed angle from u to v, at most half a turn either way.
  // A sign that disagrees with the sweep flag means the other way round: with the centre (0, 5)
  // above, a quarter turn forward becomes three quarters backward when sweep is 0.
  double sweep = std::atan2(u.x * v.y - u.y * v.x, u.x * v.x + u.y * v.y);
  if (arc.sweep && sweep < 0) sweep += 6.283185307179586;
  if (!arc.sweep && sweep > 0) sweep -= 6.283185307179586;
  addUnitArc(path, start, sweep, rx, ry, phi, centre);
}

// Serves one parse only, since run() moves the finished path out.
class Parser {
 public:
  explicit Parser(std::string_view data) : tokens_{data} {}

  std::optional<Path> run() {
    // Each pass handles one command with one set of arguments. When no letter comes next, the
    // previous command applies again to the new numbers.
    while (true) {
      tokens_.skipSeparators();
      if (tokens_.atEnd()) break;
      const char next = tokens_.bytes[tokens_.position];
      if (kCommands.find(next) != std::string_view::npos) {
        command_ = next;
        ++tokens_.position;
      } else if (command_ == 0 || command_ == 'Z' || command_ == 'z') {
        // There is no command to repeat at the start or after a close. Repeating a close would
        // also loop forever, as it reads no input.
        return std::nullopt;
      }
      if (!apply()) return std::nullopt;
    }
    if (path_.elements.empty()) return std::nullopt;
    return std::move(path_);
  }

 private:
  bool read(std::initializer_list<double*> into) {
    for (double* value : into) {
      std::optional<double> number = tokens_.number();
      if (!number) return false;
      *value = *number;
    }
    return true;
  }

  // A point read relative to where the command began, for lower case.
  std::optional<Point> point(Point origin, bool relative) {
    double x = 0, y = 0;
    if (!read({&x, &y})) return std::nullopt;
    return relative ? origin + Point{x, y} : Point{x, y};
  }

  // Points a kind does not use are zero, so equal elements also compare equal.
  void add(PathElement::Kind kind, std::array<Point, 3> points) { path_.elements.push_back({kind, points}); }

  // Reads one set of arguments and updates the current point. A false return makes run() drop
  // everything built so far.
  bool apply() {
    const bool relative = std::islower(static_cast<unsigned char>(command_)) != 0;
    // For absolute commands the origin is zero, so the same sums serve both forms.
    const Point origin = relative ? current_ : Point{};
    const Point began = current_;
    bool cubic = false;
    bool quadratic = false;
    switch (std::tolower(static_cast<unsigned char>(command_))) {
      case 'm': {
        const auto to = point(origin, relative);
        if (!to) return false;
        add(PathElement::Kind::moveTo, {*to});
        current_ = subpathStart_ = *to;
        // Further pairs after a move are lines of the same case: "m10 10 5 0" moves to (10, 10)
        // and draws a line to (15, 10).
        command_ = relative ? 'l' : 'L';
        break;
      }
      case 'l': {
        const auto to = point(origin, relative);
        if (!to) return false;
        add(PathElement::Kind::lineTo, {*to});
        current_ = *to;
        break;
      }
      case 'h': {
        double x = 0;
        if (!read({&x})) return false;
        current_.x = x + origin.x;
        add(PathElement::Kind::lineTo, {current_});
        break;
      }
      case 'v': {
        double y = 0;
        if (!read({&y})) return false;
        current_.y = y + origin.y;
        add(PathElement::Kind::lineTo, {current_});
        break;
      }
      case 'c':
      case 's': {
        std::optional<Point> first;
        if (std::tolower(static_cast<unsigned char>(command_)) == 'c') {
          first = point(origin, relative);
          if (!first) return false;
        } else {
          // Without a cubic just before, the first control point falls back to the current point.
          first = hadCubic_ ? reflect(cubicControl_, began) : began;
        }
        const auto second = point(origin, relative);
        if (!second) return false;
        const auto to = point(origin, relative);
        if (!to) return false;
        add(PathElement::Kind::curveTo, {*first, *second, *to});
        cubicControl_ = *second;
        current_ = *to;
        cubic = true;
        break;
      }
      case 'q':
      case 't': {
        std::optional<Point> control;
        if (std::tolower(static_cast<unsigned char>(command_)) == 'q') {
          control = point(origin, relative);
          if (!control) return false;
        } else {
          control = hadQuadratic_ ? reflect(quadControl_, began) : began;
        }
        const auto to = point(origin, relative);
        if (!to) return false;
        add(PathElement::Kind::quadCurveTo, {*control, *to});
        // Stored for the smooth form too, so a chain keeps reflecting: "Q5 10 10 0 T20 0 T30 0"
        // uses the controls (5, 10), (15, -10) and (25, 10).
        quadControl_ = *control;
        current_ = *to;
        quadratic = true;
        break;
      }
      case 'a': {
        Arc arc{};
        if (!read({&arc.rx, &arc.ry, &arc.angle})) return false;
        const auto large = tokens_.flag();
        if (!large) return false;
        const auto sweep = tokens_.flag();
        if (!sweep) return false;
        const auto to = point(origin, relative);
        if (!to) return false;
        arc.largeArc = *large;
        arc.sweep = *sweep;
        arc.end = *to;
        addArc(path_, began, arc);
        // Uses the end point as written, not the computed end of the last curve, so rounding does
        // not carry into later relative commands.
        current_ = *to;
        break;
      }
      case 'z':
        add(PathElement::Kind::closeSubpath, {});
        // After "M0 0 h10 z" a relative "l5 5" therefore ends at (5, 5), not (15, 5).
        current_ = subpathStart_;
        break;
    }
    // Set after every command, so a single line between two curves already ends the reflection.
    hadCubic_ = cubic;
    hadQuadratic_ = quadratic;
    return true;
  }

  Tokens tokens_;
  Path path_;
  Point current_;
  Point subpathStart_;
  // The command in force, or 0 before the first letter.
  char command_ = 0;
  Point cubicControl_;
  bool hadCubic_ = false;
  Point quadControl_;
  bool hadQuadratic_ = false;
};

}  // namespace

std::optional<Path> parse(std::string_view data) { return Parser(data).run(); }

}  // namespace orvane::SVGPath
