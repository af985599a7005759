/*
 * Turns the model's font settings into rows, editors and pickers, and passes the user's edits back
 * as model calls. The reading methods ask the model afresh on each call, so their results are
 * snapshots to be fetched again after an edit. Weight can be edited in two ways, by stepping along
 * the font's weight axis or by picking a tag, and both end in the model's setWeight. The tags
 * built by a picker are the ones its choose method takes apart, so the two must change together.
 */
#include "OrvaneApp/settings/panes/TypographySettingsPane.h"

#include <variant>

#include "OrvaneApp/base/DisplayText.h"
#include "OrvaneApp/settings/model/SettingsModel.h"
#include "OrvaneApp/ui/LocaleNumberField.h"

namespace orvane {
namespace {

// Merges several lambdas into one overload set for std::visit. The using declaration is needed
// because call operators inherited from different bases would otherwise be ambiguous.
template <class... F>
struct Visitor : F... {
  using F::operator()...;
};

std::string custom(std::string_view text) { return "Custom: " + std::string(text); }

// How a state the picker cannot show reads as its custom entry.
std::optional<std::string> customText(const Typography::WeightState& state) {
  // Presets read by their effect: regular gives "not thickened", while medium and heavy both give
  // "thickened".
  if (auto* preset = std::get_if<Typography::Preset>(&state))
    return preset->weight == Typography::Weight::regular ? "not thickened" : "thickened";
  if (auto* value = std::get_if<Typography::AxisValue>(&state)) return Typography::weightLabel(value->value);
  if (auto* other = std::get_if<Typography::Custom>(&state)) return other->text;
  // Reached by Automatic and Named, which have no custom text.
  return std::nullopt;
}

TypographySettingsPane::PickerEntry divider() { return {"", ""}; }

}  // namespace

// An empty message counts as no error, just like a missing key.
std::optional<std::string> TypographySettingsPane::errorOf(std::string_view key) const {
  const auto& errors = model_.errors();
  if (auto found = errors.find(key); found != errors.end() && !found->second.empty()) return found->second;
  return std::nullopt;
}

// The order of variationKeys decides which error is shown when several keys have one.
std::optional<std::string> TypographySettingsPane::firstVariationError() const {
  for (auto key : Typography::variationKeys)
    if (auto error = errorOf(key)) return error;
  return std::nullopt;
}

// Named weights are asked for before the axis, so a font that reports both gets the first text.
std::string TypographySettingsPane::weightHelp() const {
  if (model_.namedWeights()) return "The font's own weights. Bold text gets heavier with it.";
  if (auto axis = model_.weightAxis())
    return "From " + Typography::weightLabel(axis->minimum) + " to " +
           Typography::weightLabel(axis->maximum) + ". Bold text gets heavier with it.";
  return "Medium and Heavy thicken strokes.";
}

std::vector<TypographySettingsPane::Row> TypographySettingsPane::rows() const {
  // The Weight row stands for several keys but has room for one error: thickening first, then its
  // strength, then the variations.
  std::optional<std::string> weightError = errorOf("font-thicken");
  if (!weightError) weightError = errorOf("font-thicken-strength");
  if (!weightError) weightError = firstVariationError();
  std::vector<Row> rows = {
      {"adjust-cell-height", "Line spacing", "Space between lines, relative to the font.",
       model_.automaticSummary("adjust-cell-height"), errorOf("adjust-cell-height")},
      {"font-weight", "Weight", weightHelp(), model_.automaticSummary(Typography::weightGroup), weightError},
      {"font-ligatures", "Ligatures",
       "Combine character sequences such as -> into one symbol, if the font has them.",
       model_.automaticSummary(Typography::ligaturesGroup), errorOf("font-feature")},
  };
  // Present only while other axes are set. A variation error then shows on this row too, and on
  // the Weight row if no thickening error comes before it.
  if (const auto axes = model_.otherAxes(); !axes.empty())
    rows.push_back({"font-variations", "Font variations", custom(joinTexts(axes, ", ")), std::nullopt,
                    firstVariationError()});
  return rows;
}

// A percentage fills the field and is the value to step from. Custom text cannot be stepped, so
// stepping starts at customLineStart. Automatic leaves stepFrom empty, which makes stepLineSpacing
// do nothing.
TypographySettingsPane::LineSpacingEditor TypographySettingsPane::lineSpacingEditor() const {
  LineSpacingEditor editor;
  std::visit(Visitor{[&](const Typography::Percent& p) {
                       editor.field = LocaleNumberField::text(p.value);
                       editor.stepFrom = p.value;
                     },
                     [&](const Typography::Custom& c) {
                       editor.custom = custom(c.text);
                       editor.stepFrom = customLineStart;
                     },
                     [&](const Typography::Automatic&) { editor.automatic = true; }},
             model_.lineHeight());
  return editor;
}

// Text that does not parse as a number is dropped and the setting stays as it was. No range is
// checked here.
void TypographySettingsPane::commitLineSpacing(std::string_view text) {
  if (auto number = LocaleNumberField::number(text)) model_.setLineHeight(*number);
}

void TypographySettingsPane::stepLineSpacing(bool up) {
  const auto from = lineSpacingEditor().stepFrom;
  if (!from) return;
  model_.setLineHeight(*from + (up ? Typography::lineHeightStep : -Typography::lineHeightStep));
}

// Turning automatic off needs a concrete value to write, so it is derived from the font's own line
// height.
void TypographySettingsPane::setLineSpacingAutomatic(bool on) {
  if (on) {
    model_.setAutomatic("adjust-cell-height");
  } else {
    model_.setLineHeight(Typography::lineHeightStart(model_.fontLineHeight()));
  }
}

// None when the font has no weight axis. The stepping value is the set weight if it lies on the
// axis scale; Automatic has none, so stepWeight ignores it.
std::optional<TypographySettingsPane::WeightAxisEditor> TypographySettingsPane::weightAxisEditor() const {
  const auto axis = model_.weightAxis();
  if (!axis) return std::nullopt;
  WeightAxisEditor editor;
  editor.axis = *axis;
  const auto state = model_.weight();
  if (std::holds_alternative<Typography::Automatic>(state)) {
    editor.automatic = true;
  } else if (auto* value = std::get_if<Typography::AxisValue>(&state)) {
    editor.label = Typography::weightLabel(value->value);
    editor.monospacedDigits = true;
    editor.stepFrom = value->value;
  } else {
    // Named is handled first because customText gives nothing for it. A medium preset, for
    // example, reads "Custom: thickened".
    const auto* named = std::get_if<Typography::Named>(&state);
    editor.label = custom(named ? named->style : customText(state).value_or(""));
    // These states have no position on the axis, so the first step starts from the axis's own
    // value.
    editor.stepFrom = axis->value;
  }
  return editor;
}

void TypographySettingsPane::stepWeight(bool up) {
  const auto editor = weightAxisEditor();
  if (!editor || !editor->stepFrom) return;
  model_.setWeight(Typography::weightAfter(*editor->stepFrom, up, editor->axis));
}

void TypographySettingsPane::setWeightAutomatic(bool on) {
  if (on) {
    // The whole weight group is reset, not one key. Turning automatic off writes the axis's own
    // value, and does nothing without an axis.
    model_.setAutomatic(Typography::weightGroup);
  } else if (auto axis = model_.weightAxis()) {
    model_.setWeight(axis->value);
  }
}

TypographySettingsPane::Picker TypographySettingsPane::weightPicker() const {
  Picker picker{"Weight", {{std::string(automaticTitle), std::string(automaticTag)}, divider()}, ""};
  const auto state = model_.weight();
  const auto named = model_.namedWeights();
  const auto text = customText(state);
  if (named) {
    // When the font's own weights are the choices, a preset or an axis value is not among them and
    // needs a custom entry to be shown.
    if (text) picker.entries.push_back({custom(*text), std::string(customTag)});
    for (const auto& face : named->upright)
      picker.entries.push_back({face.style, std::string(stylePrefix) + face.style});
  } else {
    // The presets are choices themselves in this branch, so a preset adds no custom entry.
    if (auto* other = std::get_if<Typography::Custom>(&state))
      picker.entries.push_back({custom(other->text), std::string(customTag)});
    for (auto weight : {Typography::Weight::regular, Typography::Weight::medium, Typography::Weight::heavy})
      picker.entries.push_back(
          {std::string(Typography::weightTitle(weight)), std::string(Typography::weightRawValue(weight))});
  }
  // Must agree with the entries above. A heavy preset selects the custom tag beside named weights,
  // where it was listed as "Custom: thickened", and its own raw value otherwise.
  picker.selected = std::visit(
      Visitor{[](const Typography::Automatic&) { return std::string(automaticTag); },
              [](const Typography::Named& n) { return std::string(stylePrefix) + n.style; },
              [&](const Typography::Preset& p) {
                return named ? std::string(customTag) : std::string(Typography::weightRawValue(p.weight));
              },
              [](const auto&) { return std::string(customTag); }},
      state);
  return picker;
}

// The prefix keeps styles apart from presets: a face called "Medium" is passed on as a style name,
// never looked up as a preset. A tag that weightNamed does not know changes nothing.
void TypographySettingsPane::chooseWeight(std::string_view tag) {
  if (tag == automaticTag) {
    model_.setAutomatic(Typography::weightGroup);
  } else if (tag.starts_with(stylePrefix)) {
    model_.setWeight(tag.substr(stylePrefix.size()));
  } else if (auto weight = Typography::weightNamed(tag)) {
    model_.setWeight(*weight);
  }
}

TypographySettingsPane::Picker TypographySettingsPane::ligaturesPicker() const {
  Picker picker{"Ligatures", {{std::string(automaticTitle), std::string(automaticTag)}, divider()}, ""};
  const auto state = model_.ligatures();
  // Listed only while custom text is in force, so the custom tag selected below has an entry to
  // match.
  if (auto* other = std::get_if<Typography::Custom>(&state))
    picker.entries.push_back({custom(other->text), std::string(customTag)});
  picker.entries.push_back({"Off", std::string(offTag)});
  picker.selected = std::holds_alternative<Typography::Automatic>(state) ? std::string(automaticTag)
                    : std::holds_alternative<Typography::Off>(state)     ? std::string(offTag)
                                                                         : std::string(customTag);
  return picker;
}

// Other tags write nothing, so picking the custom entry again keeps the text already set.
void TypographySettingsPane::chooseLigatures(std::string_view tag) {
  if (tag == automaticTag) model_.setAutomatic(Typography::ligaturesGroup);
  if (tag == offTag) model_.setLigatures(true);
}

// Once otherAxes() is empty, rows() no longer includes the "Font variations" row.
void TypographySettingsPane::removeVariations() { model_.clearOtherAxes(); }

}  // namespace orvane
