// The shortcut part of a settings import: "shortcut." fields read into a
// copy of the shortcut table, checked once after the last field (letting
// defaults give way to the file's chords), and stored only when the whole
// import is applied. The application's side of an import delegates its
// shortcut keys here.
#pragma once

#include <expected>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "OrvaneApp/settings/model/OrvaneFile.h"
#include "OrvaneApp/settings/model/ShortcutSettings.h"

namespace orvane {

class SettingsPanesModel;

class ShortcutImportDraft {
 public:
  explicit ShortcutImportDraft(ShortcutSettings current) : table_(std::move(current)) {}

  // None when the key is no action's settings key.
  std::optional<std::expected<void, OrvaneFile::Failure>> readField(std::string_view key,
                                                                    std::string_view value);
  std::expected<void, OrvaneFile::Failure> finish();
  const ShortcutSettings& table() const { return table_; }
  bool changed() const { return read_; }
  // Stores the table when the file held shortcuts.
  void commit(SettingsPanesModel& model) const;

 private:
  ShortcutSettings table_;
  bool read_ = false;
};

}  // namespace orvane
