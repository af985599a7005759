/*
 * Wraps GLib's base64 with a strict check: decodeStrict has decodedSize vet the text before GLib
 * decodes it.
 */
#include "OrvaneApp/base/Base64.h"

#include <glib.h>

namespace orvane {
namespace {

bool inAlphabet(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

std::string Base64::encode(std::string_view bytes) {
  gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
  std::string out = encoded;
  g_free(encoded);
  return out;
}

std::optional<size_t> Base64::decodedSize(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  size_t padding = text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0;
  // Trailing padding is left out of the loop, so an "=" anywhere earlier is refused: "YWI=YWI="
  // fails at its fourth character.
  for (size_t i = 0; i < text.size() - padding; ++i)
    if (!inAlphabet(text[i])) return std::nullopt;
  return text.size() / 4 * 3 - padding;
}

// GLib's decoder passes over what is not base64; the check before it
// refuses that instead.
std::optional<std::string> Base64::decodeStrict(std::string_view text) {
  if (!decodedSize(text)) return std::nullopt;
  if (text.empty()) return std::string();
  gsize length = 0;
  // GLib needs a terminated string, which a view need not be. The length it reports keeps zero
  // bytes in the result.
  guchar* decoded = g_base64_decode(std::string(text).c_str(), &length);
  std::string out(reinterpret_cast<const char*>(decoded), length);
  g_free(decoded);
  return out;
}

}  // namespace orvane
