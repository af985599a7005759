#include "engine/config/values/working_directory.h"

#include "engine/config/values/text_copy.h"
#include "engine/config/values/text_trim.h"

namespace plinket::config {

Result<WorkingDirectory> parse_working_directory(const Allocator& arena, ValueText value) {
  if (!value) return fail(Error::ValueRequired);
  std::string_view text = text_trim_whitespace(*value);
  if (text.empty()) return fail(Error::ValueRequired);
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  if (text == "home") return WorkingDirectory{WorkingDirectoryKind::home, {}};
  if (text == "inherit") return WorkingDirectory{WorkingDirectoryKind::inherit, {}};
  auto path = text_copy_bytes(arena, text);
  if (!path) return fail(path.error());
  return WorkingDirectory{WorkingDirectoryKind::path, *path};
}

}  // namespace plinket::config
