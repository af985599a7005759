/*
 * Translates between raw font settings and the choices shown for line height, weight and
 * ligatures. Reading functions sort the stored strings into states such as Automatic, Preset or
 * Custom; the settings functions go back, returning a map of changes in which an empty optional
 * clears a key. Both directions split values through features() and entries(), so they agree on
 * what counts as one entry. Nothing is stored here: callers pass the current values in and apply
 * the changes themselves.
 */
#include "OrvaneApp/settings/model/Typography.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

#include "OrvaneApp/base/DisplayText.h"

namespace orvane {
namespace {

constexpr std::string_view kGroups[] = {Typography::weightGroup, Typography::ligaturesGroup};

// Above this natural line height the automatic spacing reduces it to the cap.
constexpr double kNeedsReduction = 1.17;

// The scale sets the decimals kept: 10 keeps one, 10000 keeps four.
double roundedTo(double value, double scale) { return std::round(value * scale) / scale; }

// The share of the natural height h that brings a line down to the cap. Callers test h against
// kNeedsReduction first, so h is never zero here.
double capPercent(double h) { return Typography::lineHeightCap / h * 100; }

// The second test matters when h is over the threshold but not over the cap: the percentage would
// then be 100 or more and would not shrink the line.
bool reduces(double h) { return h > kNeedsReduction && capPercent(h) < 100; }

std::optional<std::string> valueOf(const TypographyValues& values, std::string_view key) {
  auto it = values.find(key);
  if (it == values.end()) return std::nullopt;
  return it->second;
}

// A key's weight entries or its other entries, in order.
std::vector<std::string> entries(const TypographyValues& values, std::string_view key, bool weight) {
  std::vector<std::string> out;
  for (auto& entry : Typography::features(valueOf(values, key)))
    if (Typography::isWeightVariation(entry) == weight) out.push_back(std::move(entry));
  return out;
}

// No lines gives no value rather than an empty string, so the key is cleared instead of being set
// to nothing.
std::optional<std::string> joinedOrNone(const std::vector<std::string>& lines) {
  if (lines.empty()) return std::nullopt;
  return joinTexts(lines, "\n");
}

// A later change wins over an earlier one for the same key; a plain map insert would keep the
// earlier.
void mergeChanges(TypographyChanges& into, const TypographyChanges& later) {
  for (const auto& [key, value] : later) into[key] = value;
}

// A variation key's other axes, then the weight entry when there is one.
std::optional<std::string> withWeight(const TypographyValues& values, std::string_view key, std::optional<double> w) {
  // Old weight entries are dropped first, so the new one never stands beside them. With "slnt=-5,
  // wght=500" and 600 the result is "slnt=-5" and "wght=600" on two lines, which features() can
  // split again.
  auto lines = entries(values, key, false);
  if (w) lines.push_back("wght=" + DisplayText::number(*w));
  return joinedOrNone(lines);
}

bool isBlankOrQuote(char c) { return c == ' ' || c == '\t' || c == '"' || c == '\''; }

struct FeatureParts {
  // Four bytes, or empty when the entry holds no such tag.
  std::string tag;
  // What follows the tag once blanks and quotes are skipped, with any equals sign still in front.
  std::string suffix;
  std::optional<uint32_t> value;  // from the sign
};

// Splits one feature entry into sign, tag and the remainder. "-calt" gives value 0, tag calt and
// no suffix; "\"liga\" = 0" gives no value, tag liga and suffix "= 0".
FeatureParts featureParts(std::string_view entry) {
  entry = Typography::trimmed(entry);
  FeatureParts parts;
  if (!entry.empty() && (entry.front() == '+' || entry.front() == '-')) {
    parts.value = entry.front() == '+' ? 1 : 0;
    entry.remove_prefix(1);
  }
  size_t i = 0;
  std::string tag;
  while (i < entry.size() && tag.size() < 4) {
    char c = entry[i];
    // The step is a whole UTF-8 character, read from its lead byte, so the tag never ends in the
    // middle of one. A wide character can push the tag past four bytes, and it is then dropped
    // below.
    size_t length = 1;
    auto lead = static_cast<unsigned char>(c);
    if (lead >= 0xf0) length = 4;
    else if (lead >= 0xe0) length = 3;
    else if (lead >= 0xc0) length = 2;
    // A character cut short at the end would otherwise move i past the entry, and the substr after
    // the loop would throw.
    length = std::min(length, entry.size() - i);
    if (c != '"' && c != '\'') tag.append(entry.substr(i, length));
    i += length;
  }
  while (i < entry.size() && isBlankOrQuote(entry[i])) ++i;
  parts.suffix = std::string(entry.substr(i));
  parts.tag = tag.size() == 4 ? tag : std::string();
  return parts;
}

enum class LigatureEntry { off, on, unrecognised };

// A bare tag means on, and a sign decides alone. A sign together with a suffix, as in "+calt=1",
// is not recognised.
LigatureEntry ligatureEntry(std::string_view entry) {
  auto parts = featureParts(entry);
  if (parts.suffix.empty()) {
    if (parts.value) return *parts.value == 0 ? LigatureEntry::off : LigatureEntry::on;
    return LigatureEntry::on;
  }
  if (parts.value) return LigatureEntry::unrecognised;
  std::string_view rest = parts.suffix;
  while (!rest.empty() && (rest.front() == '=' || rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
  std::string lower(rest);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "off") return LigatureEntry::off;
  if (lower == "on") return LigatureEntry::on;
  // An empty rest, as in "calt=", fails this test and ends as unrecognised.
  if (!rest.empty() && std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    uint32_t n = 0;
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
    // Digits too large for 32 bits, such as 4294967296, end here instead of counting as on.
    if (ec != std::errc() || end != rest.data() + rest.size()) return LigatureEntry::unrecognised;
    return n == 0 ? LigatureEntry::off : LigatureEntry::on;
  }
  return LigatureEntry::unrecognised;
}

struct WeightName {
  double weight;
  std::string_view name;
};
constexpr WeightName kWeightNames[] = {{100, "Thin"},     {200, "Extra Light"}, {300, "Light"},
                                       {400, "Regular"},  {500, "Medium"},      {600, "Semibold"},
                                       {700, "Bold"},     {800, "Extra Bold"},  {900, "Black"}};

}  // namespace

std::span<const std::string_view> Typography::groups() { return kGroups; }

// The result points into the argument, so it must not outlive that text. Text of blanks alone
// gives an empty view.
std::string_view Typography::trimmed(std::string_view text) {
  constexpr std::string_view kBlank = " \t\n\r\v\f";
  size_t first = text.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

// The stored value is a change from the natural height while the label shows the whole: "-10%"
// becomes 90 percent. A value without a percent sign is shown as pixels, and a percentage that is
// no number is shown as typed.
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
  return std::round(capPercent(h) / lineHeightStep) * lineHeightStep;
}

double Typography::automaticLinePercent(double h) { return h > kNeedsReduction ? capPercent(h) : 100; }

// Turns the share back into a change from 100: 83.33333 percent is stored as -16.6667. No value
// means the natural height needs no adjustment.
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
  // The upper end is clamped, while anything under the minimum gives -20. NaN compares false and
  // lands there too.
  double change = percent >= lineHeightMinimum ? std::min(percent, lineHeightMaximum) - 100 : -20;
  return DisplayText::number(change) + "%";
}

// Gives equal percentages one spelling, so "10.00%" and "10%" come out alike. Text that is not a
// percentage is returned unchanged.
std::string Typography::normalizedCellHeight(std::string_view value) {
  if (!value.ends_with('%')) return std::string(value);
  auto n = parseDouble(value.substr(0, value.size() - 1));
  if (!n) return std::string(value);
  return DisplayText::number(roundedTo(*n, 10000)) + "%";
}

// Returns the sentence to show, or nothing when there is no complaint. Text that does not parse as
// a number draws no message here, nor does a key of another kind.
std::optional<std::string> Typography::problem(std::string_view key, std::string_view value) {
  if (key == "adjust-cell-height") {
    bool percent = value.ends_with('%');
    if (percent) value.remove_suffix(1);
    auto n = parseDouble(trimmed(value));
    if (!n) return std::nullopt;
    // Must come before the range test: NaN is neither below the minimum nor above the maximum and
    // would pass it.
    if (!std::isfinite(*n)) return "Line spacing must be a finite number.";
    if (percent && (*n + 100 < lineHeightMinimum || *n + 100 > lineHeightMaximum))
      return "Line spacing must be between " + DisplayText::number(lineHeightMinimum - 100) + "% and " +
             DisplayText::number(lineHeightMaximum - 100) + "%.";
    return std::nullopt;
  }
  if (std::find(variationKeys.begin(), variationKeys.end(), key) == variationKeys.end()) return std::nullopt;
  for (const auto& entry : features(std::string(value))) {
    auto n = variationValue(entry);
    if (n && (!std::isfinite(*n) || std::fabs(*n) >= 32768))
      return "The font variation " + axisOf(entry) + " must be a number between -32768 and 32767.";
  }
  return std::nullopt;
}

std::string_view Typography::weightRawValue(Weight weight) {
  // Indexed by the enumeration's numeric value, so the names must stand in the same order as its
  // members; the titles below follow the same rule.
  static constexpr std::string_view kNames[] = {"regular", "medium", "heavy"};
  return kNames[static_cast<int>(weight)];
}

std::string_view Typography::weightTitle(Weight weight) {
  static constexpr std::string_view kTitles[] = {"Regular", "Medium", "Heavy"};
  return kTitles[static_cast<int>(weight)];
}

std::optional<Typography::Weight> Typography::weightNamed(std::string_view rawValue) {
  for (auto w : {Weight::regular, Weight::medium, Weight::heavy})
    if (weightRawValue(w) == rawValue) return w;
  return std::nullopt;
}

// Regular has no strength because it is not thickened at all. Code that dereferences the result
// must deal with regular first, as settings() does.
std::optional<int> Typography::strength(Weight weight) {
  if (weight == Weight::medium) return 0;
  if (weight == Weight::heavy) return 255;
  return std::nullopt;
}

// Commas and line breaks both separate entries, and blank pieces vanish: "calt, ,liga" gives calt
// and liga. A missing value gives an empty list.
std::vector<std::string> Typography::features(const std::optional<std::string>& value) {
  std::vector<std::string> out;
  if (!value) return out;
  for (auto piece : splitText(*value, ",\n\r\v\f"))
    if (auto entry = trimmed(piece); !entry.empty()) out.emplace_back(entry);
  return out;
}

std::string Typography::axisOf(std::string_view entry) { return std::string(trimmed(entry.substr(0, entry.find('=')))); }

std::optional<double> Typography::variationValue(std::string_view entry) {
  size_t equals = entry.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return parseDouble(trimmed(entry.substr(equals + 1)));
}

// An empty value and "default" count as unset. "false" does count as named here, so weight() has
// to rule it out for itself.
bool Typography::isNamedStyle(const std::optional<std::string>& value) {
  return value && !value->empty() && *value != "default";
}

// The trailing blank lets callers put the label straight before a value, as in "bold Heavy"; the
// upright keys need no label.
std::string_view Typography::styleLabel(std::string_view key) {
  if (key == "font-variation-bold" || key == "font-style-bold") return "bold ";
  if (key == "font-variation-italic" || key == "font-style-italic") return "italic ";
  if (key == "font-variation-bold-italic" || key == "font-style-bold-italic") return "bold italic ";
  return "";
}

std::optional<std::string> Typography::stylesLabel(const TypographyValues& values) {
  std::vector<std::string> parts;
  for (auto key : styleKeys)
    if (auto v = valueOf(values, key); isNamedStyle(v)) parts.push_back(std::string(styleLabel(key)) + *v);
  if (parts.empty()) return std::nullopt;
  return joinTexts(parts, ", ");
}

std::optional<std::string> Typography::weightAxesLabel(const TypographyValues& values) {
  std::vector<std::string> parts;
  for (auto key : variationKeys)
    for (const auto& entry : entries(values, key, true)) parts.push_back(std::string(styleLabel(key)) + entry);
  if (parts.empty()) return std::nullopt;
  return joinTexts(parts, ", ");
}

std::vector<std::string> Typography::otherAxes(const TypographyValues& values) {
  std::vector<std::string> parts;
  for (auto key : variationKeys)
    for (const auto& entry : entries(values, key, false)) parts.push_back(std::string(styleLabel(key)) + entry);
  return parts;
}

// Tests the sources in a fixed order: named styles, then weight axes, then thickening. A setting
// from one source hides the simpler states below it, and mixtures that no single control can show
// become Custom.
Typography::WeightState Typography::weight(const TypographyValues& values) {
  bool thickened = valueOf(values, "font-thicken") == "true";
  auto styles = stylesLabel(values);
  auto axes = weightAxesLabel(values);
  if (styles) {
    std::vector<std::string> parts = {*styles};
    if (axes) parts.push_back(*axes);
    if (thickened) parts.push_back("thickened");
    auto style = valueOf(values, "font-style");
    // One part alone is not enough, as it may come from the bold or italic key. Only a style set
    // on font-style itself is shown as Named.
    if (parts.size() == 1 && isNamedStyle(style) && *style != "false") return Named{*style};
    return Custom{joinTexts(parts, ", ")};
  }
  auto regular = entries(values, "font-variation", true);
  if (!thickened && regular.size() == 1) {
    if (auto v = variationValue(regular[0])) {
      std::vector<double> italic;
      auto italicEntries = entries(values, "font-variation-italic", true);
      for (const auto& entry : italicEntries)
        if (auto n = variationValue(entry)) italic.push_back(*n);
      // A single axis value is claimed only when italic text has no weight entry or the same one.
      // With 600 upright and 700 italic the state falls to Custom below.
      if (italicEntries.empty() || (italic.size() == 1 && italic[0] == *v)) return AxisValue{*v};
    }
  }
  if (axes) return Custom{*axes};
  // Both keys must be absent for Automatic. An explicit "false" is a choice and gives the regular
  // preset.
  if (!values.contains("font-thicken") && !values.contains("font-thicken-strength")) return Automatic{};
  if (!thickened) return Preset{Weight::regular};
  // Stands when the strength is missing or is not a whole number, so thickening without a readable
  // strength reads as heavy.
  int64_t strengthValue = 255;
  if (auto text = valueOf(values, "font-thicken-strength")) {
    int64_t n = 0;
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), n);
    if (ec == std::errc() && end == text->data() + text->size()) strengthValue = n;
  }
  // Strength 0 gives medium and 255 gives heavy; a value such as 128 matches neither and is
  // spelled out as Custom.
  for (auto w : {Weight::medium, Weight::heavy})
    if (strength(w) == strengthValue) return Preset{w};
  return Custom{"Thickened, strength " + std::to_string(strengthValue)};
}

