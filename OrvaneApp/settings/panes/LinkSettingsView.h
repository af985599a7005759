// The links pane's logic: the picker of what a Ctrl-click on a link to a
// local file does, over the settings model's host setting, and the help
// text, which names the chord of "Preview Link in the Default Viewer" as
// the shortcut table holds it when it is drawn.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/settings/model/ClampedPreference.h"

namespace orvane {

class SettingsPanesModel;

class LinkSettingsView {
 public:
  static constexpr std::string_view heading = "Links";
  static constexpr std::string_view pickerTitle = "Ctrl-click on a file";
  static constexpr std::string_view note = "Choose what Ctrl-click does with a file.";
  static constexpr std::string_view disclosureTitle = "How it works";
  static constexpr std::string_view settingsTarget = "links";
  static constexpr std::string_view helpStart =
      "Folders open in Files and web links in their app. Hold Ctrl over a file or folder link to preview it";

  struct Entry {
    LinkFileAction action;
    std::string title;
  };

  explicit LinkSettingsView(SettingsPanesModel& model) : model_(model) {}

  // The "How it works" disclosure, closed at first.
  bool howItWorksExpanded = false;

  static std::vector<Entry> entries();
  LinkFileAction selection() const;
  void choose(LinkFileAction action);
  std::string helpText() const;

 private:
  SettingsPanesModel& model_;
};

}  // namespace orvane
