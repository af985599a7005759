// The choices that shape the image of a selection: the appearance half,
// remembered in user defaults for the next export window, and the
// annotation half (title, highlighted and redacted lines, a redacted
// phrase), which belongs to one image only.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "OrvaneApp/base/TerminalStyledText.h"
#include "OrvaneApp/output/TerminalImageSnapshot.h"
#include "platform/foundation/UserDefaults.h"

namespace orvane {

struct TerminalImageOptions {
  enum class Border : uint8_t { none, plain, macOS };
  enum class Language : uint8_t {
    terminal,
    plain,
    swift,
    python,
    javascript,
    typescript,
    json,
    shell,
    go,
    rust,
    c
  };
  static constexpr std::array<Border, 3> kBorders = {Border::none, Border::plain, Border::macOS};
  static constexpr std::array<Language, 11> kLanguages = {
      Language::terminal,   Language::plain,      Language::swift, Language::python,
      Language::javascript, Language::typescript, Language::json,  Language::shell,
      Language::go,         Language::rust,       Language::c};
  // Titles shown and stored.
  static std::string_view titleOf(Border border);
  static std::string_view titleOf(Language language);
  static std::optional<Border> borderNamed(std::string_view title);
  static std::optional<Language> languageNamed(std::string_view title);

  double padding = 32;
  std::optional<double> fontSize;
  std::optional<TerminalImageColor> background;
  std::optional<TerminalImageColor> foreground;
  double radius = 0;
  bool shadow = false;
  Border border = Border::none;
  Language language = Language::terminal;
  std::string title;
  std::string highlightedLines;
  std::string redactedLines;
  std::string redactedText;

  // The line numbers a list such as "1, 3-5" names, each within 1...count.
  static std::expected<std::set<int64_t>, TerminalImageFailure> lines(std::string_view list, int64_t count);

  friend bool operator==(const TerminalImageOptions&, const TerminalImageOptions&) = default;
};

// The remembered appearance under "terminalImageAppearance".
struct TerminalImagePreferences {
  static constexpr std::string_view key = "terminalImageAppearance";
  // Each missing or invalid field falls back on its own; annotations empty.
  static TerminalImageOptions load(const platform::UserDefaults* defaults);
  static void save(const TerminalImageOptions& options, platform::UserDefaults* defaults);
};

// Colours code for a language in place; the terminal's colours and plain
// text are left as they are.
struct TerminalImageHighlighter {
  static void apply(TerminalStyledText& text, TerminalImageOptions::Language language, bool light);
};

}  // namespace orvane
