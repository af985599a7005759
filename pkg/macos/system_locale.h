// The system's current locale and preferred languages, as the engine asks the
// platform for them. On Linux they come from LC_ALL, LC_MESSAGES and LANGUAGE,
// then /etc/locale.conf and /etc/default/locale. Tests pass their own.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace plinket::macos {

struct SystemLocale {
  bool available = true;  // false: the platform has no locale service at all
  std::optional<std::string> language_code;  // "de"
  std::optional<std::string> country_code;   // "DE"
  std::vector<std::string> preferred_languages;  // "de-DE", "en-US"
};

struct SystemLocaleProvider {
  SystemLocale (*current)(void* ctx);
  void* ctx = nullptr;
};

SystemLocaleProvider system_locale_provider();

// Parses a POSIX locale name ("de_DE.UTF-8@euro") into language and country;
// also the language list of LANGUAGE ("de_DE:en") into "de-DE", "en".
SystemLocale system_locale_from(const std::string& locale_name, const std::string& language_list);

}  // namespace plinket::macos
