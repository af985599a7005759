#include "engine/configuration/load/path_expand_home.h"

#include <array>
#include <cstring>

#include "engine/base/log.h"
#include "engine/configuration/load/config_load.h"

namespace plinket::config {

Result<std::string_view> path_home_expanded(std::string_view text, std::span<char, kHomeDirBufferSize> buffer) {
  std::array<char, kHomeDirBufferSize> home_buffer;
  auto home = home_dir(config_process_environment(), home_buffer);
  if (!home) return fail(home.error());
  if (!*home) return fail(Error::HomeDetectionFailed);
  std::string_view rest = text.substr(1);
  size_t length = (*home)->size() + rest.size();
  if (length > buffer.size()) return fail(Error::BufferTooSmall);
  std::memcpy(buffer.data(), (*home)->data(), (*home)->size());
  std::memcpy(buffer.data() + (*home)->size(), rest.data(), rest.size());
  return std::string_view(buffer.data(), length);
}

std::string_view path_expand_home(std::string_view text, std::span<char, kHomeDirBufferSize> buffer) {
  if (!text.starts_with("~/")) return text;
  auto expanded = path_home_expanded(text, buffer);
  if (expanded) return *expanded;
  log_warn("config", "failed to expand home directory in path \"{}\": {}", text, expanded.error());
  return text;
}

}  // namespace plinket::config
