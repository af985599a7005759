// Turns outside theme text into imported themes and the colours in force
// into a theme file. An import takes a valid name no other theme has,
// keeps only the colour settings, proves them on a scratch engine
// configuration that never reaches the running engine, and writes them as
// a ".orvane" file into the imported-themes folder; a failed import writes
// no theme file. Static operations; main thread.
#pragma once

#include <array>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "OrvaneApp/settings/model/OrvaneFile.h"
#include "engine/plinket.h"

namespace orvane {

struct ThemeFiles {
  struct Failure {
    // `other` carries a reader's, writer's or folder's own sentence.
    enum class Kind { nameExists, notImported, invalidContents, invalidTheme, invalidName, other };
    Kind kind = Kind::other;
    std::string text;  // the trimmed name, or the passed-on sentence
    std::string errorDescription() const;
    friend bool operator==(const Failure&, const Failure&) = default;
  };

  struct Imported {
    std::filesystem::path url;
    bool replaced = false;
    friend bool operator==(const Imported&, const Imported&) = default;
  };

  // The theme is named `name`, or after the source file when none is given;
  // a file import never replaces a theme.
  static std::expected<std::filesystem::path, Failure> importFile(const std::filesystem::path& source,
                                                                  const std::filesystem::path& folder,
                                                                  const std::optional<std::string>& name);
  // With `replacing`, an imported theme of a folded-equal name is replaced.
  static std::expected<Imported, Failure> importText(std::string_view text, std::string_view name,
                                                     const std::filesystem::path& folder, bool replacing);
  // The configuration's colour settings as a theme file; the configuration
  // stays the caller's.
  static std::expected<void, Failure> exportTheme(plinket_config_t config,
                                                  const std::filesystem::path& destination);

  // The export's key order.
  static constexpr std::array<std::string_view, 7> exportOrder = {
      "background",  "foreground", "selection-background", "selection-foreground", "cursor-color",
      "cursor-text", "palette"};

  // Whether the engine reads every colour field without complaint.
  static std::expected<void, Failure> validate(const OrvaneFile::Fields& fields);
  static bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b);
};

}  // namespace orvane
