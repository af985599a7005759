// The coding-agent skill the application carries: a check that the skill
// folder is complete and the installation prompt the user pastes into an
// agent, which then copies the skill and adds the chosen rule blocks. The
// application installs nothing itself.
//
// The install tree stands in for the bundle: the skill is
// share/orvane/Skills/orvane and the command-line companion
// libexec/orvane/orvane.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "OrvaneApp/base/ClipboardPayload.h"
#include "OrvaneApp/settings/model/AgentRuleChoices.h"

namespace orvane {

enum class AgentSkillFailure { missingSkill, clipboard };

// The sentence for the user.
std::string_view agentSkillFailureDescription(AgentSkillFailure failure);

struct AgentSkillBundle {
  std::filesystem::path root;
  std::optional<std::filesystem::path> resources;  // none: the bundle has no resources
  std::filesystem::path companion() const { return root / "libexec/orvane/orvane"; }
  static AgentSkillBundle main();
};

// (version, hash) from the metadata of a SKILL.md text, or none.
std::optional<std::pair<std::string, std::string>> agentSkillStamp(std::string_view text);

// The installation prompt; with no choices the agent is told to ask.
std::expected<std::string, AgentSkillFailure> agentSkillPrompt(const AgentSkillBundle& bundle,
                                                               std::optional<AgentRuleChoices> rules);

std::expected<void, AgentSkillFailure> agentSkillCopyPrompt(ClipboardPasteboard& pasteboard,
                                                            const AgentSkillBundle& bundle,
                                                            std::optional<AgentRuleChoices> rules);

}  // namespace orvane
