/*
 * Settles the process locale in stages: an inherited LANG is kept, else one is built from the
 * system's language and country, else C.UTF-8 is tried unless LC_ALL or LC_CTYPE is set. setlocale
 * then reads the environment, and en_US.UTF-8 is the last resort. The stages share their results
 * through the environment itself, which is why LANG is checked again after each helper has run.
 */
#include "engine/base/os_locale.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine/base/log.h"

namespace plinket {

namespace {

constexpr std::string_view kScope = "os_locale";

// A fixed buffer that refuses, rather than truncates, what does not fit.
template <size_t N>
struct FixedText {
  char data[N];
  size_t size = 0;

  bool append(std::string_view text) {
    // The extra 1 keeps room for the terminator: with N = 128 and size 5, 122 more characters fit,
    // while 123 are refused and the contents stay unchanged.
    if (size + text.size() + 1 > N) return false;
    std::memcpy(data + size, text.data(), text.size());
    size += text.size();
    data[size] = '\0';
    return true;
  }
  std::string_view view() const { return {data, size}; }
};

// A variable set to the empty string counts as unset, which is also how setlocale treats it.
bool env_is_set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0';
}

bool lang_is_set() { return env_is_set("LANG"); }

void set_languages(const std::vector<std::string>& preferred) {
  FixedText<1024> list;
  for (const std::string& language : preferred) {
    if (language.size() > 255) {
      log_warn(kScope, "failed to convert a preferred language to UTF-8");
      continue;
    }
    // The colon goes in only once the list holds something, so a skipped language leaves no stray
    // separator: de-DE and en-US give "de-DE.UTF-8:en-US.UTF-8". If a piece does not fit, the
    // whole list is dropped and LANGUAGE stays as it was.
    bool fits = (list.size == 0 || list.append(":")) && list.append(language) && list.append(".UTF-8");
    if (!fits) {
      log_warn(kScope, "error getting preferred languages. err={}", Error::NoSpaceLeft);
      return;
    }
  }
  setenv("LANGUAGE", list.data, 1);
}

void derive_from_system(const macos::SystemLocaleProvider& provider) {
  macos::SystemLocale system = provider.current(provider.ctx);
  if (!system.available) {
    log_warn(kScope, "NSLocale class not found. Locale may be incorrect.");
    return;
  }
  if (!system.language_code || !system.country_code) {
    log_warn(kScope, "languageCode or countryCode not found. Locale may be incorrect.");
    return;
  }
  FixedText<128> lang;
  if (!lang.append(*system.language_code) || !lang.append("_") || !lang.append(*system.country_code) ||
      !lang.append(".UTF-8")) {
    log_warn(kScope, "error setting locale from system. err={}", Error::NoSpaceLeft);
    return;
  }
  log_info(kScope, "detected system locale={}", lang.view());
  if (setenv("LANG", lang.data, 1) != 0) {
    log_warn(kScope, "error setting locale env var");
    return;
  }
  // Reached only once LANG is in place, so LANGUAGE is not touched for a system locale that was
  // not adopted.
  set_languages(system.preferred_languages);
}

}  // namespace

void os_locale_setup(const macos::SystemLocaleProvider& provider) {
  if (!lang_is_set()) derive_from_system(provider);
  // A Linux system may name no locale at all, where a Mac always has one:
  // the shells still get UTF-8, so that what is typed beyond ASCII reaches
  // them, unless the user chose a character set.
  if (!lang_is_set() && !env_is_set("LC_ALL") && !env_is_set("LC_CTYPE") &&
      std::setlocale(LC_ALL, "C.UTF-8") != nullptr) {
    log_info(kScope, "no system locale: using C.UTF-8");
    setenv("LANG", "C.UTF-8", 1);
  }

  if (const char* result = std::setlocale(LC_ALL, "")) {
    log_info(kScope, "setlocale from env result={}", result);
    return;
  }
  if (lang_is_set()) {
    setenv("LANG", "", 1);
    unsetenv("LANG");
    if (const char* result = std::setlocale(LC_ALL, "")) {
      log_info(kScope, "setlocale after unset lang result={}", result);
      // With LANG gone, setlocale commonly succeeds with plain "C", which is not UTF-8, so that
      // result goes on to the fallback instead of ending the search.
      if (std::string_view(result) != "C") return;
    }
  }
  log_warn(kScope, "setlocale failed with LANG and system default. Falling back to en_US.UTF-8");
  if (const char* result = std::setlocale(LC_ALL, "en_US.UTF-8")) {
    setenv("LANG", "en_US.UTF-8", 1);
    log_info(kScope, "setlocale default result={}", result);
    return;
  }
  log_warn(kScope, "setlocale failed even with the fallback, uncertain results");
}

}  // namespace plinket
