/*
 * Collects shortcut fields in a table of its own: readField() for each field, then finish() once,
 * then commit(). The model is untouched until commit().
 */
#include "OrvaneApp/settings/model/ShortcutImportDraft.h"

#include "OrvaneApp/settings/model/SettingsPanesModel.h"

namespace orvane {

std::optional<std::expected<void, OrvaneFile::Failure>> ShortcutImportDraft::readField(
    std::string_view key, std::string_view value) {
  constexpr std::string_view prefix = "shortcut.";
  if (!key.starts_with(prefix)) return std::nullopt;
  const auto action = shortcutActionFromRaw(key.substr(prefix.size()));
  if (!action) return std::nullopt;
  // Set before the value is parsed, so a refused value also counts as read.
  read_ = true;
  return table_.importBindings(value, *action);
}

std::expected<void, OrvaneFile::Failure> ShortcutImportDraft::finish() {
  if (!read_) return {};
  if (auto yielded = table_.yieldingDefaultsIfNeeded()) {
    // The yielded table carries extra overrides for the trimmed defaults, and commit() stores
    // those too.
    table_ = std::move(*yielded);
    return {};
  }
  return std::unexpected(OrvaneFile::Failure{table_.validationError().value_or("")});
}

void ShortcutImportDraft::commit(SettingsPanesModel& model) const {
  if (read_) model.replaceShortcuts(table_);
}

}  // namespace orvane