// Only an exact match gets a name: 600 gives "600 Semibold", while 650 stays a bare number.
std::string Typography::weightLabel(double weight) {
  for (const auto& named : kWeightNames)
    if (named.weight == weight) return DisplayText::number(weight) + " " + std::string(named.name);
  return DisplayText::number(weight);
}

std::string Typography::summary(std::string_view group, bool lowResolution,
                                const std::optional<std::string>& ownWeight) {
  if (group != weightGroup) return "Automatic: ligatures follow the font.";
  std::string out = "Automatic: ";
  if (ownWeight) out += *ownWeight + ", ";
  out += lowResolution ? "slightly thickened, as no display is high-resolution." : "the font's own weight.";
  return out;
}

TypographyChanges Typography::settings(Weight weight) {
  // Writes "false" instead of clearing the key, since weight() would read two absent keys as
  // Automatic.
  if (weight == Weight::regular) return {{"font-thicken", "false"}, {"font-thicken-strength", std::nullopt}};
  return {{"font-thicken", "true"}, {"font-thicken-strength", std::to_string(*strength(weight))}};
}

TypographyChanges Typography::clearingStyles() {
  TypographyChanges out;
  for (auto key : styleKeys) out[std::string(key)] = std::nullopt;
  return out;
}

// Every variation key with entries of the kind to clear keeps only the other kind.
static TypographyChanges clearingAxes(const TypographyValues& values, bool weight) {
  TypographyChanges out;
  for (auto key : Typography::variationKeys)
    if (!entries(values, key, weight).empty()) out[std::string(key)] = joinedOrNone(entries(values, key, !weight));
  return out;
}

