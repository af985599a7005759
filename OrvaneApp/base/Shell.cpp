/*
 * Packs a script and its arguments into one base64 word behind a fixed decoder, and unpacks such a
 * line again.
 */
#include "OrvaneApp/base/Shell.h"

#include <glib.h>

#include "OrvaneApp/base/Base64.h"
#include "OrvaneApp/base/QueryCodec.h"

namespace orvane {

std::string Shell::quote(std::string_view word) {
  // The temporary string supplies the terminating null a string_view may lack; GLib allocates the
  // result, hence g_free.
  char* quoted = g_shell_quote(std::string(word).c_str());
  std::string out = quoted;
  g_free(quoted);
  return out;
}

std::string Shell::script(std::string_view script, const std::vector<std::string>& arguments) {
  // Replaces the positional parameters, so the script sees its own arguments and not the base64
  // payload that arrived as $1.
  std::string payload = "set --";
  for (const std::string& argument : arguments) payload += " " + quote(argument);
  payload += "\n";
  payload += script;
  return "exec /bin/sh -c '" + std::string(decoder) + "' sh " + Base64::encode(payload);
}

std::optional<std::string> Shell::decodedScript(std::string_view commandLine) {
  const size_t end = commandLine.find_last_not_of(' ');
  if (end == std::string_view::npos) return std::nullopt;
  // Base64 contains no space, so the last word is the whole payload.
  const size_t space = commandLine.rfind(' ', end);
  const size_t start = space == std::string_view::npos ? 0 : space + 1;
  std::optional<std::string> decoded = Base64::decodeStrict(commandLine.substr(start, end + 1 - start));
  if (!decoded || !QueryText::isValidUTF8(*decoded)) return std::nullopt;
  return decoded;
}

}  // namespace orvane
