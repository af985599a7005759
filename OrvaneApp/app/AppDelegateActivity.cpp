// The delegate's side of the activity log: working-directory changes
// batched per main-queue turn, settings changes compared once per turn
// after they settle, and the rule that decides which pane events a calling
// program may see.
#include <algorithm>
#include <set>

#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

using platform::DispatchQueue;

void AppDelegate::recordDirectoryChange(TerminalView& terminal) {
  if (pendingDirectoryChanges_.empty()) {
    DispatchQueue::main().async([weak = weak_from_this()] {
      auto self = weak.lock();
      if (!self) return;
      auto batch = std::exchange(self->pendingDirectoryChanges_, {});
      for (const auto& entry : batch) {
        // The directory at the time the batch runs; a closed terminal has
        // nothing to report.
        if (auto t = entry.lock(); t && t->surface() != nullptr) self->commands_->recordTerminalEvent("pane.directory", *t);
      }
    });
  }
  const bool listed = std::any_of(pendingDirectoryChanges_.begin(), pendingDirectoryChanges_.end(),
                                  [&](const auto& entry) { return entry.lock().get() == &terminal; });
  if (!listed) pendingDirectoryChanges_.push_back(terminal.weakSelf());
}

AppDelegate::SettingsFields AppDelegate::settingsFields(
    const std::vector<std::pair<std::string, std::string>>& exported) {
  SettingsFields fields;
  for (const auto& [name, value] : exported) {
    auto [it, inserted] = fields.try_emplace(name, value);
    if (!inserted) it->second += "\n" + value;
  }
  return fields;
}

std::vector<std::string> AppDelegate::settingsChangedKeys(const SettingsFields& baseline,
                                                          const SettingsFields& current) {
  std::set<std::string> names;
  for (const auto& [name, value] : baseline) names.insert(name);
  for (const auto& [name, value] : current) names.insert(name);
  std::vector<std::string> changed;
  for (const std::string& name : names) {
    auto before = baseline.find(name);
    auto after = current.find(name);
    const bool same = before != baseline.end() && after != current.end() && before->second == after->second;
    if (!same) changed.push_back(name);
  }
  return changed;
}

void AppDelegate::observeSettings(std::function<std::optional<SettingsFields>()> fields) {
  settingsFieldsSource_ = std::move(fields);
  settingsBaseline_ = settingsFieldsSource_().value_or(SettingsFields{});
}

void AppDelegate::settingsWillChange() {
  if (settingsDiffScheduled_ || !settingsFieldsSource_) return;
  settingsDiffScheduled_ = true;
  DispatchQueue::main().async([weak = weak_from_this()] {
    auto self = weak.lock();
    if (!self) return;
    self->settingsDiffScheduled_ = false;
    std::optional<SettingsFields> current = self->settingsFieldsSource_();
    if (!current) return;
    std::vector<std::string> keys = settingsChangedKeys(self->settingsBaseline_, *current);
    self->settingsBaseline_ = std::move(*current);
    if (!keys.empty()) self->commands_->recordSettingsChanged(keys);
  });
}

}  // namespace orvane
