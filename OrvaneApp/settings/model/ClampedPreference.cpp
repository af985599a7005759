/*
 * Reads the application's window and pane preferences from the defaults store and converts their
 * enums to and from stored text. The three typed readers at the top return a value only if the
 * stored object has the right type, and the loaders put a default in place of none. Nothing here
 * writes to the store, so an unusable value stays there untouched.
 */
#include "OrvaneApp/settings/model/ClampedPreference.h"

#include <cctype>
#include <cmath>

#include "OrvaneApp/base/ChromeColor.h"
#include "OrvaneApp/base/DisplayText.h"
#include "platform/foundation/UserDefaults.h"

namespace orvane {

// Gives none for a missing store, a missing key or a value that is no whole number, which lets
// ClampedPreference::load use its default. For ChromeWidth a stored 60.0 is read as 60 and clamped
// to 48, whereas 13.5 gives none and so 10.
std::optional<int64_t> storedInteger(const platform::UserDefaults* defaults, std::string_view key) {
  if (!defaults) return std::nullopt;
  auto object = defaults->object(key);
  if (!object) return std::nullopt;
  if (auto* whole = std::get_if<int64_t>(&object->value)) return *whole;
  if (auto* real = std::get_if<double>(&object->value)) {
    // 2^63 itself does not fit; the bound below it does.
    if (std::trunc(*real) == *real && *real >= -9223372036854775808.0 && *real < 9223372036854775808.0)
      return static_cast<int64_t>(*real);
  }
  return std::nullopt;
}

std::optional<std::string> storedString(const platform::UserDefaults* defaults, std::string_view key) {
  if (!defaults) return std::nullopt;
  auto object = defaults->object(key);
  if (!object) return std::nullopt;
  if (auto* text = std::get_if<std::string>(&object->value)) return *text;
  return std::nullopt;
}

// Does not convert: the text "no" or the number 0 gives none, not false.
std::optional<bool> storedBoolean(const platform::UserDefaults* defaults, std::string_view key) {
  if (!defaults) return std::nullopt;
  auto object = defaults->object(key);
  if (!object) return std::nullopt;
  if (auto* flag = std::get_if<bool>(&object->value)) return *flag;
  return std::nullopt;
}

std::optional<std::string> ChromeTintSource::normalized(std::string_view text) {
  std::string lower(trimBlanks(text));
  // tolower is undefined for negative values other than EOF, which a plain char can hold, hence
  // the step through unsigned char.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Compared after trimming and lowering, so " Theme " is accepted and comes back as "theme".
  if (lower == theme) return lower;
  if (ChromeColor::rgb(lower)) return lower;
  return std::nullopt;
}

// A missing value, one that is not text and a text that names no colour all end as "theme".
std::string ChromeTintSource::load(const platform::UserDefaults* defaults) {
  if (auto stored = storedString(defaults, storageKey))
    if (auto source = normalized(*stored)) return *source;
  return std::string(theme);
}

namespace {

struct StyleRow {
  ChromeStyle style;
  std::string_view rawValue;
  std::string_view title;
};
// The rows must stand in the order of the ChromeStyle enumerators, because the two functions below
// use the enumerator as an index. A new style needs its row at the same position.
constexpr StyleRow kStyleRows[] = {
    {ChromeStyle::automatic, "automatic", "Automatic"}, {ChromeStyle::theme, "theme", "Theme"},
    {ChromeStyle::custom, "custom", "Custom"},          {ChromeStyle::system, "system", "Follow System"},
    {ChromeStyle::dark, "dark", "Dark"},                {ChromeStyle::light, "light", "Light"},
};

}  // namespace

std::string_view chromeStyleRawValue(ChromeStyle style) { return kStyleRows[static_cast<int>(style)].rawValue; }
std::string_view chromeStyleTitle(ChromeStyle style) { return kStyleRows[static_cast<int>(style)].title; }
std::optional<ChromeStyle> chromeStyleNamed(std::string_view rawValue) {
  for (const auto& row : kStyleRows)
    if (row.rawValue == rawValue) return row.style;
  return std::nullopt;
}

std::string_view linkFileActionRawValue(LinkFileAction action) {
  // Whatever is not open maps to the other text, so a third action would need a branch of its own
  // here and in the title.
  return action == LinkFileAction::open ? "open" : "quick-look";
}
std::string_view linkFileActionTitle(LinkFileAction action) {
  return action == LinkFileAction::open ? "Open in Default App" : "Preview in the Default Viewer";
}
// Strict, unlike linkFileActionLoad: an unknown name gives none, so a caller can tell it from a
// real choice. The loader turns the same name into open.
std::optional<LinkFileAction> linkFileActionNamed(std::string_view rawValue) {
  if (rawValue == "open") return LinkFileAction::open;
  if (rawValue == "quick-look") return LinkFileAction::quickLook;
  return std::nullopt;
}
LinkFileAction linkFileActionLoad(const platform::UserDefaults* defaults) {
  auto stored = storedString(defaults, kLinkFileActionStorageKey);
  return stored && *stored == "quick-look" ? LinkFileAction::quickLook : LinkFileAction::open;
}

bool CycleWindowPanes::load(const platform::UserDefaults* defaults) {
  return storedBoolean(defaults, storageKey).value_or(defaultValue);
}

std::string_view previewBackgroundRawValue(PreviewBackground background) {
  return background == PreviewBackground::system ? "system" : "orvane";
}
std::optional<PreviewBackground> previewBackgroundNamed(std::string_view rawValue) {
  if (rawValue == "system") return PreviewBackground::system;
  if (rawValue == "orvane") return PreviewBackground::orvane;
  return std::nullopt;
}
PreviewBackground previewBackgroundSaved(const std::optional<std::string>& saved) {
  return saved && *saved == "orvane" ? PreviewBackground::orvane : PreviewBackground::system;
}
// The default is saved as no text at all, and previewBackgroundSaved reads that absence back as
// system, so both values survive a round trip.
std::optional<std::string> previewBackgroundSavedText(PreviewBackground background) {
  if (background == PreviewBackground::system) return std::nullopt;
  return "orvane";
}
const std::string& previewBackgroundNames() {
  // Built once on the first call and kept, so the returned reference stays usable after the call.
  static const std::string names = [] {
    std::string out;
    for (auto background : kPreviewBackgrounds) {
      // Added before each name except the first: the text grows from "system" to "system or
      // orvane".
      if (!out.empty()) out += " or ";
      out += previewBackgroundRawValue(background);
    }
    return out;
  }();
  return names;
}

}  // namespace orvane
