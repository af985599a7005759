/*
 * Builds the shortcut groups and hands out binding editors cached under a key of action and reset
 * generation, so a reset both empties the cache and changes every row's key.
 */
#include "OrvaneApp/settings/panes/ShortcutSettingsView.h"

#include "OrvaneApp/settings/model/SettingsPanesModel.h"

namespace orvane {

std::string ShortcutSettingsView::identity(ShortcutAction action) const {
  return std::string(shortcutActionRawValue(action)) + "-" + std::to_string(resetGeneration_);
}

std::vector<ShortcutSettingsView::Group> ShortcutSettingsView::groups() const {
  std::vector<Group> groups;
  for (ShortcutGroup group : kShortcutGroups) {
    Group block{group, std::string(shortcutGroupTitle(group)), {}};
    for (ShortcutAction action : shortcutActions())
      if (shortcutActionGroup(action) == group) block.rows.push_back({action, identity(action), true});
    // Rows start out with a divider, so just the last is cleared; the check keeps back() off an
    // empty group, which is still listed.
    if (!block.rows.empty()) block.rows.back().divider = false;
    groups.push_back(std::move(block));
  }
  return groups;
}

ShortcutBindingEditor& ShortcutSettingsView::editor(ShortcutAction action) {
  const std::string id = identity(action);
  auto found = editors_.find(id);
  if (found == editors_.end())
    found = editors_.emplace(id, std::make_unique<ShortcutBindingEditor>(model_, action, true)).first;
  return *found->second;
}

void ShortcutSettingsView::restoreDefaults() {
  model_.replaceShortcuts(ShortcutSettings());
  ++resetGeneration_;
  // Destroys the editors: a reference obtained from editor() earlier dangles after this.
  editors_.clear();
}

}  // namespace orvane
