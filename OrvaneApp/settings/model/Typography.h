// Translation between the settings window's typography controls and the
// engine keys that carry them: the weight (thickening presets, named
// styles or a "wght" axis value), line spacing as a percentage of the
// font's natural line height ("adjust-cell-height"), ligatures
// ("font-feature"), and the checks of values the controls refuse.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "OrvaneApp/settings/model/LoadedFontFace.h"
#include <string>
#include <string_view>
#include <variant>

namespace orvane {

// Engine key to value text; list keys hold one entry per line.
using TypographyValues = std::map<std::string, std::string, std::less<>>;
// Engine key to a new value text, or none to remove the user's value.
using TypographyChanges = std::map<std::string, std::optional<std::string>, std::less<>>;

// All members are static or nested types, so nothing here holds state. Functions that read take
// engine values and return a state, a label or a message; the settings and clearing functions
// return a change map, where an empty optional means that the key is to be removed.
struct Typography {
  // The order is regular, bold, italic, bold italic, the same as in variationKeys, so one index
  // means the same face in both arrays.
  static constexpr std::array<std::string_view, 4> styleKeys = {"font-style", "font-style-bold", "font-style-italic",
                                                               "font-style-bold-italic"};
  static constexpr std::array<std::string_view, 4> variationKeys = {
      "font-variation", "font-variation-bold", "font-variation-italic", "font-variation-bold-italic"};
  static constexpr std::array<std::string_view, 2> weightKeys = {"font-thicken", "font-thicken-strength"};
  static constexpr double weightStep = 50;

  // Regular reads back from "font-thicken" false, medium from true with strength 0, and heavy from
  // true with no strength key. Strength 100 fits no preset and reads back as Custom.
  enum class Weight { regular, medium, heavy };
  static std::string_view weightRawValue(Weight weight);
  static std::string_view weightTitle(Weight weight);
  static std::optional<Weight> weightNamed(std::string_view rawValue);
  static std::optional<int> strength(Weight weight);

  struct Preset {
    Weight weight;
    friend bool operator==(const Preset&, const Preset&) = default;
  };
  struct AxisValue {
    double value;
    friend bool operator==(const AxisValue&, const AxisValue&) = default;
  };
  struct Named {
    std::string style;
    friend bool operator==(const Named&, const Named&) = default;
  };
  // Text for values that are set but fit no control, such as "Light, thickened" or "2 px".
  struct Custom {
    std::string text;
    friend bool operator==(const Custom&, const Custom&) = default;
  };
  struct Automatic {
    friend bool operator==(const Automatic&, const Automatic&) = default;
  };

  // Both indices point into upright, so reordering that vector invalidates them. For Light,
  // Regular, Medium, Semibold, Bold they are 1 and 4.
  struct NamedWeights {
    std::vector<LoadedFontFace::FamilyFace> upright;  // lightest first
    std::vector<LoadedFontFace::FamilyFace> italic;
    size_t regular = 0;
    std::optional<size_t> bold;
    // None for a family with fewer than three distinct upright weights.
    static std::optional<NamedWeights> make(const std::vector<LoadedFontFace::FamilyFace>& faces);
    std::optional<std::string> italicFor(const LoadedFontFace::FamilyFace& face) const;
  };
  // Italic comes before bold here, unlike in the key arrays, which matters when filling the struct
  // by position.
  struct WeightAxes {
    LoadedFontFace::Axis regular;
    std::optional<LoadedFontFace::Axis> italic;
    std::optional<LoadedFontFace::Axis> bold;
    std::optional<LoadedFontFace::Axis> boldItalic;
    friend bool operator==(const WeightAxes&, const WeightAxes&) = default;
  };

  // Value texts.
  static std::vector<std::string> features(const std::optional<std::string>& value);
  static std::string axisOf(std::string_view entry);
  static std::optional<double> variationValue(std::string_view entry);
  static bool isWeightVariation(std::string_view entry) { return axisOf(entry) == "wght"; }
  static bool isNamedStyle(const std::optional<std::string>& value);
  static std::string_view styleLabel(std::string_view key);

  static std::optional<std::string> stylesLabel(const TypographyValues& values);
  static std::optional<std::string> weightAxesLabel(const TypographyValues& values);
  static std::vector<std::string> otherAxes(const TypographyValues& values);
  static std::string weightLabel(double weight);
  static std::string summary(std::string_view group, bool lowResolution, const std::optional<std::string>& ownWeight);

