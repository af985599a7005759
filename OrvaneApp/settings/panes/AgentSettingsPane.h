// The coding-agent pane's logic: copying the installation prompt with the
// chosen rules, the two rule switches, the way to the automation programs
// and to the help page, and the pane's two pieces of state: whether the
// last copy succeeded with the current rules, and the last error.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "OrvaneApp/settings/model/AgentSkillInstallation.h"

namespace orvane {

class SettingsPanesModel;

class AgentSettingsPane {
 public:
  enum class Rule { fileLinks, preview };

  static constexpr std::string_view sectionTitle = "Use Orvane with your coding agent";
  static constexpr std::string_view introduction =
      "Let your agent inspect other terminals and work in their projects.";
  static constexpr std::string_view copyTitle = "Copy installation prompt";
  static constexpr std::string_view copyIdentifier = "agents.copy-installation-prompt";
  static constexpr std::string_view rulesTitle = "Always on for this agent";
  static constexpr std::string_view fileLinksTitle = "Make file links clickable";
  static constexpr std::string_view previewTitle = "Show pages and reports in a preview";
  static constexpr std::string_view rulesNote =
      "The prompt asks your agent to add these rules to its own instructions, such as CLAUDE.md or "
      "AGENTS.md, so "
      "they apply in every session. Clear one and copy the prompt again to have the agent remove it.";
  static constexpr std::string_view examplesTitle = "Try after installing";
  static constexpr std::string_view example1 = "Use the orvane skill to explain the error in T+1.";
  static constexpr std::string_view example1Note =
      "T+1 means the next terminal; T-1 means the previous one. You can also use aliases and terminal IDs.";
  static constexpr std::string_view example2 = "Make a page that charts this project's test times.";
  static constexpr std::string_view example2Note =
      "With Show pages and reports in a preview, the page opens beside your terminal; with clickable file "
      "links, "
      "the files it names open with a Ctrl-click.";
  static constexpr std::string_view settingsTitle = "Change settings";
  static constexpr std::string_view settingsNote =
      "Ask your agent to set shortcuts or make a theme. The first time it changes settings, Orvane asks you.";
  static constexpr std::string_view programsButton = "Programs Allowed in Automation…";
  static constexpr std::string_view example3 = "Use the orvane skill to give me vi-like shortcuts.";
  static constexpr std::string_view helpTitle = "About the orvane skill";
  static constexpr std::string_view helpUnavailable =
      "Orvane Help is unavailable. Reinstall Orvane and try again.";

  // How the pane reaches what lies outside the model.
  struct Actions {
    AgentSkillBundle bundle;
    // Opens the help page at the anchor; false when there is no help.
    std::function<bool(std::string_view anchor)> openHelp;
    // Switches the window to the automation programs' card.
    std::function<void()> showAutomationPrograms;
  };

  AgentSettingsPane(SettingsPanesModel& model, Actions actions)
      : model_(model), actions_(std::move(actions)) {}

  bool copied() const { return copied_; }
  const std::optional<std::string>& error() const { return error_; }
  std::string_view copyNote() const;

  void copy();
  bool rule(Rule rule) const;
  void setRule(Rule rule, bool on);
  void showAutomationPrograms() const;
  void openHelp();

 private:
  SettingsPanesModel& model_;
  Actions actions_;
  bool copied_ = false;
  std::optional<std::string> error_;
};

}  // namespace orvane
