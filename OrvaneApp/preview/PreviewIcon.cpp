/*
 * Decides which addresses are tried for a page's icon, and in what order. The text from script is
 * evaluated in the page, page reads the JSON that comes back, and candidates scores, sorts,
 * filters and trims the links found there. allowed is the last gate for each candidate, and fit
 * supplies the score. Input that does not have the expected form is skipped and not reported.
 */
#include "OrvaneApp/preview/PreviewIcon.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <set>

#include "OrvaneApp/session/WebTarget.h"

namespace orvane {

namespace {

// Empty pieces are dropped, so doubled separators do no harm. The results are views into the text,
// which must outlive them; that is why callers keep the lowercased string in a local variable.
std::vector<std::string_view> pieces(std::string_view text, char separator) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    const size_t at = text.find(separator);
    if (at != 0) out.push_back(text.substr(0, at));
    if (at == std::string_view::npos) break;
    text.remove_prefix(at + 1);
  }
  return out;
}

// The whole text must be a number: "36" is accepted, while "36px", "+36", "0", an empty text and a
// value too large for int give none.
std::optional<int> positive(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
  return value;
}

// Pages write data addresses loosely (an SVG in plain text): what a strict
// parser refuses is escaped, and decoding the data gives the same bytes.
std::string escapedData(std::string_view href) {
  return platform::percentEscaped(href, [](std::string_view text, size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const bool escape =
        std::string_view("\"<>[\\]^`{|}").find(static_cast<char>(c)) != std::string_view::npos;
    // A percent sign stays only when two hex digits follow: the one in "%3Csvg" is kept, the one
    // in "100%;" is escaped.
    const bool strayPercent =
        c == '%' && !(i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                      std::isxdigit(static_cast<unsigned char>(text[i + 2])));
    return c <= 0x20 || c >= 0x7F || escape || strayPercent;
  });
}

std::optional<platform::URL> absolute(const std::string& href) {
  // Only the first five characters are lowercased, which makes the scheme test ignore case without
  // copying a long data address.
  std::optional<platform::URL> url = platform::asciiLowercase(href.substr(0, 5)) == "data:"
                                         ? platform::URL::parse(escapedData(href))
                                         : platform::URL::parse(href);
  if (!url || url->scheme().empty()) return std::nullopt;
  return url;
}

// A file address's path with dot segments and symbolic links resolved, and
// the "/private" forms of the system folders folded into the short ones.
std::string resolvedPath(const platform::URL& url) {
  std::error_code error;
  std::string path = url.standardized().path();
  // The weak form accepts a path whose last parts do not exist. On an error the standardized path
  // is used as it is.
  std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
  if (!error) path = canonical.string();
  for (std::string_view folder : {"/tmp", "/var", "/etc"}) {
    const std::string full = "/private" + std::string(folder);
    // The slash in the test keeps "/private/tmpfiles" whole, while "/private/tmp/a" loses its
    // first 8 characters and becomes "/tmp/a".
    if (path == full || path.starts_with(full + "/")) return path.substr(8);
  }
  return path;
}

}  // namespace

const std::string& PreviewIcon::script() {
  // The outer parentheses make the braces an object expression and not a block. String() around
  // each value matters because page accepts a link only as an array of exactly three strings.
  static const std::string text =
      "({ agent: String(navigator.userAgent || ''),\n   links: "
      "Array.prototype.slice.call(document.querySelectorAll('link[rel][href]'), 0, " +
      std::to_string(linkLimit) +
      ").map(function (link) {\n     return [String(link.href || ''), String(link.rel || ''), link.sizes ? "
      "String(link.sizes.value || '') : ''];\n   }) })";
  return text;
}

PreviewIcon::Page PreviewIcon::page(const JsonIn* value) {
  Page page;
  if (!value || !value->is_object()) return page;
  if (const auto agent = value->find("agent"); agent != value->end() && agent->is_string()) {
    const auto& text = agent->get_ref<const std::string&>();
    // An agent text over the limit is dropped, not cut.
    if (!text.empty() && text.size() <= agentLimit) page.agent = text;
  }
  const auto links = value->find("links");
  if (links == value->end() || !links->is_array()) return page;
  // The script already stops at this limit; applying it again bounds the work whatever array
  // arrives.
  const size_t count = std::min(links->size(), linkLimit);
  for (size_t i = 0; i < count; ++i) {
    const JsonIn& link = (*links)[i];
    if (!link.is_array() || link.size() != 3 ||
        !std::all_of(link.begin(), link.end(), [](const JsonIn& part) { return part.is_string(); }))
      continue;
    page.links.push_back(
        {link[0].get<std::string>(), link[1].get<std::string>(), link[2].get<std::string>()});
  }
  return page;
}

