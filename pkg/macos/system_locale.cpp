/*
 * Builds the locale from the environment first and fills what is missing from two system files.
 * linux_current gathers a locale name and a language list as raw text, and system_locale_from
 * parses them without touching the environment or the files. Both the name and each list item go
 * through split_locale.
 */
#include "pkg/macos/system_locale.h"

#include <cstdlib>
#include <fstream>
#include <string_view>

namespace plinket::macos {

namespace {

// An unset variable and an empty one look the same to callers, so both fall through to the next
// source.
std::string env_or_empty(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// Strips one matching pair of quotes; a lone or mismatched quote stays.
std::string unquote(std::string value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// Reads NAME=value lines of a shell-style locale file.
std::string file_setting(const char* path, std::string_view name) {
  std::ifstream in(path);
  std::string line;
  std::string found;
  while (std::getline(in, line)) {
    // The size check keeps the index below in range, and requiring '=' keeps LANG from matching a
    // LANGUAGE line.
    if (line.size() > name.size() && line.compare(0, name.size(), name) == 0 &&
        line[name.size()] == '=') {
      // The search goes on, so the last assignment in the file wins, as it would in a shell.
      found = unquote(line.substr(name.size() + 1));
    }
  }
  return found;
}

// "de_DE.UTF-8@euro" -> language "de", region "DE" (either may be empty).
void split_locale(std::string_view name, std::string& language, std::string& region) {
  size_t end = name.find_first_of(".@");
  if (end != std::string_view::npos) name = name.substr(0, end);
  size_t underscore = name.find('_');
  // Without an underscore the count is npos, which takes the whole name.
  language = std::string(name.substr(0, underscore));
  region = underscore == std::string_view::npos ? std::string() : std::string(name.substr(underscore + 1));
}

SystemLocale linux_current(void*) {
  std::string name = env_or_empty("LC_ALL");
  if (name.empty()) name = env_or_empty("LC_MESSAGES");
  std::string languages = env_or_empty("LANGUAGE");
  for (const char* path : {"/etc/locale.conf", "/etc/default/locale"}) {
    // The two values are filled independently, so the name may come from one file and the list
    // from the other.
    if (name.empty()) name = file_setting(path, "LANG");
    if (languages.empty()) languages = file_setting(path, "LANGUAGE");
  }
  return system_locale_from(name, languages);
}

}  // namespace

SystemLocale system_locale_from(const std::string& locale_name, const std::string& language_list) {
  SystemLocale locale;
  std::string language;
  std::string region;
  split_locale(locale_name, language, region);
  // "C" and "POSIX" name no language, so both codes stay unset.
  if (!language.empty() && language != "C" && language != "POSIX") {
    locale.language_code = language;
    if (!region.empty()) locale.country_code = region;
  }
  std::string_view list = language_list;
  while (!list.empty()) {
    size_t colon = list.find(':');
    std::string item_language;
    std::string item_region;
    split_locale(list.substr(0, colon), item_language, item_region);
    // Empty items are skipped: "de_DE::en" gives "de-DE" and "en".
    if (!item_language.empty()) {
      locale.preferred_languages.push_back(item_region.empty() ? item_language
                                                               : item_language + "-" + item_region);
    }
    // After the last item colon is npos, and npos + 1 wraps to 0, so without this break the loop
    // would never end.
    if (colon == std::string_view::npos) break;
    list.remove_prefix(colon + 1);
  }
  // With no usable list the locale itself is the preference: "de_DE.UTF-8" gives "de-DE".
  if (locale.preferred_languages.empty() && locale.language_code) {
    locale.preferred_languages.push_back(
        locale.country_code ? *locale.language_code + "-" + *locale.country_code : *locale.language_code);
  }
  return locale;
}

SystemLocaleProvider system_locale_provider() { return SystemLocaleProvider{linux_current, nullptr}; }

}  // namespace plinket::macos
