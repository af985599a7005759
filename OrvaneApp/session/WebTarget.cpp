/*
 * Turns typed text into a URL a preview can show, and rules on where a page may navigate. Typed
 * input is trimmed and then tried as an address with a scheme, as a loopback host and last as a
 * file path; web addresses have to pass the admission check, and file results have to exist on
 * disk at that moment. Navigation is judged by scheme first, and by origin only for links clicked
 * in the main frame. The order of the checks carries the policy in both. The JSON escaping stands
 * apart and shares nothing with the rest.
 */
#include "OrvaneApp/session/WebTarget.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "OrvaneApp/base/DisplayText.h"
#include "OrvaneApp/base/WorkingDirectoryStore.h"

namespace orvane {

namespace {

QueryFailure failure(std::string message) { return QueryFailure{ReplyCode::malformed, std::move(message)}; }

// Walks whole code points inward from both ends, so Unicode spaces such as U+00A0 go as well as
// ASCII ones. A malformed byte stops the walk and stays in the text. The result is a view into the
// argument and must not outlive it.
std::string_view trimmedWhiteSpace(std::string_view text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t start = 0;
  while (start < length) {
    int32_t next = start;
    UChar32 c = 0;
    U8_NEXT(bytes, next, length, c);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    start = next;
  }
  int32_t end = length;
  // For input of nothing but white space, start has already reached the end, so this loop does not
  // run and the result is empty.
  while (end > start) {
    int32_t previous = end;
    UChar32 c = 0;
    U8_PREV(bytes, 0, previous, c);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    end = previous;
  }
  return text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The length of a leading scheme followed by "://", or 0.
size_t schemePrefix(std::string_view text) {
  if (text.empty() || !std::isalpha(static_cast<unsigned char>(text.front()))) return 0;
  size_t i = 1;
  while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '+' ||
                             text[i] == '.' || text[i] == '-'))
    ++i;
  return text.substr(i).starts_with("://") ? i + 3 : 0;
}

// A loopback host, optionally a port of one to five digits, optionally a
// path starting with "/".
bool isLoopbackInput(std::string_view text) {
  std::optional<std::string_view> after;
  for (std::string_view host : {"localhost", "127.0.0.1", "[::1]"})
    if (text.starts_with(host)) after = text.substr(host.size());
  if (!after) return false;
  std::string_view rest = *after;
  if (rest.starts_with(':')) {
    // The count includes the colon, so 1 means no digits and 6 means five. ":3000" gives 5 and
    // passes; ":300000" gives 7 and fails.
    size_t digits = 1;
    while (digits < rest.size() && isDigit(rest[digits])) ++digits;
    if (digits == 1 || digits > 6) return false;
    rest.remove_prefix(digits);
  }
  if (rest.empty()) return true;
  // What follows the host must be a path, so "localhost.html" is not taken for a host and can
  // still name a file.
  return rest.front() == '/' && rest.find('\n') == std::string_view::npos;
}

// A folder stands for the index.html in it. Failures carry a sentence for the user, and the checks
// tell only what was on disk at the time of the call.
std::expected<platform::URL, QueryFailure> existingFile(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  // The system would read a path only up to a NUL.
  if (path.find('\0') != std::string::npos)
    return std::unexpected(failure("No such file: " + DisplayText::sanitized(path)));
  // The overload with an error code does not throw for a missing path; the status alone decides,
  // and the code is not read.
  const fs::file_status status = fs::status(path, error);
  if (!fs::exists(status)) return std::unexpected(failure("No such file: " + path));
  if (fs::is_directory(status)) {
    // The slash is added only where it is lacking, so "/a" and "/a/" both lead to "/a/index.html".
    const std::string index = (path.ends_with('/') ? path : path + "/") + "index.html";
    const fs::file_status inside = fs::status(index, error);
    // A folder that happens to be named index.html counts as no index file.
    if (!fs::exists(inside) || fs::is_directory(inside))
      return std::unexpected(failure(path + " is a folder without an index.html; name the file to show."));
    return platform::URL::fileURL(index);
  }
  return platform::URL::fileURL(path);
}

}  // namespace

bool WebTarget::isPreviewScheme(std::string_view lowercaseScheme) {
  return std::find(schemes.begin(), schemes.end(), lowercaseScheme) != schemes.end();
}

// Length and control characters are checked on the raw text, before any parsing. After that the
// scheme decides which host is acceptable.
std::optional<platform::URL> WebTarget::allowed(std::string_view text) {
  if (text.empty() || text.size() > limit) return std::nullopt;
  if (DisplayText::hasControls(text)) return std::nullopt;
  std::optional<platform::URL> url = platform::URL::parse(text);
  if (!url || url->scheme().empty()) return std::nullopt;
  const std::string scheme = url->lowercaseScheme();
  if (!isPreviewScheme(scheme)) return std::nullopt;
  const std::optional<std::string>& host = url->host();
  if (scheme == "file") {
    if (!url->encodedPath().starts_with('/')) return std::nullopt;
    if (host && !host->empty() && platform::asciiLowercase(*host) != "localhost") return std::nullopt;
  } else if (!host || host->empty()) {
    return std::nullopt;
  }
  return url;
}

std::expected<platform::URL, QueryFailure> WebTarget::resolve(std::string_view input,
                                                              const std::optional<std::string>& base) {
  return resolve(input, base, WorkingDirectoryStore::homeFolder());
}