TypographyChanges Typography::clearingWeightAxes(const TypographyValues& values) { return clearingAxes(values, true); }

TypographyChanges Typography::clearingOtherAxes(const TypographyValues& values) { return clearingAxes(values, false); }

// Starts by clearing every other way of setting a weight, so weight() can read the chosen style
// back. A style missing from the upright faces returns just those clearing changes.
TypographyChanges Typography::settings(std::string_view style, const NamedWeights& weights,
                                       const TypographyValues& values) {
  TypographyChanges out = clearingStyles();
  mergeChanges(out, clearingWeightAxes(values));
  mergeChanges(out, {{"font-thicken", std::nullopt}, {"font-thicken-strength", std::nullopt}});
  auto it = std::find_if(weights.upright.begin(), weights.upright.end(),
                         [&](const auto& face) { return face.style == style; });
  if (it == weights.upright.end()) return out;
  size_t index = static_cast<size_t>(it - weights.upright.begin());
  out["font-style"] = it->style;
  out["font-style-italic"] = weights.italicFor(*it);
  // Bold moves up by as many places as the chosen face lies above regular. With regular at 1, bold
  // at 3 and the choice at 2, bold becomes 4, or the heaviest face if there are fewer. At or below
  // regular the bold styles stay cleared.
  if (weights.bold && index > weights.regular) {
    size_t boldIndex = std::min(index + *weights.bold - weights.regular, weights.upright.size() - 1);
    const auto& face = weights.upright[boldIndex];
    out["font-style-bold"] = face.style;
    out["font-style-bold-italic"] = weights.italicFor(face);
  }
  return out;
}

