/*
 * Works on views of the caller's text without copying, so a result lasts only as long as that
 * text, apart from the constant "/".
 */
#include "engine/base/path.h"

namespace plinket {

namespace {

std::string_view drop_trailing_slashes(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return path;
}

}  // namespace

std::optional<std::string_view> path_parent_dir(std::string_view path) {
  path = drop_trailing_slashes(path);
  size_t slash = path.rfind('/');
  // "/" does contain a slash but has no parent, unlike "/usr", whose empty remainder becomes "/"
  // below.
  if (slash == std::string_view::npos || path == "/") return std::nullopt;
  path = drop_trailing_slashes(path.substr(0, slash));
  if (path.empty()) return "/";
  return path;
}

std::string_view path_last_component(std::string_view path) {
  path = drop_trailing_slashes(path);
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace plinket
