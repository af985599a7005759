// An address as Foundation's URL gives it: parsed strictly (RFC 3986, by
// uriparser), read by component, resolved against a base and made from a
// file path. The text is kept exactly as given; components are views of it
// in their written (percent-encoded) form unless a name says otherwise.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::platform {

class URL {
 public:
  // An absolute address or a relative reference; none for text that is not
  // one (blanks, controls, a bad escape, host or port). What browsers
  // accept beyond RFC 3986 is taken in its strict form: raw "|", "^",
  // braces, brackets, quotes, angle brackets, backslash and backquote
  // outside the host and non-ASCII text escaped, a Unicode host name in
  // its ASCII (IDNA) form.
  static std::optional<URL> parse(std::string_view text);
  // The "file" address of an absolute path, escaped where a path needs it.
  static URL fileURL(std::string_view path);

  const std::string& absoluteString() const { return text_; }
  // As written; empty when there is none.
  const std::string& scheme() const { return scheme_; }
  std::string lowercaseScheme() const;
  bool isFileURL() const { return lowercaseScheme() == "file"; }
  // Present, possibly empty, when the address has an authority. An IPv6
  // literal comes without its brackets.
  const std::optional<std::string>& host() const { return host_; }
  std::optional<int> port() const { return port_; }
  const std::optional<std::string>& user() const { return user_; }
  const std::optional<std::string>& password() const { return password_; }
  const std::string& encodedPath() const { return path_; }
  // The path with its escapes decoded.
  std::string path() const;
  const std::optional<std::string>& query() const { return query_; }
  const std::optional<std::string>& fragment() const { return fragment_; }

  // "." and ".." segments of the path resolved.
  URL standardized() const;
  // A reference (such as a redirect's Location) resolved against this one.
  std::optional<URL> resolving(std::string_view reference) const;
  // The same address with the given encoded path and no query or fragment.
  URL replacingPath(std::string_view encodedPath) const;
  // The address of the folder holding the last path component.
  URL deletingLastPathComponent() const;

  bool operator==(const URL& other) const { return text_ == other.text_; }

 private:
  URL() = default;
  static URL assemble(const URL& parts);

  std::string text_;
  std::string scheme_;
  std::optional<std::string> authority_;
  std::optional<std::string> user_;
  std::optional<std::string> password_;
  std::optional<std::string> host_;
  std::optional<std::string> portText_;
  std::optional<int> port_;
  std::string path_;
  std::optional<std::string> query_;
  std::optional<std::string> fragment_;
};

// "." and ".." segments removed from an encoded path.
std::string removingDotSegments(std::string_view path);
// The text with each byte at which `escape(text, index)` holds written as
// a percent escape.
std::string percentEscaped(std::string_view text,
                           const std::function<bool(std::string_view, size_t)>& escape);
// ASCII letters lower-cased, as schemes and host names compare.
std::string asciiLowercase(std::string_view text);
// Percent escapes decoded; a malformed escape stays as written.
std::string percentDecoded(std::string_view text);

}  // namespace orvane::platform
