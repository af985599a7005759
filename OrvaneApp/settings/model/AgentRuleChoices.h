// The user's two choices of rule blocks that the agent skill's
// installation prompt asks an agent to add, kept in the user defaults.
#pragma once

#include <string_view>

#include "platform/foundation/UserDefaults.h"

namespace orvane {

struct AgentRuleChoices {
  static constexpr std::string_view kFileLinksKey = "agentRuleFileLinks";
  static constexpr std::string_view kPreviewKey = "agentRuleWebPreview";

  bool fileLinks = true;
  bool preview = true;
  bool operator==(const AgentRuleChoices&) const = default;

  // A key that holds no Boolean reads as true.
  static AgentRuleChoices load(const platform::UserDefaults* defaults);
  void save(platform::UserDefaults* defaults) const;
  static void reset(platform::UserDefaults* defaults);
};

}  // namespace orvane
