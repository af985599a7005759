#include "engine/config/values/command.h"

#include "engine/config/values/text_copy.h"

namespace plinket::config {

namespace {

std::string_view trim_spaces(std::string_view text) {
  while (text.starts_with(' ')) text.remove_prefix(1);
  while (text.ends_with(' ')) text.remove_suffix(1);
  return text;
}

// Calls `visit` with each run of non-spaces.
template <typename Visit>
Result<void> for_each_argument(std::string_view text, Visit visit) {
  while (true) {
    while (text.starts_with(' ')) text.remove_prefix(1);
    if (text.empty()) return {};
    size_t end = text.find(' ');
    if (end == std::string_view::npos) end = text.size();
    if (auto visited = visit(text.substr(0, end)); !visited) return visited;
    text.remove_prefix(end);
  }
}

Result<ConfigCommand> direct_command(const Allocator& arena, std::string_view arguments) {
  size_t count = 0;
  (void)for_each_argument(arguments, [&](std::string_view) -> Result<void> {
    ++count;
    return {};
  });
  if (count == 0) return fail(Error::ValueRequired);
  std::span<std::string_view> copies = arena.alloc_array<std::string_view>(count);
  if (copies.empty()) return fail(Error::OutOfMemory);
  size_t index = 0;
  auto copied = for_each_argument(arguments, [&](std::string_view argument) -> Result<void> {
    auto copy = text_copy(arena, argument);
    if (!copy) return fail(copy.error());
    new (&copies[index++]) std::string_view(*copy);
    return {};
  });
  if (!copied) return fail(copied.error());
  return ConfigCommand{CommandKind::direct, {}, copies};
}

}  // namespace

Result<ConfigCommand> parse_command(const Allocator& arena, ValueText value) {
  if (!value) return fail(Error::ValueRequired);
  std::string_view text = trim_spaces(*value);
  if (text.empty()) return fail(Error::ValueRequired);
  size_t colon = text.find(':');
  if (colon != std::string_view::npos) {
    std::string_view prefix = text.substr(0, colon);
    if (prefix == "direct") return direct_command(arena, text.substr(colon + 1));
    if (prefix == "shell") text = trim_spaces(text.substr(colon + 1));
  }
  if (text.empty()) return fail(Error::ValueRequired);
  auto copy = text_copy(arena, text);
  if (!copy) return fail(copy.error());
  return ConfigCommand{CommandKind::shell, *copy, {}};
}

}  // namespace plinket::config
