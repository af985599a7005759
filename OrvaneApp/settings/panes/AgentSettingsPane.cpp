/*
 * Copies the agent installation prompt, edits the rule choices it carries, and forwards help and
 * automation requests to the callbacks in actions_. The rules live in the model, so copy() reads
 * them afresh, while setRule() writes them back and clears copied_. copy() and openHelp() share
 * the one error_ slot, so a later failure replaces an earlier one.
 */
#include "OrvaneApp/settings/panes/AgentSettingsPane.h"

#include "OrvaneApp/settings/model/SettingsPanesModel.h"

namespace orvane {

std::string_view AgentSettingsPane::copyNote() const {
  if (copied_) return "Copied. Paste the prompt into your coding agent to install the orvane skill.";
  return "Paste the prompt into your coding agent to install the orvane skill.";
}

void AgentSettingsPane::copy() {
  const auto& pasteboard = model_.pasteboard();
  // Without a pasteboard the result is built directly as a clipboard failure, so both cases go
  // through the same handling below.
  const auto result =
      pasteboard ? agentSkillCopyPrompt(*pasteboard, actions_.bundle, model_.agentRules())
                 : std::expected<void, AgentSkillFailure>(std::unexpect, AgentSkillFailure::clipboard);
  copied_ = result.has_value();
  if (result) {
    error_.reset();
  } else {
    error_ = std::string(agentSkillFailureDescription(result.error()));
  }
}

bool AgentSettingsPane::rule(Rule rule) const {
  const auto& rules = model_.agentRules();
  return rule == Rule::fileLinks ? rules.fileLinks : rules.preview;
}

void AgentSettingsPane::setRule(Rule rule, bool on) {
  AgentRuleChoices rules = model_.agentRules();
  (rule == Rule::fileLinks ? rules.fileLinks : rules.preview) = on;
  model_.setAgentRules(rules);
  // The prompt on the clipboard still carries the old choices.
  copied_ = false;
}

void AgentSettingsPane::showAutomationPrograms() const {
  if (actions_.showAutomationPrograms) actions_.showAutomationPrograms();
}

void AgentSettingsPane::openHelp() {
  if (actions_.openHelp && actions_.openHelp("agent-skills")) return;
  error_ = std::string(helpUnavailable);
}

}  // namespace orvane