int PreviewIcon::fit(std::string_view sizes) {
  std::optional<int> best;
  const std::string lower = platform::asciiLowercase(sizes);
  for (std::string_view token : pieces(lower, ' ')) {
    const std::vector<std::string_view> sides = pieces(token, 'x');
    if (sides.size() != 2) continue;
    const std::optional<int> width = positive(sides[0]);
    const std::optional<int> height = positive(sides[1]);
    if (!width || !height) continue;
    const int side = std::min(*width, *height);
    // Being too small costs 32 times as much per pixel as being too large, since enlarging blurs.
    // With 36 preferred, 48x48 scores 12 / 8 = 1, 32x32 scores 4 * 4 = 16 and 16x16 scores 80. The
    // best token of the list counts.
    const int distance = side < preferredSide ? (preferredSide - side) * 4 : (side - preferredSide) / 8;
    best = std::min(best.value_or(distance), distance);
  }
  // Without a readable size, as for "any" or an empty text, the link ranks after 32x32 (16) but
  // before 16x16 (80).
  return best.value_or(24);
}

std::vector<platform::URL> PreviewIcon::candidates(const std::vector<Link>& links,
                                                   const platform::URL& page) {
  struct Scored {
    int score;
    size_t order;
    platform::URL url;
  };
  std::vector<Scored> scored;
  for (size_t order = 0; order < links.size(); ++order) {
    const Link& link = links[order];
    const std::string rel = platform::asciiLowercase(link.rel);
    const std::vector<std::string_view> tokens = pieces(rel, ' ');
    // Whole tokens are compared, so "shortcut icon" matches and "mask-icon" does not.
    const auto has = [&](std::string_view token) {
      return std::find(tokens.begin(), tokens.end(), token) != tokens.end();
    };
    const bool touch = has("apple-touch-icon") || has("apple-touch-icon-precomposed");
    if (!has("icon") && !touch) continue;
    std::optional<platform::URL> url = absolute(link.href);
    if (!url) continue;
    // The 1000 puts touch icons behind ordinary ones: a 180x180 touch icon scores 1018, a plain
    // icon without sizes 24.
    scored.push_back({fit(link.sizes) + (touch ? 1000 : 0), order, std::move(*url)});
  }
  // Stable, so links with equal scores keep the order of the document.
  std::stable_sort(scored.begin(), scored.end(),
                   [](const Scored& a, const Scored& b) { return a.score < b.score; });
  std::vector<platform::URL> ordered;
  for (Scored& entry : scored) ordered.push_back(std::move(entry.url));
  const std::string scheme = page.lowercaseScheme();
  // Added after sorting, so the conventional address is tried last, and only if fewer than four
  // declared icons were kept.
  if (scheme == "http" || scheme == "https") ordered.push_back(page.replacingPath("/favicon.ico"));
  std::vector<platform::URL> kept;
  std::set<std::string> seen;
  for (platform::URL& url : ordered) {
    // Only kept addresses count towards the limit; refused and repeated ones do not use up an
    // attempt.
    if (kept.size() == attemptLimit) break;
    if (!allowed(url, page) || !seen.insert(url.absoluteString()).second) continue;
    kept.push_back(std::move(url));
  }
  return kept;
}

bool PreviewIcon::allowed(const platform::URL& icon, const platform::URL& page) {
  const std::string pageScheme = page.lowercaseScheme();
  if (!WebTarget::isPreviewScheme(pageScheme)) return false;
  const std::string scheme = icon.lowercaseScheme();
  const std::string& text = icon.absoluteString();
  if (scheme == "data")
    return text.size() <= dataLimit && platform::asciiLowercase(text.substr(0, 11)) == "data:image/";
  if (text.size() > WebTarget::limit || !WebTarget::allowed(text)) return false;
  if (icon.user() || icon.password()) return false;
  if (scheme == "https") return true;
  // An https page does not get its icon over plain http; an http page or a local one may.
  if (scheme == "http") return pageScheme != "https";
  if (scheme != "file" || pageScheme != "file") return false;
  // The system would read a path only up to a NUL.
  if (icon.path().find('\0') != std::string::npos || page.path().find('\0') != std::string::npos)
    return false;
  // Both sides are resolved, so a link inside the folder that points elsewhere is refused. The
  // closing slash keeps "/a/site" from matching "/a/site-old/x.png".
  std::string folder = resolvedPath(page.deletingLastPathComponent());
  if (!folder.ends_with('/')) folder += '/';
  return resolvedPath(icon).starts_with(folder);
}

}  // namespace orvane
