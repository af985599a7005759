/*
 * Serves the settings model's theme requests from the catalogue and the theme-file functions, all
 * over folder_. It converts between the model's entries and the catalogue's, and turns a failed
 * import into its description, the only part of the error the model receives.
 */
#include "OrvaneApp/settings/model/ImportedThemes.h"

#include "OrvaneApp/settings/model/ThemeFiles.h"

namespace orvane {

std::vector<SettingsThemes::Entry> ImportedThemes::entries() const {
  std::vector<Entry> out;
  for (auto& entry : ThemeCatalog::entries(folder_))
    out.push_back({std::move(entry.id), std::move(entry.name), entry.isImported});
  return out;
}

// The reverse of the conversion in entries(); it copies the strings because the caller keeps its
// list.
std::vector<ThemeCatalog::Entry> ImportedThemes::catalogEntries(const std::vector<Entry>& entries) {
  std::vector<ThemeCatalog::Entry> out;
  for (const auto& entry : entries) out.push_back({entry.id, entry.name, entry.isImported});
  return out;
}

std::expected<std::filesystem::path, std::string> ImportedThemes::importFile(
    const std::filesystem::path& file, const std::optional<std::string>& name) {
  auto installed = ThemeFiles::importFile(file, folder_, name);
  if (!installed) return std::unexpected(installed.error().errorDescription());
  return *installed;
}

std::expected<SettingsThemes::ImportedText, std::string> ImportedThemes::importText(std::string_view text,
                                                                                    std::string_view name,
                                                                                    bool replacing) {
  auto installed = ThemeFiles::importText(text, name, folder_, replacing);
  if (!installed) return std::unexpected(installed.error().errorDescription());
  // Passes on whether an existing theme was replaced, along with where the text was installed.
  return ImportedText{installed->url, installed->replaced};
}

}  // namespace orvane