  static TypographyChanges settings(Weight weight);
  // Also pairs the bold and italic keys: Medium gets "Bold" for bold, and its italic key is
  // removed when the family has no Medium italic. Weight axis entries are dropped while others
  // such as slnt stay. A style not in the family only clears.
  static TypographyChanges settings(std::string_view style, const NamedWeights& weights,
                                    const TypographyValues& values);
  // The weight is clamped to the regular axis, and bold moves by the same distance: 400 to 550
  // takes bold from 700 to 850. An italic axis that can't reach the weight has its entry removed.
  static TypographyChanges settings(double weight, const WeightAxes& axes, const TypographyValues& values);
  static TypographyChanges clearingStyles();
  static TypographyChanges clearingWeightAxes(const TypographyValues& values);
  static TypographyChanges clearingOtherAxes(const TypographyValues& values);
  // Yields entries only when lowResolution is true and the user has set no weight; even an
  // explicit "font-thicken" of false leaves the result empty.
  static std::vector<std::pair<std::string, std::string>> runtimeWeight(const TypographyValues& explicitValues,
                                                                        bool lowResolution);
  // Refuses an axis too short to step along: 100 to 199 gives none, 100 to 200 passes.
  static std::optional<LoadedFontFace::Axis> steppable(const std::optional<LoadedFontFace::Axis>& axis);
  // Moves to the next multiple of weightStep rather than adding to it: 437 goes up to 450 or down
  // to 400, and 900 stays at a maximum of 900.
  static double weightAfter(double value, bool up, const LoadedFontFace::Axis& axis);

  // Ligatures.
  static constexpr std::array<std::string_view, 3> ligatureFeatures = {"calt", "liga", "dlig"};
  static constexpr std::array<std::string_view, 3> ligaturesOff = {"-calt", "-liga", "-dlig"};
  static std::string tagOf(std::string_view entry);
  static bool isLigatureFeature(std::string_view entry);
  // Drops existing ligature entries, keeps the others in order, then appends the off entries if
  // asked. The parameter hides the constant of the same name inside the body.
  static std::vector<std::string> features(const std::vector<std::string>& values, bool ligaturesOff);

  // Setting groups that stand for several engine keys.
  static constexpr std::string_view weightGroup = "typography.weight";
  static constexpr std::string_view ligaturesGroup = "typography.ligatures";
  static std::span<const std::string_view> groups();

  // The whole line height with 100 as the font's natural one, while the engine text holds the
  // difference: 110 here is "10%" there.
  struct Percent {
    double value;
    friend bool operator==(const Percent&, const Percent&) = default;
  };
  using LineHeight = std::variant<Percent, Custom, Automatic>;
  using WeightState = std::variant<Preset, AxisValue, Named, Custom, Automatic>;
  struct Off {
    friend bool operator==(const Off&, const Off&) = default;
  };
  using Ligatures = std::variant<Custom, Automatic, Off>;

  static WeightState weight(const TypographyValues& explicitValues);
  // Off needs all three features disabled; "-calt" alone is Custom, and values without a ligature
  // feature are Automatic.
  static Ligatures ligatures(const std::vector<std::string>& values);

  static constexpr double lineHeightMinimum = 80;
  static constexpr double lineHeightMaximum = 200;
  static constexpr double lineHeightStep = 5;
  static constexpr double lineHeightStartPercent = 110;
  // Multiple of the font size that automatic spacing keeps lines to. A natural height of 1.32
  // gives 1.16 / 1.32, or 87.88 percent, written as "-12.1212%".
  static constexpr double lineHeightCap = 1.16;

  static LineHeight lineHeight(const std::optional<std::string>& value);
  static std::string percentLabel(double percent);
  static double lineHeightStart(double naturalLineHeight);
  static double automaticLinePercent(double naturalLineHeight);
  static std::optional<std::string> automaticCellHeight(double naturalLineHeight);
  static std::optional<std::string> automaticLineSummary(double naturalLineHeight);
  static std::string cellHeight(double percent);
  // Rounds percentages to four decimals, so texts differing only in floating-point noise compare
  // equal; "2" is returned unchanged.
  static std::string normalizedCellHeight(std::string_view value);

  // The message for a value the controls refuse, or none.
  static std::optional<std::string> problem(std::string_view key, std::string_view value);

  // White space trimmed from both ends.
  static std::string_view trimmed(std::string_view text);
};

}  // namespace orvane
