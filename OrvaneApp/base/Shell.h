// Handing words and scripts to /bin/sh: single quoting of one word, and the
// wrapping of a script with its arguments into one command line of fixed
// text and base64 letters that survives ssh and any login shell.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

struct Shell {
  // Decodes its first positional parameter from base64 and evaluates it.
  static constexpr std::string_view decoder =
      "s=$(printf %s \"$1\" | base64 -d 2>/dev/null || printf %s \"$1\" | base64 -D) && eval \"$s\"";

  // GLib's quoting, the one rule for every word a shell reads: in single
  // quotes, a single quote inside becomes '\'' ; the empty text becomes ''.
  static std::string quote(std::string_view word);
  static std::string script(std::string_view script, const std::vector<std::string>& arguments);
  // The whole payload of a line made by script(), its "set --" line
  // included; none when it is not base64 of UTF-8 text.
  static std::optional<std::string> decodedScript(std::string_view commandLine);
};

}  // namespace orvane
