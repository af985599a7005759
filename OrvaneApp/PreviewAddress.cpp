/*
 * Takes preview URLs apart and turns file URLs into paths and back, with GLib doing the parsing
 * and escaping. A URL that cannot be read gives an empty string or nullopt, not an error.
 * folderURL() chains the others: URL to path, path to normal form, parent, and back to a URL.
 */
#include "OrvaneApp/PreviewAddress.h"

#include <glib.h>

#include <algorithm>
#include <filesystem>

namespace orvane {
namespace {

// Frees a GLib string on every return path; g_free accepts null, so a failed conversion needs no
// special case.
struct Owned {
  gchar* text = nullptr;
  ~Owned() { g_free(text); }
};

}  // namespace

std::string PreviewAddress::scheme(const std::string& url) {
  gchar* raw = g_uri_parse_scheme(url.c_str());
  if (!raw) return {};
  std::string scheme = raw;
  g_free(raw);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return scheme;
}

std::optional<std::string> PreviewAddress::host(const std::string& url) {
  GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_NON_DNS, nullptr);
  if (!uri) return std::nullopt;
  std::optional<std::string> host;
  if (const char* h = g_uri_get_host(uri); h && *h) host = h;
  g_uri_unref(uri);
  return host;
}

std::optional<std::string> PreviewAddress::filePath(const std::string& url) {
  if (!isFile(url)) return std::nullopt;
  Owned path{g_filename_from_uri(url.c_str(), nullptr, nullptr)};
  if (!path.text) return std::nullopt;
  return std::string(path.text);
}

std::string PreviewAddress::fileURL(const std::string& path) {
  Owned url{g_filename_to_uri(path.c_str(), nullptr, nullptr)};
  // GLib refuses a path that is not absolute; the fallback then joins the text as it stands,
  // without escaping.
  return url.text ? std::string(url.text) : "file://" + path;
}

std::optional<std::string> PreviewAddress::folderURL(const std::string& url) {
  const auto path = filePath(url);
  if (!path) return std::nullopt;
  std::string folder = std::filesystem::path(standardized(*path)).parent_path().string();
  if (folder.empty()) folder = "/";
  std::string text = fileURL(folder);
  if (text.back() != '/') text += '/';
  return text;
}

std::string PreviewAddress::standardized(const std::string& path) {
  std::string normal = std::filesystem::path(path).lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

}  // namespace orvane
