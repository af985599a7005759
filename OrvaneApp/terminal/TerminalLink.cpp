/*
 * Decides what may happen to a link found in terminal output and how its target is shown. Link
 * text first becomes a Url, either by being parsed as one or, for recognised text that is not a
 * hyperlink, by being completed to a path and encoded as a file URL. The decision then follows the
 * scheme: web and mail links open, file links are judged by what is on disk, and other schemes
 * need confirmation. Resolving, deciding and displaying share that first step, so they agree on
 * which target the text means, though it consults the disk anew each time.
 */
#include "OrvaneApp/terminal/TerminalLink.h"

#include <fmt/format.h>
#include <sys/stat.h>
#include <unicode/utf8.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "OrvaneApp/base/DisplayText.h"
#include "OrvaneApp/base/WorkingDirectoryStore.h"
#include "platform/foundation/ContentType.h"

namespace orvane {
namespace {

using Kind = TerminalLinkDecision::Kind;

// A URL taken apart as far as the decision needs; `text` is as received.
struct Url {
  std::string text;
  std::string scheme;  // lower case
  std::string host;
  std::string path;  // still percent-encoded
  std::optional<std::string> query;
  std::optional<std::string> fragment;
};

TerminalLinkDecision deny(std::string reason) { return {Kind::deny, {}, std::move(reason)}; }

// Folds ASCII letters alone, independent of the locale, which is enough for schemes, host names,
// hex digits and the extensions compared here.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowercase(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), lower);
  return out;
}

// Calls `visit` with each scalar, or -1 for each invalid byte sequence.
template <class Visit>
void forEachScalar(std::string_view text, Visit visit) {
  // U8_NEXT moves `at` past the scalar or the ill-formed sequence, so `visit` also gets the exact
  // bytes that were consumed.
  auto bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  for (int32_t at = 0; at < length;) {
    const int32_t start = at;
    UChar32 c;
    U8_NEXT(bytes, at, length, c);
    visit(c, text.substr(static_cast<size_t>(start), static_cast<size_t>(at - start)));
  }
}

bool hasUnsafeCharacter(std::string_view text) {
  bool found = false;
  forEachScalar(text, [&](UChar32 c, std::string_view) {
    // The sign is tested first because -1 marks invalid UTF-8 and is no character to look up;
    // invalid text counts as unsafe.
    found = found || c < 0 || DisplayText::isUnsafeCharacter(static_cast<char32_t>(c));
  });
  return found;
}

std::string escaped(std::string_view text) {
  std::string out;
  forEachScalar(text, [&](UChar32 c, std::string_view bytes) {
    if (c < 0)
      out += "\uFFFD";
    else if (DisplayText::isUnsafeCharacter(static_cast<char32_t>(c)))
      out += fmt::format("\\u{{{:X}}}", c);
    else
      out += bytes;
  });
  return out;
}

int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = lower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Gives none when a percent sign lacks two hex digits after it: "a%20b" decodes to "a b", while
// "a%2" and "a%zz" fail. The result is raw bytes and need not be valid UTF-8.
std::optional<std::string> percentDecoded(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = hexDigitValue(text[i + 1]);
    const int low = hexDigitValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return out;
}

// Works byte by byte, so a space becomes %20 and "é" becomes %C3%A9. The percent sign, "?" and "#"
// are encoded too; thus decoding returns the same path, and no part of a file name is taken for a
// query or fragment.
std::string percentEncodedPath(std::string_view path) {
  std::string out;
  for (char c : path) {
    const auto u = static_cast<unsigned char>(c);
    const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                       std::string_view("-._~/!$&'()*+,;=:@").find(c) != std::string_view::npos;
    if (plain)
      out.push_back(c);
    else
      out += fmt::format("%{:02X}", u);
  }
  return out;
}

std::optional<Url> parsed(std::string_view text) {
  if (!TerminalLink::hasScheme(text)) return std::nullopt;
  // These characters may not stand unencoded in a URL, so text containing one is not accepted as a
  // URL even if it starts with a scheme.
  if (text.find_first_of(" \"<>\\^`{|}") != std::string_view::npos) return std::nullopt;
  const size_t colon = text.find(':');
  Url url{std::string(text), lowercase(text.substr(0, colon)), {}, {}, {}, {}};
  std::string_view rest = text.substr(colon + 1);
  // The fragment is cut off before the query because a "?" after "#" belongs to the fragment. Both
  // go before the host is read, so an "@" or "/" inside them cannot shift it.
  if (const size_t hash = rest.find('#'); hash != std::string_view::npos) {
    url.fragment = std::string(rest.substr(hash + 1));
    rest = rest.substr(0, hash);
  }
  if (const size_t question = rest.find('?'); question != std::string_view::npos) {
    url.query = std::string(rest.substr(question + 1));
    rest = rest.substr(0, question);
  }
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    const size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    if (authority.starts_with('[')) {
      const size_t close = authority.find(']');
      if (close == std::string_view::npos) return std::nullopt;
      // An IPv6 address keeps its brackets, since its own colons would otherwise be taken for the
      // start of a port.
      url.host = std::string(authority.substr(0, close + 1));
    } else {
      url.host = std::string(authority.substr(0, authority.find(':')));
    }
  }
  url.path = std::string(rest);
  for (const std::string_view part : {std::string_view(url.path), std::string_view(url.host)})
    if (!percentDecoded(part)) return std::nullopt;
  return url;
}

