#include "engine/runtime/clipboard/surface_open_url.h"

#include <array>
#include <cstring>

#include "engine/runtime/clipboard/opener.h"
#include "engine/runtime/runtime_log.h"
#include "engine/runtime/surface.h"

namespace plinket::runtime {

Result<void> surface_open_url(Surface& surface, std::string_view url, UrlKind kind) {
  Action action(PLINKET_ACTION_OPEN_URL);
  action.open_url = OpenUrlPayload{url, static_cast<uint32_t>(kind)};
  if (surface_perform_action(surface, action)) return {};
  runtime_log(RuntimeLog::open_url_fallback);
  if (kind != UrlKind::text_file && kind != UrlKind::html_file) return fail(Error::UntrustedLink);
  // One argument of its own, never read by a shell; the engine's paths are
  // absolute, so none reads as an option.
  auto* path = static_cast<char*>(surface.allocator.alloc(url.size() + 1, 1));
  if (path == nullptr) return fail(Error::OutOfMemory);
  std::memcpy(path, url.data(), url.size());
  path[url.size()] = '\0';
  const std::array<const char*, 3> argv = {kSystemOpener, path, nullptr};
  Result<void> opened = opener_spawn(argv);
  surface.allocator.free(path, url.size() + 1, 1);
  return opened;
}

}  // namespace plinket::runtime
