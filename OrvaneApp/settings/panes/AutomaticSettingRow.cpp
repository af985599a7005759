/*
 * Builds the editor for one setting from the model's current state and sends edits back to it.
 * editor() picks the form from the spec's variant: a pop-up for a choice, a field for a number,
 * None for other kinds. The row caches no values, so an Editor is a snapshot that has to be
 * rebuilt after a change. Values travel as text, and the stepper formats its result through
 * number() before storing it.
 */
#include "OrvaneApp/settings/panes/AutomaticSettingRow.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "OrvaneApp/settings/model/AutomaticSettings.h"
#include "OrvaneApp/settings/model/SettingsModel.h"
#include "OrvaneApp/settings/panes/SettingRow.h"

namespace orvane {
namespace {

std::optional<std::string> lookup(const SettingValues& map, std::string_view key) {
  if (auto it = map.find(key); it != map.end()) return it->second;
  return std::nullopt;
}

}  // namespace

bool AutomaticSettingRow::automatic() const { return model_.isAutomatic(spec_.id); }
std::string AutomaticSettingRow::currentValue() const {
  return lookup(model_.values(), spec_.id).value_or("");
}
std::optional<std::string> AutomaticSettingRow::error() const { return lookup(model_.errors(), spec_.id); }
std::optional<std::string> AutomaticSettingRow::summary() const { return model_.automaticSummary(spec_.id); }

AutomaticSettingRow::Editor AutomaticSettingRow::editor() const {
  const bool isAutomatic = automatic();
  const std::string current = currentValue();
  if (const auto* choice = std::get_if<SettingSpec::Choice>(&spec_.editor)) {
    PopUp out;
    out.items.push_back({std::string(automaticTag), std::string(automaticTitle), false});
    out.items.push_back({{}, {}, true});
    const auto& options = choice->values;
    // A set value missing from the options gets an entry of its own, labelled with its raw text;
    // otherwise the selection below would match no entry. While automatic the selection is the
    // tag, so a leftover value is not listed.
    if (!isAutomatic && std::find(options.begin(), options.end(), current) == options.end())
      out.items.push_back({current, current, false});
    for (const auto& option : options)
      out.items.push_back({option, AutomaticSettings::label(option, spec_.id), false});
    out.selection = isAutomatic ? std::string(automaticTag) : current;
    return out;
  }
  if (std::holds_alternative<SettingSpec::Number>(spec_.editor)) {
    if (isAutomatic) return Number{std::nullopt, true};
    return Number{current, false};
  }
  return None{};
}

void AutomaticSettingRow::choose(const std::string& selection) const {
  if (selection == automaticTag) {
    model_.setAutomatic(spec_.id);
    return;
  }
  model_.setValue(selection, spec_.id);
}

void AutomaticSettingRow::write(const std::string& text) const { model_.setValue(text, spec_.id); }

void AutomaticSettingRow::setAutomatic(bool on) const {
  if (on) {
    model_.setAutomatic(spec_.id);
    return;
  }
  const auto* entry = AutomaticSettings::defaultFor(spec_.id);
  // Leaving automatic means storing some value: the setting's default entry, or else the current
  // text, which is empty when the model has none.
  model_.setValue(entry ? std::string(entry->value) : currentValue(), spec_.id);
}

void AutomaticSettingRow::step(bool up) const {
  const auto* range = std::get_if<SettingSpec::Number>(&spec_.editor);
  if (!range) return;
  model_.setValue(number(SettingRow::steppedValue(currentValue(), *range, up)), spec_.id);
}

std::string AutomaticSettingRow::number(double value) {
  // The largest double has 309 digits before the point, so the fixed form always has room here.
  std::array<char, 400> buffer{};
  const int digits = std::trunc(value) == value ? 0 : 1;
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, digits);
  return std::string(buffer.data(), result.ptr);
}

}  // namespace orvane