// Each variation key is rebuilt by withWeight, which keeps its other axes, while styles and
// thickening are cleared so that they cannot override the number.
TypographyChanges Typography::settings(double weight, const WeightAxes& axes, const TypographyValues& values) {
  double w = std::min(std::max(weight, axes.regular.minimum), axes.regular.maximum);
  TypographyChanges out = clearingStyles();
  mergeChanges(out, {{"font-thicken", std::nullopt}, {"font-thicken-strength", std::nullopt}});
  out["font-variation"] = withWeight(values, "font-variation", w);
  // An italic axis that cannot reach the weight gets no entry at all, rather than a clamped one
  // that would differ from the upright text.
  bool italicFits = axes.italic && w >= axes.italic->minimum && w <= axes.italic->maximum;
  out["font-variation-italic"] = withWeight(values, "font-variation-italic", italicFits ? std::optional(w) : std::nullopt);
  // Bold grows by the same distance as regular: going from 400 to 500 takes a bold of 700 to 800,
  // up to its axis maximum. With no increase the bold weight entries are removed.
  double d = w - axes.regular.value;
  auto bolder = [&](const std::optional<LoadedFontFace::Axis>& axis) -> std::optional<double> {
    if (!axis || d <= 0) return std::nullopt;
    return std::min(axis->value + d, axis->maximum);
  };
  out["font-variation-bold"] = withWeight(values, "font-variation-bold", bolder(axes.bold));
  out["font-variation-bold-italic"] = withWeight(values, "font-variation-bold-italic", bolder(axes.boldItalic));
  return out;
}