// Follows symbolic links, so a link whose target is gone counts as missing.
bool exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

// Ends with ":digits", optionally followed by a second ":digits".
size_t positionSuffixStart(std::string_view path) {
  // For "/a/b.c:12:5" the first round moves the end from 11 to 9 and the second to 6, leaving
  // "/a/b.c". With just ":12" the second round finds no digits and returns the end found by the
  // first.
  size_t end = path.size();
  for (int round = 0; round < 2; ++round) {
    size_t start = end;
    while (start > 0 && path[start - 1] >= '0' && path[start - 1] <= '9') --start;
    if (start == end || start == 0 || path[start - 1] != ':')
      return round == 0 ? std::string_view::npos : end;
    end = start - 1;
  }
  return end;
}

Url fileUrl(const std::string& path) {
  return Url{"file://" + percentEncodedPath(path), "file", {}, percentEncodedPath(path), {}, {}};
}

std::optional<Url> resolvedUrl(std::string_view text, std::string_view workingDirectory, bool isHyperlink) {
  if (auto url = parsed(text)) return url;
  // A hyperlink must carry an absolute URL; only text recognised in the output may be read as a
  // path.
  if (isHyperlink) return std::nullopt;
  std::string path(text);
  // Just the user's own home is expanded; "~name" is treated as a relative path.
  if (path == "~" || path.starts_with("~/")) path = WorkingDirectoryStore::homeFolder() + path.substr(1);
  if (!path.starts_with('/')) {
    std::string base(workingDirectory);
    path = base + (base.ends_with('/') ? "" : "/") + path;
  }
  if (!exists(path)) {
    if (const size_t suffix = positionSuffixStart(path); suffix != std::string_view::npos) {
      const std::string shorter = path.substr(0, suffix);
      if (exists(shorter)) path = shorter;
    }
  }
  return fileUrl(path);
}

// Works on the text without touching the disk: "/a/./b/../c/" becomes "/a/c". The root keeps its
// slash.
std::string standardized(const std::string& path) {
  std::string out = std::filesystem::path(path).lexically_normal().string();
  while (out.size() > 1 && out.ends_with('/')) out.pop_back();
  return out;
}

std::string extensionOf(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  const size_t dot = name.rfind('.');
  // A leading dot marks a hidden file, not an extension: ".profile" has none, while "a.tar.GZ"
  // gives "gz".
  if (dot == std::string::npos || dot == 0) return {};
  return lowercase(std::string_view(name).substr(dot + 1));
}

TerminalLinkDecision fileDecision(const Url& url, const std::set<std::string, std::less<>>& hostNames) {
  if (url.query || url.fragment) return deny("The file link is not a plain path.");
  if (!url.host.empty() && !hostNames.contains(lowercase(url.host)))
    return deny("The file is on another computer (" + url.host + ").");
  std::string target = standardized(percentDecoded(url.path).value_or(url.path));
  // Symbolic links are followed before any check, so a harmless name that points to a program is
  // judged as that program. If this fails, the path stays as it was.
  if (char resolved[PATH_MAX]; ::realpath(target.c_str(), resolved) != nullptr) target = resolved;
  const std::optional<std::string> type = platform::ContentType::ofFile(target);
  struct stat info {};
  if (!type || ::stat(target.c_str(), &info) != 0) return deny("The file does not exist or cannot be read.");
  const bool folder = S_ISDIR(info.st_mode);
  if (!folder && !S_ISREG(info.st_mode)) return deny("The link is not a regular file or folder.");
  // The URL handed back is rebuilt from the resolved path, so what gets opened is the path that
  // was examined, not the link's own text.
  const std::string targetUrl = fileUrl(target).text;
  const auto& unsafe = TerminalLink::unsafeContentTypes();
  const bool unsafeType = std::any_of(unsafe.begin(), unsafe.end(), [&](const std::string& supertype) {
    return platform::ContentType::conforms(*type, supertype);
  });
  // Tested before the folder case so that a folder with a listed extension, such as "X.app", is
  // revealed and not opened.
  if (unsafeType || TerminalLink::unsafePathExtensions().contains(extensionOf(target)))
    return {Kind::reveal, targetUrl, {}};
  if (folder) return {Kind::open, targetUrl, {}};
  // Comes after the folder case because on folders the execute permission means leave to enter,
  // and nearly all have it.
  if (::access(target.c_str(), X_OK) == 0) return {Kind::reveal, targetUrl, {}};
  return {Kind::open, targetUrl, {}};
}

}  // namespace

