/*
 * Runs the locale set-up in child processes, so that changes to the environment and the locale do
 * not carry over from one test to the next. Each case picks a starting LANG and a fake system
 * locale, then checks the captured log lines and a closing "=>" line with the resulting state. A
 * separate table checks how POSIX locale names are split into language, country and preferred
 * languages. The expected results rely on the machine having the en_US, de_DE and C UTF-8 locales.
 */
#include "engine/base/os_locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "engine/base/child_process_test_util.h"
#include "engine/base/global_state.h"

namespace plinket {
namespace {

// The provider's lambda captures nothing, so the locale it returns travels through this global;
// setup_with fills it before the child runs.
macos::SystemLocale fake_locale;

macos::SystemLocaleProvider fake_provider() {
  return {[](void*) { return fake_locale; }, nullptr};
}

std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? "(unset)" : value;
}

// Runs the set-up in a child with LANG as given and reports
// "LANG|LANGUAGE|locale" on stdout-less stderr after the log lines.
testing::ChildResult setup_with(const char* lang, macos::SystemLocale system) {
  fake_locale = std::move(system);
  return testing::run_in_child([lang] {
    // Log lines have to reach stderr, because the tests read them from the child's captured
    // stderr_text.
    global_state().log_destinations = LogDestinations{LogDestinations::kStderr};
    // An inherited LC_ALL would override LANG in setlocale and hide what the test varies.
    unsetenv("LC_ALL");
    unsetenv("LANGUAGE");
    if (lang == nullptr) unsetenv("LANG");
    else setenv("LANG", lang, 1);
    os_locale_setup(fake_provider());
    // A null locale argument only queries. Asking for LC_CTYPE gives a single name, where LC_ALL
    // could give a composite of several categories.
    std::string result = "=> " + env("LANG") + "|" + env("LANGUAGE") + "|" +
                         std::setlocale(LC_CTYPE, nullptr) + "\n";
    fputs(result.c_str(), stderr);
    return 0;
  });
}

macos::SystemLocale german() {
  macos::SystemLocale locale;
  locale.language_code = "de";
  locale.country_code = "DE";
  locale.preferred_languages = {"de-DE", "en-US"};
  return locale;
}

TEST(OsLocale, WorkingLangIsKept) {
  // The exact match also shows that the German system locale is ignored: there is no "detected"
  // line, and LANGUAGE stays unset.
  auto result = setup_with("en_US.UTF-8", german());
  EXPECT_EQ(result.stderr_text,
            "info(os_locale): setlocale from env result=en_US.UTF-8\n"
            "=> en_US.UTF-8|(unset)|en_US.UTF-8\n");
}

TEST(OsLocale, MissingLangComesFromTheSystem) {
  auto result = setup_with(nullptr, german());
  EXPECT_EQ(result.stderr_text,
            "info(os_locale): detected system locale=de_DE.UTF-8\n"
            "info(os_locale): setlocale from env result=de_DE.UTF-8\n"
            "=> de_DE.UTF-8|de-DE.UTF-8:en-US.UTF-8|de_DE.UTF-8\n");
}

TEST(OsLocale, RejectedLangFallsBackToEnglish) {
  // The system locale is not consulted here either, since LANG is set, though unusable. Once it is
  // removed, the resulting "C" is not accepted, and en_US.UTF-8 becomes both the locale and the
  // new LANG.
  auto result = setup_with("xx_NOPE.UTF-8", german());
  EXPECT_NE(result.stderr_text.find("setlocale failed with LANG and system default. Falling back "
                                    "to en_US.UTF-8"),
            std::string::npos)
      << result.stderr_text;
  EXPECT_NE(result.stderr_text.find("=> en_US.UTF-8|(unset)|en_US.UTF-8\n"), std::string::npos)
      << result.stderr_text;
}

TEST(OsLocale, NoLocaleServiceWarnsOnce) {
  macos::SystemLocale none;
  none.available = false;
  auto result = setup_with(nullptr, none);
  // Position 0 means that the warning is the first thing written, ahead of any message from the
  // later stages.
  EXPECT_EQ(result.stderr_text.find("warning(os_locale): NSLocale class not found. Locale may be "
                                    "incorrect.\n"),
            0u)
      << result.stderr_text;
}

TEST(OsLocale, ASystemThatNamesNoLocaleStillGivesTheShellsUtf8) {
  macos::SystemLocale none;
  // No codes are given, so the derivation stops before it sets LANG or LANGUAGE, and the C.UTF-8
  // stage takes over.
  auto result = setup_with(nullptr, none);
  EXPECT_NE(result.stderr_text.find("=> C.UTF-8|(unset)|C.UTF-8\n"), std::string::npos) << result.stderr_text;
}

TEST(OsLocale, SystemWithoutCountryWarns) {
  macos::SystemLocale partial;
  partial.language_code = "de";
  auto result = setup_with(nullptr, partial);
  EXPECT_EQ(result.stderr_text.find("warning(os_locale): languageCode or countryCode not found. "
                                    "Locale may be incorrect.\n"),
            0u)
      << result.stderr_text;
}

struct PosixCase {
  std::string locale;
  std::string languages;
  std::optional<std::string> language;
  std::optional<std::string> country;
  std::vector<std::string> preferred;
};

// The codeset and the "@latin" modifier are stripped, and underscores become hyphens in the
// preferred list. A languages value replaces the single entry taken from the locale, "C" and empty
// text name nothing, and "en" still yields a preferred language without a country.
TEST(SystemLocaleFrom, Table) {
  const PosixCase cases[] = {
      {"de_DE.UTF-8", "", "de", "DE", {"de-DE"}},
      {"de_DE.UTF-8", "de_DE:en_US:fr", "de", "DE", {"de-DE", "en-US", "fr"}},
      {"sr_RS@latin", "", "sr", "RS", {"sr-RS"}},
      {"C", "", std::nullopt, std::nullopt, {}},
      {"", "", std::nullopt, std::nullopt, {}},
      {"en", "", "en", std::nullopt, {"en"}},
  };
  for (const PosixCase& c : cases) {
    auto locale = macos::system_locale_from(c.locale, c.languages);
    EXPECT_EQ(locale.language_code, c.language) << c.locale;
    EXPECT_EQ(locale.country_code, c.country) << c.locale;
    EXPECT_EQ(locale.preferred_languages, c.preferred) << c.locale;
  }
}

}  // namespace
}  // namespace plinket