std::expected<platform::URL, QueryFailure> WebTarget::resolve(std::string_view input,
                                                              const std::optional<std::string>& base,
                                                              const std::string& home) {
  const std::string_view typed = trimmedWhiteSpace(input);
  if (typed.empty()) return std::unexpected(failure("Give a URL or a file to show."));
  // Measured after trimming, so white space around the input does not count towards the limit.
  if (typed.size() > limit)
    return std::unexpected(failure("A URL is limited to " + std::to_string(limit) + " bytes."));
  // Text with a scheme and "://" is settled inside this block and never falls through to be read
  // as a file path.
  if (const size_t prefix = schemePrefix(typed)) {
    const std::string scheme = platform::asciiLowercase(typed.substr(0, prefix - 3));
    if (!isPreviewScheme(scheme))
      return std::unexpected(failure("A preview shows http, https and file URLs, not " + scheme + "."));
    std::optional<platform::URL> url = allowed(typed);
    if (!url) return std::unexpected(failure("Not a valid URL: " + std::string(typed)));
    if (scheme == "file") return existingFile(url->standardized().path());
    return *url;
  }
  // Loopback input that fails admission is not an error yet; it goes on to be tried as a file
  // path.
  if (isLoopbackInput(typed))
    if (std::optional<platform::URL> url = allowed("http://" + std::string(typed))) return *url;
  std::string path(typed);
  // Only "~" alone or before a slash means the home folder. "~name" stays as it is and counts as a
  // relative path.
  if (path == "~" || path.starts_with("~/")) path.replace(0, 1, home);
  if (!path.starts_with('/')) {
    if (!base || !base->starts_with('/'))
      return std::unexpected(
          failure("A file must be an absolute path or start with ~/: " + std::string(typed)));
    path = (base->ends_with('/') ? *base : *base + "/") + path;
  }
  // A base of "/p/base" and the input "../beside.html" give "/p/beside.html", so a relative path
  // may lead out of the base folder.
  return existingFile(platform::URL::fileURL(path).standardized().path());
}

std::string WebTarget::origin(const platform::URL& url) {
  const std::string scheme = url.lowercaseScheme();
  if (scheme == "file") return "file://";
  const int port = url.port().value_or(scheme == "https" ? 443 : 80);
  return scheme + "://" + platform::asciiLowercase(url.host().value_or("")) + ":" + std::to_string(port);
}

WebTarget::Decision WebTarget::decide(const platform::URL& requested, const platform::URL& current,
                                      bool mainFrame, bool clicked, bool download) {
  const std::string scheme = requested.lowercaseScheme();
  const std::string& address = requested.absoluteString();
  // Checked before anything else, so even an address that could be shown is refused as a download.
  if (download) return Decision::refuse("Download refused: " + address);
  const bool frameScheme = scheme == "about" || scheme == "blob" || scheme == "data";
  // Inner frames may load these schemes freely. In the main frame only "about" gets through, by
  // the next branch; "blob" and "data" fall to the last lines.
  if (!mainFrame && frameScheme) return Decision::allow();
  if (isPreviewScheme(scheme) || (scheme == "about" && mainFrame)) {
    // This stands before the click check, so clicking a file link on a web page is refused, not
    // opened outside.
    if (scheme == "file" && !current.isFileURL())
      return Decision::refuse("Navigation to a local file refused: " + address);
    // Only a click in the main frame can send a page outside. Redirects, scripts and clicks in
    // inner frames load another origin in place.
    if (mainFrame && clicked && !sameOrigin(requested, current)) return Decision::openOutside();
    return Decision::allow();
  }
  // Schemes a preview cannot show, such as "mailto", leave only on a click; a page cannot start
  // them by itself.
  if (clicked) return Decision::openOutside();
  return Decision::refuse("Navigation refused: " + address);
}

WebTarget::Decision WebTarget::decide(std::string_view requested, std::string_view current, bool mainFrame,
                                      bool clicked, bool download) {
  const std::optional<platform::URL> to = platform::URL::parse(requested);
  if (!to)
    return Decision::refuse((download ? "Download refused: " : "Navigation refused: ") +
                            std::string(requested));
  const std::optional<platform::URL> from = platform::URL::parse(current);
  // A current address that does not parse is treated as "about:blank". Its scheme is not "file",
  // so local files stay refused.
  return decide(*to, from ? *from : *platform::URL::parse("about:blank"), mainFrame, clicked, download);
}

// The text is checked first and then copied piece by piece, not parsed and written again, so
// spacing, key order and number spelling survive.
std::optional<std::string> WebTarget::safeJSON(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // Bare strings, numbers, booleans and null count as JSON too.
  if (!nlohmann::json::accept(text.begin(), text.end())) return std::nullopt;
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length;) {
    const int32_t start = i;
    UChar32 c = 0;
    U8_NEXT(bytes, i, length, c);
    const int8_t type = c < 0 ? 0 : u_charType(c);
    // Tab, line feed and carriage return stay, as they may stand between tokens where an escape
    // would break the JSON. U+2028 and U+2029 are named because they belong to neither of the two
    // character classes tested.
    const bool escaped = c >= 0 && ((type == U_CONTROL_CHAR && c != 9 && c != 10 && c != 13) ||
                                    type == U_FORMAT_CHAR || c == 0x2028 || c == 0x2029);
    if (!escaped) {
      out.append(text.substr(static_cast<size_t>(start), static_cast<size_t>(i - start)));
      continue;
    }
    const UChar units[2] = {c > 0xFFFF ? U16_LEAD(c) : static_cast<UChar>(c),
                            static_cast<UChar>(U16_TRAIL(c))};
    const int32_t count = c > 0xFFFF ? 2 : 1;
    for (int32_t u = 0; u < count; ++u) {
      const auto unit = static_cast<uint16_t>(units[u]);
      out += "\\u";
      // Takes four bits at a time from the top, so 0x200B yields 2, 0, 0, b.
      for (int shift = 12; shift >= 0; shift -= 4) out.push_back(hex[(unit >> shift) & 15]);
    }
  }
  return out;
}

}  // namespace orvane
