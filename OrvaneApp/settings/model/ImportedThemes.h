// The settings model's theme catalogue and theme files over one folder of
// imported themes: the application's Application Support folder in use,
// a folder of their own in tests.
#pragma once

#include <filesystem>

#include "OrvaneApp/settings/model/SettingsModel.h"
#include "OrvaneApp/settings/model/ThemeCatalog.h"

namespace orvane {

class ImportedThemes final : public SettingsThemes {
 public:
  explicit ImportedThemes(std::filesystem::path folder = ThemeCatalog::defaultImportedDirectory())
      : folder_(std::move(folder)) {}

  const std::filesystem::path& folder() const { return folder_; }
  static std::vector<ThemeCatalog::Entry> catalogEntries(const std::vector<Entry>& entries);

  std::vector<Entry> entries() const override;
  bool nameExists(std::string_view name) const override { return ThemeCatalog::nameExists(name, folder_); }
  std::expected<std::filesystem::path, std::string> importFile(
      const std::filesystem::path& file, const std::optional<std::string>& name) override;
  std::optional<std::vector<std::string>> selectedNames(std::string_view value) const override {
    return ThemeCatalog::selectedNames(value);
  }
  std::expected<ImportedText, std::string> importText(std::string_view text, std::string_view name,
                                                      bool replacing) override;

 private:
  std::filesystem::path folder_;
};

}  // namespace orvane
