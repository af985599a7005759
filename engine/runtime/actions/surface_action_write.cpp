/*
 * Builds the bytes of an action, queues them for the program and moves the viewport to the bottom.
 * Escapes and texts are queued first and scroll only when that succeeded; a cursor key scrolls
 * first, because the scroll shares one hold of the terminal mutex with reading the mode. The mutex
 * is free again whenever bytes are queued, as SurfaceLock::unlocked promises.
 */
#include "engine/runtime/actions/surface_action_write.h"

#include <array>
#include <cstring>

#include "engine/config/values/string_literal.h"
#include "engine/runtime/runtime_log.h"
#include "engine/runtime/surface.h"
#include "engine/runtime/surface_mailbox.h"
#include "engine/terminal/screen/modes.h"
#include "engine/terminal/terminal.h"

namespace plinket::runtime {

namespace {

// A short text unescapes on the stack; a text never grows when unescaped.
constexpr size_t kTextStackBytes = 256;

// The caller holds the terminal mutex.
void scroll_to_bottom_locked(Surface& surface) {
  terminal::viewport_scroll(*surface.terminal->active, {.tag = terminal::ScreenScrollTag::bottom});
  surface_wake_renderer(surface);
}

void scroll_to_bottom(Surface& surface) {
  futex_mutex_lock(&surface.mutex);
  scroll_to_bottom_locked(surface);
  futex_mutex_unlock(&surface.mutex);
}

Result<void> write_and_scroll(Surface& surface, std::string_view bytes) {
  if (auto queued = surface_queue_write(surface, bytes, SurfaceLock::unlocked); !queued) return queued;
  scroll_to_bottom(surface);
  return {};
}

}  // namespace

Result<void> surface_action_write_escape(Surface& surface, std::string_view introducer,
                                         std::string_view text) {
  std::array<char, kActionEscapeCapacity> buffer;
  // Checked before anything is copied, so a long sequence is refused whole, not sent cut short.
  // After a two-byte introducer 126 bytes of text fit and 127 do not.
  if (introducer.size() + text.size() > buffer.size()) return fail(Error::NoSpaceLeft);
  std::memcpy(buffer.data(), introducer.data(), introducer.size());
  if (!text.empty()) std::memcpy(buffer.data() + introducer.size(), text.data(), text.size());
  return write_and_scroll(surface, {buffer.data(), introducer.size() + text.size()});
}

Result<void> surface_action_write_text(Surface& surface, std::string_view text) {
  std::array<char, kTextStackBytes> stack;
  std::span<char> out(stack);
  char* heap = nullptr;
  // A text of exactly 256 bytes still uses the stack.
  if (text.size() > stack.size()) {
    heap = static_cast<char*>(surface.allocator.alloc(text.size(), 1));
    if (heap == nullptr) return fail(Error::OutOfMemory);
    out = {heap, text.size()};
  }
  Result<std::string_view> bytes = config::string_literal_unescape(text, out);
  // A default result is success, which is what a text that fails to unescape returns.
  Result<void> written;
  if (!bytes) {
    runtime_log(RuntimeLog::text_binding, text, bytes.error());
  } else {
    written = write_and_scroll(surface, *bytes);
  }
  // The unescaped bytes may lie in this buffer, so it is freed only after they are queued.
  if (heap != nullptr) surface.allocator.free(heap, text.size(), 1);
  return written;
}

Result<void> surface_action_write_cursor_key(Surface& surface, const input::CursorKeyParameter& key) {
  futex_mutex_lock(&surface.mutex);
  scroll_to_bottom_locked(surface);
  bool application = terminal::modes_get(surface.terminal->modes, terminal::Mode::cursor_keys);
  futex_mutex_unlock(&surface.mutex);
  // A copy rather than a borrowed write: the text belongs to a
  // configuration (or a host's buffer) that may be gone before the io
  // thread sends it.
  return surface_queue_write(surface, application ? key.application : key.normal, SurfaceLock::unlocked);
}

}  // namespace plinket::runtime
