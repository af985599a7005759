// A settings model over its own defaults domain whose themes are the
// catalogue's, in a fresh theme folder, for the theme tests that need the
// real model.
#pragma once

#include <initializer_list>
#include <memory>
#include <string_view>

#include "OrvaneApp/settings/model/ImportedThemes.h"
#include "OrvaneApp/settings/model/SettingsModel.h"
#include "OrvaneApp/settings/model/SettingsModel_test_util.h"
#include "OrvaneApp/settings/model/ThemeCatalog_test_util.h"

namespace orvane::theme_test {

struct ThemedModel {
  ThemeFolders folders;
  TestDefaults defaults;
  SettingsModel model;

  explicit ThemedModel(std::initializer_list<std::string_view> includedNames = {})
      : folders(includedNames), model(*defaults, callbacks(folders)) {}

  // Writes a theme file outside the imported folder and imports it.
  bool importNight(std::string_view extra = {}) {
    const auto source = folders.root / "Night.orvane";
    ThemeFolders::write(source, std::string(extra) + "background = #202020\nforeground = #e0e0e0\n");
    return model.importTheme(source, std::nullopt);
  }

 private:
  static SettingsModelCallbacks callbacks(const ThemeFolders& folders) {
    SettingsModelCallbacks out;
    out.themes = std::make_shared<ImportedThemes>(folders.imported);
    return out;
  }
};

}  // namespace orvane::theme_test
