/*
 * Parses the two padding keys into four numbers, decides between one row and four, and writes
 * slider moves back as text. The numbers are not cached: queries parse the model's current values
 * again, so the rows follow changes made elsewhere. The order left, right, top, bottom runs
 * through the labels, the row indexes and the pair arithmetic, and has to change in all of them
 * together.
 */
#include "OrvaneApp/settings/panes/PaddingSettingsPane.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "OrvaneApp/base/LocaleNumberFormat.h"
#include "OrvaneApp/settings/model/SettingsModel.h"

namespace orvane {

namespace {

constexpr std::string_view kPaddingX = "window-padding-x";
constexpr std::string_view kPaddingY = "window-padding-y";
constexpr std::array<std::string_view, 4> kSideLabels = {"Left", "Right", "Top", "Bottom"};

// from_chars skips no leading blanks and number rejects leftovers, so both ends are stripped of
// spaces and tabs first.
std::string_view trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// A text counts only when from_chars consumes all of it: "1e1" gives 10, while "0x10" stops after
// its first 0 and so gives 0, as do "x" and a blank text.
double number(std::string_view text) {
  text = trimmed(text);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return 0;
  return value;
}

// Splits at commas and skips empty pieces: "4," leaves one piece, which stands for both sides,
// "3,5,7" uses 3 and 5, and "," gives 0 and 0. A piece that is blank or not a number still takes
// its place, as 0.
std::pair<double, double> pair(const SettingValues& values, std::string_view key) {
  const auto found = values.find(key);
  const std::string_view text =
      found == values.end() ? std::string_view("0") : std::string_view(found->second);
  std::vector<double> pieces;
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    if (comma > start) pieces.push_back(number(text.substr(start, comma - start)));
    start = comma + 1;
  }
  if (pieces.empty()) return {0, 0};
  if (pieces.size() == 1) return {pieces[0], pieces[0]};
  return {pieces[0], pieces[1]};
}

}  // namespace

PaddingSettingsPane::Sides PaddingSettingsPane::sides(const SettingValues& values) {
  const auto [left, right] = pair(values, kPaddingX);
  const auto [top, bottom] = pair(values, kPaddingY);
  return {left, right, top, bottom};
}

bool PaddingSettingsPane::equal(const Sides& sides) {
  return std::all_of(sides.begin(), sides.end(), [&](double side) { return side == sides[0]; });
}

std::string PaddingSettingsPane::whole(double value) {
  std::array<char, 64> buffer{};
  // An exact tie goes to the even neighbour, so 2.5 becomes "2", while 3.7 becomes "4".
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 0);
  return std::string(buffer.data(), result.ptr);
}

std::string PaddingSettingsPane::sideText(double value) {
  if (value == static_cast<double>(static_cast<long long>(value))) return whole(value);
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

std::string PaddingSettingsPane::valueText(double value, std::string_view locale) {
  const LocaleNumberFormat format{0, 2, true};
  // When the locale format gives nothing, the fallback is sideText, which writes a dot whatever
  // the locale.
  return format.format(value, locale).value_or(sideText(value)) + " pt";
}

// Equal numbers alone are not enough: once the switch is turned off, the four rows stay until it
// is turned on again.
bool PaddingSettingsPane::equalPadding() const { return !separateSides_ && equal(sides(model_.values())); }

std::vector<PaddingSettingsPane::Row> PaddingSettingsPane::rows() const {
  const Sides current = sides(model_.values());
  // The rows share one maximum that stretches past 64 when a side needs it, so a stored 100 still
  // fits its slider.
  const double maximum = std::max(64.0, *std::max_element(current.begin(), current.end()));
  if (equalPadding())
    return {{"All sides", std::nullopt, current[0], maximum, "All sides padding in points"}};
  std::vector<Row> rows;
  for (int i = 0; i < 4; ++i) {
    const std::string label(kSideLabels[size_t(i)]);
    rows.push_back({label, i, current[size_t(i)], maximum, label + " padding in points"});
  }
  return rows;
}

void PaddingSettingsPane::setEqualPadding(bool on) {
  if (!on) {
    separateSides_ = true;
    return;
  }
  separateSides_ = false;
  // Joining rounds the left side and drops the other three: "4,8" with "2" becomes "4" under both
  // keys.
  const std::string left = whole(sides(model_.values())[0]);
  model_.update({{std::string(kPaddingX), left}, {std::string(kPaddingY), left}});
}

void PaddingSettingsPane::slide(std::optional<int> side, double value) {
  // No side means the "All sides" row. Both keys go out in one update, each as a single number
  // that stands for its two sides.
  if (!side) {
    model_.update({{std::string(kPaddingX), whole(value)}, {std::string(kPaddingY), whole(value)}});
    return;
  }
  if (*side < 0 || *side > 3) return;
  const Sides current = sides(model_.values());
  std::array<std::string, 4> texts;
  // sideText keeps the neighbour's fraction: with "2.5,8" stored, moving side 1 to 6 writes
  // "2.5,6", where whole would have turned the untouched 2.5 into 2.
  for (size_t i = 0; i < 4; ++i) texts[i] = sideText(current[i]);
  texts[size_t(*side)] = whole(value);
  // Sides 0 and 1 belong to the x key, 2 and 3 to the y key. Only the moved side's pair is
  // written, so the other key keeps its value or stays without an override.
  const bool horizontal = *side < 2;
  const size_t first = horizontal ? 0 : 2;
  model_.setValue(texts[first] + "," + texts[first + 1], std::string(horizontal ? kPaddingX : kPaddingY));
}

}  // namespace orvane