std::vector<std::pair<std::string, std::string>> Typography::runtimeWeight(const TypographyValues& explicitValues,
                                                                           bool lowResolution) {
  // Needs the explicit values, without this function's own result mixed in: those two settings
  // would read as the medium preset and the answer would turn empty.
  if (!lowResolution || !std::holds_alternative<Automatic>(weight(explicitValues))) return {};
  return {{"font-thicken", "true"}, {"font-thicken-strength", "0"}};
}

std::optional<LoadedFontFace::Axis> Typography::steppable(const std::optional<LoadedFontFace::Axis>& axis) {
  // An axis spanning less than 100 is treated as having no useful steps.
  if (axis && axis->maximum - axis->minimum >= 100) return axis;
  return std::nullopt;
}

double Typography::weightAfter(double value, bool up, const LoadedFontFace::Axis& axis) {
  // Moves to the next multiple of the step instead of adding it. With a step of 100, 450 goes up
  // to 500 or down to 400, and 400 goes to 500 or 300.
  double next = up ? (std::floor(value / weightStep) + 1) * weightStep : (std::ceil(value / weightStep) - 1) * weightStep;
  return std::min(std::max(next, axis.minimum), axis.maximum);
}

// Builds the ladder of upright faces, lightest first, and finds the regular and bold places on it.
// Fewer than three distinct weights give no result.
std::optional<Typography::NamedWeights> Typography::NamedWeights::make(
    const std::vector<LoadedFontFace::FamilyFace>& faces) {
  std::vector<LoadedFontFace::FamilyFace> sorted;
  for (const auto& face : faces)
    if (!face.italic) sorted.push_back(face);
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.weight < b.weight; });
  NamedWeights out;
  // Faces within 0.01 of the last one kept count as the same weight. The sort is stable, so the
  // face listed first is the one that stays.
  for (const auto& face : sorted)
    if (out.upright.empty() || face.weight > out.upright.back().weight + 0.01) out.upright.push_back(face);
  if (out.upright.size() < 3) return std::nullopt;
  for (const auto& face : faces)
    if (face.italic) out.italic.push_back(face);
  auto nearest = [&](size_t from, double target) {
    size_t best = from;
    // The strict comparison leaves a tie with the lighter face.
    for (size_t i = from; i < out.upright.size(); ++i)
      if (std::fabs(out.upright[i].weight - target) < std::fabs(out.upright[best].weight - target)) best = i;
    return best;
  };
  out.regular = nearest(0, 0);
  // The search starts above regular, so bold is always the heavier of the two, which the index
  // arithmetic in settings() relies on. When regular is the heaviest face there is no bold.
  if (out.regular + 1 < out.upright.size()) out.bold = nearest(out.regular + 1, 0.4);
  return out;
}

