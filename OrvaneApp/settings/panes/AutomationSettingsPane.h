// The automation pane's logic: the three explanation cards' texts, one
// line set per remembered or running program (name, what it may and may
// not do, how long the answers last), and the remove action. The pane keeps
// no state: its rows follow the model's list.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/settings/model/SettingsPanesModel.h"

namespace orvane {

class AutomationSettingsPane {
 public:
  struct Bullet {
    std::string_view title;
    std::string_view detail;
  };
  struct ProgramLines {
    std::string id;
    std::string name;
    std::optional<std::string> allowed;
    std::optional<std::string> refused;
    std::string duration;
  };

  static constexpr std::string_view accessIntro =
      "Other apps can control Orvane over D-Bus; Orvane asks you the first time each one does. Allowing "
      "access "
      "lets an app and the commands it runs:";
  static constexpr std::array<Bullet, 3> accessBullets = {{
      {"Read terminal contents", "including previous output and any private information shown there."},
      {"Run commands", "open terminals and run commands on your behalf."},
      {"Manage terminals", "switch between them and change their names."},
  }};
  static constexpr std::string_view accessCaption =
      "Only allow apps you trust. Your answers to apps and to the programs in Orvane's terminals are listed "
      "below.";
  // The desktop's own page of which apps may control others, which Linux
  // desktops do not have: the button stays, disabled, and says why.
  static constexpr std::string_view openTitle = "Open Settings…";
  static constexpr std::string_view openIdentifier = "automation-open-settings";
  static constexpr std::string_view removeIdentifier = "automation.remove-program";
  static constexpr std::string_view openNote =
      "This desktop keeps no settings page of which apps may control others: Orvane asks each app itself, "
      "and lists your answers below.";
  static constexpr std::string_view programsTitle = "Programs that control Orvane";
  static constexpr std::string_view programsCaption =
      "The first time a program in a terminal, such as a coding agent, uses the orvane command to read or "
      "type "
      "into other panes, open and arrange them, or change settings, Orvane asks you. A program may always "
      "use its "
      "own terminal and the panes it opened. Commands you type at a prompt are never asked about, except to "
      "change protected settings: the shell, launchers, secure input and Keep terminal output, which Orvane "
      "asks "
      "about each time, showing the new values. This guards what Orvane shows and does; to contain what an "
      "agent "
      "can do on your computer, run it in a sandbox.";
  static constexpr std::string_view noPrograms = "No program has been allowed or refused yet.";
  static constexpr std::string_view outgoing =
      "A command you run in Orvane may need to control another app. Whether it may is that app's and your "
      "desktop's decision, not Orvane's.";

  // "•" and then the title, a space and "— " with the detail.
  static std::string bullet(const Bullet& bullet);
  static ProgramLines lines(const AutomationProgramListing& listing);
  static std::string_view duration(const AutomationProgramListing& listing);

  explicit AutomationSettingsPane(SettingsPanesModel& model) : model_(model) {}

  std::vector<ProgramLines> programs() const;
  bool showsNoPrograms() const { return model_.automationPrograms().empty(); }
  // Read at the click: nothing happens while the application set no
  // removal.
  void remove(const std::string& id) const;

 private:
  SettingsPanesModel& model_;
};

}  // namespace orvane
