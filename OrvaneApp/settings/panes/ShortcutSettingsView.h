// The keyboard-shortcuts page's logic: the explanation with "Restore
// Defaults", the note on which chords are allowed, then one card per
// shortcut group holding a binding editor per action of the group in
// table order. Each editor's identity carries the reset generation, so
// "Restore Defaults" makes every editor anew: no message and no hint
// survives it, even when the table did not change. Main thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/settings/model/ShortcutAction.h"
#include "OrvaneApp/settings/panes/ShortcutBindingEditor.h"

namespace orvane {

class SettingsPanesModel;

class ShortcutSettingsView {
 public:
  static constexpr std::string_view explanation =
      "Click a shortcut to change it. Use + to add another binding.";
  static constexpr std::string_view restoreDefaultsTitle = "Restore Defaults";
  static constexpr std::string_view note =
      "Include Ctrl+Shift, Ctrl+Alt or Super in custom shortcuts. Control-Tab is also supported. Copy, paste, font-size "
      "controls, "
      "and standard app shortcuts keep their usual bindings.";
  static constexpr double spacing = 20;
  static constexpr double groupSpacing = 10;
  static constexpr double dividerInset = 12;

  struct Row {
    ShortcutAction action;
    std::string identity;  // the raw value, "-" and the reset generation
    bool divider = true;   // none after a group's last row
  };

  struct Group {
    ShortcutGroup group;
    std::string title;
    std::vector<Row> rows;
  };

  explicit ShortcutSettingsView(SettingsPanesModel& model) : model_(model) {}

  int64_t resetGeneration() const { return resetGeneration_; }
  std::vector<Group> groups() const;
  // The editor of a row, made on first use and kept while its identity
  // lasts.
  ShortcutBindingEditor& editor(ShortcutAction action);

  void restoreDefaults();

 private:
  std::string identity(ShortcutAction action) const;

  SettingsPanesModel& model_;
  int64_t resetGeneration_ = 0;
  std::map<std::string, std::unique_ptr<ShortcutBindingEditor>, std::less<>> editors_;
};

}  // namespace orvane
