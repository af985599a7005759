// The settings model's typography: line spacing, weight and the imported
// variation axes read from the values, and each change the typography pane
// makes as one update of the engine keys behind it. The family's weight
// axes and named weights come from the installed fonts and are kept until
// the configured families change.
#include <algorithm>

#include "OrvaneApp/settings/model/SettingsModel.h"

namespace orvane {
namespace {

// A key already in the target is overwritten, so the order of merges decides which change wins.
void merge(SettingChanges& into, const TypographyChanges& changes) {
  for (const auto& [key, value] : changes) into[key] = value;
}

}  // namespace

const SettingsModel::FamilyWeights& SettingsModel::familyWeights() const {
  // The cache is checked by comparing the family list by value. The returned reference points into
  // it, so a call made after the families change replaces what an earlier reference shows.
  auto families = fontFamilies();
  if (familyWeights_ && familyWeights_->families == families) return *familyWeights_;
  using Style = LoadedFontFace::Style;
  FamilyWeights weights{families, std::nullopt, std::nullopt};
  // The regular face decides for the whole family: with a steppable axis the other three styles
  // are looked up and no named weights are made, otherwise only named weights are tried. Callers
  // can therefore treat a missing axes value as "not adjustable by number".
  if (auto regular = Typography::steppable(LoadedFontFace::weightAxis(families, Style::regular))) {
    weights.axes = Typography::WeightAxes{*regular, LoadedFontFace::weightAxis(families, Style::italic),
                                          LoadedFontFace::weightAxis(families, Style::bold),
                                          LoadedFontFace::weightAxis(families, Style::boldItalic)};
  } else {
    weights.named = Typography::NamedWeights::make(LoadedFontFace::familyFaces(families));
  }
  familyWeights_ = std::move(weights);
  return *familyWeights_;
}

Typography::WeightState SettingsModel::familyChecked(Typography::WeightState state,
                                                     const TypographyValues& chosen) const {
  // A stored style counts as named only while an installed upright face carries it. Otherwise it
  // is shown as custom, labelled from the chosen values or, failing that, with the style's own
  // name.
  if (auto* named = std::get_if<Typography::Named>(&state)) {
    const auto& weights = familyWeights().named;
    const bool listed = weights && std::any_of(weights->upright.begin(), weights->upright.end(),
                                               [&](const auto& face) { return face.style == named->style; });
    if (!listed) return Typography::Custom{Typography::stylesLabel(chosen).value_or(named->style)};
  }
  // An axis number means nothing to a family without a steppable axis, so it becomes custom too.
  if (std::holds_alternative<Typography::AxisValue>(state) && !familyWeights().axes)
    return Typography::Custom{Typography::weightAxesLabel(chosen).value_or("")};
  return state;
}

Typography::LineHeight SettingsModel::lineHeight() const {
  if (isAutomatic("adjust-cell-height")) return Typography::Automatic{};
  auto found = values_.find("adjust-cell-height");
  return Typography::lineHeight(found == values_.end() ? std::nullopt : std::optional(found->second));
}

std::optional<LoadedFontFace::Axis> SettingsModel::weightAxis() const {
  const auto& weights = familyWeights();
  if (!weights.axes) return std::nullopt;
  return weights.axes->regular;
}

std::optional<Typography::NamedWeights> SettingsModel::namedWeights() const { return familyWeights().named; }

bool SettingsModel::setLineHeight(double percent) {
  return update({{"adjust-cell-height", Typography::cellHeight(percent)}});
}

bool SettingsModel::setWeight(Typography::Weight weight) {
  SettingChanges changes;
  // Clearing comes first and the chosen weight last: a key that is both cleared and set must end
  // with the set value.
  merge(changes, Typography::clearingWeightAxes(values_));
  merge(changes, Typography::clearingStyles());
  merge(changes, Typography::settings(weight));
  return update(changes);
}

bool SettingsModel::setWeight(std::string_view style) {
  const auto& named = familyWeights().named;
  // The family offers no named weights, so nothing is changed.
  if (!named) return false;
  SettingChanges changes;
  merge(changes, Typography::settings(style, *named, values_));
  return update(changes);
}

bool SettingsModel::setWeight(double value) {
  const auto& axes = familyWeights().axes;
  if (!axes) return false;
  SettingChanges changes;
  merge(changes, Typography::settings(value, *axes, values_));
  return update(changes);
}

bool SettingsModel::clearOtherAxes() {
  SettingChanges changes;
  merge(changes, Typography::clearingOtherAxes(values_));
  // Having nothing to clear counts as success, and no update is made.
  if (changes.empty()) return true;
  return update(changes);
}

}  // namespace orvane
