/*
 * Both parsers read one path through read_path, which returns an error, a path or nothing. They
 * differ in what absent and empty text do, and in whether the path replaces a field or joins a
 * list.
 */
#include "engine/config/values/path.h"

#include "engine/config/values/text_copy.h"

namespace plinket::config {

namespace {

// Nothing when the path is empty after its mark and quotes.
Result<std::optional<Path>> read_path(const Allocator& arena, std::string_view text) {
  PathKind kind = PathKind::required;
  if (text.starts_with('?')) {
    kind = PathKind::optional;
    text.remove_prefix(1);
  }
  // The size test keeps a lone quote from counting as both ends. The mark is already off, so ?"a
  // b" is the optional path a b, while "?a" in quotes stays required and keeps its question mark.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  if (text.empty()) return std::optional<Path>();
  auto copy = text_copy(arena, text);
  if (!copy) return fail(copy.error());
  return std::optional<Path>(Path{kind, *copy});
}

}  // namespace

Result<void> parse_path(std::optional<Path>& field, const Allocator& arena, ValueText text) {
  if (!text || text->empty()) return {};
  auto path = read_path(arena, *text);
  if (!path) return fail(path.error());
  if (*path) field = **path;
  return {};
}

Result<void> parse_path_list(PathList& list, const Allocator& arena, ValueText text) {
  if (!text) return fail(Error::ValueRequired);
  if (text->empty()) {
    list_clear(list);
    return {};
  }
  auto path = read_path(arena, *text);
  if (!path) return fail(path.error());
  if (!*path) return {};
  return list_append(list, arena, **path);
}

}  // namespace plinket::config
