// Every colour theme the user can choose, and how a choice is written into
// and read back from the engine setting "theme": the engine's included
// themes (one file per theme, named like it), the user's imported ".orvane"
// themes, the light-and-dark concepts formed from the included names, name
// checks, and the few colours of a theme file that a preview shows.
// A namespace of static operations with two process-wide caches (the
// included listing and the included swatches); main thread.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

struct ThemeCatalog {
  // One row of the theme list. `id` is an imported theme's file path, an
  // included theme's name, or empty for the default entry.
  struct Entry {
    std::string id;
    std::string name;
    bool isImported = false;
    friend bool operator==(const Entry&, const Entry&) = default;
  };

  // An included theme family with both a " Light" and a " Dark" variant.
  struct Concept {
    std::string name;
    std::string light() const { return name + " Light"; }
    std::string dark() const { return name + " Dark"; }
    friend bool operator==(const Concept&, const Concept&) = default;
  };

  enum class Mode { system, light, dark };
  static constexpr std::array<Mode, 3> allModes = {Mode::system, Mode::light, Mode::dark};
  static std::string_view rawValue(Mode mode);
  static std::string_view title(Mode mode);
  static std::optional<Mode> modeNamed(std::string_view rawValue);

  // How the theme pane reads a theme value (`themeConcept` is the concept
  // case; "concept" is a C++ keyword). `text` is the concept's base
  // name (concept) or the trimmed value (imported, missing); `light` and
  // `dark` are set for a pair.
  struct Selection {
    enum class Kind { themeConcept, imported, pair, missing, none };
    Kind kind = Kind::none;
    std::string text;
    Mode mode = Mode::system;
    std::string light;
    std::string dark;
    friend bool operator==(const Selection&, const Selection&) = default;

    static Selection ofConcept(std::string name, Mode mode) {
      return {Kind::themeConcept, std::move(name), mode, {}, {}};
    }
    static Selection ofImported(std::string id) {
      return {Kind::imported, std::move(id), Mode::system, {}, {}};
    }
    static Selection ofPair(std::string light, std::string dark) {
      return {Kind::pair, {}, Mode::system, std::move(light), std::move(dark)};
    }
    static Selection ofMissing(std::string value) {
      return {Kind::missing, std::move(value), Mode::system, {}, {}};
    }
  };

  // Preview colours, as the theme file writes them (never parsed here).
  struct Swatch {
    std::string background;
    std::string foreground;
    std::vector<std::string> accents;  // palette 1 to 6, those present
    std::optional<std::string> selectionBackground;
    std::optional<std::string> cursor;
    std::optional<std::string> description;  // at most 200 characters
    friend bool operator==(const Swatch&, const Swatch&) = default;
  };

  struct Pair {
    std::string light;
    std::string dark;
    friend bool operator==(const Pair&, const Pair&) = default;
  };

  static constexpr size_t descriptionLimit = 200;
  static const std::set<std::string, std::less<>>& colorKeys();
  static constexpr std::array<std::string_view, 12> conceptOrder = {
      "System",    "Paper",     "Ink",    "Equinox", "Forge",  "Beacon",
      "CRT Green", "CRT Amber", "Spring", "Summer",  "Autumn", "Winter"};

  // Folders. The included one is "themes" under PLINKET_RESOURCES_DIR when
  // that is set, else "plinket/themes" in the application's resources.
  static std::optional<std::filesystem::path> bundledDirectory();
  static std::filesystem::path defaultImportedDirectory();

  static std::vector<std::string> names();
  static std::vector<Concept> concepts();
  static std::vector<Concept> concepts(const std::vector<std::string>& names);
  static std::vector<Entry> entries(
      const std::filesystem::path& importedDirectory = defaultImportedDirectory());

  static bool validName(std::string_view name);
  // Case- and diacritic-insensitive.
  static bool sameName(std::string_view a, std::string_view b);
  static bool nameExists(std::string_view name,
                         const std::filesystem::path& importedDirectory = defaultImportedDirectory());
  static bool isKnown(std::string_view value, const std::filesystem::path& importedDirectory);

  // The references a value names; none for a malformed value.
  static std::optional<std::vector<std::string>> selectedNames(std::string_view value);
  static std::optional<Pair> pair(std::string_view value);
  static std::string value(const Concept& theme, Mode mode);
  static Selection selection(std::string_view value, const std::vector<Concept>& concepts,
                             const std::vector<Entry>& imported, const std::vector<std::string>& bundled);
  static Selection selection(std::string_view value, const std::vector<Concept>& concepts,
                             const std::vector<Entry>& imported) {
    return selection(value, concepts, imported, names());
  }

  static std::optional<Swatch> swatchNamed(std::string_view includedName);
  static std::optional<Swatch> swatchContentsOf(const std::filesystem::path& file);
  static std::optional<Swatch> swatchOfText(std::string_view text);

  static std::vector<std::string> matching(const std::vector<std::string>& names, std::string_view query);
  static std::optional<std::string> adjacent(const std::vector<std::string>& names, std::string_view current,
                                             int direction);

  // Sorting in the order a file browser shows names: case-insensitive,
  // runs of digits by their value. Stable.
  static void sortStandard(std::vector<std::string>& names);
  static bool standardLess(std::string_view a, std::string_view b);
  // Blanks (Zs) and tabs trimmed from both ends.
  static std::string trimmedSpaces(std::string_view text);
};

}  // namespace orvane
