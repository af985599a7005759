#include "platform/foundation/URL.h"

#include <unicode/uidna.h>
#include <uriparser/Uri.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <memory>

namespace orvane::platform {

namespace {

bool valid(std::string_view text) {
  UriUriA uri;
  const char* error = nullptr;
  const int result = uriParseSingleUriExA(&uri, text.data(), text.data() + text.size(), &error);
  uriFreeUriMembersA(&uri);
  return result == URI_SUCCESS;
}

std::string toString(const UriUriA& uri) {
  int length = 0;
  if (uriToStringCharsRequiredA(&uri, &length) != URI_SUCCESS) return {};
  std::string out(static_cast<size_t>(length) + 1, '\0');
  if (uriToStringA(out.data(), &uri, length + 1, nullptr) != URI_SUCCESS) return {};
  out.resize(static_cast<size_t>(length));
  return out;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool keptInPath(unsigned char c) {
  return std::isalnum(c) ||
         std::string_view("-._~!$&'()*+,;=:@/").find(static_cast<char>(c)) != std::string_view::npos;
}

// A host name in Unicode as its ASCII (IDNA) form; none when it has none.
std::optional<std::string> asciiHost(std::string_view host) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UIDNA, decltype(&uidna_close)> idna(
      uidna_openUTS46(UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_CHECK_BIDI, &status), &uidna_close);
  if (U_FAILURE(status)) return std::nullopt;
  UIDNAInfo info = UIDNA_INFO_INITIALIZER;
  std::string out(host.size() * 4 + 64, '\0');
  const int32_t length = uidna_nameToASCII_UTF8(idna.get(), host.data(), static_cast<int32_t>(host.size()),
                                                out.data(), static_cast<int32_t>(out.size()), &info, &status);
  if (U_FAILURE(status) || info.errors != 0) return std::nullopt;
  out.resize(static_cast<size_t>(length));
  return out;
}

// What browsers accept and RFC 3986 does not, made into the same address:
// characters left raw outside the host ("|", "^", braces, brackets,
// quotes, angle brackets, backslash, backquote) and non-ASCII text escaped,
// a Unicode host name in its ASCII form.
std::optional<std::string> escapedLoosely(std::string_view text) {
  size_t authorityStart = 0;
  size_t authorityEnd = 0;
  if (const size_t at = text.find("://");
      at != std::string_view::npos && text.find_first_of("/?#") == at + 1) {
    authorityStart = at + 3;
    authorityEnd = std::min(text.find_first_of("/?#", authorityStart), text.size());
  }
  std::string out(text.substr(0, authorityStart));
  std::string_view authority = text.substr(authorityStart, authorityEnd - authorityStart);
  if (std::any_of(authority.begin(), authority.end(),
                  [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
    const size_t at = authority.rfind('@');
    const size_t hostStart = at == std::string_view::npos ? 0 : at + 1;
    const size_t colon = authority.find(':', hostStart);
    const std::string_view host =
        authority.substr(hostStart, colon == std::string_view::npos ? colon : colon - hostStart);
    const std::optional<std::string> ascii = asciiHost(host);
    if (!ascii) return std::nullopt;
    out += std::string(authority.substr(0, hostStart)) + *ascii +
           std::string(colon == std::string_view::npos ? std::string_view{} : authority.substr(colon));
  } else {
    out += authority;
  }
  out += percentEscaped(text.substr(authorityEnd), [](std::string_view rest, size_t i) {
    const auto c = static_cast<unsigned char>(rest[i]);
    return c >= 0x80 ||
           std::string_view("|^{}[]`\"<>\\").find(static_cast<char>(c)) != std::string_view::npos;
  });
  return out;
}

}  // namespace

std::string percentEscaped(std::string_view text,
                           const std::function<bool(std::string_view, size_t)>& escape) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!escape(text, i)) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    out.push_back('%');
    out.push_back(hex[c >> 4]);
    out.push_back(hex[c & 15]);
  }
  return out;
}

std::string percentDecoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

std::string removingDotSegments(std::string_view path) {
  std::string input(path);
  std::string output;
  const auto dropLastSegment = [&] {
    const size_t slash = output.rfind('/');
    output.erase(slash == std::string::npos ? 0 : slash);
  };
  while (!input.empty()) {
    if (input.starts_with("../")) {
      input.erase(0, 3);
    } else if (input.starts_with("./")) {
      input.erase(0, 2);
    } else if (input.starts_with("/./")) {
      input.erase(0, 2);
    } else if (input == "/.") {
      input = "/";
    } else if (input.starts_with("/../")) {
      input.erase(0, 3);
      dropLastSegment();
    } else if (input == "/..") {
      input = "/";
      dropLastSegment();
    } else if (input == "." || input == "..") {
      input.clear();
    } else {
      const size_t next = input.find('/', input.front() == '/' ? 1 : 0);
      output += input.substr(0, next);
      input.erase(0, next);
    }
  }
  return output;
}

