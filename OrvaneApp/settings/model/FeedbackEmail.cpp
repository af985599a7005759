/*
 * Builds a mailto link whose subject carries the application and kernel versions. The subject is
 * composed first as plain text and then escaped as a whole, so callers pass the versions
 * unescaped.
 */
#include "OrvaneApp/settings/model/FeedbackEmail.h"

#include <sys/utsname.h>

#include <charconv>

namespace orvane {
namespace {

// The characters a query value keeps as they are; the rest are escaped.
bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~' || c == '(' || c == ')' || c == '!' || c == '*' || c == '\'' || c == ',' ||
         c == ';' || c == ':' || c == '@' || c == '/' || c == '?';
}

std::string percentEncoded(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Bytes are taken as unsigned so that the shift below indexes kHex from 0 to 15 for UTF-8 bytes
  // too. "&" is 0x26 and becomes "%26".
  for (unsigned char c : text) {
    if (isUnreserved(c)) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

}  // namespace

FeedbackEmail::SystemVersion FeedbackEmail::currentSystem() {
  struct utsname name {};
  // A failed call gives 0.0.0.
  if (::uname(&name) != 0) return {};
  std::string_view release(name.release);
  int64_t parts[3] = {0, 0, 0};
  const char* at = release.data();
  const char* end = release.data() + release.size();
  for (int i = 0; i < 3 && at < end; ++i) {
    auto [next, ec] = std::from_chars(at, end, parts[i]);
    // Reading stops at the first part not followed by a dot, but that part is already stored:
    // "6.1.12-generic" gives 6, 1, 12, and "6.1-rc2" gives 6, 1, 0.
    if (ec != std::errc() || next == end || *next != '.') break;
    at = next + 1;
  }
  return {parts[0], parts[1], parts[2]};
}

std::string FeedbackEmail::subject(std::string_view appVersion, SystemVersion system) {
  std::string version = std::to_string(system.major) + "." + std::to_string(system.minor);
  // A zero patch is left out: 6.1.0 prints as "6.1".
  if (system.patch > 0) version += "." + std::to_string(system.patch);
  return "Orvane " + std::string(appVersion) + " feedback (Linux " + version + ")";
}

std::string FeedbackEmail::url(std::string_view appVersion, SystemVersion system) {
  return "mailto:" + std::string(address) + "?subject=" + percentEncoded(subject(appVersion, system));
}

}  // namespace orvane
