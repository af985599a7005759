/*
 * Both imports check the name first, then look for a clash, read the fields and end in install,
 * which drops what is not a colour, validates the rest and writes the file. Each step returns its
 * Failure at once, so nothing reaches the disk before validation has passed. Export runs the other
 * way, from configuration values through a fixed key order to one file. No state is kept between
 * calls; the themes folder is what they share.
 */
#include "OrvaneApp/settings/model/ThemeFiles.h"

#include <algorithm>

#include "OrvaneApp/base/DisplayText.h"
#include "OrvaneApp/base/QueryCodec.h"
#include "OrvaneApp/settings/model/SettingsConfig.h"
#include "OrvaneApp/settings/model/ThemeCatalog.h"

namespace orvane {
namespace {

using ThemeFailure = ThemeFiles::Failure;
using Kind = ThemeFailure::Kind;

std::unexpected<ThemeFailure> fail(Kind kind, std::string text = {}) {
  return std::unexpected(ThemeFailure{kind, std::move(text)});
}

std::unexpected<ThemeFailure> passOn(const OrvaneFile::Failure& failure) {
  return fail(Kind::other, failure.reason);
}

// The name is judged and handed on in its trimmed form, so "  Night\n" becomes Night. Callers must
// use the returned string, not their argument, for clash checks and file names.
std::expected<std::string, ThemeFailure> checkedName(std::string_view name) {
  std::string trimmed = QueryText::trimmed(name);
  if (!ThemeCatalog::validName(trimmed)) return fail(Kind::invalidName);
  return trimmed;
}

bool isColorKey(std::string_view key) { return ThemeCatalog::colorKeys().contains(key); }

// The name becomes the file name as it stands, so it must have come through checkedName.
std::expected<std::filesystem::path, ThemeFailure> install(const OrvaneFile::Fields& fields,
                                                      const std::string& name,
                                                      const std::filesystem::path& folder) {
  OrvaneFile::Fields kept;
  // Copying in order keeps repeated keys, so several palette lines all survive in their source
  // order.
  std::copy_if(fields.begin(), fields.end(), std::back_inserter(kept),
               [](const OrvaneFile::Field& f) { return isColorKey(f.key); });
  if (auto valid = ThemeFiles::validate(kept); !valid) return std::unexpected(valid.error());
  std::error_code error;
  // A folder that already exists is no error here; the error code is set only when the folder
  // cannot be made.
  std::filesystem::create_directories(folder, error);
  if (error) return fail(Kind::other, "The themes folder could not be created: " + error.message() + ".");
  const auto file = folder / (name + ".orvane");
  if (auto written = OrvaneFile::write(kept, file); !written) return passOn(written.error());
  return file;
}

// Frees the scratch configuration however validation ends.
struct ScratchConfig {
  plinket_config_t handle = plinket_config_new();
  ~ScratchConfig() {
    if (handle) plinket_config_free(handle);
  }
  ScratchConfig() = default;
  // A copy would free the same handle twice.
  ScratchConfig(const ScratchConfig&) = delete;
  ScratchConfig& operator=(const ScratchConfig&) = delete;
};

}  // namespace

std::string ThemeFiles::Failure::errorDescription() const {
  switch (kind) {
    case Kind::nameExists:
      return "A theme named " + text + " already exists. Choose a different name.";
    case Kind::notImported:
      return text + " is an included theme. Only an imported theme can be replaced; choose another name.";
    case Kind::invalidContents:
      return "The theme must contain color settings in UTF-8 text.";
    case Kind::invalidTheme:
      return "The theme contains an invalid color setting.";
    case Kind::invalidName:
      return "Enter a theme name without slashes, colons, commas, equals signs, quotation marks, or control "
             "characters.";
    case Kind::other:
      return text;
  }
  // Reached only by a kind outside the enumeration; it gives every path a return value.
  return text;
}

// Colour fields are applied in order to a fresh configuration and the first refusal ends the
// check. Other keys are skipped, so a caller may pass a whole settings file.
std::expected<void, ThemeFailure> ThemeFiles::validate(const OrvaneFile::Fields& fields) {
  ScratchConfig scratch;
  if (!scratch.handle) return fail(Kind::invalidTheme);
  bool anyColor = false;
  for (const auto& field : fields) {
    if (!isColorKey(field.key)) continue;
    if (field.value.empty()) return fail(Kind::invalidContents);
    // The theme's own file could not give a carriage return back.
    if (field.value.find('\r') != std::string::npos) return fail(Kind::invalidTheme);
    anyColor = true;
    if (!zindle_config_apply_setting(scratch.handle, field.key.c_str(), field.value.c_str()))
      return fail(Kind::invalidTheme);
  }
  // Without this, a list holding just "font-size = 13" would pass, as the loop skips it.
  if (!anyColor) return fail(Kind::invalidTheme);
  // Asked after the last field, to catch complaints the engine records without refusing the
  // setting.
  if (!SettingsConfig::diagnostics(scratch.handle).empty()) return fail(Kind::invalidTheme);
  return {};
}

std::expected<std::filesystem::path, ThemeFailure> ThemeFiles::importFile(const std::filesystem::path& source,
                                                                     const std::filesystem::path& folder,
                                                                     const std::optional<std::string>& name) {
  auto checked = checkedName(name ? *name : OrvaneFile::name(source));
  if (!checked) return std::unexpected(checked.error());
  // Checked before the read, so a taken name is reported even when the source cannot be read.
  if (ThemeCatalog::nameExists(*checked, folder)) return fail(Kind::nameExists, *checked);
  auto fields = OrvaneFile::read(source, false);
  if (!fields) return passOn(fields.error());
  return install(*fields, *checked, folder);
}

std::expected<ThemeFiles::Imported, ThemeFailure> ThemeFiles::importText(std::string_view text,
                                                                    std::string_view name,
                                                                    const std::filesystem::path& folder,
                                                                    bool replacing) {
  auto checked = checkedName(name);
  if (!checked) return std::unexpected(checked.error());
  std::optional<ThemeCatalog::Entry> existing;
  // Only imported entries qualify for replacement. The entry is copied because its id is needed
  // after the new file is written.
  for (const auto& entry : ThemeCatalog::entries(folder)) {
    if (entry.isImported && ThemeCatalog::sameName(entry.name, *checked)) {
      existing = entry;
      break;
    }
  }
  const bool replaces = replacing && existing;
  // With replacing set, a name that clashes here has no imported entry, hence the different kind.
  // A free name goes on as a plain import.
  if (!replaces && ThemeCatalog::nameExists(*checked, folder))
    return fail(replacing ? Kind::notImported : Kind::nameExists, *checked);
  auto fields = OrvaneFile::parse(text);
  if (!fields) return fail(Kind::invalidContents);
  if (auto valid = validate(*fields); !valid) return std::unexpected(valid.error());
  auto file = install(*fields, *checked, folder);
  if (!file) return std::unexpected(file.error());
  // The new file is written before the old one goes, so a failed write leaves the old theme in
  // place. Replacing "mine" by "Mine" gives two files where case matters; where it does not, both
  // paths are one file and removing it would delete the new theme.
  if (replaces && !sameFile(existing->id, *file)) {
    // A failed removal does not undo the import, which still reports success.
    std::error_code ignored;
    std::filesystem::remove(existing->id, ignored);
  }
  return Imported{*file, replaces};
}

std::expected<void, ThemeFailure> ThemeFiles::exportTheme(plinket_config_t config,
                                                     const std::filesystem::path& destination) {
  if (!config) return fail(Kind::invalidContents);
  const auto values = SettingsConfig::values(config);
  OrvaneFile::Fields fields;
  for (std::string_view key : exportOrder) {
    const auto found = values.find(key);
    if (found == values.end()) continue;
    // One value can hold several entries split by line breaks, as palette does; each becomes a
    // field of its own.
    for (std::string_view piece : splitText(found->second, "\n"))
      if (!piece.empty()) fields.push_back({std::string(key), std::string(piece)});
  }
  if (fields.empty()) return fail(Kind::invalidContents);
  if (auto written = OrvaneFile::write(fields, destination); !written) return passOn(written.error());
  return {};
}

// Compares the files on disk, not the spelling of the paths. If they cannot be compared the answer
// is false.
bool ThemeFiles::sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code error;
  const bool same = std::filesystem::equivalent(a, b, error);
  return !error && same;
}

}  // namespace orvane
