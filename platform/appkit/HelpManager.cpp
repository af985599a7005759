#include "platform/appkit/HelpManager.h"

#include <gio/gio.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/foundation/Bundle.h"

namespace orvane::platform {

namespace {

namespace fs = std::filesystem;

// Far above any page of a help book.
constexpr std::uintmax_t kMaximumPageBytes = 4u << 20;

std::optional<std::string> infoText(const DefaultsDictionary& info, std::string_view key) {
  auto it = info.find(key);
  if (it == info.end()) return std::nullopt;
  if (const auto* text = std::get_if<std::string>(&it->second.value); text != nullptr && !text->empty()) return *text;
  return std::nullopt;
}

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return out;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::optional<std::string> readPage(const fs::path& path) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(path, error);
  if (error || size > kMaximumPageBytes) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A folder that is the resources' own: a plain name, not a way out of them.
bool plainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

}  // namespace

std::vector<std::string> helpPageAnchors(std::string_view html) {
  std::vector<std::string> out;
  size_t at = 0;
  while ((at = html.find('<', at)) != std::string_view::npos) {
    ++at;
    if (html.substr(at, 3) == "!--") {
      const size_t end = html.find("-->", at);
      if (end == std::string_view::npos) break;
      at = end + 3;
      continue;
    }
    size_t nameEnd = at;
    while (nameEnd < html.size() && std::isalnum(static_cast<unsigned char>(html[nameEnd]))) ++nameEnd;
    if (nameEnd == at) continue;
    const std::string tag = lower(html.substr(at, nameEnd - at));
    at = nameEnd;
    // The attributes up to the tag's end.
    while (at < html.size() && html[at] != '>') {
      while (at < html.size() && (isSpace(html[at]) || html[at] == '/')) ++at;
      const size_t keyStart = at;
      while (at < html.size() && !isSpace(html[at]) && html[at] != '=' && html[at] != '>') ++at;
      const std::string key = lower(html.substr(keyStart, at - keyStart));
      while (at < html.size() && isSpace(html[at])) ++at;
      if (at >= html.size() || html[at] != '=') continue;
      ++at;
      while (at < html.size() && isSpace(html[at])) ++at;
      std::string_view value;
      if (at < html.size() && (html[at] == '"' || html[at] == '\'')) {
        const size_t end = html.find(html[at], at + 1);
        if (end == std::string_view::npos) return out;
        value = html.substr(at + 1, end - at - 1);
        at = end + 1;
      } else {
        const size_t start = at;
        while (at < html.size() && !isSpace(html[at]) && html[at] != '>') ++at;
        value = html.substr(start, at - start);
      }
      if (!value.empty() && (key == "id" || (key == "name" && tag == "a"))) out.emplace_back(value);
    }
  }
  return out;
}

HelpManager& HelpManager::shared() {
  static HelpManager manager;
  return manager;
}

std::optional<std::string> HelpManager::registerBooks(const Bundle& bundle) {
  return registerBooks(bundle.resourcePath(), bundle.infoDictionary());
}

std::optional<std::string> HelpManager::registerBooks(const std::string& resourcePath,
                                                      const DefaultsDictionary& info) {
  const std::optional<std::string> name = infoText(info, "CFBundleHelpBookName");
  const std::optional<std::string> folderName = infoText(info, "CFBundleHelpBookFolder");
  if (!name || !folderName || !plainName(*folderName)) return std::nullopt;
  const fs::path folder = fs::path(resourcePath) / *folderName;
  std::error_code error;
  if (!fs::is_regular_file(folder / "index.html", error)) return std::nullopt;

  Book book{.name = *name, .folder = folder.string(), .anchors = {}};
  std::vector<fs::path> pages;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    if (entry.is_regular_file(error) && entry.path().extension() == ".html") pages.push_back(entry.path());
  }
  // The first page to name an anchor keeps it, in an order that does not
  // follow the directory's.
  std::sort(pages.begin(), pages.end());
  for (const fs::path& page : pages) {
    const std::string file = page.filename().string();
    const std::optional<std::string> html = readPage(page);
    if (!html) continue;
    for (const std::string& anchor : helpPageAnchors(*html)) book.anchors.try_emplace(anchor, file, false);
  }
  book.anchors.try_emplace("index", "index.html", true);

  std::erase_if(books_, [&](const Book& old) { return old.name == book.name; });
  books_.push_back(std::move(book));
  return name;
}

std::optional<std::string> HelpManager::anchorURL(std::string_view anchor, std::string_view book) const {
  auto found = std::find_if(books_.begin(), books_.end(), [&](const Book& b) { return b.name == book; });
  if (found == books_.end()) return std::nullopt;
  auto it = found->anchors.find(anchor);
  if (it == found->anchors.end()) return std::nullopt;
  const auto& [file, wholePage] = it->second;
  char* uri = g_filename_to_uri((fs::path(found->folder) / file).c_str(), nullptr, nullptr);
  if (uri == nullptr) return std::nullopt;
  std::string url(uri);
  g_free(uri);
  if (!wholePage) {
    char* fragment = g_uri_escape_string(std::string(anchor).c_str(), nullptr, FALSE);
    url += "#";
    url += fragment;
    g_free(fragment);
  }
  return url;
}

bool HelpManager::openHelpAnchor(std::string_view anchor, std::string_view book) const {
  std::optional<std::string> url = anchorURL(anchor, book);
  if (!url) return false;
  // A desktop that names no application for pages still has its browser
  // for web addresses, which opens a local page as well.
  GAppInfo* browser = g_app_info_get_default_for_type("text/html", FALSE);
  if (browser == nullptr) browser = g_app_info_get_default_for_uri_scheme("http");
  if (browser == nullptr) return false;
  // A program that takes file names, not URLs, gets the page without its
  // fragment: a file name cannot carry one.
  if (!g_app_info_supports_uris(browser)) url = url->substr(0, url->find('#'));
  GList uris{.data = url->data(), .next = nullptr, .prev = nullptr};
  GError* error = nullptr;
  const bool opened = g_app_info_launch_uris(browser, &uris, nullptr, &error);
  if (error != nullptr) g_error_free(error);
  g_object_unref(browser);
  return opened;
}

}  // namespace orvane::platform
