/*
 * Turns line-spacing settings into the forms that the configuration and the labels use. Two scales
 * meet here: a percentage of the natural line height, where 100 changes nothing, and the
 * configured change from it, where 0% does, so the code keeps adding or subtracting 100. reduces()
 * decides when automatic spacing tightens the lines, and the starting value, the cell height and
 * the summary all follow it.
 */
#include "OrvaneApp/Typography.h"

#include <cmath>

#include "OrvaneApp/DisplayText.h"

namespace orvane {
namespace {

constexpr std::string_view kGroups[] = {Typography::weightGroup, Typography::ligaturesGroup};

// Above this natural line height the automatic spacing reduces it to the cap.
constexpr double kNeedsReduction = 1.17;

// `scale` sets the decimals kept: 10 turns 12.34 into 12.3, and 10000 keeps four.
double roundedTo(double value, double scale) { return std::round(value * scale) / scale; }

double capPercent(double h) { return Typography::lineHeightCap / h * 100; }

// The second test matters when h is over the threshold but not over the cap: the percentage would
// be 100 or more and would not reduce anything.
bool reduces(double h) { return h > kNeedsReduction && capPercent(h) < 100; }

}  // namespace

std::span<const std::string_view> Typography::groups() { return kGroups; }

std::string_view Typography::trimmed(std::string_view text) {
  constexpr std::string_view kBlank = " \t\n\r\v\f";
  size_t first = text.find_first_not_of(kBlank);
  // Blank text must leave here, as substr() throws when it starts at npos.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

// Empty is automatic, "-12.5%" becomes 87.5 percent and "2" becomes the custom label "2 px"; a
// percentage that does not parse is shown as written.
Typography::LineHeight Typography::lineHeight(const std::optional<std::string>& value) {
  if (!value || value->empty()) return Automatic{};
  if (value->ends_with('%')) {
    if (auto n = parseDouble(std::string_view(*value).substr(0, value->size() - 1)))
      return Percent{roundedTo(*n + 100, 10)};
    return Custom{*value};
  }
  return Custom{*value + " px"};
}

std::string Typography::percentLabel(double percent) { return DisplayText::number(percent) + "%"; }

double Typography::lineHeightStart(double h) {
  if (!reduces(h)) return lineHeightStartPercent;
  // Rounded to a whole number of steps, so the starting value lies on the step grid.
  return std::round(capPercent(h) / lineHeightStep) * lineHeightStep;
}

double Typography::automaticLinePercent(double h) { return h > kNeedsReduction ? capPercent(h) : 100; }

std::optional<std::string> Typography::automaticCellHeight(double h) {
  if (!reduces(h)) return std::nullopt;
  return DisplayText::number(roundedTo(capPercent(h) - 100, 10000)) + "%";
}

std::optional<std::string> Typography::automaticLineSummary(double h) {
  if (!reduces(h)) return std::nullopt;
  return "Automatic: " + DisplayText::number(std::round(capPercent(h))) + "%, keeping lines to " +
         DisplayText::number(lineHeightCap) + " times the font size.";
}

std::string Typography::cellHeight(double percent) {
  // Above the maximum the value is clamped; below the minimum, and for NaN, which fails the
  // comparison, the change is -20. An in-range 90 gives -10.
  double change = percent >= lineHeightMinimum ? std::min(percent, lineHeightMaximum) - 100 : -20;
  return DisplayText::number(change) + "%";
}

std::string Typography::normalizedCellHeight(std::string_view value) {
  // Only a percentage that parses is rewritten; plain numbers and unreadable text come back
  // unchanged.
  if (!value.ends_with('%')) return std::string(value);
  auto n = parseDouble(value.substr(0, value.size() - 1));
  if (!n) return std::string(value);
  return DisplayText::number(roundedTo(*n, 10000)) + "%";
}

std::optional<std::string> Typography::problem(std::string_view key, std::string_view value) {
  if (key == "adjust-cell-height") {
    bool percent = value.ends_with('%');
    // The sign goes before the trimming, so "10 %" is read as 10.
    if (percent) value.remove_suffix(1);
    auto n = parseDouble(trimmed(value));
    // Text that is not a number is not reported here, nor is any other key.
    if (!n) return std::nullopt;
    if (!std::isfinite(*n)) return "Line spacing must be a finite number.";
    // Only percentages have a range; a plain number just has to be finite. The limits are on the
    // 100-based scale, hence the shift here and back in the message.
    if (percent && (*n + 100 < lineHeightMinimum || *n + 100 > lineHeightMaximum))
      return "Line spacing must be between " + DisplayText::number(lineHeightMinimum - 100) + "% and " +
             DisplayText::number(lineHeightMaximum - 100) + "%.";
  }
  return std::nullopt;
}

}  // namespace orvane