// Uses the same 0.01 tolerance as the ladder. Without a matching italic the caller leaves that
// style key cleared.
std::optional<std::string> Typography::NamedWeights::italicFor(const LoadedFontFace::FamilyFace& face) const {
  for (const auto& candidate : italic)
    if (std::fabs(candidate.weight - face.weight) < 0.01) return candidate.style;
  return std::nullopt;
}

std::string Typography::tagOf(std::string_view entry) { return featureParts(entry).tag; }

// Compares the bare tag, so "-calt" and "calt=0" are both found whatever their sign or value.
bool Typography::isLigatureFeature(std::string_view entry) {
  auto tag = tagOf(entry);
  return std::find(ligatureFeatures.begin(), ligatureFeatures.end(), tag) != ligatureFeatures.end();
}

Typography::Ligatures Typography::ligatures(const std::vector<std::string>& values) {
  std::vector<std::string> ligatureEntries;
  for (const auto& value : values)
    for (auto& entry : features(value))
      if (isLigatureFeature(entry)) ligatureEntries.push_back(std::move(entry));
  if (ligatureEntries.empty()) return Automatic{};
  std::set<std::string> tags;
  for (const auto& entry : ligatureEntries) {
    // One entry that is on or unreadable settles the matter, and all ligature entries are then
    // shown as written.
    if (ligatureEntry(entry) != LigatureEntry::off) return Custom{joinTexts(ligatureEntries, ", ")};
    tags.insert(tagOf(entry));
  }
  // The set ignores order and repeats but must match exactly: "-calt, -liga" alone leaves dlig
  // open and is Custom, not Off.
  if (tags == std::set<std::string>{"calt", "liga", "dlig"}) return Off{};
  return Custom{joinTexts(ligatureEntries, ", ")};
}

// Removes the ligature entries and keeps the other features in order. With off unset, ligatures()
// reads the result as Automatic; otherwise the fixed off entries follow at the end.
std::vector<std::string> Typography::features(const std::vector<std::string>& values, bool off) {
  std::vector<std::string> out;
  for (const auto& value : values)
    for (auto& entry : features(value))
      if (!isLigatureFeature(entry)) out.push_back(std::move(entry));
  if (off) out.insert(out.end(), ligaturesOff.begin(), ligaturesOff.end());
  return out;
}

}  // namespace orvane
