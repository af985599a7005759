/*
 * Lists the bundled and imported themes, reads and writes the text that stores a theme choice, and
 * extracts preview colors from theme files. Bundled names are read once per folder into a shared
 * listing, from which light and dark pairs are derived as concepts. A stored value is either one
 * name or a light and dark pair; selection maps it back to an imported file, a concept, a plain
 * pair or a missing theme. Swatches go from a name through a size check to the text parser, and
 * successful ones are cached by name.
 */
#include "OrvaneApp/settings/model/ThemeCatalog.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>

#include "OrvaneApp/base/DisplayText.h"
#include "OrvaneApp/base/QueryCodec.h"
#include "OrvaneApp/base/TerminalTextSearch.h"
#include "OrvaneApp/settings/model/OrvaneFile.h"
#include "OrvaneApp/settings/model/SettingsConfig.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/IcuI18nLibrary.h"

namespace orvane {
namespace {

icu::UnicodeString themeUnicode(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

// Covers tab and the Unicode space separators, such as the no-break space, but not line feed or
// carriage return.
bool isSpace(UChar32 c) { return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR; }

bool hasControl(std::string_view text) {
  const icu::UnicodeString s = themeUnicode(text);
  for (int32_t i = 0; i < s.length();) {
    const UChar32 c = s.char32At(i);
    const int8_t type = u_charType(c);
    // Format characters include the marks that reverse text direction and the zero width joiner,
    // so an emoji sequence built with that joiner counts as having a control character.
    if (type == U_CONTROL_CHAR || type == U_FORMAT_CHAR) return true;
    // A character outside the basic plane takes two UTF-16 units, so the step is 1 or 2.
    i += U16_LENGTH(c);
  }
  return false;
}

// The first `limit` user-perceived characters.
std::string prefixCharacters(std::string_view text, size_t limit) {
  const icu::UnicodeString s = themeUnicode(text);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> breaks(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  // Without a break iterator the text is returned at full length; the limit is then not applied.
  if (U_FAILURE(status)) return std::string(text);
  breaks->setText(s);
  size_t count = 0;
  for (int32_t end = breaks->next(); end != icu::BreakIterator::DONE; end = breaks->next()) {
    // Cutting at a character boundary keeps a letter together with its combining accents. With
    // limit 3, the cut falls at the end of the third character, however many bytes that takes.
    if (++count == limit) return utf8(s.tempSubString(0, end));
  }
  return std::string(text);
}

struct Listing {
  // Tells a listing never read from one read when there was no folder; both have an empty folder
  // field.
  bool filled = false;
  std::optional<std::string> folder;
  std::vector<std::string> names;
  std::vector<ThemeCatalog::Concept> concepts;
};

Listing& listing() {
  static Listing cache;
  return cache;
}

// The listing is kept while the folder path stays the same, so files added to that folder later
// are not seen. A changed path causes a new read. The reference leads to shared storage that the
// next read overwrites, which is why the public functions return copies.
const Listing& listBundled() {
  Listing& cache = listing();
  const auto folder = ThemeCatalog::bundledDirectory();
  if (!folder) {
    if (cache.filled && !cache.folder) return cache;
    cache = Listing{true, std::nullopt, {}, {}};
    return cache;
  }
  const std::string path = folder->string();
  if (cache.filled && cache.folder == path) return cache;
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator it(*folder, error), end; !error && it != end;
       it.increment(error)) {
    std::string name = it->path().filename().string();
    if (!name.starts_with(".")) names.push_back(std::move(name));
  }
  // An error part way gives an empty list instead of a partial one, and that empty list is cached
  // like any other.
  if (error) names.clear();
  // Sorting comes before the concepts are built and before both are stored, so readers of the
  // listing get names in display order.
  ThemeCatalog::sortStandard(names);
  auto concepts = ThemeCatalog::concepts(names);
  cache = Listing{true, path, std::move(names), std::move(concepts)};
  return cache;
}

std::map<std::string, ThemeCatalog::Swatch, std::less<>>& swatchCache() {
  static std::map<std::string, ThemeCatalog::Swatch, std::less<>> cache;
  return cache;
}

// Cuts at the first ":" or "=", whichever comes first.
std::optional<std::pair<std::string_view, std::string_view>> cutAtSeparator(std::string_view part) {
  // Only the first separator cuts: light:a=b gives light and a=b.
  const size_t cut = part.find_first_of(":=");
  if (cut == std::string_view::npos) return std::nullopt;
  return std::pair{part.substr(0, cut), part.substr(cut + 1)};
}

// A swatch line cut at "=" after any leading "=": key and value, both
// trimmed, or none when either is missing.
std::optional<std::pair<std::string, std::string>> cutSetting(std::string_view line) {
  size_t start = 0;
  while (start < line.size() && line[start] == '=') ++start;
  const size_t cut = line.find('=', start);
  if (cut == std::string_view::npos || cut == start) return std::nullopt;
  std::string value = ThemeCatalog::trimmedSpaces(line.substr(cut + 1));
  // The test looks at the text before trimming: key= gives none, while key= followed by a space
  // gives an empty value.
  if (line.substr(cut + 1).empty()) return std::nullopt;
  return std::pair{ThemeCatalog::trimmedSpaces(line.substr(start, cut - start)), std::move(value)};
}

}  // namespace

std::string_view ThemeCatalog::rawValue(Mode mode) {
  switch (mode) {
    case Mode::system:
      return "system";
    case Mode::light:
      return "light";
    case Mode::dark:
      return "dark";
  }
  return "system";
}

std::string_view ThemeCatalog::title(Mode mode) {
  switch (mode) {
    case Mode::system:
      return "Follow System";
    case Mode::light:
      return "Light";
    case Mode::dark:
      return "Dark";
  }
  return "Follow System";
}

std::optional<ThemeCatalog::Mode> ThemeCatalog::modeNamed(std::string_view raw) {
  // Searching through rawValue keeps the two directions in step. The match is exact, so Dark with
  // a capital is not found.
  for (Mode m : allModes)
    if (rawValue(m) == raw) return m;
  return std::nullopt;
}

const std::set<std::string, std::less<>>& ThemeCatalog::colorKeys() {
  static const std::set<std::string, std::less<>> keys(kThemeColorKeys.begin(), kThemeColorKeys.end());
  return keys;
}

std::optional<std::filesystem::path> ThemeCatalog::bundledDirectory() {
  // The environment variable takes precedence over the application bundle. Neither path is checked
  // for existence here; a missing folder shows up as an empty listing.
  if (const char* resources = std::getenv("PLINKET_RESOURCES_DIR"))
    return std::filesystem::path(resources) / "themes";
  const std::string resourcePath = platform::Bundle::main().resourcePath();
  if (resourcePath.empty()) return std::nullopt;
  return std::filesystem::path(resourcePath) / "plinket" / "themes";
}

std::filesystem::path ThemeCatalog::defaultImportedDirectory() {
  // The user's Application Support folder is the XDG data home on Linux.
  const char* data = std::getenv("XDG_DATA_HOME");
  std::filesystem::path support;
  // A relative data home is ignored, and so is a relative HOME below; otherwise the folder would
  // depend on the current directory.
  if (data && data[0] == '/') {
    support = data;
  } else {
    const char* home = std::getenv("HOME");
    support = std::filesystem::path(home && home[0] == '/' ? home : "/") / ".local/share";
  }
  return support / "orvane" / "Themes";
}

std::vector<std::string> ThemeCatalog::names() { return listBundled().names; }

std::vector<ThemeCatalog::Concept> ThemeCatalog::concepts() { return listBundled().concepts; }

// A concept is a base name for which both variants exist. Of Mist Dark, Mist Light and Fog Light
// only Mist is kept, because Fog has no dark partner.
std::vector<ThemeCatalog::Concept> ThemeCatalog::concepts(const std::vector<std::string>& names) {
  const std::set<std::string, std::less<>> all(names.begin(), names.end());
  // The leading space belongs to the suffix, so a name such as Daylight is not taken for a light
  // variant.
  constexpr std::string_view light = " Light";
  std::vector<Concept> kept;
  for (const auto& name : names) {
    if (!name.ends_with(light)) continue;
    std::string base = name.substr(0, name.size() - light.size());
    if (base.empty() || !all.contains(base + " Dark")) continue;
    kept.push_back({std::move(base)});
  }
  auto rank = [](const Concept& c) {
    auto at = std::find(conceptOrder.begin(), conceptOrder.end(), c.name);
    // A name that is not in the preferred order gets the position past its end. Such names
    // therefore follow the listed ones and are sorted among themselves by standardLess.
    return static_cast<size_t>(at - conceptOrder.begin());
  };
  std::stable_sort(kept.begin(), kept.end(), [&](const Concept& a, const Concept& b) {
    const size_t ra = rank(a), rb = rank(b);
    if (ra != rb) return ra < rb;
    return standardLess(a.name, b.name);
  });
  return kept;
}

// The order is imported themes, the default, then bundled ones. The id is what a stored value
// contains: the full path for an imported file, the plain name for a bundled one and an empty text
// for the default.
std::vector<ThemeCatalog::Entry> ThemeCatalog::entries(const std::filesystem::path& importedDirectory) {
  constexpr std::string_view extension = ".orvane";
  std::vector<Entry> imported;
  std::error_code error;
  for (std::filesystem::directory_iterator it(importedDirectory, error), end; !error && it != end;
       it.increment(error)) {
    const std::string file = it->path().filename().string();
    if (!file.ends_with(extension)) continue;
    // A file put there by hand may be named with escapes and overrides.
    imported.push_back({(importedDirectory / file).string(),
                        DisplayText::sanitized(file.substr(0, file.size() - extension.size())), true});
  }
  // A folder that does not exist or cannot be read is the same as one without imported themes.
  if (error) imported.clear();
  // Sorting happens before the default and the bundled names are appended, so it cannot mix them
  // with the imported ones.
  std::stable_sort(imported.begin(), imported.end(),
                   [](const Entry& a, const Entry& b) { return standardLess(a.name, b.name); });
  imported.push_back({"", "Default", false});
  for (const auto& name : listBundled().names) imported.push_back({name, name, false});
  return imported;
}

bool ThemeCatalog::validName(std::string_view name) {
  const std::string trimmed = QueryText::trimmed(name);
  if (trimmed.empty() || trimmed == "." || trimmed == "..") return false;
  // The slash would lead to another folder when swatchNamed joins the name to a path. Comma,
  // colon, equals sign and quote have a role in stored values, and selectedNames could not read
  // such a name back.
  if (trimmed.find_first_of("/:,=\"") != std::string::npos) return false;
  return !hasControl(trimmed);
}

bool ThemeCatalog::sameName(std::string_view a, std::string_view b) {
  // Folded texts that contain each other are equal.
  return TerminalTextSearch::contains(a, b) && TerminalTextSearch::contains(b, a);
}

bool ThemeCatalog::nameExists(std::string_view name, const std::filesystem::path& importedDirectory) {
  for (const auto& entry : entries(importedDirectory))
    if (sameName(entry.name, name)) return true;
  // Concepts are checked as well because their base names need not appear among the entries: with
  // only Mist Light and Mist Dark listed, Mist is still taken.
  for (const auto& theme : concepts())
    if (sameName(theme.name, name)) return true;
  return false;
}

bool ThemeCatalog::isKnown(std::string_view value, const std::filesystem::path& importedDirectory) {
  // An empty value gives an empty list of names, for which the test below holds, so the default
  // choice counts as known.
  const auto selected = selectedNames(value);
  if (!selected) return false;
  const auto all = entries(importedDirectory);
  return std::all_of(selected->begin(), selected->end(), [&](const std::string& name) {
    return std::any_of(all.begin(), all.end(), [&](const Entry& e) { return e.id == name; });
  });
}

// None means the value is malformed, while an empty list means the default. Text without a
// separator is one name. Otherwise each part needs a light or dark key: light:A,dark:B gives A and
// B in the order written, and A,B gives none.
std::optional<std::vector<std::string>> ThemeCatalog::selectedNames(std::string_view value) {
  const std::string trimmed = trimmedSpaces(value);
  if (trimmed.find('"') != std::string::npos) return std::nullopt;
  if (trimmed.empty()) return std::vector<std::string>{};
  if (trimmed.find_first_of(",:=") == std::string::npos) return std::vector<std::string>{trimmed};
  std::vector<std::string> result;
  for (std::string_view part : splitText(trimmed, ",")) {
    if (part.empty()) return std::nullopt;
    const auto cut = cutAtSeparator(part);
    if (!cut) return std::nullopt;
    const std::string key = trimmedSpaces(cut->first);
    if (key != "light" && key != "dark") return std::nullopt;
    std::string name = trimmedSpaces(cut->second);
    if (name.empty()) return std::nullopt;
    result.push_back(std::move(name));
  }
  return result;
}

// Stricter than selectedNames: there must be exactly two parts, one for each key.
std::optional<ThemeCatalog::Pair> ThemeCatalog::pair(std::string_view value) {
  const auto parts = splitText(value, ",");
  if (parts.size() != 2) return std::nullopt;
  std::map<std::string, std::string, std::less<>> found;
  for (std::string_view part : parts) {
    const auto cut = cutAtSeparator(part);
    if (!cut) return std::nullopt;
    // A repeated key overwrites the first one, so light:A,light:B leaves one entry and fails the
    // size test below.
    found[trimmedSpaces(cut->first)] = trimmedSpaces(cut->second);
  }
  if (found.size() != 2 || !found.contains("light") || !found.contains("dark")) return std::nullopt;
  if (found["light"].empty() || found["dark"].empty()) return std::nullopt;
  if (value.find('"') != std::string_view::npos) return std::nullopt;
  return Pair{found["light"], found["dark"]};
}

std::string ThemeCatalog::value(const Concept& theme, Mode mode) {
  switch (mode) {
    case Mode::system:
      return "light:" + theme.light() + ",dark:" + theme.dark();
    case Mode::light:
      return theme.light();
    case Mode::dark:
      return theme.dark();
  }
  return theme.light();
}

// Tries the readings from the most specific to the least, and the first match wins. Value and
// names are compared as trimmed text.
ThemeCatalog::Selection ThemeCatalog::selection(std::string_view value, const std::vector<Concept>& concepts,
                                                const std::vector<Entry>& imported,
                                                const std::vector<std::string>& bundled) {
  const std::string trimmed = trimmedSpaces(value);
  if (trimmed.empty()) return {};
  // Imported ids come first and are compared whole, because a file path may itself contain commas
  // or colons that the later steps would split at.
  for (const auto& entry : imported)
    if (entry.id == trimmed) return Selection::ofImported(trimmed);
  for (const auto& theme : concepts)
    for (Mode m : allModes)
      if (ThemeCatalog::value(theme, m) == trimmed) return Selection::ofConcept(theme.name, m);
  if (const auto names = selectedNames(trimmed); names && names->size() == 2 && !concepts.empty()) {
    // Sets make the order of the parts irrelevant, so a value with dark written before light, or
    // with blanks around the names, still finds its concept.
    const std::set<std::string> chosen(names->begin(), names->end());
    for (const auto& theme : concepts)
      if (chosen == std::set<std::string>{theme.light(), theme.dark()})
        return Selection::ofConcept(theme.name, Mode::system);
  }
  // A free pair counts only when both of its themes exist, bundled or imported. If one is gone,
  // the value is reported as missing with its text kept.
  std::set<std::string, std::less<>> known(bundled.begin(), bundled.end());
  for (const auto& entry : imported) known.insert(entry.id);
  if (const auto p = pair(trimmed); p && known.contains(p->light) && known.contains(p->dark))
    return Selection::ofPair(p->light, p->dark);
  return Selection::ofMissing(trimmed);
}

std::optional<ThemeCatalog::Swatch> ThemeCatalog::swatchNamed(std::string_view name) {
  auto& cache = swatchCache();
  // The cache is asked before the name is checked: names get into it only after passing validName
  // below.
  if (auto found = cache.find(name); found != cache.end()) return found->second;
  if (!validName(name)) return std::nullopt;
  const auto folder = bundledDirectory();
  if (!folder) return std::nullopt;
  auto read = swatchContentsOf(*folder / std::string(name));
  // Only successful reads are stored, so a file that was missing or unreadable is tried again on
  // the next call.
  if (read) cache.emplace(std::string(name), *read);
  return read;
}

std::optional<ThemeCatalog::Swatch> ThemeCatalog::swatchContentsOf(const std::filesystem::path& file) {
  // Rows read their swatch on every redraw: a file larger than any theme
  // file is not read at all.
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  // The size lookup also fails for a missing file, which ends the read before the file is opened.
  if (error || size > OrvaneFile::sizeLimit) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return swatchOfText(text.str());
}

// Parses key and value lines and gives none unless both background and foreground are set. A
// repeated key replaces the earlier value. Colors are passed on as text, without a check that they
// are colors.
std::optional<ThemeCatalog::Swatch> ThemeCatalog::swatchOfText(std::string_view text) {
  // Text that repair would change is not valid UTF-8 and is refused as a whole.
  if (DisplayText::repairedUtf8(text) != text) return std::nullopt;
  std::map<std::string, std::string, std::less<>> values;
  std::optional<std::string> description;
  for (std::string_view line : splitText(text, "\n")) {
    // Carriage returns of CRLF files go with the line's blanks.
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty()) continue;
    if (line.starts_with('#')) {
      const std::string comment = trimmedSpaces(line.substr(1));
      constexpr std::string_view marker = "description:";
      // The marker has 12 bytes, so the first 64 are plenty to recognize it. The cut may split a
      // character, but only far behind the marker.
      const std::string lower =
          utf8(themeUnicode(comment.substr(0, std::min(comment.size(), size_t{64}))).toLower());
      if (!lower.starts_with(marker)) continue;
      // The rest comes from the original comment, not the lowered copy, so its capitals survive.
      // Sanitizing comes before the length cut, so the limit applies to the text as shown.
      const std::string rest = trimmedSpaces(DisplayText::sanitized(comment.substr(marker.size())));
      if (!rest.empty()) description = prefixCharacters(rest, descriptionLimit);
      continue;
    }
    auto setting = cutSetting(line);
    if (!setting) continue;
    if (setting->first != "palette") {
      values[setting->first] = std::move(setting->second);
      continue;
    }
    // A palette value is itself a setting and is cut a second time: palette = 3=#a0b0c0 is stored
    // under palette.3 with the value #a0b0c0.
    if (auto entry = cutSetting(setting->second))
      values["palette." + entry->first] = std::move(entry->second);
  }
  const auto background = values.find("background");
  const auto foreground = values.find("foreground");
  if (background == values.end() || foreground == values.end()) return std::nullopt;
  Swatch swatch{background->second, foreground->second, {}, std::nullopt, std::nullopt, description};
  // Missing palette entries are skipped without a gap. If just 1 and 3 are set, accents has two
  // elements and the second is entry 3, so a position does not tell the palette number.
  for (int k = 1; k <= 6; ++k)
    if (auto found = values.find("palette." + std::to_string(k)); found != values.end())
      swatch.accents.push_back(found->second);
  if (auto found = values.find("selection-background"); found != values.end())
    swatch.selectionBackground = found->second;
  if (auto found = values.find("cursor-color"); found != values.end()) swatch.cursor = found->second;
  return swatch;
}

std::vector<std::string> ThemeCatalog::matching(const std::vector<std::string>& names,
                                                std::string_view query) {
  const std::string trimmed = QueryText::trimmed(query);
  // A query of blanks filters nothing; otherwise the kept names stay in their given order.
  if (trimmed.empty()) return names;
  std::vector<std::string> kept;
  for (const auto& name : names)
    if (TerminalTextSearch::contains(name, trimmed)) kept.push_back(name);
  return kept;
}

std::optional<std::string> ThemeCatalog::adjacent(const std::vector<std::string>& names,
                                                  std::string_view current, int direction) {
  if (names.empty()) return std::nullopt;
  const auto at = std::find(names.begin(), names.end(), current);
  // When the current name is not in the list, a step forward starts at the first name, and a step
  // back or of zero starts at the last.
  if (at == names.end()) return direction < 1 ? names.back() : names.front();
  const auto index = static_cast<long>(at - names.begin()) + direction;
  // The ends hold instead of wrapping around: in a list of three, a step of 1 from index 2 gives
  // 3, which is clamped back to 2.
  return names[static_cast<size_t>(std::clamp(index, 0L, static_cast<long>(names.size()) - 1))];
}

// Compares by the user's collation, or byte by byte when no collator is available. The collator is
// opened once and then shared, so a later change of locale has no effect, and a failed opening
// leaves byte order in place for later calls.
bool ThemeCatalog::standardLess(std::string_view a, std::string_view b) {
  static std::once_flag once;
  static UCollator* collator = nullptr;
  const platform::IcuI18nLibrary* icu = platform::icuI18nLibrary();
  if (icu == nullptr) return a < b;
  std::call_once(once, [icu] {
    UErrorCode status = U_ZERO_ERROR;
    // The C locale's collation orders by code point: a file browser would not.
    const icu::Locale user = icu::Locale::getDefault();
    const bool posix = std::string_view(user.getVariant()) == "POSIX";
    // An empty locale name selects the root collation.
    UCollator* opened = icu->collatorOpen(posix ? "" : user.getName(), &status);
    if (U_FAILURE(status)) {
      if (opened != nullptr) icu->collatorClose(opened);
      return;
    }
    // Secondary strength ignores case but not accents. Names that differ only in case compare as
    // equal, and the stable sorts then keep their input order.
    icu->collatorSetStrength(opened, UCOL_SECONDARY);
    // Digits compare by their numeric value, so Theme 2 comes before Theme 10.
    icu->collatorSetAttribute(opened, UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
    collator = opened;
  });
  if (collator == nullptr) return a < b;
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult order = icu->collatorCompareUTF8(collator, a.data(), static_cast<int32_t>(a.size()),
                                                          b.data(), static_cast<int32_t>(b.size()), &status);
  return U_SUCCESS(status) ? order == UCOL_LESS : a < b;
}

void ThemeCatalog::sortStandard(std::vector<std::string>& names) {
  std::stable_sort(names.begin(), names.end(),
                   [](const std::string& a, const std::string& b) { return standardLess(a, b); });
}

std::string ThemeCatalog::trimmedSpaces(std::string_view text) {
  const icu::UnicodeString s = themeUnicode(text);
  int32_t start = 0;
  int32_t end = s.length();
  while (start < end && isSpace(s.char32At(start))) start += U16_LENGTH(s.char32At(start));
  while (end > start && isSpace(s.char32At(end - 1))) end -= U16_LENGTH(s.char32At(end - 1));
  // Text with nothing to trim is returned with its original bytes. Going through UTF-16 and back
  // would replace malformed ones.
  if (start == 0 && end == s.length()) return std::string(text);
  return utf8(s.tempSubString(start, end - start));
}

}  // namespace orvane
