/*
 * Splits a URL into scheme, host and path, and separately turns percent escapes into bytes. The
 * parts are views into the caller's text, so a ReportUri is good for as long as that text is.
 * report_uri_parse cuts from left to right and passes on the errors of its scheme and authority
 * checks; the path it returns is still encoded.
 */
#include "engine/termio/report_uri.h"

#include <charconv>
#include <cstdint>

namespace plinket::termio {

namespace {

constexpr std::string_view kKittyPrefix = "kitty-shell-cwd://";
constexpr size_t kHostMaxBytes = 254;

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

Result<void> check_scheme(std::string_view scheme) {
  if (scheme.empty() || !is_alpha(scheme[0])) return fail(Error::UnexpectedCharacter);
  for (char c : scheme) {
    if (!is_alpha(c) && !is_digit(c) && c != '+' && c != '-' && c != '.') return fail(Error::UnexpectedCharacter);
  }
  return {};
}

// User information and port dropped; the host must not be empty.
Result<std::string_view> authority_host(std::string_view authority) {
  if (size_t at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
  if (size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
    std::string_view port = authority.substr(colon + 1);
    uint16_t value = 0;
    auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    // The port must be a whole 16-bit number: "host:65535" passes, while "host:", "host:65536" and
    // "host:8x" fail.
    if (port.empty() || ec != std::errc{} || end != port.data() + port.size()) return fail(Error::InvalidPort);
    authority = authority.substr(0, colon);
  }
  if (authority.empty()) return fail(Error::InvalidFormat);
  if (authority.size() > kHostMaxBytes) return fail(Error::InvalidHostName);
  return authority;
}

}  // namespace

Result<ReportUri> report_uri_parse(std::string_view url) {
  const bool kitty = url.starts_with(kKittyPrefix);
  size_t colon = url.find(':');
  if (colon == std::string_view::npos) return fail(Error::InvalidFormat);
  ReportUri uri{.scheme = url.substr(0, colon), .host = std::nullopt, .path = {}};
  if (Result<void> ok = check_scheme(uri.scheme); !ok) return fail(ok.error());
  std::string_view rest = url.substr(colon + 1);
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    if (rest.empty()) return fail(Error::InvalidFormat);
    size_t end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
    if (!authority.empty()) {
      Result<std::string_view> host = authority_host(authority);
      if (!host) return fail(host.error());
      uri.host = *host;
    }
  }
  uri.path = kitty ? rest : rest.substr(0, rest.find_first_of("?#"));
  return uri;
}

std::string_view percent_decode(std::string_view text, std::span<char> out) {
  size_t len = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text, so a final "%4" is copied as it stands.
    int high = i + 2 < text.size() && text[i] == '%' ? hex_value(text[i + 1]) : -1;
    int low = high >= 0 ? hex_value(text[i + 2]) : -1;
    if (low >= 0) {
      // "%2F" gives 2 * 16 + 15 = 47, a slash. Output is not scanned again: "%2541" becomes "%41".
      out[len++] = static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out[len++] = text[i];
    }
  }
  return {out.data(), len};
}

}  // namespace plinket::termio
