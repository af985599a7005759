/*
 * Reads, writes and clears two Booleans in the user defaults. Without a store, loading gives the
 * default choices and the other calls do nothing.
 */
#include "OrvaneApp/settings/model/AgentRuleChoices.h"

#include <variant>

namespace orvane {

namespace {

bool storedBoolean(const platform::UserDefaults& defaults, std::string_view key) {
  const auto value = defaults.object(key);
  if (!value) return true;
  // A value of another type counts as unset, so both cases give true; only a stored false turns a
  // choice off.
  const bool* stored = std::get_if<bool>(&value->value);
  return stored ? *stored : true;
}

}  // namespace

AgentRuleChoices AgentRuleChoices::load(const platform::UserDefaults* defaults) {
  if (defaults == nullptr) return {};
  return {storedBoolean(*defaults, kFileLinksKey), storedBoolean(*defaults, kPreviewKey)};
}

void AgentRuleChoices::save(platform::UserDefaults* defaults) const {
  if (defaults == nullptr) return;
  defaults->set(kFileLinksKey, platform::DefaultsValue{fileLinks});
  defaults->set(kPreviewKey, platform::DefaultsValue{preview});
}

void AgentRuleChoices::reset(platform::UserDefaults* defaults) {
  if (defaults == nullptr) return;
  defaults->remove(kFileLinksKey);
  defaults->remove(kPreviewKey);
}

}  // namespace orvane