std::optional<URL> URL::parse(std::string_view given) {
  std::string loose;
  std::string_view text = given;
  if (!valid(text)) {
    std::optional<std::string> escaped = escapedLoosely(text);
    if (!escaped || *escaped == text || !valid(*escaped)) return std::nullopt;
    loose = std::move(*escaped);
    text = loose;
  }
  // RFC 3986 appendix B splits a valid reference into its parts.
  URL url;
  url.text_ = std::string(text);
  std::string_view rest = text;
  const size_t schemeEnd = rest.find_first_of(":/?#");
  if (schemeEnd != std::string_view::npos && schemeEnd > 0 && rest[schemeEnd] == ':') {
    url.scheme_ = std::string(rest.substr(0, schemeEnd));
    rest.remove_prefix(schemeEnd + 1);
  }
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    const size_t end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
    url.authority_ = std::string(authority);
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos) {
      const std::string_view info = authority.substr(0, at);
      const size_t colon = info.find(':');
      url.user_ = std::string(info.substr(0, colon));
      if (colon != std::string_view::npos) url.password_ = std::string(info.substr(colon + 1));
      authority.remove_prefix(at + 1);
    }
    std::string_view host = authority;
    std::optional<std::string_view> port;
    if (authority.starts_with('[')) {
      const size_t close = authority.find(']');
      host = authority.substr(1, close - 1);
      if (close + 1 < authority.size()) port = authority.substr(close + 2);
    } else if (const size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
      host = authority.substr(0, colon);
      port = authority.substr(colon + 1);
    }
    url.host_ = std::string(host);
    if (port) {
      url.portText_ = std::string(*port);
      if (!port->empty()) {
        int value = 0;
        const auto [end, error] = std::from_chars(port->data(), port->data() + port->size(), value);
        if (error != std::errc() || end != port->data() + port->size() || value > 65535) return std::nullopt;
        url.port_ = value;
      }
    }
  }
  const size_t pathEnd = rest.find_first_of("?#");
  url.path_ = std::string(rest.substr(0, pathEnd));
  rest = pathEnd == std::string_view::npos ? std::string_view{} : rest.substr(pathEnd);
  if (rest.starts_with('?')) {
    const size_t hash = rest.find('#');
    url.query_ =
        std::string(rest.substr(1, hash == std::string_view::npos ? std::string_view::npos : hash - 1));
    rest = hash == std::string_view::npos ? std::string_view{} : rest.substr(hash);
  }
  if (rest.starts_with('#')) url.fragment_ = std::string(rest.substr(1));
  return url;
}

URL URL::fileURL(std::string_view path) {
  std::string encoded = percentEscaped(
      path, [](std::string_view text, size_t i) { return !keptInPath(static_cast<unsigned char>(text[i])); });
  // A path of "//x" would read as an authority.
  if (encoded.starts_with("//")) encoded.insert(0, "/.");
  std::optional<URL> url = parse("file://" + encoded);
  return url ? *url : *parse("file:///");
}

std::string asciiLowercase(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string URL::lowercaseScheme() const { return asciiLowercase(scheme_); }

std::string URL::path() const { return percentDecoded(path_); }

URL URL::assemble(const URL& parts) {
  std::string text;
  if (!parts.scheme_.empty()) text += parts.scheme_ + ":";
  if (parts.authority_) text += "//" + *parts.authority_;
  text += parts.path_;
  if (parts.query_) text += "?" + *parts.query_;
  if (parts.fragment_) text += "#" + *parts.fragment_;
  std::optional<URL> url = parse(text);
  return url ? *url : parts;
}

URL URL::standardized() const {
  URL parts = *this;
  parts.path_ = removingDotSegments(path_);
  // A relative path of nothing but dot segments must not become a scheme.
  if (!parts.path_.empty() && parts.path_.front() != '/' && parts.scheme_.empty() &&
      parts.path_.find(':') < parts.path_.find('/'))
    parts.path_.insert(0, "./");
  return assemble(parts);
}

URL URL::replacingPath(std::string_view encodedPath) const {
  URL parts = *this;
  parts.path_ = std::string(encodedPath);
  if (parts.authority_ && !parts.path_.empty() && parts.path_.front() != '/') parts.path_.insert(0, "/");
  parts.query_.reset();
  parts.fragment_.reset();
  return assemble(parts);
}

URL URL::deletingLastPathComponent() const {
  std::string path = path_;
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  const size_t slash = path.rfind('/');
  path = slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
  return replacingPath(path);
}

std::optional<URL> URL::resolving(std::string_view reference) const {
  UriUriA base{};
  UriUriA relative{};
  UriUriA absolute{};
  if (uriParseSingleUriExA(&base, text_.data(), text_.data() + text_.size(), nullptr) != URI_SUCCESS) {
    uriFreeUriMembersA(&base);
    return std::nullopt;
  }
  if (uriParseSingleUriExA(&relative, reference.data(), reference.data() + reference.size(), nullptr) !=
      URI_SUCCESS) {
    uriFreeUriMembersA(&base);
    uriFreeUriMembersA(&relative);
    return std::nullopt;
  }
  std::optional<URL> out;
  if (uriAddBaseUriA(&absolute, &relative, &base) == URI_SUCCESS) out = parse(toString(absolute));
  uriFreeUriMembersA(&absolute);
  uriFreeUriMembersA(&relative);
  uriFreeUriMembersA(&base);
  return out;
}

}  // namespace orvane::platform