// True when a letter, then letters, digits, "+", "." or "-", lead up to a colon. "src/a.c:12"
// fails at the slash, and so remains a path.
bool TerminalLink::hasScheme(std::string_view text) {
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (text.empty() || !letter(text[0])) return false;
  for (size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ':') return true;
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '.' && c != '-') return false;
  }
  return false;
}

const std::vector<std::string>& TerminalLink::unsafeContentTypes() {
  // Launchers, executables (scripts are their subtypes in the database),
  // position-independent executables, which the database sniffs as shared
  // libraries, and Windows programs that Wine would run.
  static const std::vector<std::string> types = {"application/x-desktop", "application/x-executable",
                                                 "application/x-sharedlib",
                                                 "application/x-ms-dos-executable"};
  return types;
}

// Entries must be lower case and without the dot, as extensionOf returns them.
const std::set<std::string, std::less<>>& TerminalLink::unsafePathExtensions() {
  static const std::set<std::string, std::less<>> extensions = {
      "action",   "afploc",   "app",     "applescript", "class",   "command",      "desktop",
      "fileloc",  "ftploc",   "inetloc", "jar",         "mailloc", "mobileconfig", "mpkg",
      "newsloc",  "osax",     "pkg",     "prefpane",    "saver",   "scpt",         "scptd",
      "shortcut", "terminal", "tool",    "url",         "webloc",  "wflow",        "workflow"};
  return extensions;
}

// Computed once, on first use. A host named "Box.lan" adds "box.lan" and "box", so file URLs may
// use either; if the name cannot be read, "localhost" alone counts.
const std::set<std::string, std::less<>>& TerminalLink::localHostNames() {
  static const std::set<std::string, std::less<>> names = [] {
    std::set<std::string, std::less<>> found = {"localhost"};
    // One byte is withheld from gethostname so that the buffer ends in a zero even if the name is
    // cut short.
    char buffer[256] = {};
    if (::gethostname(buffer, sizeof buffer - 1) != 0) return found;
    const std::string name = lowercase(buffer);
    found.insert(name);
    size_t start = 0;
    while (start < name.size() && name[start] == '.') ++start;
    found.insert(name.substr(start, name.find('.', start) - start));
    return found;
  }();
  return names;
}

std::optional<std::string> TerminalLink::resolve(std::string_view text, std::string_view workingDirectory,
                                                 bool isHyperlink) {
  auto url = resolvedUrl(text, workingDirectory, isHyperlink);
  if (!url) return std::nullopt;
  return url->text;
}

TerminalLinkDecision TerminalLink::decision(std::string_view text, std::string_view workingDirectory,
                                            bool isHyperlink,
                                            const std::set<std::string, std::less<>>& hostNames) {
  if (text.empty()) return deny("The link is empty.");
  // Runs on the raw text before it is resolved, so the refusal holds for every scheme and for
  // plain paths.
  if (hasUnsafeCharacter(text)) return deny("The link contains invisible or line-breaking characters.");
  const std::optional<Url> url = resolvedUrl(text, workingDirectory, isHyperlink);
  if (!url) return deny("The link is not an absolute URL.");
  if (url->scheme == "http" || url->scheme == "https") {
    if (url->host.empty()) return deny("The web link has no host.");
    return {Kind::open, url->text, {}};
  }
  if (url->scheme == "mailto") {
    if (url->path.empty()) return deny("The mail link has no address.");
    return {Kind::open, url->text, {}};
  }
  if (url->scheme == "file") return fileDecision(*url, hostNames);
  // Any other scheme may start a program registered for it, so the user is asked first.
  return {Kind::confirm, url->text, {}};
}

TerminalLinkDecision TerminalLink::decision(std::string_view text, std::string_view workingDirectory,
                                            bool isHyperlink) {
  return decision(text, workingDirectory, isHyperlink, localHostNames());
}

std::string TerminalLink::displayString(std::string_view text, std::string_view workingDirectory,
                                        bool isHyperlink) {
  const std::optional<Url> url = resolvedUrl(text, workingDirectory, isHyperlink);
  if (!url) return escaped(text);
  // Escaping comes after decoding, so an unsafe character written as percent codes becomes visible
  // too.
  if (url->scheme == "file") return escaped(standardized(percentDecoded(url->path).value_or(url->path)));
  return escaped(url->text);
}

}  // namespace orvane
