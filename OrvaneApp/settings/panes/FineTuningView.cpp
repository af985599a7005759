/*
 * Builds the collapsible text-options block from the settings model: its header, its list of items
 * and the one-line summary. The block is open when either of two flags is set: one saved in the
 * model's presentation defaults, the other held in the view and taken from the current search
 * reveal. Appearing and redrawing both go through takeReveal, which also remembers the reveal's
 * token so that one reveal is taken once. The summary gathers short phrases from the helpers below
 * in a fixed order and shortens them to a count when there are too many.
 */
#include "OrvaneApp/settings/panes/FineTuningView.h"

#include <numbers>

#include "OrvaneApp/settings/model/AutomaticSettings.h"
#include "OrvaneApp/settings/model/SettingsDestination.h"
#include "OrvaneApp/settings/model/SettingsModel.h"
#include "OrvaneApp/settings/model/SettingsNavigation.h"
#include "OrvaneApp/settings/model/Typography.h"
#include "platform/foundation/UserDefaults.h"

namespace orvane {
namespace {

constexpr std::string_view kLineHeightKey = "adjust-cell-height";
constexpr std::string_view kMinimumContrast = "minimum-contrast";

// Keeps a missing key apart from one stored as empty text. The value is copied out, so the result
// does not depend on the map staying alive.
std::optional<std::string> lookup(const SettingValues& map, std::string_view key) {
  if (auto it = map.find(key); it != map.end()) return it->second;
  return std::nullopt;
}

std::optional<std::string> lineSpacingPart(const SettingsModel& model) {
  // The automatic check comes first: while the line height is automatic, whatever value the model
  // holds for it is not reported as the user's change.
  if (model.isAutomatic(kLineHeightKey)) return std::nullopt;
  const auto state = Typography::lineHeight(lookup(model.values(), kLineHeightKey));
  if (const auto* percent = std::get_if<Typography::Percent>(&state))
    return "Line spacing " + Typography::percentLabel(percent->value);
  if (std::holds_alternative<Typography::Custom>(state)) return "Custom line spacing";
  return std::nullopt;
}

// Turns the weight's state into a phrase, one alternative at a time. A state that matches none of
// them gives nothing, and the summary then leaves weight out.
std::optional<std::string> weightPart(const SettingsModel& model) {
  const auto state = model.weight();
  if (const auto* preset = std::get_if<Typography::Preset>(&state))
    return std::string(Typography::weightTitle(preset->weight));
  if (const auto* value = std::get_if<Typography::AxisValue>(&state))
    return "Weight " + Typography::weightLabel(value->value);
  if (const auto* named = std::get_if<Typography::Named>(&state)) return "Weight " + named->style;
  if (std::holds_alternative<Typography::Custom>(state)) return "Custom weight";
  return std::nullopt;
}

std::optional<std::string> ligaturesPart(const SettingsModel& model) {
  const auto state = model.ligatures();
  if (std::holds_alternative<Typography::Off>(state)) return "Ligatures off";
  if (std::holds_alternative<Typography::Custom>(state)) return "Custom ligatures";
  return std::nullopt;
}

}  // namespace

FineTuningView::FineTuningView(SettingsModel& model, std::vector<SettingSpec> rendering,
                               SettingsNavigation& navigation)
    : model_(model), rendering_(std::move(rendering)), navigation_(navigation) {}

bool FineTuningView::savedExpanded() const { return model_.presentationDefaults().boolean(expandedKey); }

// The flag and the token are taken together. With no reveal, the flag becomes false and the token
// empty, which is how a finished search closes the block again.
void FineTuningView::takeReveal() {
  const auto& reveal = navigation_.reveal();
  searchExpanded_ = reveal && reveal->textOptions;
  seenToken_ = reveal ? std::optional<uint64_t>(reveal->token) : std::nullopt;
}

void FineTuningView::appear() { takeReveal(); }

void FineTuningView::revealMayHaveChanged() {
  const auto& reveal = navigation_.reveal();
  const std::optional<uint64_t> token = reveal ? std::optional<uint64_t>(reveal->token) : std::nullopt;
  // Redraws happen often, so the flag is taken again just when the token differs. Without this
  // check, a block the user had closed by a click would spring open at the next redraw, as the
  // same reveal is still current.
  if (token != seenToken_) takeReveal();
}

void FineTuningView::click() {
  auto& defaults = model_.presentationDefaults();
  // Both flags are cleared here because the saved one may be true as well; clearing the search
  // flag alone would leave expanded() true and the click without effect. The token is left as it
  // is, so the same reveal cannot reopen the block.
  if (searchExpanded_) {
    searchExpanded_ = false;
    defaults.set(expandedKey, false);
    return;
  }
  defaults.set(expandedKey, !savedExpanded());
}

FineTuningView::Header FineTuningView::header() const {
  const bool open = expanded();
  // A quarter turn, pi / 2 radians, is the open chevron; the hint names what a click would do
  // next, not the present state.
  return {std::string(SettingsSections::title(SettingsSection::textOptions)), summary(model_),
          open ? std::numbers::pi / 2 : 0.0, open ? "Collapse" : "Expand",
          SettingsSections::id(SettingsSection::textOptions)};
}

std::vector<FineTuningView::Item> FineTuningView::items() const {
  std::vector<Item> out;
  if (!expanded()) return out;
  out.emplace_back(Heading{"Text"});
  out.emplace_back(TypographyPane{});
  out.emplace_back(Heading{"Rendering"});
  for (const auto& spec : rendering_) {
    out.emplace_back(Row{AutomaticSettingRow(spec, model_), spec.id});
    // Dividers go between rows, so the last one gets none: two specs give row, divider, row. The
    // last spec is recognised by its id, which relies on the ids being distinct. With no specs the
    // loop does not run, so back() is not reached.
    if (spec.id != rendering_.back().id) out.emplace_back(Divider{});
  }
  return out;
}

std::string FineTuningView::summary(const SettingsModel& model) {
  std::vector<std::string> parts;
  // The order of this list is the order in the summary, whichever setting was changed first.
  for (auto part : {lineSpacingPart(model), weightPart(model), ligaturesPart(model)})
    if (part) parts.push_back(std::move(*part));
  const auto explicitKeys = model.explicitKeys();
  for (std::string_view key : {std::string_view("alpha-blending"), kMinimumContrast}) {
    // Settings the user has not set explicitly are skipped, even if the model has a value for
    // them.
    if (!explicitKeys.contains(key)) continue;
    // A key without a spec is shown by its raw name instead of a title.
    const SettingSpec* spec = SettingSpec::find(key);
    const std::string value = lookup(model.values(), key).value_or("");
    parts.push_back((spec ? spec->title : std::string(key)) + " " + AutomaticSettings::label(value, key));
  }
  if (!Typography::otherAxes(model.values()).empty()) parts.push_back("Custom variations");
  // The model's automatic summary is matched by its opening word, so rewording that text elsewhere
  // would silently drop this phrase.
  if (auto contrast = model.automaticSummary(kMinimumContrast);
      contrast && contrast->starts_with("Currently"))
    parts.push_back("Increase contrast on");
  if (parts.empty()) return "Automatic";
  // Three phrases are still spelled out and joined by dots; from four on, just the number is
  // shown, such as "4 changes".
  if (parts.size() >= 4) return std::to_string(parts.size()) + " changes";
  std::string out = parts[0];
  for (size_t i = 1; i < parts.size(); ++i) out += " · " + parts[i];
  return out;
}

}  // namespace orvane
