// The rule for the aliases users give panes: the one check that launches,
// the alias command, queries and layouts share.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace orvane {

struct TerminalAlias {
  // UTF-8 bytes.
  static constexpr size_t limit = 128;
  static constexpr std::string_view rule =
      "An alias must be 1\u2013128 UTF-8 bytes, without slashes, control characters, surrounding whitespace, "
      "or a "
      "leading @.";

  // Control characters are the display-text ones: controls, format
  // characters and line and paragraph separators.
  static bool isValid(std::string_view alias);
  // Why an alias was refused: another pane carries it, or it breaks the
  // rule; a refusal names the alias as it was tried.
  enum class Error { inUse, invalid };
  using Refusal = std::pair<Error, std::string>;
  // The sentence for the user.
  static std::string errorDescription(Error error, std::string_view alias);
  // Compares as Unicode text: case matters, canonical equivalents are equal.
  static bool equal(std::string_view a, std::string_view b);
};

}  // namespace orvane
